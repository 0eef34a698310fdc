#include "rating/iso6336/bending.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "rating/iso6336/arithmetic.h"
#include "rating/iso6336/geometry.h"

namespace mesher::iso6336 {

namespace {

// The notch parameter range of YS (ISO 6336-3:2019, stress correction factor: 1 <= qs < 8).
constexpr float kMinNotch = 1.0f;
constexpr float kMaxNotch = 8.0f;

// The test gear's relative stress gradient chi*_T = (1 + 2 qsT) / 5 with qsT = 2.5, 1/mm.
constexpr double kTestGradient = 1.2;

// theta = 2 G / zn tan theta - H, solved by Newton's method from pi/6 (the standard's fixed point
// iteration converges to the same root); in double precision. nullopt when it does not converge
// inside (-pi/2, pi/2).
std::optional<double> FilletTangentAngle(double G, double zn, double H) {
  double theta = kPi / 6.0;
  for (int i = 0; i < 100; ++i) {
    const double c = std::cos(theta);
    const double f = theta - 2.0 * G / zn * std::tan(theta) + H;
    const double df = 1.0 - 2.0 * G / (zn * c * c);
    const double step = f / df;
    theta -= step;
    if (!(std::fabs(theta) < kPi / 2.0)) return std::nullopt;
    if (std::fabs(step) < 1e-14) return theta;
  }
  return std::nullopt;
}

// The slip-layer thickness rho' (mm) of ISO 6336-3:2019 Table 4, linear between the strengths it
// lists; nullopt where it needs a strength that is not given or lies outside the list.
struct StrengthPoint {
  double strength;
  double rho;
};
std::optional<double> Interpolate(std::span<const StrengthPoint> points, std::optional<float> strength) {
  if (!strength) return std::nullopt;
  const double s = D(*strength);
  if (!(s >= points.front().strength && s <= points.back().strength)) return std::nullopt;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (s <= points[i].strength) {
      const StrengthPoint& a = points[i - 1];
      const StrengthPoint& b = points[i];
      return a.rho + (b.rho - a.rho) * (s - a.strength) / (b.strength - a.strength);
    }
  }
  return points.back().rho;
}
constexpr std::array<StrengthPoint, 2> kStRho = {{{300, 0.0833}, {400, 0.0445}}};
constexpr std::array<StrengthPoint, 4> kVRho = {{{500, 0.0281}, {600, 0.0194}, {800, 0.0064}, {1000, 0.0014}}};
constexpr std::array<StrengthPoint, 2> kGGRho = {{{150, 0.3124}, {300, 0.3095}}};

std::optional<double> SlipLayer(Material m, std::optional<float> strength) {
  switch (m) {
    case Material::kNormalizedSteel:
    case Material::kCastSteel:
      return Interpolate(kStRho, strength);
    case Material::kGreyCastIron:
      return Interpolate(kGGRho, strength);
    case Material::kNitridedSteel:
    case Material::kNitridedThroughHardeningSteel:
    case Material::kNitrocarburizedSteel:
      return 0.1005;
    case Material::kCaseCarburizedSteel:
    case Material::kInductionHardenedSteel:
      return 0.0030;
    default:
      return Interpolate(kVRho, strength);
  }
}

// The critical section at the 30 degree tangent of the fillet: theta, sFn and rhoF, and G of
// the generating rack, which the moment arm takes too.
std::optional<Refusal> WorkOutFilletSection(const RackInputs& rack, const MemberGeometry& m, float mn, float alpha_n,
                                            const char* shift_name, RootSection& out, float& G) {
  const double an = D(alpha_n);
  const double hfP = D(rack.dedendum);
  const double rhofP = D(rack.root_radius);
  const double zn = D(m.zn);
  // E = pi/4 mn - hfP tan alpha_n + spr / cos alpha_n - (1 - sin alpha_n) rhofP / cos alpha_n,
  // mm, with the rack's dimensions in mm (ISO 6336-3:2019 6.2.3, eq. (25), (26)).
  const float E = F(D(mn) * (kPi / 4.0 - hfP * std::tan(an) + D(rack.protuberance) / std::cos(an) -
                             (1.0 - std::sin(an)) * rhofP / std::cos(an)));
  // G = rhofP / mn - hfP / mn + xE, with the generating shift (ISO 6336-3:2019 6.1; 6.2.3,
  // eq. (27)).
  G = F(rhofP - hfP + D(m.xE));
  // H = 2 / zn (pi/2 - E / mn) - pi/3 (ISO 6336-3:2019 6.2.3).
  const float H = F(2.0 / zn * (kPi / 2.0 - D(E) / D(mn)) - kPi / 3.0);
  const auto theta = FilletTangentAngle(D(G), zn, D(H));
  if (!theta) {
    return RefusalOf(RefusalKind::kNoConvergence, {shift_name, "rack.dedendum", "rack.root_radius"},
                     "no point of the root fillet has the 30 degree tangent of the critical section");
  }
  out.theta = F(*theta);
  const double th = D(out.theta);
  // sFn / mn = zn sin(pi/3 - theta) + sqrt(3) (G / cos theta - rhofP / mn) (ISO 6336-3:2019 6.2.3).
  out.sFn = F(D(mn) * (zn * std::sin(kPi / 3.0 - th) + std::sqrt(3.0) * (D(G) / std::cos(th) - rhofP)));
  // rhoF / mn = rhofP / mn + 2 G^2 / (cos theta (zn cos^2 theta - 2 G)) (ISO 6336-3:2019 6.2.3).
  out.rhoF = F(D(mn) * (rhofP + 2.0 * D(G) * D(G) / (std::cos(th) * (zn * std::cos(th) * std::cos(th) - 2.0 * D(G)))));
  if (!(out.sFn > 0.0f) || !(out.rhoF > 0.0f)) {
    return RefusalOf(RefusalKind::kGeometry, {shift_name, "rack.dedendum", "rack.root_radius"},
                     "the root fillet leaves no critical section: the tooth is undercut through");
  }
  return std::nullopt;
}

// The load at the outer point of single contact of the virtual spur gear: den, alpha_Fen and the
// bending moment arm hFe.
std::optional<Refusal> WorkOutLoadPoint(const Geometry& g, const RackInputs& rack, const MemberGeometry& m, float mn,
                                        float alpha_n, float G, const char* shift_name, RootSection& out) {
  const double an = D(alpha_n);
  const double rhofP = D(rack.root_radius);
  const double zn = D(m.zn);
  const double th = D(out.theta);
  // The virtual spur gear: dn = d / cos^2 beta_b, dbn = dn cos alpha_n, dan = dn + da - d
  // (ISO 6336-3:2019 6.2.2).
  const double cbb = std::cos(D(g.beta_b));
  const float dn = F(D(m.d) / (cbb * cbb));
  const float dbn = F(D(dn) * std::cos(an));
  const float dan = F(D(dn) + D(m.da) - D(m.d));
  // den = 2 sqrt((sqrt((dan/2)^2 - (dbn/2)^2) - pi mn cos alpha_n (eps_alpha_n - 1))^2 + (dbn/2)^2),
  // the outer point of single pair contact of the virtual gear (ISO 6336-3:2019 6.2.2).
  const double tip = std::sqrt(D(dan) * D(dan) / 4.0 - D(dbn) * D(dbn) / 4.0);
  const double along = tip - kPi * D(mn) * std::cos(an) * (D(g.eps_alpha_n) - 1.0);
  out.den = F(2.0 * std::sqrt(along * along + D(dbn) * D(dbn) / 4.0));
  // alpha_en = arccos(dbn / den); gamma_e = (pi/2 + 2 x tan alpha_n) / zn + inv alpha_n - inv alpha_en;
  // alpha_Fen = alpha_en - gamma_e (ISO 6336-3:2019 6.2.2, eq. (24)).
  const float alpha_en = F(std::acos(D(dbn) / D(out.den)));
  const float gamma_e = F((kPi / 2.0 + 2.0 * D(m.xE) * std::tan(an)) / zn + Involute(an) - Involute(D(alpha_en)));
  out.alpha_Fen = F(D(alpha_en) - D(gamma_e));
  // hFe / mn = ((cos gamma_e - sin gamma_e tan alpha_Fen) den / mn - zn cos(pi/3 - theta)
  //             - G / cos theta + rhofP / mn) / 2 (ISO 6336-3:2019 6.2.2).
  out.hFe = F(D(mn) / 2.0 *
              ((std::cos(D(gamma_e)) - std::sin(D(gamma_e)) * std::tan(D(out.alpha_Fen))) * D(out.den) / D(mn) -
               zn * std::cos(kPi / 3.0 - th) - D(G) / std::cos(th) + rhofP));
  if (!(out.hFe > 0.0f)) {
    return RefusalOf(RefusalKind::kGeometry, {shift_name, "rack.dedendum", "rack.root_radius"},
                     "the load point lies below the critical section");
  }
  return std::nullopt;
}

// f_eps, the share of the load at the outer point of single contact (ISO 6336-3:2019 6.2.1,
// eq. (10) to (14)): spur 1 below eps_alpha_n = 2 and 0.7 from 2; helical with eps_beta < 1
// sqrt(1 - eps_beta + eps_beta / eps_alpha_n) below 2 and sqrt((1 - eps_beta) / 2 +
// eps_beta / eps_alpha_n) from 2; from eps_beta = 1, 1 / sqrt(eps_alpha_n). 1 by the 2006 edition.
double LoadShare(const Geometry& g, Edition form_factor) {
  const double ean = D(g.eps_alpha_n);
  const double eb = D(g.eps_beta);
  double f_eps = 1.0;
  if (form_factor == Edition::k2019) {
    if (eb <= 0.0) {
      f_eps = ean < 2.0 ? 1.0 : 0.7;
    } else if (eb < 1.0) {
      f_eps = ean < 2.0 ? std::sqrt(1.0 - eb + eb / ean) : std::sqrt((1.0 - eb) / 2.0 + eb / ean);
    } else {
      f_eps = 1.0 / std::sqrt(ean);
    }
  }
  return f_eps;
}

}  // namespace

std::optional<Refusal> WorkOutRootSection(const Geometry& g, const RackInputs& rack, float mn, float alpha_n,
                                          bool pinion, Edition form_factor, RootSection& out) {
  const MemberGeometry& m = pinion ? g.pinion : g.gear;
  const char* shift_name = pinion ? "pinion.profile_shift" : "gear.profile_shift";
  const double an = D(alpha_n);
  float G = 0.0f;
  if (auto refusal = WorkOutFilletSection(rack, m, mn, alpha_n, shift_name, out, G)) return refusal;
  if (auto refusal = WorkOutLoadPoint(g, rack, m, mn, alpha_n, G, shift_name, out)) return refusal;
  out.f_eps = F(LoadShare(g, form_factor));
  // YF = 6 (hFe / mn) cos alpha_Fen / ((sFn / mn)^2 cos alpha_n) f_eps (ISO 6336-3:2019 6.2.1,
  // eq. (9)).
  const double s = D(out.sFn) / D(mn);
  out.YF = F(6.0 * D(out.hFe) / D(mn) * std::cos(D(out.alpha_Fen)) / (s * s * std::cos(an)) * D(out.f_eps));
  // qs = sFn / (2 rhoF); L = sFn / hFe; YS = (1.2 + 0.13 L) qs^(1 / (1.21 + 2.3 / L))
  // (ISO 6336-3:2019, stress correction factor, method B).
  out.qs = F(D(out.sFn) / (2.0 * D(out.rhoF)));
  if (!(out.qs >= kMinNotch && out.qs < kMaxNotch)) {
    return RefusalOf(RefusalKind::kNotCovered, {"rack.root_radius", shift_name},
                     "the stress correction factor of ISO 6336-3 holds for a notch parameter qs from 1 to 8");
  }
  const double L = D(out.sFn) / D(out.hFe);
  out.YS = F((1.2 + 0.13 * L) * std::pow(D(out.qs), 1.0 / (1.21 + 2.3 / L)));
  return std::nullopt;
}

// Ybeta = (1 - eps_beta beta / 120 deg) / cos^3 beta with eps_beta and beta no more than 1 and
// 30 deg (ISO 6336-3:2019, helix angle factor); without the 1/cos^3 term by the 2006 edition.
float RootHelixFactor(const Geometry& g, Edition edition) {
  const double eb = std::min(D(g.eps_beta), 1.0);
  const double beta = std::min(std::fabs(D(g.beta)), 30.0 * kDegree);
  const double Ybeta = 1.0 - eb * beta / (120.0 * kDegree);
  if (edition == Edition::k2006) return F(Ybeta);
  const double c = std::cos(beta);
  return F(Ybeta / (c * c * c));
}

// YDT = 2.366 - 0.666 eps_alpha_n from eps_alpha_n 2.05 to 2.5 and 0.7 above, for gears of
// accuracy grade 4 or finer whose profiles are modified for it; 1 otherwise (ISO 6336-3:2019 10.1,
// 10.3, eq. (72) to (74)); 1 by the 2006 edition.
float DeepToothFactor(const Geometry& g, std::optional<int> accuracy_grade, bool profile_modified, Edition edition) {
  const double ean = D(g.eps_alpha_n);
  if (edition == Edition::k2006 || !accuracy_grade || *accuracy_grade > 4 || !profile_modified || ean <= 2.05) return 1.0f;
  if (ean > 2.5) return 0.7f;
  return F(-0.666 * ean + 2.366);
}

// YB = 1.6 ln(2.242 h / sR) for 0.5 < sR / h < 1.2, 1 from 1.2 (ISO 6336-3:2019 9.3.1,
// eq. (68), (69)).
std::optional<float> RimThicknessFactor(std::optional<float> sR, float h) {
  if (!sR) return 1.0f;
  const double ratio = D(*sR) / D(h);
  if (!(ratio > 0.5)) return std::nullopt;
  if (ratio >= 1.2) return 1.0f;
  return F(1.6 * std::log(2.242 / ratio));
}

// YdeltarelT = (1 + sqrt(rho' chi*)) / (1 + sqrt(rho' chi*_T)), chi* = (1 + 2 qs) / 5
// (ISO 6336-3:2019 13.3.2.1, eq. (75) to (77), rho' of Table 4).
std::optional<float> NotchSensitivityReference(Material m, std::optional<float> yield_strength, float qs) {
  const auto rho = SlipLayer(m, yield_strength);
  if (!rho) return std::nullopt;
  const double chi = (1.0 + 2.0 * D(qs)) / 5.0;
  return F((1.0 + std::sqrt(*rho * chi)) / (1.0 + std::sqrt(*rho * kTestGradient)));
}

// The simplified rule: YdeltarelT = 1 for qs >= 1.5 and 0.95 below (ISO 6336-3:2019, the
// relative notch sensitivity factor's simplified rule).
float NotchSensitivitySimplified(float qs) { return qs >= 1.5f ? 1.0f : 0.95f; }

// YdeltarelT at the static point (ISO 6336-3:2019): St (1 + 0.93 (YS - 1) (200 / sigma_S)^0.25)
// / (1 + 0.93 (200 / sigma_S)^0.25); V, GGG, GTS the same with 0.82 and 300 / sigma_0.2; Eh, IF
// 0.44 YS + 0.12; NT, NV 0.20 YS + 0.60; GG 1.
std::optional<float> NotchSensitivityStatic(Material m, std::optional<float> yield_strength, float YS) {
  const double ys = D(YS);
  switch (m) {
    case Material::kNormalizedSteel:
    case Material::kCastSteel: {
      if (!yield_strength) return std::nullopt;
      const double k = 0.93 * std::pow(200.0 / D(*yield_strength), 0.25);
      return F((1.0 + k * (ys - 1.0)) / (1.0 + k));
    }
    case Material::kGreyCastIron:
      return 1.0f;
    case Material::kCaseCarburizedSteel:
    case Material::kInductionHardenedSteel:
      return F(0.44 * ys + 0.12);
    case Material::kNitridedSteel:
    case Material::kNitridedThroughHardeningSteel:
    case Material::kNitrocarburizedSteel:
      return F(0.20 * ys + 0.60);
    default: {
      if (!yield_strength) return std::nullopt;
      const double k = 0.82 * std::pow(300.0 / D(*yield_strength), 0.25);
      return F((1.0 + k * (ys - 1.0)) / (1.0 + k));
    }
  }
}

// YRrelT (ISO 6336-3:2019 14.3.2.1, eq. (84) to (87)): for a root roughness Rz from 1 to 40 um, V, GGG, GTS, Eh, IF
// 1.674 - 0.529 (Rz + 1)^0.1, St 5.306 - 4.203 (Rz + 1)^0.01, GG, NT, NV
// 4.299 - 3.259 (Rz + 1)^0.0058; below 1 um 1.120, 1.070 and 1.025.
std::optional<float> RelativeSurfaceFactor(Material m, float Rz) {
  const double r = D(Rz);
  if (!(r >= 0.0 && r <= 40.0)) return std::nullopt;
  switch (RootGroupOf(m)) {
    case RootGroup::kSteelV:
      return r < 1.0 ? 1.120f : F(1.674 - 0.529 * std::pow(r + 1.0, 0.1));
    case RootGroup::kSteelSt:
      return r < 1.0 ? 1.070f : F(5.306 - 4.203 * std::pow(r + 1.0, 0.01));
    case RootGroup::kCastIronNitrided:
      break;
  }
  return r < 1.0 ? 1.025f : F(4.299 - 3.259 * std::pow(r + 1.0, 0.0058));
}

// YX (ISO 6336-3:2019 15.3.3.1, Table 5): 1 up to mn = 5; St, V, GGG, GTS 1.03 - 0.006 mn up to 30 and
// 0.85 beyond; Eh, IF, NT, NV 1.05 - 0.01 mn up to 25 and 0.8 beyond; GG 1.075 - 0.015 mn up
// to 25 and 0.7 beyond.
float SizeFactor(Material m, float mn) {
  const double x = D(mn);
  if (x <= 5.0) return 1.0f;
  switch (SizeGroupOf(m)) {
    case SizeGroup::kSteel:
      return x < 30.0 ? F(1.03 - 0.006 * x) : 0.85f;
    case SizeGroup::kHardened:
      return x < 25.0 ? F(1.05 - 0.01 * x) : 0.8f;
    case SizeGroup::kCastIron:
      break;
  }
  return x < 25.0 ? F(1.075 - 0.015 * x) : 0.7f;
}

}  // namespace mesher::iso6336
