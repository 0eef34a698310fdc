// Gear sets, changed from the defaults, with a pinion that has no bending geometry factor: the
// rating shows its J and bending horsepower as '-' fields and names it on row 19. The last is one
// whose J stands, for comparison.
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

// A 6-tooth spur pinion on 72 teeth at 25.5 degrees with a dedendum of 0.02 under a hob tip
// radius of 0.37: the search ends on a root of the residual at theta -52.54, 4.01 once whole turns
// are taken off, where the hob tip cuts no fillet. It is not the critical section, so the pinion
// has no J.
inline void PinionRootOffTheFillet(GearSetDescription& g) {
  g.normal_pressure_angle = 25.5f;
  g.pinion_diameter = 0.5f;
  g.gear_diameter = 6.0f;
  g.pinion_addendum_factor = 1.8f;
  g.gear_addendum_factor = 0.4f;
  g.pinion_dedendum_factor = 0.02f;
  g.pinion_hob_tip_radius_factor = 0.37f;
}

// A 6-tooth spur pinion on 60 teeth at 25 degrees with a dedendum of 0.2 under a hob tip radius
// of 0.35: the search ends at theta -11.27, two whole turns from 1.30 on the fillet, the critical
// section itself. Its J stands.
inline void PinionSectionWholeTurnsAway(GearSetDescription& g) {
  g.normal_pressure_angle = 25.0f;
  g.pinion_diameter = 0.5f;
  g.pinion_dedendum_factor = 0.2f;
  g.pinion_hob_tip_radius_factor = 0.35f;
}

}  // namespace mesher::testing
