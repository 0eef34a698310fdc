#include "design/inputs.h"

#include "rating/geometry.h"
#include "rating/stress_numbers.h"

namespace mesher {

void StressNumbersFromBrinell(GearSetDescription& g, Member member, bool keep_sac, bool keep_sat) {
  const bool gear = member == Member::kGear;
  if ((gear ? g.gear_hardness_kind : g.pinion_hardness_kind) != 0.0f) return;
  const float brinell = gear ? g.gear_brinell : g.pinion_brinell;
  float& sac = gear ? g.gear_sac : g.pinion_sac;
  float& sat = gear ? g.gear_sat : g.pinion_sat;
  if (!keep_sac) sac = SacFromBrinell(brinell);
  if (!keep_sat) sat = SatFromBrinell(brinell);
}

float DiameterForTeeth(const GearSetDescription& g, float teeth) {
  GearSetDescription snapped = g;
  DerivedGeometry geometry;
  DeriveGeometry(snapped, geometry);
  const float Pt = geometry.transverse_diametral_pitch;
  return teeth / Pt;
}

}  // namespace mesher
