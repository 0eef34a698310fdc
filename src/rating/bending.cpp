#include "rating/bending.h"

#include <cmath>

namespace mesher {

namespace {
constexpr float kPi = 3.14159f;       // the stored value used for pi throughout
constexpr float kHalfPi = 1.5708f;    // the stored value used in the arc cosine
constexpr float kResidualLimit = 0.000001f;
}  // namespace

float DolanBroghamerX(float phi_n) {
  const float scaled = phi_n * 0.49f;
  const float hundredths = scaled * 100.0f;
  // Rounded in floating point: no conversion to an integer, so any value is safe (a NaN stays a
  // NaN and shows up in J).
  const float whole = std::round(hundredths);
  return whole / 100.0f;
}

BendingDetail BendingGeometryDetail(const BendingInputs& in) {
  BendingDetail r;
  const float N = in.own_teeth;
  const float rho = in.hob_tip_radius_factor;
  const float delta = in.protuberance_factor;
  const float ded = in.dedendum_factor;
  const float Cn = in.center_distance_n;

  // Conversions and mesh geometry.
  const float deg_to_rad = kPi / 180.0f;
  const float phi_n = in.normal_pressure_angle * deg_to_rad;
  const float psi = in.helix_angle * deg_to_rad;
  const float cos_psi = std::cos(psi);
  const float tan_phi_n = std::tan(phi_n);
  const float cos_phi_n = std::cos(phi_n);

  const float two_cos_psi = cos_psi * 2.0f;
  const float inverse = 1.0f / two_cos_psi;
  r.R = inverse * N;

  const float tan_phi = tan_phi_n / cos_psi;
  const float phi = std::atan(tan_phi);
  const float cos_phi = std::cos(phi);
  r.Rb = cos_phi * r.R;

  const float Rb_mate = r.Rb * in.mate_teeth;
  r.Rb2 = Rb_mate / N;

  const float base_sum = r.Rb2 + r.Rb;
  const float c = base_sum / Cn;
  {
    const float c_sq = c * c;
    const float s_sq = 1.0f - c_sq;
    const float s = std::sqrt(s_sq);
    const float denom = 1.0f + s;
    const float half_tangent = c / denom;
    const float half_angle = std::atan(half_tangent);
    const float angle = 2.0f * half_angle;
    r.phi_r = kHalfPi - angle;
  }

  const float Rb_pi = r.Rb * kPi;
  const float Rb_two_pi = Rb_pi * 2.0f;
  r.pb = Rb_two_pi / N;

  {
    const float sin_phi_r = std::sin(r.phi_r);
    const float along = sin_phi_r * Cn;
    const float mate_outside_sq = in.mate_outside_radius_n * in.mate_outside_radius_n;
    const float mate_base_sq = r.Rb2 * r.Rb2;
    const float mate_tangent = std::sqrt(mate_outside_sq - mate_base_sq);
    r.C1 = along - mate_tangent;
    r.C4 = r.C1 + r.pb;
  }

  // Load point: the highest point of single tooth contact of a spur member, the tip of the
  // virtual spur tooth of a helical one.
  if (psi == 0.0f) {
    r.Nn = N;
    r.Rn = r.R;
    r.Rbn = r.Rb;
    r.tW = r.C4 / r.Rb;
  } else {
    const float cos_psi_sq = cos_psi * cos_psi;
    const float cos_psi_cube = cos_psi_sq * cos_psi;
    r.Nn = N / cos_psi_cube;
    r.Rn = r.Nn / 2.0f;
    r.Rbn = cos_phi_n * r.Rn;
    const float less_pitch = in.own_outside_radius_n - r.R;
    const float virtual_outside = less_pitch + r.Rn;
    const float ratio = virtual_outside / r.Rbn;
    const float ratio_sq = ratio * ratio;
    const float tan_sq = ratio_sq - 1.0f;
    r.tW = std::sqrt(tan_sq);
  }
  const float Rn = r.Rn;

  // Tooth thickness and load line.
  {
    const float twice_tan = tan_phi_n * 2.0f;
    const float shift = in.backlash_factor / twice_tan;
    r.xg = 0.0f - shift;
    const float xg_twice = r.xg * 2.0f;
    const float thinning = xg_twice * tan_phi_n;
    const float half_pi = kPi / 2.0f;
    r.sn = thinning + half_pi;
    const float sn_angle = r.sn / r.Nn;
    const float first = phi_n - sn_angle;
    const float second = r.tW - tan_phi_n;
    r.phi_L = first + second;
    const float cos_phi_L = std::cos(r.phi_L);
    r.rL = r.Rbn / cos_phi_L;
  }

  // Centre of the hob tip radius.
  {
    const float flank = ded - rho;
    const float flank_run = flank * tan_phi_n;
    const float quarter_pi = kPi / 4.0f;
    const float with_pitch = flank_run + quarter_pi;
    const float tip_less_protuberance = rho - delta;
    const float tip_run = tip_less_protuberance / cos_phi_n;
    r.xi = with_pitch + tip_run;
    const float below_shift = r.xg - ded;
    r.eta = below_shift + rho;
  }
  const float xi = r.xi;
  const float eta = r.eta;

  // Critical section: the fillet point where the Lewis parabola from the load point touches.
  float theta = kPi / 4.0f;
  while (true) {
    r.theta = theta;
    ++r.passes;
    const float sin_theta = std::sin(theta);
    r.A = eta / sin_theta;
    r.B = r.A - rho;
    const float cos_theta = std::cos(theta);
    const float cos_theta_A = cos_theta * r.A;
    const float xi_less = xi - cos_theta_A;
    r.beta = xi_less / Rn;
    r.gamma = theta - r.beta;
    const float cos_gamma = std::cos(r.gamma);
    const float sin_beta = std::sin(r.beta);
    const float cos_gamma_B = cos_gamma * r.B;
    const float sin_beta_Rn = sin_beta * Rn;
    r.t = cos_gamma_B + sin_beta_Rn;
    const float cos_beta = std::cos(r.beta);
    const float cos_beta_Rn = cos_beta * Rn;
    const float rL_less = r.rL - cos_beta_Rn;
    const float sin_gamma = std::sin(r.gamma);
    const float B_sin_gamma = r.B * sin_gamma;
    r.hF = rL_less - B_sin_gamma;

    // Residual: zero at the tangency, tan gamma = sF / (4 hF).
    const float tan_gamma = std::tan(r.gamma);
    const float tan_hF = tan_gamma * r.hF;
    const float twice = tan_hF * 2.0f;
    r.f = twice - r.t;

    const float A_sin_gamma = r.A * sin_gamma;
    const float Rn_theta = Rn * theta;
    const float arc = r.A / Rn_theta;
    const float sin_arc = std::sin(arc);
    const float weight = 1.0f - sin_arc;
    const float two_hF = 2.0f * r.hF;
    const float slant = two_hF / cos_gamma;
    const float slant_sq = slant * slant;
    const float bracket = slant_sq - B_sin_gamma;
    const float weighted = weight * bracket;
    r.q = A_sin_gamma + weighted;

    // A residual that is not a number would end the search as if it had converged; it and a
    // useless divisor end it as a failure instead.
    if (!std::isfinite(r.f)) break;
    if (std::fabs(r.f) < kResidualLimit) {
      r.converged = true;
      break;
    }
    if (!std::isfinite(r.q) || r.q == 0.0f) break;
    if (r.passes >= kMaxCriticalSectionPasses) break;
    const float step = r.f / r.q;
    const float next = theta - step;
    if (!std::isfinite(next)) break;
    if (next == theta) {
      // The step is below the resolution of theta: every later pass would repeat this one.
      r.stalled = true;
      break;
    }
    theta = next;
  }
  if (!r.converged) {
    r.J = 0.0f;
    return r;
  }

  // Stress correction and result.
  {
    const float depth = Rn - eta;
    const float ratio = eta / depth;
    const float scaled = ratio * eta;
    r.rhoF = scaled + rho;
  }
  {
    const float tan_psi = std::tan(psi);
    const float product = tan_psi * std::sin(phi_n);
    const float angle = std::atan(product);
    const float scaled = angle * 1.8f;
    r.w = scaled / kPi;
    const float rest = 1.0f - r.w;
    const float product_w = rest * r.w;
    const float root = std::sqrt(product_w);
    const float denom = 1.0f - root;
    r.Ch = 1.0f / denom;
  }
  r.X = DolanBroghamerX(phi_n);
  r.H = 0.35f - r.X;
  r.L = 0.32f - r.X;
  r.M = r.X + 0.28f;
  r.sF = 2.0f * r.t;
  {
    const float fillet_ratio = r.sF / r.rhoF;
    const float fillet_term = std::pow(fillet_ratio, r.L);
    const float height_ratio = r.sF / r.hF;
    const float height_term = std::pow(height_ratio, r.M);
    const float product = fillet_term * height_term;
    r.Kf = product + r.H;
  }
  {
    const float six_hF = 6.0f * r.hF;
    const float by_Ch = six_hF / r.Ch;
    const float by_sF = by_Ch / r.sF;
    const float by_sF_sq = by_sF / r.sF;
    const float tan_phi_L = std::tan(r.phi_L);
    const float radial = tan_phi_L / r.sF;
    const float bracket = by_sF_sq - radial;
    const float scaled = bracket * Rn;
    const float inverse_form = 1.0f / scaled;
    const float at_load = inverse_form * r.rL;
    const float once = at_load * cos_psi;
    r.Y = once * cos_psi;
  }
  {
    const float shared = r.Kf * in.load_sharing_ratio;
    r.J = r.Y / shared;
  }
  return r;
}

BendingDetail BendingGeometryDetail(float own_teeth, float mate_teeth, float normal_pressure_angle,
                                    float helix_angle, float center_distance_n,
                                    float load_sharing_ratio, float own_outside_radius_n,
                                    float mate_outside_radius_n, float dedendum_factor,
                                    float hob_tip_radius_factor, float protuberance_factor,
                                    float backlash_factor) {
  BendingInputs in;
  in.own_teeth = own_teeth;
  in.mate_teeth = mate_teeth;
  in.normal_pressure_angle = normal_pressure_angle;
  in.helix_angle = helix_angle;
  in.center_distance_n = center_distance_n;
  in.load_sharing_ratio = load_sharing_ratio;
  in.own_outside_radius_n = own_outside_radius_n;
  in.mate_outside_radius_n = mate_outside_radius_n;
  in.dedendum_factor = dedendum_factor;
  in.hob_tip_radius_factor = hob_tip_radius_factor;
  in.protuberance_factor = protuberance_factor;
  in.backlash_factor = backlash_factor;
  return BendingGeometryDetail(in);
}

float BendingGeometryFactor(float own_teeth, float mate_teeth, float normal_pressure_angle,
                            float helix_angle, float center_distance_n, float load_sharing_ratio,
                            float own_outside_radius_n, float mate_outside_radius_n,
                            float dedendum_factor, float hob_tip_radius_factor,
                            float protuberance_factor, float backlash_factor) {
  return BendingGeometryDetail(own_teeth, mate_teeth, normal_pressure_angle, helix_angle,
                               center_distance_n, load_sharing_ratio, own_outside_radius_n,
                               mate_outside_radius_n, dedendum_factor, hob_tip_radius_factor,
                               protuberance_factor, backlash_factor)
      .J;
}

}  // namespace mesher
