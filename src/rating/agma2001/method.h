// ANSI/AGMA 2001-D04 (and, in metric units, 2101-D04) behind the method interface: the rating of
// rating/agma2001/rating.h with its four modes at the least safety factors asked for, its
// factors by their symbols with their sources, and its own columns. The method keeps its last
// result, which its columns and its factors read, so that a sweep rates point after point
// without an allocation.
#pragma once

#include <span>

#include "rating/agma2001/rating.h"
#include "rating/method.h"

namespace mesher {

class Agma2001Method final : public RatingMethod {
 public:
  MethodId Id() const override { return MethodId::kAgma2001; }
  // The method's columns, named by 2001's symbols, a member's with `_gear` or `_pinion`, in the
  // rating's units (agma2001::Inputs::units: in, ft/min, psi, sqrt(psi) and hp, or mm, m/s, MPa,
  // sqrt(MPa) and kW): the pair's geometry (a value for a set refused too; the velocity and its
  // limit 2001's, the over-velocity flag after the limit), I, J, Kv (at least 1), Km, Ks, KB, KR,
  // KT, ZN, YN, Cp, CH, each member's contact and bending stress and its safety factors SH and SF
  // at the load (no value without one), and the four allowable powers at SH_min and SF_min.
  std::span<const MethodColumn> Columns() const override;
  // Rates the record with its pair geometry by `*inputs.agma2001` (nullptr: every input at its
  // default, no load given). `inputs.tables` and `inputs.corrections` are not read: 2001 takes
  // the moduli and the mesh alignment constants of the built-in tables and derives Cmc, Cpm and
  // Ce from the record. The result reads Last(), good until the next rating.
  [[nodiscard]] MethodResult Rate(const GearSetDescription& g, const PairGeometry& geometry,
                                  const MethodInputs& inputs) override;

  // The method's own result of its last rating.
  const agma2001::Result& Last() const { return own_.result; }
  // How many times AGMA 908's factors were worked out: a rating of a record that differs from the
  // last one 908 rated only in its speed, quality number or stress numbers (a speed sweep, a
  // sweep of Sac) takes them as they were, with the same profile shifts and factors given.
  long geometry_computations() const { return geometry_computations_; }

  // What the columns read: the rating and the pair geometry it was made from.
  struct Own {
    agma2001::Result result;
    PairGeometry pair;
  };

 private:
  // Whether 908's factors of the record rated last serve `g` and `in`.
  bool KeptGeometryServes(const GearSetDescription& g, const agma2001::Inputs& in) const;

  Own own_;
  // The factors 908 worked out last, with the record, shifts and wanted factors they are of.
  agma2001::GeometryFactors kept_;
  GearSetDescription kept_record_{};
  agma2001::ProfileShifts kept_shifts_{};
  agma2001::WantedFactors kept_wanted_{};
  bool kept_valid_ = false;
  long geometry_computations_ = 0;
};

// The factors of a result of AGMA 2001-D04 (agma2001::NamedFactors), each with its source.
FactorView Agma2001Factors(const agma2001::Result& r);

// The method's result over a rating kept elsewhere (a copy of Last() with its pair geometry): its
// status, refusal, modes and factors, and its own columns read `own` while it lives.
MethodResult Agma2001ResultOf(const Agma2001Method::Own& own);

}  // namespace mesher
