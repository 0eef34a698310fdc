// Inputs a designer gives in other terms than the record holds: stress numbers that follow a
// through-hardened member's Brinell hardness, and tooth numbers in place of pitch diameters.
#pragma once

#include "model/record.h"

namespace mesher {

enum class SetMember { kGear, kPinion };

// A member of hardness kind 0 (through-hardened steel, stress numbers computed from the Brinell
// hardness) takes Sac and Sat from its Brinell value again, by the materials screen's rule;
// a stress number that `keep_sac` or `keep_sat` names (given by the user) stays as it is.
// Members of any other kind are left alone.
void StressNumbersFromBrinell(GearSetDescription& g, SetMember member, bool keep_sac, bool keep_sat);

// The pitch diameter, inch, of a member of `teeth` teeth at the set's pitch and helix angle:
// N / Pt, with Pt as the derived geometry works it out, so that the geometry's snap to a whole
// tooth number gives N back.
float DiameterForTeeth(const GearSetDescription& g, float teeth);

// The names under which tooth numbers are given in place of the pitch diameters.
constexpr const char* kPinionTeethName = "pinion_teeth";
constexpr const char* kGearTeethName = "gear_teeth";

// What the command line gives for a point besides record fields: tooth numbers, and which
// Brinell values and stress numbers it names (set, swept or solved).
struct PointInputs {
  float pinion_teeth = 0.0f;
  float gear_teeth = 0.0f;
  bool pinion_teeth_given = false;
  bool gear_teeth_given = false;
  bool gear_brinell_given = false;
  bool pinion_brinell_given = false;
  bool gear_sac_given = false;
  bool gear_sat_given = false;
  bool pinion_sac_given = false;
  bool pinion_sat_given = false;
};

// Completes a point after every record field of it is set: the stress numbers of a member
// whose Brinell value was given follow it (StressNumbersFromBrinell), then the tooth numbers
// set the diameters at the point's own pitch and helix angle.
void CompletePoint(GearSetDescription& g, const PointInputs& inputs);

}  // namespace mesher
