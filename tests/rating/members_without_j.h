// Gear sets, changed from the defaults, with a pinion that has no bending geometry factor: the
// rating shows its J and bending horsepower as '-' fields and names it on row 19.
#pragma once

#include "model/record.h"

namespace mesher::testing {

// A 5-tooth spur pinion at 22 degrees cut by a sharp hob: its critical-section search runs off
// and finds no section.
inline void PinionWithoutCriticalSection(GearSetDescription& g) {
  g.normal_pressure_angle = 22.0f;
  g.pinion_diameter = 5.0f / 12.0f;
  g.gear_diameter = 7.0f;
  g.face_width = 2.0f;
  g.pinion_addendum_factor = 1.45f;
  g.pinion_dedendum_factor = 1.85f;
  g.pinion_hob_tip_radius_factor = 0.0f;
}

// A 6-tooth spur pinion on 15 teeth at 14 degrees, both cut by a sharp hob with dedendum 2: the
// search settles on a section where the tooth has no thickness left, so J is not a number.
inline void PinionSectionWithoutThickness(GearSetDescription& g) {
  g.normal_pressure_angle = 14.0f;
  g.pinion_diameter = 0.5f;
  g.gear_diameter = 1.25f;
  g.pinion_addendum_factor = 1.5f;
  g.gear_addendum_factor = 0.5f;
  g.pinion_dedendum_factor = 2.0f;
  g.gear_dedendum_factor = 2.0f;
  g.pinion_hob_tip_radius_factor = 0.0f;
  g.gear_hob_tip_radius_factor = 0.0f;
}

}  // namespace mesher::testing
