#include "rating/agma2001/geometry_factors.h"

#include <cmath>

#include "rating/angles.h"
#include "rating/checks.h"
#include "rating/constants.h"
#include "rating/rating.h"
#include "rating/single_math.h"

namespace mesher::agma2001 {

namespace {

// 908's fit to Dolan and Broghamer's stress correction factor, phi_n in radians:
// H = 0.331 - 0.436 phi_n, L = 0.324 - 0.492 phi_n, M = 0.261 + 0.545 phi_n.
constexpr float kH0 = 0.331f, kH1 = 0.436f;
constexpr float kL0 = 0.324f, kL1 = 0.492f;
constexpr float kM0 = 0.261f, kM1 = 0.545f;

ContactKind KindOf(float mF) {
  if (mF == 0.0f) return ContactKind::kSpur;
  return mF <= 1.0f ? ContactKind::kLowAxialRatio : ContactKind::kConventional;
}

float FractionalPart(float v) { return v - std::floor(v); }

// Minimum total length of the contact lines of a conventional helical set (908 clause 3):
// (mp F - na nr px) / cos psi_b where na <= 1 - nr, else (mp F - (1 - na)(1 - nr) px) / cos psi_b,
// na and nr the fractional parts of mF and mp.
float MinimumContactLength(const GeometryFactors& r, float F, float px) {
  const float cos_psi_b = Cos(r.pitting.base_helix_angle);
  if (r.na <= 1.0f - r.nr) return (r.mp * F - r.na * r.nr * px) / cos_psi_b;
  return (r.mp * F - (1.0f - r.na) * (1.0f - r.nr) * px) / cos_psi_b;
}

// The pitting side: contact ratios, Lmin and mN, the operating normal pressure angle and I.
// I = C_psi^2 cos phi sin phi mG / (2 (mG + 1)) Cx / mN, 908's cos phi_r C_psi^2 /
// ((1/rho1 + 1/rho2) d mN) written with the curvature ratio Cx of the walk (the same quantity
// at the standard center distance), at the lowest point of single tooth contact of a spur or
// LACR set and at the mean radius of a conventional helical one.
void PittingSide(const GearSetDescription& g, const DerivedGeometry& geometry, GeometryFactors& r) {
  const PittingResult& p = r.pitting;
  r.mF = p.face_contact_ratio;
  r.kind = KindOf(r.mF);
  r.mp = p.length_of_action / p.transverse_base_pitch;
  r.na = FractionalPart(r.mF);
  r.nr = FractionalPart(r.mp);
  if (r.kind == ContactKind::kConventional) {
    r.Lmin = MinimumContactLength(r, g.face_width, geometry.axial_pitch);
    r.mN = g.face_width / r.Lmin;
  }
  if (r.kind == ContactKind::kLowAxialRatio) r.C_psi = p.helical_overlap_factor;
  // sin phi_nr = cos psi_b sin phi_r, phi_r the operating transverse pressure angle.
  r.phi_nr = ArcSine(Cos(p.base_helix_angle) * Sin(p.transverse_pressure_angle_rad));
  r.I = r.C_psi * r.C_psi * p.pitch_point_term * p.contact_height_factor / r.mN;
}

// The member's tooth as 908 generates it: the profile shift x thickens the tooth (taken as a
// tooth thinning of -2 x tan phi_n) on the hob of addendum dedendum + x, so the root stays where
// the record's dedendum puts it.
void Shift(BendingInputs& in, float x) {
  if (x == 0.0f) return;
  const float tan_phi_n = Tan(RadiansByFactor(in.normal_pressure_angle));
  in.backlash_factor = in.backlash_factor - x * 2.0f * tan_phi_n;
  in.dedendum_factor = in.dedendum_factor + x;
}

// The load point of a LACR member (908 clause 5): the highest point of single tooth contact of
// the pair of virtual spur gears in the normal plane, Cn4 = Cn1 + pN from the tangent point of
// the member's virtual base circle, with Cn6 = (rnb2 + rnb) tan phi_nr and
// Cn1 = Cn6 - sqrt(rna2^2 - rnb2^2) from the mate's virtual outside radius rna2 (its virtual pitch
// radius plus its addendum). The search takes its load point on the virtual tooth at the form
// gear's outside radius, so the member's outside radius is given as the one that puts it there.
void LoadAtVirtualHighestPoint(BendingInputs& in, float phi_nr) {
  const float cos_psi = Cos(RadiansByFactor(in.helix_angle));
  const float cos_phi_n = Cos(RadiansByFactor(in.normal_pressure_angle));
  const float cube_cos_psi = Pow(cos_psi, 3.0f);
  const float R = 1.0f / (cos_psi * 2.0f) * in.own_teeth;     // pitch radius
  const float R2 = 1.0f / (cos_psi * 2.0f) * in.mate_teeth;   // mate's pitch radius
  const float rn = in.own_teeth / cube_cos_psi / 2.0f;        // virtual pitch radius
  const float rnb = cos_phi_n * rn;                           // virtual base radius
  const float ratio = in.mate_teeth / in.own_teeth;
  const float rn2 = rn * ratio;
  const float rnb2 = rnb * ratio;
  const float rna2 = rn2 + (in.mate_outside_radius_n - R2);
  const float Cn6 = (rnb2 + rnb) * Tan(phi_nr);
  const float Cn1 = Cn6 - Sqrt(Squared(rna2) - Squared(rnb2));
  const float pN = kPi * cos_phi_n;  // normal base pitch
  const float Cn4 = Cn1 + pN;
  const float rW = Sqrt(Squared(rnb) + Squared(Cn4));
  in.own_outside_radius_n = rW + R - rn;
}

// How a member's J is taken from its critical section: as a conventional helical member (with
// the helix angle factors Ch and K_psi) or not, and the set's C_psi and mN as J takes them.
struct JTerms {
  bool conventional;
  float C_psi;
  float mN;
};

// 908's J of a member from the search's critical section: Kf = H + (sF/rhoF)^L (sF/hF)^M,
// Y = K_psi / ((cos phi_nL / cos phi_nr) (6 hF / (sF^2 Ch) - tan phi_nL / sF)) and
// J = Y C_psi / (Kf mN), with K_psi = cos psi_r cos psi and the helix angle factor Ch of a
// conventional helical member, both 1 otherwise.
MemberJ FinishJ(const BendingInputs& in, const BendingDetail& d, float phi_nr, const JTerms& t) {
  MemberJ j;
  j.search = d;
  j.tan_load_angle = d.tW;
  j.found = d.converged;
  if (!j.found) return j;
  const float phi_n = RadiansByFactor(in.normal_pressure_angle);
  const float cos_psi = Cos(RadiansByFactor(in.helix_angle));
  j.sF = 2.0f * d.t;
  j.hF = d.hF;
  j.rhoF = d.rhoF;
  j.phi_nL = d.phi_L;
  j.H = kH0 - kH1 * phi_n;
  j.L = kL0 - kL1 * phi_n;
  j.M = kM0 + kM1 * phi_n;
  j.Kf = j.H + Pow(j.sF / j.rhoF, j.L) * Pow(j.sF / j.hF, j.M);
  if (t.conventional) {
    j.Ch = d.Ch;
    j.K_psi = cos_psi * cos_psi;  // psi_r = psi at the standard center distance
  }
  const float form = 6.0f * j.hF / (j.sF * j.sF * j.Ch) - Tan(j.phi_nL) / j.sF;
  j.Y = j.K_psi / (Cos(j.phi_nL) / Cos(phi_nr) * form);
  j.J = j.Y * t.C_psi / (j.Kf * t.mN);
  if (!std::isfinite(j.J)) {
    j.found = false;
    j.J = 0.0f;
  }
  return j;
}

// The members' J that are wanted: both from one pair of searches, or one member's alone.
void JOfPair(const BendingInputPair& in, float phi_nr, const JTerms& t, const WantedFactors& wanted, MemberJ& pinion,
             MemberJ& gear) {
  if (wanted.pinion_J && wanted.gear_J) {
    BendingDetail gear_detail;
    BendingDetail pinion_detail;
    BendingGeometryPair(in.gear, in.pinion, gear_detail, pinion_detail);
    gear = FinishJ(in.gear, gear_detail, phi_nr, t);
    pinion = FinishJ(in.pinion, pinion_detail, phi_nr, t);
  } else if (wanted.pinion_J) {
    pinion = FinishJ(in.pinion, BendingGeometryDetail(in.pinion), phi_nr, t);
  } else if (wanted.gear_J) {
    gear = FinishJ(in.gear, BendingGeometryDetail(in.gear), phi_nr, t);
  }
}

// The J of a LACR member: the lower of its J loaded at the virtual highest point of single tooth
// contact and its J as a conventional helical member of axial contact ratio just above 1 (908's
// note on LACR sets), for which na = 0 and mN = px / Lmin = cos psi_b / mp.
MemberJ LowerOf(MemberJ lacr, const MemberJ& conventional) {
  const float lacr_J = lacr.J;
  const float conventional_J = conventional.J;
  MemberJ j = (conventional.found && (!lacr.found || conventional_J < lacr_J)) ? conventional : lacr;
  j.lacr_J = lacr_J;
  j.conventional_J = conventional_J;
  j.found = lacr.found && conventional.found;
  if (!j.found) j.J = 0.0f;
  return j;
}

}  // namespace

GeometryFactors Agma908GeometryFactors(const GearSetDescription& g, const DerivedGeometry& geometry,
                                       ProfileShifts x, WantedFactors wanted) {
  GeometryFactors r;
  if (!wanted.Any()) return r;
  ComputePittingGeometry(g, geometry, r.pitting);
  PittingSide(g, geometry, r);
  r.walk_fault = PittingFault(r.pitting);
  if (r.walk_fault.kind != RefusalKind::kNone || (!wanted.pinion_J && !wanted.gear_J)) return r;

  // The inputs of the search as the 218.01 rating gives them, for 908's load sharing ratio.
  RatingResult lengths;
  const float Pn = g.normal_diametral_pitch;
  lengths.gear_outside_radius_n = Pn * g.gear_diameter / 2.0f + g.gear_addendum_factor;
  lengths.pinion_outside_radius_n = Pn * g.pinion_diameter / 2.0f + g.pinion_addendum_factor;
  lengths.center_distance_n = geometry.center_distance * Pn;
  lengths.pitting.load_sharing_ratio = r.mN;
  BendingInputPair in = BendingInputsOf(g, geometry, lengths);
  Shift(in.pinion, x.pinion);
  Shift(in.gear, x.gear);

  switch (r.kind) {
    case ContactKind::kSpur:
      JOfPair(in, r.phi_nr, {false, 1.0f, 1.0f}, wanted, r.pinion, r.gear);
      break;
    case ContactKind::kConventional:
      JOfPair(in, r.phi_nr, {true, 1.0f, r.mN}, wanted, r.pinion, r.gear);
      break;
    case ContactKind::kLowAxialRatio: {
      BendingInputPair at_highest_point = in;
      LoadAtVirtualHighestPoint(at_highest_point.pinion, r.phi_nr);
      LoadAtVirtualHighestPoint(at_highest_point.gear, r.phi_nr);
      MemberJ pinion, gear, pinion_conventional, gear_conventional;
      JOfPair(at_highest_point, r.phi_nr, {false, r.C_psi, 1.0f}, wanted, pinion, gear);
      const float mN_at_one = Cos(r.pitting.base_helix_angle) / r.mp;
      JOfPair(in, r.phi_nr, {true, 1.0f, mN_at_one}, wanted, pinion_conventional, gear_conventional);
      if (wanted.pinion_J) r.pinion = LowerOf(pinion, pinion_conventional);
      if (wanted.gear_J) r.gear = LowerOf(gear, gear_conventional);
      break;
    }
  }
  return r;
}

}  // namespace mesher::agma2001
