// The columns a duty cycle adds to mesher-rate's rows (and the module's), after every other
// column: for each mode its damage, the life of the spectrum repeated, the spectrum's safety
// factor on stress, the equivalent power and the bins whose stress the curve carries past its
// end; then the governing mode and whether the set carries the spectrum. No formatting of
// numbers here: the writers give each cell as they give their own.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "design/duty_cycle.h"

namespace mesher {

enum class DutyCellKind { kNumber, kText, kFlag };

struct DutyColumn {
  std::string name;  // in the units asked for
  DutyCellKind kind;
};

// The quantities of each mode, then duty_governing and carries.
inline constexpr std::size_t kDutyModeQuantities = 5;
inline constexpr std::size_t kDutyColumnCount = kDutyModeQuantities * kModeCount + 2;

// gear_pitting_damage ... pinion_bending_damage, then *_duty_life_hours, *_duty_stress_sf,
// *_duty_equivalent_power (kW, *_duty_equivalent_power_kw, under SI) and
// *_duty_bins_past_curve_end; duty_governing; carries.
const std::array<DutyColumn, kDutyColumnCount>& DutyColumns(bool si);

// One cell: a number (a single, or none: not finite, or no value), a text (nullptr: none) or a flag.
struct DutyCell {
  double number = 0.0;
  bool has_value = false;
  const char* text = nullptr;
  bool flag = false;
};

// The cells of a set's duty, in DutyColumns' order, in SI units when `si`.
std::array<DutyCell, kDutyColumnCount> DutyCells(const DutyResult& duty, bool si);

}  // namespace mesher
