// The rating's columns of an output row: each column's name and how a result gives its value,
// and the cells of the load a set must carry. The table of a row's columns (design/row_columns.h)
// gives them their units and their place in the row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "rating/load_check.h"
#include "rating/rating.h"

namespace mesher {

// Where a column's value lies in a result: the single at a byte offset of the result, or for a
// set without a rating the one at `unrated_offset` (the same but for the center distance, which
// the rating works out again at its end). Read as data, without a call: a row reads every column.
struct ResultValue {
  std::uint16_t offset = 0;
  std::uint16_t unrated_offset = 0;
  double operator()(const RatingResult& r) const {
    float v;
    const std::size_t at = r.status == RatingStatus::kRated ? offset : unrated_offset;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&r) + at, sizeof v);
    return static_cast<double>(v);
  }
};

// The member whose critical section a value needs: it has no value when none was found.
enum class ColumnNeedsJ : std::uint8_t { kNo, kGear, kPinion };

// One quantity of the output row. Geometry columns have a value for a set that cannot be rated
// too; the over-velocity flag follows the column that carries the limit.
struct ResultColumn {
  const char* name;
  ResultValue value;
  bool geometry = false;
  bool limit_follows = false;
  ColumnNeedsJ needs_j = ColumnNeedsJ::kNo;
};

// Every quantity column, in the order of the row; kResultColumnCount of them.
std::span<const ResultColumn> ResultColumns();
inline constexpr std::size_t kResultColumnCount = 18;

// The name of the flag after a column whose limit_follows is set.
inline constexpr const char* kOverVelocityColumn = "over_velocity_limit";

// Whether the column has a value for the result (a value that is not finite is still shown as
// none by the writers).
inline bool HasValue(const ResultColumn& c, const RatingResult& r) {
  if (c.geometry) return true;
  if (r.status != RatingStatus::kRated) return false;
  return c.needs_j == ColumnNeedsJ::kNo || (c.needs_j == ColumnNeedsJ::kGear ? r.gear_j_found : r.pinion_j_found);
}

// The cells of the load, after the rating's columns and the problem (design/row_columns.h names
// them): the load asked for, the rated power and its governing mode, each mode's achieved
// service factor, whether the set carries it.
struct LoadCells {
  double power = 0.0;
  double service_factor = 1.0;
  std::optional<float> rated_hp;  // none when the set has no rating or a member has no J
  const char* governing = nullptr;
  std::optional<float> factor[kModeCount];  // none for a mode without a rating
  bool carries = false;
};

LoadCells LoadCellsOf(const RatingResult& r, double power, double service_factor);
// The same from a load check made at `power`.
LoadCells LoadCellsOf(const LoadCheck& c, double power, double service_factor);

}  // namespace mesher
