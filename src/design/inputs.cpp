#include "design/inputs.h"

#include "rating/geometry.h"
#include "rating/stress_numbers.h"

namespace mesher {

void StressNumbersFromBrinell(GearSetDescription& g, SetMember member, bool keep_sac, bool keep_sat) {
  const bool gear = member == SetMember::kGear;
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

void CompletePoint(GearSetDescription& g, const PointInputs& in) {
  if (in.gear_brinell_given) StressNumbersFromBrinell(g, SetMember::kGear, in.gear_sac_given, in.gear_sat_given);
  if (in.pinion_brinell_given)
    StressNumbersFromBrinell(g, SetMember::kPinion, in.pinion_sac_given, in.pinion_sat_given);
  if (!in.pinion_teeth_given && !in.gear_teeth_given) return;
  // Both diameters from the record as it stands: the pitch and helix angle are those of the point.
  const GearSetDescription set = g;
  if (in.pinion_teeth_given) g.pinion_diameter = DiameterForTeeth(set, in.pinion_teeth);
  if (in.gear_teeth_given) g.gear_diameter = DiameterForTeeth(set, in.gear_teeth);
}

}  // namespace mesher
