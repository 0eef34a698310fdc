#include "rating/pitting.h"

#include <cmath>
#include <memory>
#include <type_traits>

#include "rating/constants.h"
#include "rating/kept.h"
#include "rating/single_math.h"

namespace mesher {

namespace {

// Ratio of the product of the profile radii of curvature at a point x from the pitch point,
// towards the pinion root, to that product at the pitch point.
float ContactHeightFactor(float R1, float R2, float x) { return (R1 - x) * (R2 + x) / (R1 * R2); }

// Length of action inside one member's addendum: half the difference of the tangent lengths
// from the base circle to the outside circle and to the pitch circle.
float AddendumAction(float outside, float pitch, float base) {
  return (Sqrt(Squared(outside) - Squared(base)) - Sqrt(Squared(pitch) - Squared(base))) * 0.5f;
}

// The normal and transverse pressure angles with the functions of them the line of action and
// the curvatures take. They follow from the normal pressure angle and the helix angle alone: a
// sweep that moves neither, as most do, takes the arc tangent and the polynomials once.
struct PressureAngles {
  float phi_n, phi;
  float cos_phi, sin_phi, cos_phi_n;
};

PressureAngles WorkOutPressureAngles(float normal_pressure_angle, float psi) {
  const float phi_n = RadiansPiFirst(normal_pressure_angle);
  const float phi = Atan(Tan(phi_n) / Cos(psi));
  return {phi_n, phi, Cos(phi), Sin(phi), Cos(phi_n)};
}

PressureAngles PressureAnglesOf(float normal_pressure_angle, float psi) {
  thread_local KeptForLastInputs<PressureAngles, 2> kept;
  return kept.Get({normal_pressure_angle, psi}, [&] { return WorkOutPressureAngles(normal_pressure_angle, psi); });
}

// The transverse tooth profiles of the pair: the base and outside diameters.
struct TransverseProfiles {
  float db;   // pinion base diameter
  float Db;   // gear base diameter
  float d_o;  // pinion outside diameter
  float D_o;  // gear outside diameter
};

TransverseProfiles ProfilesOf(const GearSetDescription& g, const PressureAngles& angles) {
  const float Pn = g.normal_diametral_pitch;
  const float d = g.pinion_diameter;
  const float D = g.gear_diameter;
  TransverseProfiles p{};
  p.db = angles.cos_phi * d;
  p.Db = angles.cos_phi * D;
  // Pitch diameter plus two addenda.
  p.d_o = 2.0f * g.pinion_addendum_factor / Pn + d;
  p.D_o = 2.0f * g.gear_addendum_factor / Pn + D;
  return p;
}

// The transverse line of action: pressure angles, base and outside diameters, the lengths of
// action in the two addenda, the base pitches, and the offsets from the pitch point of the
// pinion's lowest point of single tooth contact and of its mean point of contact.
void LineOfAction(const GearSetDescription& g, const DerivedGeometry& geometry, const PressureAngles& angles,
                  PittingResult& r) {
  const float F = g.face_width;
  const float Pn = g.normal_diametral_pitch;
  const float px = geometry.axial_pitch;
  const float Pt = geometry.transverse_diametral_pitch;
  const float C = geometry.center_distance;
  const float d = g.pinion_diameter;
  const float D = g.gear_diameter;

  // Face contact ratio, 0 for spur.
  const float mF = (g.helix_angle == 0.0f) ? 0.0f : F / px;
  const TransverseProfiles p = ProfilesOf(g, angles);
  const float db = p.db;
  // Lengths of action from the pitch point to the end of contact at the pinion's tip (Lp) and
  // at the gear's tip (La).
  const float Lp = AddendumAction(p.d_o, d, db);
  const float La = AddendumAction(p.D_o, D, p.Db);
  // Transverse and normal base pitch.
  const float pb = angles.cos_phi * kPi / Pt;
  const float pN = angles.cos_phi_n * kPi / Pn;
  // Diameter of the pinion's mean point of contact, midway along the working depth.
  const float dm = C - (p.D_o - p.d_o) / 2.0f;

  r.face_contact_ratio = mF;
  r.normal_pressure_angle_rad = angles.phi_n;
  r.transverse_pressure_angle_rad = angles.phi;
  r.pinion_base_diameter = db;
  r.gear_base_diameter = p.Db;
  r.pinion_outside_diameter = p.d_o;
  r.gear_outside_diameter = p.D_o;
  r.pinion_addendum_action = Lp;
  r.gear_addendum_action = La;
  r.length_of_action = Lp + La;  // Z
  r.transverse_base_pitch = pb;
  r.normal_base_pitch = pN;
  r.pinion_mean_diameter = dm;
  // Lowest point of single tooth contact: one base pitch in from the end of contact at the
  // pinion's tip, so pb - Lp from the pitch point towards the pinion root.
  r.lpstc_offset = pb - Lp;
  // The mean point serves only a helical set; a spur pinion may have its mean diameter below
  // the base circle (a small pinion with a long gear addendum) and still rates normally.
  if (mF != 0.0f) {
    r.mean_point_offset = (Sqrt(Squared(d) - Squared(db)) - Sqrt(Squared(dm) - Squared(db))) * 0.5f;
    r.mean_point_below_base = dm < db;
  }
}

// Profile radii of curvature at the pitch point, the contact height factors at the lowest point
// of single tooth contact, at the mean point and at the critical point, and the pitch point term
// cos phi sin phi mG / (2 mG + 2).
void ContactCurvature(const GearSetDescription& g, const DerivedGeometry& geometry, const PressureAngles& angles,
                      PittingResult& r) {
  const float d = g.pinion_diameter;
  const float D = g.gear_diameter;
  const float mG = geometry.gear_ratio;
  const float mF = r.face_contact_ratio;
  const float xL = r.lpstc_offset;
  const float xM = r.mean_point_offset;

  // The critical point: the mean point of a helical set with more than one axial pitch across
  // the face, else the lowest point of single tooth contact.
  const float x = (mF > 1.0f) ? xM : xL;
  const float sin_phi = angles.sin_phi;
  const float R1 = sin_phi * d / 2.0f;
  const float R2 = sin_phi * D / 2.0f;

  r.pitch_point_term = angles.cos_phi * sin_phi / (mG * 2.0f + 2.0f) * mG;
  r.critical_point_offset = x;
  r.pinion_pitch_curvature = R1;
  r.gear_pitch_curvature = R2;
  r.contact_height_factor = ContactHeightFactor(R1, R2, x);
  r.lpstc_contact_height_factor = ContactHeightFactor(R1, R2, xL);
  if (mF != 0.0f) r.mean_contact_height_factor = ContactHeightFactor(R1, R2, xM);
}

// Helical overlap factor C_psi: 1 for spur and for a face contact ratio above 1.
float HelicalOverlapFactor(float F, const PittingResult& r) {
  const float mF = r.face_contact_ratio;
  if (mF == 0.0f || mF > 1.0f) return 1.0f;
  const float CxL = r.lpstc_contact_height_factor;
  const float CxM = r.mean_contact_height_factor;
  const float Z = r.length_of_action;
  const float sin_psi_b = r.base_helix_sine;
  return Sqrt((1.0f - mF) + mF * mF / (CxL * F * sin_psi_b) * CxM * Z);
}

// Load sharing ratio mN = F / Lmin, from the minimum total length of the lines of contact of a
// helical set with a face contact ratio above 1; 1 otherwise. False when the count of contact
// lines is not a number or beyond reason, and the summation is not run.
bool LoadSharing(float F, float px, PittingResult& r) {
  if (r.face_contact_ratio <= 1.0f) {
    r.load_sharing_ratio = 1.0f;
    return true;
  }
  const float Z = r.length_of_action;
  const float psi_b = r.base_helix_angle;
  const float tan_psi_b = Tan(psi_b);
  // Lines of contact in the zone of action, a whole number held as a single.
  const float n = std::floor((Z / tan_psi_b + F) / px);
  r.contact_line_count = n;
  if (!(n <= static_cast<float>(kMaxContactLines))) return false;
  const int lines = (n >= 1.0f) ? static_cast<int>(n) : 0;
  float S1 = 0.0f;  // lengths of the lines as they enter the face...
  float S2 = 0.0f;  // ...less the parts that run past its far edge
  for (int k = 1; k <= lines; ++k) {
    const float kf = static_cast<float>(k);
    const float a = tan_psi_b * kf * px;
    S1 = S1 + ((a < Z) ? a : Z);
    const float b = (kf * px - F) * tan_psi_b;
    if (b >= 0.0f) S2 = S2 + ((b < Z) ? b : Z);
  }
  const float Lmin = (S1 - S2) / Sin(psi_b);
  r.min_contact_length = Lmin;
  r.load_sharing_ratio = F / Lmin;
  return true;
}

// The pitting geometry into a result as a PittingResult starts.
void FillPittingGeometry(const GearSetDescription& g, const DerivedGeometry& geometry, PittingResult& r) {
  const float F = g.face_width;
  const float px = geometry.axial_pitch;

  const PressureAngles angles = PressureAnglesOf(g.normal_pressure_angle, geometry.helix_angle_rad);
  LineOfAction(g, geometry, angles, r);
  ContactCurvature(g, geometry, angles, r);

  // Base helix angle, from the normal base pitch over the axial pitch.
  r.base_helix_sine = (px > 0.0f) ? r.normal_base_pitch / px : 0.0f;
  r.base_helix_angle = ArcSine(r.base_helix_sine);

  r.helical_overlap_factor = HelicalOverlapFactor(F, r);
  if (!LoadSharing(F, px, r)) {
    r.contact_lines_out_of_range = true;
    r.load_sharing_ratio = 0.0f;
    r.pitting_geometry_factor = 0.0f;
    return;
  }

  // I = C_psi^2 x cos phi sin phi mG / (2 mG + 2) x Cx / mN.
  const float C_psi = r.helical_overlap_factor;
  const float Cx = r.contact_height_factor;
  const float mN = r.load_sharing_ratio;
  r.pitting_geometry_factor = C_psi * C_psi * r.pitch_point_term * Cx / mN;
}

}  // namespace

void ComputePittingGeometry(const GearSetDescription& g, const DerivedGeometry& geometry, PittingResult& out) {
  static_assert(std::is_trivially_destructible_v<PittingResult>, "nothing of the old result to end");
  std::construct_at(&out);
  FillPittingGeometry(g, geometry, out);
}

PittingResult PittingGeometry(const GearSetDescription& g, const DerivedGeometry& geometry) {
  PittingResult r;
  FillPittingGeometry(g, geometry, r);
  return r;
}

}  // namespace mesher
