// The J working values that --detail adds to mesher-rate's rows.
#pragma once

#include <array>
#include <string>

#include "rating/tooth_outline.h"

namespace mesher {

// Per member, the gear's first: load_radius (rL), load_angle (phiL), critical_thickness
// (sF = 2t), lewis_height (hF), fillet_radius (rhoF), theta (where the search ended), passes,
// stress_correction (Kf), form_factor (Y) and virtual_teeth (Nn), exactly as the search
// computes them (lengths x Pn, angles in radians), then the four lengths in inches, or under
// `si` in millimetres.
constexpr std::size_t kDetailColumnCount = 28;

// "gear_load_radius", ..., "pinion_fillet_radius_in" ("pinion_fillet_radius_mm" under `si`).
const std::array<std::string, kDetailColumnCount>& DetailColumnNames(bool si = false);

// The values of one row in column order; NaN where a member has none: its section's values
// when its search found no critical section.
std::array<double, kDetailColumnCount> DetailValues(const MemberDetails& d, bool si = false);

// The values as a text table of both members, within 80 columns.
std::string DetailText(const MemberDetails& d, bool si = false);

}  // namespace mesher
