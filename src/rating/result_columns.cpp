#include "rating/result_columns.h"

#include <iterator>

namespace mesher {

namespace {

bool GearFound(const RatingResult& r) { return r.gear_j_found; }
bool PinionFound(const RatingResult& r) { return r.pinion_j_found; }

const ResultColumn kColumns[] = {
    {"pinion_teeth", [](const RatingResult& r) -> double { return static_cast<double>(r.geometry.pinion_teeth); }, true},
    {"gear_teeth", [](const RatingResult& r) -> double { return static_cast<double>(r.geometry.gear_teeth); }, true},
    {"pinion_diameter", [](const RatingResult& r) -> double { return static_cast<double>(r.pinion_diameter); }, true},
    {"gear_diameter", [](const RatingResult& r) -> double { return static_cast<double>(r.gear_diameter); }, true},
    {"center_distance", [](const RatingResult& r) -> double {
       // The rating works it out again at its end; the panel's is there for a set it cannot rate.
       return static_cast<double>(r.status == RatingStatus::kRated ? r.center_distance : r.geometry.center_distance); }, true},
    {"pitch_line_velocity", [](const RatingResult& r) -> double { return static_cast<double>(r.geometry.pitch_line_velocity); }, true},
    {"max_pitch_line_velocity", [](const RatingResult& r) -> double { return static_cast<double>(r.geometry.max_pitch_line_velocity); }, true, true},
    {"I", [](const RatingResult& r) -> double { return static_cast<double>(r.pitting.pitting_geometry_factor); }},
    {"J_gear", [](const RatingResult& r) -> double { return static_cast<double>(r.gear_j_factor); }, false, false, GearFound},
    {"J_pinion", [](const RatingResult& r) -> double { return static_cast<double>(r.pinion_j_factor); }, false, false, PinionFound},
    {"Kv", [](const RatingResult& r) -> double { return static_cast<double>(r.dynamic_factor); }},
    {"Cm", [](const RatingResult& r) -> double { return static_cast<double>(r.load_distribution_factor); }},
    {"Cp", [](const RatingResult& r) -> double { return static_cast<double>(r.elastic_coefficient); }},
    {"CH", [](const RatingResult& r) -> double { return static_cast<double>(r.hardness_ratio_factor); }},
    {"gear_pitting_hp", [](const RatingResult& r) -> double { return static_cast<double>(r.gear_pitting_hp); }},
    {"pinion_pitting_hp", [](const RatingResult& r) -> double { return static_cast<double>(r.pinion_pitting_hp); }},
    {"gear_bending_hp", [](const RatingResult& r) -> double { return static_cast<double>(r.gear_bending_hp); }, false, false, GearFound},
    {"pinion_bending_hp", [](const RatingResult& r) -> double { return static_cast<double>(r.pinion_bending_hp); }, false, false, PinionFound},
};

}  // namespace

static_assert(std::size(kColumns) == kResultColumnCount);

std::span<const ResultColumn> ResultColumns() { return kColumns; }

bool HasValue(const ResultColumn& c, const RatingResult& r) {
  if (c.geometry) return true;
  return r.status == RatingStatus::kRated && (c.found == nullptr || c.found(r));
}

LoadCells LoadCellsOf(const RatingResult& r, double power, double service_factor) {
  const LoadCheck c = CheckLoad(r, power, service_factor);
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
