#include "design/duty_columns.h"

#include <cmath>

#include "design/units.h"
#include "rating/modes.h"

namespace mesher {

namespace {

struct ModeQuantity {
  const char* suffix;  // after the mode's column prefix ("gear_pitting")
  Unit unit;
};
constexpr ModeQuantity kModeQuantities[kDutyModeQuantities] = {
    {"_damage", Unit::kNone},
    {"_duty_life_hours", Unit::kNone},
    {"_duty_stress_sf", Unit::kNone},
    {"_duty_equivalent_power", Unit::kHorsepower},
    {"_duty_bins_past_curve_end", Unit::kNone},
};

// "gear pitting" -> "gear_pitting".
std::string ColumnPrefix(const ModeInfo& mode) {
  std::string prefix = mode.name;
  for (char& c : prefix)
    if (c == ' ') c = '_';
  return prefix;
}

std::array<DutyColumn, kDutyColumnCount> ColumnsIn(bool si) {
  std::array<DutyColumn, kDutyColumnCount> columns;
  std::size_t k = 0;
  for (const ModeQuantity& q : kModeQuantities)
    for (const ModeInfo& mode : kModes) {
      const std::string name = ColumnPrefix(mode) + q.suffix;
      columns[k++] = {si ? SiName(name, q.unit) : name, DutyCellKind::kNumber};
    }
  columns[k++] = {"duty_governing", DutyCellKind::kText};
  columns[k++] = {"carries", DutyCellKind::kFlag};
  return columns;
}

// Whether a mode's duty is on a curve, so that it has bins to count.
bool OnACurve(DutyNote note) {
  return note == DutyNote::kDamage || note == DutyNote::kNoDamage || note == DutyNote::kStatic;
}

DutyCell Number(double v) { return {v, std::isfinite(v), nullptr, false}; }

}  // namespace

const std::array<DutyColumn, kDutyColumnCount>& DutyColumns(bool si) {
  static const std::array<DutyColumn, kDutyColumnCount> us = ColumnsIn(false);
  static const std::array<DutyColumn, kDutyColumnCount> in_si = ColumnsIn(true);
  return si ? in_si : us;
}

std::array<DutyCell, kDutyColumnCount> DutyCells(const DutyResult& duty, bool si) {
  std::array<DutyCell, kDutyColumnCount> cells;
  for (std::size_t m = 0; m < kModeCount; ++m) {
    const DutyModeResult& r = duty.modes[m];
    auto wide = [](float v) { return static_cast<double>(v); };
    const double power = wide(r.equivalent_power);
    cells[0 * kModeCount + m] = Number(wide(r.damage));
    cells[1 * kModeCount + m] = Number(wide(r.life_hours));
    cells[2 * kModeCount + m] = Number(wide(r.stress_sf));
    cells[3 * kModeCount + m] = Number(si ? static_cast<double>(SiSingle(Unit::kHorsepower, power)) : power);
    cells[4 * kModeCount + m] = OnACurve(r.note) ? Number(static_cast<double>(r.bins_past_curve_end)) : DutyCell{};
  }
  std::size_t k = kDutyModeQuantities * kModeCount;
  cells[k++].text = duty.governing_known ? ModeName(duty.governing) : nullptr;
  cells[k].flag = duty.carried;
  return cells;
}

}  // namespace mesher
