#include "rating/iso6336/load_factors.h"

#include <algorithm>
#include <cmath>

#include "rating/iso6336/arithmetic.h"
#include "rating/iso6336/geometry.h"
#include "rating/iso6336/tolerances.h"

namespace mesher::iso6336 {

namespace {

constexpr std::string_view kKvSource = "ISO 6336-1:2019 6.5, method B";
constexpr std::string_view kKHbetaSource = "ISO 6336-1:2019 7.5, method C";
constexpr std::string_view kKFbetaSource = "ISO 6336-1:2019 7.6, eq. (71), (72)";
constexpr std::string_view kKHalphaSource = "ISO 6336-1:2019 8.3, method B";

// The modulus of elasticity of steel the stiffness regression is made for, MPa.
constexpr double kSteelModulus = 206000.0;
// The line load below which the single stiffness falls (ISO 6336-1:2019 9.3.2), N/mm.
constexpr double kLowLoad = 100.0;

// The constants of a running-in allowance: per material group the share of the deviation that
// runs in and the most that does above 5 m/s and above 10 m/s (for St, V, GGG, GTS divided by
// sigma_Hlim).
struct RunningInConstants {
  double steel, steel_above_5, steel_above_10;
  double cast_iron, cast_iron_above_5, cast_iron_above_10;
  double hardened, hardened_most;
};
// Of the base pitch and profile form deviations (ISO 6336-1:2019 8.3.6.2, eq. (77) to (79)):
// St, V, GGG, GTS 160 f / sigma_Hlim, at most 12800 / sigma_Hlim above 5 m/s and
// 6400 / sigma_Hlim above 10 m/s; GG 0.275 f, at most 22 um and 11 um; Eh, IF, NT, NV 0.075 f,
// at most 3 um.
constexpr RunningInConstants kProfileRunningIn = {160.0, 12800.0, 6400.0, 0.275, 22.0, 11.0, 0.075, 3.0};
// Of the equivalent misalignment Fbeta_x (ISO 6336-1:2019 7.5): St, V, GGG, GTS
// 320 Fbeta_x / sigma_Hlim, at most 25600 / sigma_Hlim and 12800 / sigma_Hlim; GG 0.55 Fbeta_x, at
// most 45 um and 22 um; Eh, IF, NT, NV 0.15 Fbeta_x, at most 6 um.
constexpr RunningInConstants kHelixRunningIn = {320.0, 25600.0, 12800.0, 0.55, 45.0, 22.0, 0.15, 6.0};

// The running-in allowance of the deviation f (um) for one member's material group and
// sigma_Hlim at the pitch line velocity v, m/s.
double RunningIn(const RunningInConstants& k, RunningInGroup group, double sigma_h_lim, double f, double v) {
  switch (group) {
    case RunningInGroup::kSteel: {
      const double y = k.steel / sigma_h_lim * f;
      if (v > 10.0) return std::min(y, k.steel_above_10 / sigma_h_lim);
      if (v > 5.0) return std::min(y, k.steel_above_5 / sigma_h_lim);
      return y;
    }
    case RunningInGroup::kCastIron: {
      const double y = k.cast_iron * f;
      if (v > 10.0) return std::min(y, k.cast_iron_above_10);
      if (v > 5.0) return std::min(y, k.cast_iron_above_5);
      return y;
    }
    case RunningInGroup::kHardened:
      break;
  }
  return std::min(k.hardened * f, k.hardened_most);
}

// The mean of the two members' allowances (ISO 6336-1:2019 8.3.6.2, eq. (80)).
float MeanRunningIn(const RunningInConstants& k, const MeshData& mesh, double f) {
  return F((RunningIn(k, mesh.group[0], D(mesh.sigma_h_lim[0]), f, D(mesh.v)) +
            RunningIn(k, mesh.group[1], D(mesh.sigma_h_lim[1]), f, D(mesh.v))) /
           2.0);
}

// B1 and B2 of Fbeta_x for the helix modification (ISO 6336-1:2019 7.5).
struct HelixModificationFactors {
  double B1, B2;
};
HelixModificationFactors HelixModificationFactorsOf(HelixModification m) {
  switch (m) {
    case HelixModification::kNone:
      return {1.0, 1.0};
    case HelixModification::kHelixCorrection:
      return {0.1, 1.0};
    case HelixModification::kHelixCorrectionAndCrowning:
      return {0.1, 0.5};
    case HelixModification::kCrowning:
      return {0.5, 0.5};
    case HelixModification::kEndRelief:
      break;
  }
  return {0.7, 0.7};
}

// The deviation of one member: given, or the ISO 1328-1:1995 tolerance of the accuracy grade.
std::optional<float> Deviation(std::optional<float> given, std::optional<float> tolerance) {
  return given ? given : tolerance;
}

// K' l s / d1^2 (d1 / dsh)^4 of the pinion shaft, 0 without one (ISO 6336-1:2019 7.5, eq. (59)).
std::optional<Refusal> WorkOutShaftTerm(const Inputs& in, MeshData& mesh) {
  const auto& shaft = in.pair.pinion_shaft;
  if (!shaft) return std::nullopt;
  if (!(std::isfinite(shaft->K_prime) && shaft->span > 0.0f && shaft->diameter > 0.0f &&
        std::isfinite(shaft->offset))) {
    return RefusalOf(RefusalKind::kInvalidInput, {"pair.pinion_shaft"},
                     "the pinion shaft needs K', a positive bearing span and a positive diameter");
  }
  const double d1 = D(mesh.geometry.pinion.d);
  const double ratio = d1 / D(shaft->diameter);
  mesh.shaft_term = D(shaft->K_prime) * D(shaft->span) * D(shaft->offset) / (d1 * d1) * ratio * ratio * ratio * ratio;
  return std::nullopt;
}

// fpb = fpt cos alpha_t, the base pitch deviation of a member of the accuracy grade (ISO 6336-1
// takes the tolerances of ISO 1328-1 for the deviations); each of fpb, ffalpha and fHbeta is
// that of the member with the larger one; y_alpha of fpb and y_f of ffalpha.
std::optional<Refusal> WorkOutDeviations(const Inputs& in, MeshData& mesh) {
  const Geometry& g = mesh.geometry;
  const float mn = in.pair.normal_module;
  // Without a grade no tolerance applies (-1 lies outside every grade).
  const int grade = in.pair.accuracy_grade.value_or(-1);
  float deviations[3] = {0, 0, 0};
  for (const MemberInputs* m : {&in.pinion, &in.gear}) {
    const MemberGeometry& mg = m == &in.pinion ? g.pinion : g.gear;
    const auto fpt = SinglePitchTolerance(grade, mg.d, mn);
    std::optional<float> fpb = m->base_pitch_deviation;
    if (!fpb && fpt) fpb = F(D(*fpt) * std::cos(D(g.alpha_t)));
    const auto ffalpha = Deviation(m->profile_form_deviation, ProfileFormTolerance(grade, mg.d, mn));
    const auto fHbeta = Deviation(m->helix_slope_deviation, HelixSlopeTolerance(grade, mg.d, g.b));
    if ((!fpb || !ffalpha || !fHbeta) && !in.pair.accuracy_grade) {
      return RefusalOf(RefusalKind::kInvalidInput, {"pair.accuracy_grade"},
                       "give the accuracy grade, or the deviations fpb, ffalpha and fHbeta of both members");
    }
    if (!fpb || !ffalpha || !fHbeta) {
      return RefusalOf(RefusalKind::kNotCovered, {"pair.accuracy_grade", "pair.normal_module", "pair.face_width"},
                       "ISO 1328-1 gives no tolerances for this accuracy grade, diameter, module or face width;"
                       " give the deviations");
    }
    deviations[0] = std::max(deviations[0], *fpb);
    deviations[1] = std::max(deviations[1], *ffalpha);
    deviations[2] = std::max(deviations[2], *fHbeta);
  }
  mesh.fpb = deviations[0];
  mesh.ffalpha = deviations[1];
  mesh.fHbeta = deviations[2];
  mesh.y_alpha = MeanRunningIn(kProfileRunningIn, mesh, D(mesh.fpb));
  mesh.y_f = MeanRunningIn(kProfileRunningIn, mesh, D(mesh.ffalpha));
  return std::nullopt;
}

// The effective tip relief min(Ca1 + Cf2, Ca2 + Cf1) where a relief is given; without one, the
// relief running-in leaves, Cay = (sigma_Hlim / 97 - 18.45)^2 / 18 + 1.5 um, the mean of the
// members' (ISO 6336-1:2019 6.5).
float EffectiveTipRelief(const Inputs& in, const MeshData& mesh) {
  const bool relieved = in.pinion.tip_relief || in.gear.tip_relief || in.pinion.root_relief || in.gear.root_relief;
  if (relieved) {
    const double a = D(in.pinion.tip_relief.value_or(0.0f)) + D(in.gear.root_relief.value_or(0.0f));
    const double b = D(in.gear.tip_relief.value_or(0.0f)) + D(in.pinion.root_relief.value_or(0.0f));
    return F(std::min(a, b));
  }
  double sum = 0.0;
  for (const float s : mesh.sigma_h_lim) {
    const double t = D(s) / 97.0 - 18.45;
    sum += t * t / 18.0 + 1.5;
  }
  return F(sum / 2.0);
}

// The single stiffness c'th and c' before the low-load correction.
std::optional<Refusal> WorkOutStiffness(const Inputs& in, MeshData& mesh) {
  const Geometry& g = mesh.geometry;
  // The stiffness regression holds for -0.5 <= x1 + x2 <= 2.0 (ISO 6336-1:2019 9.3.2).
  const double shift_sum = D(g.pinion.x) + D(g.gear.x);
  const bool stiffness_needed = !(mesh.given_Kv && mesh.given_KHbeta && mesh.given_KHalpha && mesh.given_KFalpha);
  if (stiffness_needed && !(shift_sum >= -0.5 && shift_sum <= 2.0)) {
    return RefusalOf(RefusalKind::kNotCovered, {"pinion.profile_shift", "gear.profile_shift"},
                     "the mesh stiffness of ISO 6336-1 holds for a profile shift sum from -0.5 to 2.0");
  }
  // q' = C1 + C2/zn1 + C3/zn2 + C4 x1 + C5 x1/zn1 + C6 x2 + C7 x2/zn2 + C8 x1^2 + C9 x2^2, the
  // flexibility of a pair of teeth; c'th = 1 / q'
  // (ISO 6336-1:2019 9.3.2).
  const double zn1 = D(g.pinion.zn);
  const double zn2 = D(g.gear.zn);
  const double x1 = D(g.pinion.x);
  const double x2 = D(g.gear.x);
  const double q = 0.04723 + 0.15551 / zn1 + 0.25791 / zn2 - 0.00635 * x1 - 0.11654 * x1 / zn1 - 0.00193 * x2 -
                   0.24188 * x2 / zn2 + 0.00529 * x1 * x1 + 0.00182 * x2 * x2;
  mesh.cth = F(1.0 / q);
  // CB = (1 + 0.5 (1.2 - hfP / mn)) (1 - 0.02 (20 deg - alpha_n)), the basic rack factor of both
  // members (one rack), CM = 0.8 and CR = 1 for solid blanks, E / E_steel with
  // E = 2 E1 E2 / (E1 + E2) (ISO 6336-1:2019 9.3.2, eq. (90), (91));
  // c' = c'th CM CR CB cos beta E / E_steel.
  const double CB = (1.0 + 0.5 * (1.2 - D(in.rack.dedendum))) *
                    (1.0 - 0.02 * (20.0 - D(in.pair.normal_pressure_angle)));
  const double E = 2.0 * D(in.pinion.elastic_modulus) * D(in.gear.elastic_modulus) /
                   (D(in.pinion.elastic_modulus) + D(in.gear.elastic_modulus));
  mesh.c_prime0 = F(D(mesh.cth) * 0.8 * 1.0 * CB * std::cos(std::fabs(D(g.beta))) * E / kSteelModulus);
  return std::nullopt;
}

// m* = J* / rb^2 = pi rho dm^4 / (8 db^2), the mass of a solid member per face width reduced
// to its line of action, dm = (da + df) / 2; m_red = m1* m2* / (m1* + m2*)
// (ISO 6336-1:2019 6.5.3, eq. (7), (8)).
float ReducedMass(const Inputs& in, const Geometry& g) {
  double m_star[2];
  int i = 0;
  for (const MemberGeometry* m : {&g.pinion, &g.gear}) {
    const double rho = D((m == &g.pinion ? in.pinion : in.gear).density);
    const double dm = (D(m->da) + D(m->df)) / 2.0;
    m_star[i++] = kPi * rho * dm * dm * dm * dm / (8.0 * D(m->db) * D(m->db));
  }
  return F(m_star[0] * m_star[1] / (m_star[0] + m_star[1]));
}

// Kv by method B at the line load w = Ft KA / b (N/mm), with the stiffness of `d`; the
// resonance speed and ratio go to `d`.
Factor DynamicFactor(const MeshData& mesh, double w, LoadDetails& d, bool& main_resonance) {
  const Geometry& g = mesh.geometry;
  // nE1 = 30000 / (pi z1) sqrt(c_gamma_alpha / m_red), 1/min; N = n1 / nE1
  // (ISO 6336-1:2019 6.5.3, eq. (6)).
  d.nE1 = F(30000.0 / (kPi * g.pinion.z) * std::sqrt(D(d.c_gamma_alpha) / D(mesh.m_red)));
  d.N = F(D(mesh.n1) / D(d.nE1));
  const double eg = D(g.eps_gamma);
  // Cv1 to Cv7 of the total contact ratio (ISO 6336-1:2019 6.5).
  const double Cv1 = 0.32;
  const double Cv2 = eg <= 2.0 ? 0.34 : 0.57 / (eg - 0.3);
  const double Cv3 = eg <= 2.0 ? 0.23 : 0.096 / (eg - 1.56);
  const double Cv4 = eg <= 2.0 ? 0.90 : (0.57 - 0.05 * eg) / (eg - 1.44);
  const double Cv5 = 0.47;
  const double Cv6 = eg <= 2.0 ? 0.47 : 0.12 / (eg - 1.74);
  double Cv7 = 1.0;
  if (eg <= 1.5) {
    Cv7 = 0.75;
  } else if (eg <= 2.5) {
    Cv7 = 0.125 * std::sin(kPi * (eg - 2.0)) + 0.875;
  }
  // Bp = c' fpb,eff / w, Bf = c' ffalpha,eff / w, Bk = |1 - c' Ca / w| with the effective
  // deviations after running-in; for accuracy grades coarser than 5 a tip relief does not
  // act, Bk = 1 (ISO 6336-1:2019 6.5, eq. (17)).
  const double Bp = D(d.c_prime) * (D(mesh.fpb) - D(mesh.y_alpha)) / w;
  const double Bf = D(d.c_prime) * (D(mesh.ffalpha) - D(mesh.y_f)) / w;
  double Bk = std::fabs(1.0 - D(d.c_prime) * D(mesh.Ca) / w);
  if (mesh.editions.tip_relief == Edition::k2019 && mesh.accuracy_grade && *mesh.accuracy_grade >= 6) Bk = 1.0;
  // NS = 0.5 + 0.35 sqrt(w / 100) below 100 N/mm, else 0.85: the upper end of the
  // subcritical range (ISO 6336-1:2019 6.5, eq. (11), (12)).
  const double NS = w < kLowLoad ? 0.5 + 0.35 * std::sqrt(w / kLowLoad) : 0.85;
  const double N = D(d.N);
  const double main = Cv1 * Bp + Cv2 * Bf + Cv4 * Bk + 1.0;
  const double super = Cv5 * Bp + Cv6 * Bf + Cv7;
  double Kv = 0.0;
  if (N <= NS) {
    // The subcritical range: Kv = N K + 1, K = Cv1 Bp + Cv2 Bf + Cv3 Bk.
    Kv = N * (Cv1 * Bp + Cv2 * Bf + Cv3 * Bk) + 1.0;
  } else if (N <= 1.15) {
    Kv = main;
    main_resonance = true;
  } else if (N < 1.5) {
    // Between the main resonance and the supercritical range, Kv is linear in N.
    Kv = super + (main - super) / 0.35 * (1.5 - N);
  } else {
    Kv = super;
  }
  return {F(Kv), kKvSource};
}

// KHbeta by method C at Fm / b (N/mm); the misalignments go to `d`.
Factor FaceLoadFactor(const MeshData& mesh, double Fm_b, LoadDetails& d) {
  const Geometry& g = mesh.geometry;
  // fsh = Fm/b 0.023 [|1 + K' l s / d1^2 (d1 / dsh)^4 - 0.3| + 0.3] (b / d1)^2 for a pinion
  // carrying all the torque through the one mesh; without shaft data the pinion is centred
  // between its bearings (s = 0) and the bracket is 1 (ISO 6336-1:2019 7.5, eq. (59)).
  const double b_d1 = D(g.b) / D(g.pinion.d);
  const double bracket = std::fabs(1.0 + mesh.shaft_term - 0.3) + 0.3;
  d.fsh = F(Fm_b * 0.023 * bracket * b_d1 * b_d1);
  // fma = fHbeta, the misalignment from manufacture of gears without adjustment, when none is
  // given (ISO 6336-1:2019 7.5).
  d.fma = mesh.fma ? *mesh.fma : mesh.fHbeta;
  // Fbeta_x = 1.33 B1 fsh + B2 fma, at least the larger of 0.005 Fm/b and 0.5 fHbeta
  // (ISO 6336-1:2019 7.5).
  const HelixModificationFactors B = HelixModificationFactorsOf(mesh.helix_modification);
  const double Fbx = 1.33 * B.B1 * D(d.fsh) + B.B2 * D(d.fma);
  d.F_beta_x = F(std::max(Fbx, std::max(0.005 * Fm_b, 0.5 * D(mesh.fHbeta))));
  // y_beta, the mean of the members'; Fbeta_y = Fbeta_x - y_beta.
  d.y_beta = MeanRunningIn(kHelixRunningIn, mesh, D(d.F_beta_x));
  d.F_beta_y = F(D(d.F_beta_x) - D(d.y_beta));
  // KHbeta = 1 + c_gamma_beta Fbeta_y / (2 Fm/b) up to 2, above that
  // sqrt(2 c_gamma_beta Fbeta_y / (Fm/b)) (ISO 6336-1:2019 7.5).
  const double k = 1.0 + D(d.c_gamma_beta) * D(d.F_beta_y) / (2.0 * Fm_b);
  const double KHbeta = k <= 2.0 ? k : std::sqrt(2.0 * D(d.c_gamma_beta) * D(d.F_beta_y) / Fm_b);
  return {F(KHbeta), kKHbetaSource};
}

// KHalpha and KFalpha by method B: with FtH = Ft KA Kv KHbeta,
// eps_gamma <= 2: KHalpha = eps_gamma / 2 (0.9 + 0.4 c_gamma_alpha (fpb - y_alpha) / (FtH / b)),
// eps_gamma > 2: KHalpha = 0.9 + 0.4 sqrt(2 (eps_gamma - 1) / eps_gamma) c_gamma_alpha
// (fpb - y_alpha) / (FtH / b); at least 1, KHalpha at most eps_gamma / (eps_alpha Zeps^2),
// KFalpha at most eps_gamma / (0.25 eps_alpha + 0.75) (ISO 6336-1:2019 8.3).
void TransverseLoadFactors(const MeshData& mesh, double Fm_b, LoadFactors& out) {
  const Geometry& g = mesh.geometry;
  const LoadDetails& d = out.details;
  const double eg = D(g.eps_gamma);
  const double FtH_b = Fm_b * D(out.KHbeta.value);
  const double term = D(d.c_gamma_alpha) * (D(mesh.fpb) - D(mesh.y_alpha)) / FtH_b;
  const double K = eg <= 2.0 ? eg / 2.0 * (0.9 + 0.4 * term) : 0.9 + 0.4 * std::sqrt(2.0 * (eg - 1.0) / eg) * term;
  const double KH = std::min(std::max(K, 1.0), eg / (D(g.eps_alpha) * D(mesh.Zepsilon) * D(mesh.Zepsilon)));
  const double KF = std::min(std::max(K, 1.0), eg / (0.25 * D(g.eps_alpha) + 0.75));
  out.KHalpha = mesh.given_KHalpha ? Factor{*mesh.given_KHalpha, kGiven} : Factor{F(KH), kKHalphaSource};
  out.KFalpha = mesh.given_KFalpha ? Factor{*mesh.given_KFalpha, kGiven} : Factor{F(KF), kKHalphaSource};
}

}  // namespace

std::optional<Refusal> PrepareMesh(const Inputs& in, MeshData& mesh) {
  mesh.accuracy_grade = in.pair.accuracy_grade;
  mesh.helix_modification = in.pair.helix_modification;
  mesh.fma = in.pair.mesh_misalignment;
  if (auto refusal = WorkOutShaftTerm(in, mesh)) return refusal;
  mesh.editions = in.editions;
  if (auto refusal = WorkOutDeviations(in, mesh)) return refusal;
  mesh.Ca = EffectiveTipRelief(in, mesh);
  if (auto refusal = WorkOutStiffness(in, mesh)) return refusal;
  mesh.m_red = ReducedMass(in, mesh.geometry);
  return std::nullopt;
}

LoadFactors LoadFactorsAt(const MeshData& mesh, float Ft) {
  const Geometry& g = mesh.geometry;
  LoadFactors out;
  LoadDetails& d = out.details;
  d.Ft = Ft;
  d.v = mesh.v;
  d.cth = mesh.cth;
  d.m_red = mesh.m_red;
  d.fpb = mesh.fpb;
  d.ffalpha = mesh.ffalpha;
  d.fHbeta = mesh.fHbeta;
  d.y_alpha = mesh.y_alpha;
  d.y_f = mesh.y_f;
  d.Ca = mesh.Ca;
  // Ft KA / b, the line load, N/mm.
  const double w = D(Ft) * D(mesh.KA) / D(g.b);
  // c' falls as (w / 100)^0.25 below a line load of 100 N/mm (ISO 6336-1:2019 9.3.2).
  d.c_prime = w < kLowLoad ? F(D(mesh.c_prime0) * std::pow(w / kLowLoad, 0.25)) : mesh.c_prime0;
  // c_gamma_alpha = c' (0.75 eps_alpha + 0.25), c_gamma_beta = 0.85 c_gamma_alpha
  // (ISO 6336-1:2019 9.3, eq. (94)).
  d.c_gamma_alpha = F(D(d.c_prime) * (0.75 * D(g.eps_alpha) + 0.25));
  d.c_gamma_beta = F(0.85 * D(d.c_gamma_alpha));

  out.Kv = mesh.given_Kv ? Factor{*mesh.given_Kv, kGiven} : DynamicFactor(mesh, w, d, out.main_resonance);
  const double Fm_b = D(Ft) * D(mesh.KA) * D(out.Kv.value) / D(g.b);  // Fm / b, N/mm
  out.KHbeta = mesh.given_KHbeta ? Factor{*mesh.given_KHbeta, kGiven} : FaceLoadFactor(mesh, Fm_b, d);
  if (mesh.given_KFbeta) {
    out.KFbeta = {*mesh.given_KFbeta, kGiven};
  } else {
    // KFbeta = KHbeta^NF, NF = (b/h)^2 / (1 + b/h + (b/h)^2), b/h the smaller of the members',
    // at least 3 (ISO 6336-1:2019 7.6, eq. (71), (72)).
    const double bh = std::max(std::min(D(g.pinion.b) / D(g.pinion.h), D(g.gear.b) / D(g.gear.h)), 3.0);
    const double NF = bh * bh / (1.0 + bh + bh * bh);
    out.KFbeta = {F(std::pow(D(out.KHbeta.value), NF)), kKFbetaSource};
  }
  TransverseLoadFactors(mesh, Fm_b, out);
  return out;
}

}  // namespace mesher::iso6336
