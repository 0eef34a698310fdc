// A gear set at its load: the tangential load and torque, the contact and bending stresses, the
// allowable stresses with the rating factors, the safety factor of each mode in stresses, the
// life at which each mode stops carrying the load, and the contact ratios.
#pragma once

#include "design/factors.h"
#include "model/record.h"
#include "rating/modes.h"
#include "rating/rating.h"

namespace mesher {

// What the life of a mode is, besides its hours.
enum class LifeNote {
  kHours,         // the hours at which it stops carrying the load
  kPastCurveEnd,  // it carries past the end of the curve (1e10 cycles): no hours
  kBelowFlatTop,  // it does not carry even at the curve's flat top: 0 hours
  kFactorGiven,   // its life factor was given directly: no curve to follow
  kNoCurve,       // its material has no stress cycle curve
  kNoJ,           // a bending mode of a member without J: no rating to follow
};
struct ModeLife {
  float hours = 0.0f;  // not a number when there are none
  LifeNote note = LifeNote::kNoCurve;
};

// Each value worked out in double precision from the rating's singles and rounded once; not a
// number when the set has no rating (and a bending value of a member without J).
struct LoadStresses {
  float tangential_load = 0.0f;           // Wt = 126000 HP / (np d), lb
  float pinion_torque = 0.0f;             // Wt d / 2, lb in
  float contact_stress = 0.0f;            // sc = Cp sqrt(Wt Ca Cs Cm Cf / (Cv d F I)), psi
  float gear_bending_stress = 0.0f;       // st = Wt Ka Pt Ks Km / (Kv F J), psi
  float pinion_bending_stress = 0.0f;
  float gear_contact_allowable = 0.0f;    // Sac CL CH / (CT CR), psi (CH is the gear's only)
  float pinion_contact_allowable = 0.0f;
  float gear_bending_allowable = 0.0f;    // Sat KL / (KT KR), psi
  float pinion_bending_allowable = 0.0f;
  // Safety factors in stress, allowable over working stress: for pitting the square root of the
  // ratio of powers (S_H of ISO), for bending the ratio of powers itself.
  float gear_pitting_stress_sf = 0.0f;
  float pinion_pitting_stress_sf = 0.0f;
  float gear_bending_stress_sf = 0.0f;
  float pinion_bending_stress_sf = 0.0f;
  ModeLife life[kModeCount];              // by RatingMode
};

// The hours of running at the pinion speed in which a member of `own_teeth` teeth makes `cycles`
// load cycles, one per revolution, the member turning pinion_teeth / own_teeth times per
// pinion revolution.
double HoursOfCycles(double cycles, double pinion_rpm, double own_teeth, double pinion_teeth);

// The set rated as `r` (without the factors applied) carrying `power` hp at the pinion speed,
// each mode's life the hours at which it stops carrying power x service_factor.
LoadStresses StressesAtLoad(const GearSetDescription& g, const RatingResult& r, const FactorOptions& options,
                            const AppliedFactors& factors, double power, double service_factor);

// The transverse contact ratio mp = Z / pb and the face contact ratio mF (0 for spur), from the
// rating's pitting geometry; not numbers when the set has no rating.
struct ContactRatios {
  float transverse = 0.0f;
  float face = 0.0f;
};
ContactRatios ContactRatiosOf(const RatingResult& r);

}  // namespace mesher
