// ISO 6336:2019 method B behind the method interface (rating/method.h): the engine's rating of
// the inputs a design file gives (iso6336::Rate), its four modes, its factors with the clause
// each came from, its refusal as data and its own columns by ISO symbol.
//
// ISO 6336 rates from its own inputs alone: the tooth numbers, profile shifts, center distance,
// basic rack, materials, tolerances and lubricant the record does not hold. The record and the
// pair geometry a caller hands over are not read; a sweep of an ISO rating moves its inputs.
// Every stress is in MPa and every power in kW, as the standard writes them.
#pragma once

#include <span>
#include <string>

#include "rating/iso6336/inputs.h"
#include "rating/iso6336/result.h"
#include "rating/method.h"

namespace mesher {

class Iso6336Method final : public RatingMethod {
 public:
  MethodId Id() const override { return MethodId::kIso6336; }
  // The method's own columns: the tooth numbers and contact ratios, KA and every factor by its
  // ASCII symbol ("Kv", "KHbeta", "ZNT_pinion", "YF_gear", ...), each member's stresses,
  // allowables and safety factors ("gear_contact_stress", "pinion_pitting_stress_sf", ...) and
  // the allowable powers of the four modes ("gear_pitting_kw", ...). None has a value for a
  // refused rating.
  std::span<const MethodColumn> Columns() const override;
  // Rates `*inputs.iso6336` (required: without it the rating is refused, of kind kMethodInput).
  [[nodiscard]] MethodResult Rate(const GearSetDescription& g, const PairGeometry& geometry,
                                  const MethodInputs& inputs) override;
  // The same rating without a record.
  [[nodiscard]] MethodResult Rate(const iso6336::Inputs& in);

  // The engine's rating of the last inputs, its result or its refusal (with the names of the
  // inputs involved and its message), good until the next rating.
  const iso6336::Rating& Last() const { return own_.rating; }

  // The method's own result of a rating, which its columns and factors read.
  struct Own {
    iso6336::Rating rating;
    float application_factor = 1.0f;  // KA, as given
    std::string refusal_inputs;       // the refusal's input names, ", " between them
  };

 private:
  Own own_;
};

// The factors of a rating by ISO 6336, KA first and then the engine's in the order of
// iso6336::FactorId, each with its clause and equation or "given". Empty for a refused rating.
FactorView Iso6336Factors(const Iso6336Method::Own& own);

// The kind of the method interface's refusal for the engine's.
RefusalKind MethodRefusalKind(iso6336::RefusalKind kind);

}  // namespace mesher
