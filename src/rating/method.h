// One interface for the methods of rating a gear pair: each starts from the record and its pair
// geometry, takes its own inputs besides, and gives the four modes (allowable power, working
// stress, allowable stress), its factors with the source of each, its own columns and, for a
// set it cannot rate, a refusal. AGMA 218.01 is the first method behind it (rating/agma218.h).
//
// A sweep rates point after point through one method object, so nothing here allocates: a
// result's factors and columns read the method's own result of its last rating, through tables
// of the method that never change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "model/record.h"
#include "model/tables.h"
#include "rating/geometry.h"
#include "rating/modes.h"
#include "rating/rating.h"
#include "rating/refusal.h"

namespace mesher {

namespace agma2001 {
struct Inputs;
}
namespace iso6336 {
struct Inputs;
}

enum class MethodId : std::uint8_t { kAgma218, kAgma2001, kIso6336 };
inline constexpr int kMethodCount = 3;

// "agma218", "agma2001", "iso6336": the method's name in options, columns and files.
const char* MethodName(MethodId id);
// The method of that name; nothing for another text.
std::optional<MethodId> MethodNamed(std::string_view name);

// What a method takes besides the record and the pair geometry; each method reads its own part.
struct MethodInputs {
  const BuiltInTables* tables = nullptr;  // the material and gearing tables the record's choices index
  // Cmc, Ce and Cpm as the screens keep them beside the record; nullptr: derived from the record
  // as a fresh start does.
  const CorrectionFactors* corrections = nullptr;
  const agma2001::Inputs* agma2001 = nullptr;  // AGMA 2001's factors, loads and options
  // ISO 6336's inputs, which the record does not hold (tooth numbers, shifts, materials,
  // tolerances, lubricant), from a design file.
  const iso6336::Inputs* iso6336 = nullptr;
};

// One mode of failure of one member.
struct ModeResult {
  float allowable_power = 0.0f;   // at the method's least safety factor, in the method's unit
  float stress = 0.0f;            // at the given load; not a number without one
  float allowable_stress = 0.0f;  // the stress the mode may reach at its least safety factor
  bool has_value = false;         // false: the mode has no rating (no set rating, no J)
};

// A factor as a method gives it: its symbol, its value and where it came from (a clause, a
// table, a curve, or "given").
struct MethodFactor {
  std::string_view symbol;
  float value = 0.0f;
  std::string_view source;
};

// The factors of a method's result, read from the method's own result when asked for.
class FactorView {
 public:
  using Reader = MethodFactor (*)(const void* own, std::size_t k);
  FactorView() = default;
  FactorView(const void* own, std::size_t count, Reader reader) : own_(own), count_(count), reader_(reader) {}
  std::size_t size() const { return count_; }
  MethodFactor operator[](std::size_t k) const { return reader_(own_, k); }

 private:
  const void* own_ = nullptr;
  std::size_t count_ = 0;
  Reader reader_ = nullptr;
};

struct MethodResult {
  RatingStatus status = RatingStatus::kUnratable;
  Refusal refusal;  // why, when the status is not kRated
  std::array<ModeResult, kModeCount> modes{};  // by RatingMode
  FactorView factors;
  bool over_velocity_limit = false;  // the pitch line velocity is above the method's limit
  // The method's own result of this rating, which its columns and factors read; the method
  // keeps it until its next rating.
  const void* own = nullptr;

  const ModeResult& mode(RatingMode m) const { return modes[static_cast<int>(m)]; }
};

// One column of a method's own, read from its result.
struct MethodColumn {
  const char* name;
  double (*value)(const MethodResult&);
  bool (*has_value)(const MethodResult&);
  bool limit_follows = false;  // the over-velocity flag follows it
};

class RatingMethod {
 public:
  virtual ~RatingMethod() = default;
  virtual MethodId Id() const = 0;
  // The method's own columns, in the order of the row.
  virtual std::span<const MethodColumn> Columns() const = 0;
  // Rates the record (its diameters as given or as snapped) with its pair geometry, as
  // DerivePairGeometry gives it. The result reads the method's own result, good until the
  // method's next rating.
  [[nodiscard]] virtual MethodResult Rate(const GearSetDescription& g, const PairGeometry& geometry,
                                          const MethodInputs& inputs) = 0;
};

}  // namespace mesher
