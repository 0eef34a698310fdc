#include "rating/pitting.h"

#include <cmath>

#include "rating/constants.h"
#include "rating/single_math.h"

namespace mesher {

namespace {

// Ratio of the curvature product at a point x from the pitch point to that at the pitch point.
float ContactHeightFactor(float R1, float R2, float x) {
  const float pinion_side = R1 - x;
  const float gear_side = R2 + x;
  const float product = pinion_side * gear_side;
  const float pitch_product = R1 * R2;
  return product / pitch_product;
}

// Length of action inside one member's addendum: half the difference of the tangent lengths
// from the base circle to the outside and to the pitch circle.
float AddendumAction(float outside, float pitch, float base) {
  const float base_sq = base * base;
  const float outside_sq = outside * outside;
  const float outside_tangent = Sqrt(outside_sq - base_sq);
  const float pitch_sq = pitch * pitch;
  const float pitch_tangent = Sqrt(pitch_sq - base_sq);
  const float difference = outside_tangent - pitch_tangent;
  return difference * 0.5f;
}
}  // namespace

float ArcSine(float s) {
  const float s_sq = s * s;
  const float cos_sq = 1.0f - s_sq;
  const float cosine = Sqrt(cos_sq);
  const float denom = 1.0f + cosine;
  const float half_tangent = s / denom;
  const float half_angle = Atan(half_tangent);
  return 2.0f * half_angle;
}

PittingResult PittingGeometry(const GearSetDescription& g, const DerivedGeometry& geometry) {
  PittingResult r;
  const float F = g.face_width;
  const float Pn = g.normal_diametral_pitch;
  const float psi = geometry.helix_angle_rad;
  const float px = geometry.axial_pitch;
  const float Pt = geometry.transverse_diametral_pitch;
  const float C = geometry.center_distance;
  const float mG = geometry.gear_ratio;
  const float d = g.pinion_diameter;
  const float D = g.gear_diameter;

  // Face contact ratio.
  r.face_contact_ratio = (g.helix_angle == 0.0f) ? 0.0f : F / px;
  const float mF = r.face_contact_ratio;

  // Pressure angles.
  const float npa_scaled = g.normal_pressure_angle * kPi;
  r.normal_pressure_angle_rad = npa_scaled / 180.0f;
  const float phi_n = r.normal_pressure_angle_rad;
  const float tan_phi_n = Tan(phi_n);
  const float cos_psi = Cos(psi);
  const float tan_phi = tan_phi_n / cos_psi;
  r.transverse_pressure_angle_rad = Atan(tan_phi);
  const float phi = r.transverse_pressure_angle_rad;
  const float cos_phi = Cos(phi);
  const float sin_phi = Sin(phi);

  // Base diameters.
  r.pinion_base_diameter = cos_phi * d;
  r.gear_base_diameter = cos_phi * D;
  const float db = r.pinion_base_diameter;
  const float Db = r.gear_base_diameter;

  // cos phi sin phi mG / (2 mG + 2).
  const float cos_sin = cos_phi * sin_phi;
  const float ratio_twice = mG * 2.0f;
  const float ratio_term = ratio_twice + 2.0f;
  const float quotient = cos_sin / ratio_term;
  r.pitch_point_term = quotient * mG;

  // Outside diameters.
  const float pinion_addenda = 2.0f * g.pinion_addendum_factor;
  const float pinion_addendum = pinion_addenda / Pn;
  r.pinion_outside_diameter = pinion_addendum + d;
  const float gear_addenda = 2.0f * g.gear_addendum_factor;
  const float gear_addendum = gear_addenda / Pn;
  r.gear_outside_diameter = gear_addendum + D;
  const float d_o = r.pinion_outside_diameter;
  const float D_o = r.gear_outside_diameter;

  // Length of action in the pinion's addendum.
  r.pinion_addendum_action = AddendumAction(d_o, d, db);
  const float Lp = r.pinion_addendum_action;

  // Transverse base pitch.
  const float cos_phi_pi = cos_phi * kPi;
  r.transverse_base_pitch = cos_phi_pi / Pt;
  const float pb = r.transverse_base_pitch;

  // Mean diameter of the pinion's contact.
  const float outside_difference = D_o - d_o;
  const float half_difference = outside_difference / 2.0f;
  r.pinion_mean_diameter = C - half_difference;
  const float dm = r.pinion_mean_diameter;

  // Offsets of the lowest point of single tooth contact and of the mean point.
  r.lpstc_offset = pb - Lp;
  const float xL = r.lpstc_offset;
  // The mean point serves only a helical set; a spur pinion may have its mean diameter below
  // the base circle (a small pinion with a long gear addendum) and still rates normally.
  const bool uses_mean_point = (mF != 0.0f);
  if (uses_mean_point) {
    const float db_sq = db * db;
    const float d_sq = d * d;
    const float pitch_tangent = Sqrt(d_sq - db_sq);
    const float dm_sq = dm * dm;
    const float mean_tangent = Sqrt(dm_sq - db_sq);
    const float difference = pitch_tangent - mean_tangent;
    r.mean_point_offset = difference * 0.5f;
  }
  const float xM = r.mean_point_offset;
  r.mean_point_below_base = uses_mean_point && (dm < db);

  r.critical_point_offset = (mF > 1.0f) ? xM : xL;
  const float x = r.critical_point_offset;

  // Profile radii of curvature at the pitch point.
  const float sin_phi_d = sin_phi * d;
  r.pinion_pitch_curvature = sin_phi_d / 2.0f;
  const float sin_phi_D = sin_phi * D;
  r.gear_pitch_curvature = sin_phi_D / 2.0f;
  const float R1 = r.pinion_pitch_curvature;
  const float R2 = r.gear_pitch_curvature;

  r.contact_height_factor = ContactHeightFactor(R1, R2, x);
  const float Cx = r.contact_height_factor;

  // Normal base pitch.
  const float cos_phi_n = Cos(phi_n);
  const float cos_phi_n_pi = cos_phi_n * kPi;
  r.normal_base_pitch = cos_phi_n_pi / Pn;
  const float pN = r.normal_base_pitch;

  r.lpstc_contact_height_factor = ContactHeightFactor(R1, R2, xL);
  if (uses_mean_point) r.mean_contact_height_factor = ContactHeightFactor(R1, R2, xM);
  const float CxL = r.lpstc_contact_height_factor;
  const float CxM = r.mean_contact_height_factor;

  // Length of action in the gear's addendum and the whole length of action.
  r.gear_addendum_action = AddendumAction(D_o, D, Db);
  const float La = r.gear_addendum_action;
  r.length_of_action = Lp + La;
  const float Z = r.length_of_action;

  // Base helix angle.
  r.base_helix_sine = (px > 0.0f) ? pN / px : 0.0f;
  const float sin_psi_b = r.base_helix_sine;
  r.base_helix_angle = ArcSine(sin_psi_b);
  const float psi_b = r.base_helix_angle;

  // Helical overlap factor.
  if (mF == 0.0f || mF > 1.0f) {
    r.helical_overlap_factor = 1.0f;
  } else {
    const float uncovered = 1.0f - mF;
    const float mF_sq = mF * mF;
    const float CxL_F = CxL * F;
    const float denom = CxL_F * sin_psi_b;
    const float overlap = mF_sq / denom;
    const float overlap_mean = overlap * CxM;
    const float overlap_action = overlap_mean * Z;
    const float sum = uncovered + overlap_action;
    r.helical_overlap_factor = Sqrt(sum);
  }
  const float C_psi = r.helical_overlap_factor;

  // Load sharing ratio from the minimum total length of the lines of contact.
  if (mF <= 1.0f) {
    r.load_sharing_ratio = 1.0f;
  } else {
    const float tan_psi_b = Tan(psi_b);
    const float action_axial = Z / tan_psi_b;
    const float span = action_axial + F;
    const float lines = span / px;
    r.contact_line_count = std::floor(lines);
    const float n = r.contact_line_count;
    if (!(n <= static_cast<float>(kMaxContactLines))) {
      // NaN or an absurd count: no summation, no ratio.
      r.contact_lines_out_of_range = true;
      r.load_sharing_ratio = 0.0f;
      r.pitting_geometry_factor = 0.0f;
      return r;
    }
    const int passes = (n >= 1.0f) ? static_cast<int>(n) : 0;
    float S1 = 0.0f;
    float S2 = 0.0f;
    for (int k = 1; k <= passes; ++k) {
      const float kf = static_cast<float>(k);
      const float a_lead = tan_psi_b * kf;
      const float a = a_lead * px;
      S1 = S1 + ((a < Z) ? a : Z);
      const float k_px = kf * px;
      const float past_face = k_px - F;
      const float b = past_face * tan_psi_b;
      if (b >= 0.0f) S2 = S2 + ((b < Z) ? b : Z);
    }
    const float sin_psi_b_again = Sin(psi_b);
    const float S = S1 - S2;
    r.min_contact_length = S / sin_psi_b_again;
    r.load_sharing_ratio = F / r.min_contact_length;
  }
  const float mN = r.load_sharing_ratio;

  // I = C_psi^2 cos phi sin phi mG / (2 mG + 2) Cx / mN.
  const float C_psi_sq = C_psi * C_psi;
  const float with_pitch_term = C_psi_sq * r.pitch_point_term;
  const float with_height = with_pitch_term * Cx;
  r.pitting_geometry_factor = with_height / mN;
  return r;
}

}  // namespace mesher
