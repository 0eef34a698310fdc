// Inputs a designer gives in other terms than the record holds: stress numbers that follow a
// through-hardened member's Brinell hardness, and tooth numbers in place of pitch diameters.
#pragma once

#include "model/record.h"

namespace mesher {

enum class Member { kGear, kPinion };

// A member of hardness kind 0 (through-hardened steel, stress numbers computed from the Brinell
// hardness) takes Sac and Sat from its Brinell value again, by the materials screen's rule;
// a stress number that `keep_sac` or `keep_sat` names (given by the user) stays as it is.
// Members of any other kind are left alone.
void StressNumbersFromBrinell(GearSetDescription& g, Member member, bool keep_sac, bool keep_sat);

// The pitch diameter, inch, of a member of `teeth` teeth at the set's pitch and helix angle:
// N / Pt, with Pt as the derived geometry works it out, so that the geometry's snap to a whole
// tooth number gives N back.
float DiameterForTeeth(const GearSetDescription& g, float teeth);

}  // namespace mesher
