#include "rating/result_columns.h"

#include <array>
#include <iterator>

namespace mesher {

namespace {

// A column as written: where its value lies, as the member of a result it reads (for a set
// without a rating, `unrated`, when it reads another).
struct ColumnSource {
  const char* name;
  const float& (*at)(const RatingResult&);
  bool geometry = false;
  bool limit_follows = false;
  ColumnNeedsJ needs_j = ColumnNeedsJ::kNo;
  const float& (*unrated)(const RatingResult&) = nullptr;
};

using R = const RatingResult&;
constexpr ColumnNeedsJ kGear = ColumnNeedsJ::kGear;
constexpr ColumnNeedsJ kPinion = ColumnNeedsJ::kPinion;

constexpr ColumnSource kSources[] = {
    {"pinion_teeth", [](R r) -> const float& { return r.geometry.pinion_teeth; }, true},
    {"gear_teeth", [](R r) -> const float& { return r.geometry.gear_teeth; }, true},
    {"pinion_diameter", [](R r) -> const float& { return r.pinion_diameter; }, true},
    {"gear_diameter", [](R r) -> const float& { return r.gear_diameter; }, true},
    // The rating works it out again at its end; the panel's is there for a set it cannot rate.
    {"center_distance", [](R r) -> const float& { return r.center_distance; }, true, false, ColumnNeedsJ::kNo,
     [](R r) -> const float& { return r.geometry.center_distance; }},
    {"pitch_line_velocity", [](R r) -> const float& { return r.geometry.pitch_line_velocity; }, true},
    {"max_pitch_line_velocity", [](R r) -> const float& { return r.geometry.max_pitch_line_velocity; }, true, true},
    {"I", [](R r) -> const float& { return r.pitting.pitting_geometry_factor; }},
    {"J_gear", [](R r) -> const float& { return r.gear_j_factor; }, false, false, kGear},
    {"J_pinion", [](R r) -> const float& { return r.pinion_j_factor; }, false, false, kPinion},
    {"Kv", [](R r) -> const float& { return r.dynamic_factor; }},
    {"Cm", [](R r) -> const float& { return r.load_distribution_factor; }},
    {"Cp", [](R r) -> const float& { return r.elastic_coefficient; }},
    {"CH", [](R r) -> const float& { return r.hardness_ratio_factor; }},
    {"gear_pitting_hp", [](R r) -> const float& { return r.gear_pitting_hp; }},
    {"pinion_pitting_hp", [](R r) -> const float& { return r.pinion_pitting_hp; }},
    {"gear_bending_hp", [](R r) -> const float& { return r.gear_bending_hp; }, false, false, kGear},
    {"pinion_bending_hp", [](R r) -> const float& { return r.pinion_bending_hp; }, false, false, kPinion},
};
static_assert(std::size(kSources) == kResultColumnCount);

// The byte offset in a result of the single a source reads.
std::uint16_t OffsetOf(const float& (*at)(const RatingResult&)) {
  static const RatingResult probe;
  return static_cast<std::uint16_t>(reinterpret_cast<const unsigned char*>(&at(probe)) -
                                    reinterpret_cast<const unsigned char*>(&probe));
}

using Columns = std::array<ResultColumn, kResultColumnCount>;
const Columns& ColumnsOfSources() {
  static const Columns columns = [] {
    Columns c{};
    for (std::size_t k = 0; k < c.size(); ++k) {
      const ColumnSource& s = kSources[k];
      const std::uint16_t offset = OffsetOf(s.at);
      c[k] = ResultColumn{s.name, ResultValue{offset, s.unrated ? OffsetOf(s.unrated) : offset}, s.geometry,
                          s.limit_follows, s.needs_j};
    }
    return c;
  }();
  return columns;
}

}  // namespace

std::span<const ResultColumn> ResultColumns() { return ColumnsOfSources(); }

LoadCells LoadCellsOf(const RatingResult& r, double power, double service_factor) {
  return LoadCellsOf(CheckLoad(r, power, service_factor), power, service_factor);
}

LoadCells LoadCellsOf(const LoadCheck& c, double power, double service_factor) {
  LoadCells cells;
  cells.power = power;
  cells.service_factor = service_factor;
  if (c.rated && c.all_known) {
    cells.rated_hp = c.rated_hp;
    cells.governing = ModeName(c.governing);
  }
  for (int m = 0; m < kModeCount; ++m)
    if (c.rated && c.known[m]) cells.factor[m] = c.factor[m];
  cells.carries = c.carries;
  return cells;
}

}  // namespace mesher
