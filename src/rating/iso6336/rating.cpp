#include "rating/iso6336/rating.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rating/iso6336/arithmetic.h"
#include "rating/iso6336/bending.h"
#include "rating/iso6336/geometry.h"
#include "rating/iso6336/life.h"
#include "rating/iso6336/load_factors.h"
#include "rating/iso6336/materials.h"
#include "rating/iso6336/pitting.h"

namespace mesher::iso6336 {

namespace {

constexpr std::string_view kPittingPowerSource = "ISO 6336-2:2019: sigma_H = sigma_HP";
constexpr std::string_view kBendingPowerSource = "ISO 6336-3:2019: sigma_F = sigma_FP";
constexpr float kStressCorrectionOfTestGear = 2.0f;  // YST (ISO 6336-3:2019)
// HB ~ 0.95 HV, the conversion the work hardening factor takes where only Vickers is given.
constexpr double kBrinellPerVickers = 0.95;
// Rz ~ 6 Ra (ISO/TR 6336-30 4.2.7), where only Ra is given.
constexpr double kRzPerRa = 6.0;

bool Positive(float x) { return std::isfinite(x) && x > 0.0f; }

struct Names {
  const char* hardness_hv;
  const char* hardness_hb;
  const char* sigma_h_lim;
  const char* sigma_f_lim;
  const char* roughness_ra;
  const char* root_roughness_rz;
  const char* rim_thickness;
  const char* yield_strength;
  const char* material;
};
constexpr Names kPinionNames = {"pinion.hardness_hv", "pinion.hardness_hb", "pinion.sigma_h_lim",
                                "pinion.sigma_f_lim", "pinion.roughness_ra", "pinion.root_roughness_rz",
                                "pinion.rim_thickness", "pinion.yield_strength", "pinion.material"};
constexpr Names kGearNames = {"gear.hardness_hv", "gear.hardness_hb", "gear.sigma_h_lim", "gear.sigma_f_lim",
                              "gear.roughness_ra", "gear.root_roughness_rz", "gear.rim_thickness",
                              "gear.yield_strength", "gear.material"};

// The allowable stress number of a member: given, or from the ISO 6336-5 line for its material,
// quality and surface hardness (held at the line's end above its hardness range).
std::optional<Refusal> StressNumber(const MemberInputs& m, std::optional<float> given, const StressLine& line,
                                    const Names& names, const char* what, float& value, std::string_view& source,
                                    std::vector<std::string>& notes) {
  if (given) {
    if (!Positive(*given)) return RefusalOf(RefusalKind::kInvalidInput, {what}, "a stress number must be positive");
    value = *given;
    source = kGiven;
    return std::nullopt;
  }
  const bool hv = line.scale == HardnessScale::kHV;
  const std::optional<float> hardness = hv ? m.hardness_hv : m.hardness_hb;
  const char* hardness_name = hv ? names.hardness_hv : names.hardness_hb;
  if (!hardness) {
    return RefusalOf(RefusalKind::kInvalidInput, {hardness_name, what},
                     std::string("the line of ISO 6336-5 for this material takes the hardness in ") +
                         (hv ? "HV" : "HB") + "; give it, or the stress number");
  }
  if (!(Positive(*hardness) && *hardness >= line.min_hardness)) {
    return RefusalOf(RefusalKind::kNotCovered, {hardness_name, names.material},
                     "the surface hardness lies below the range ISO 6336-5 gives for this material and quality");
  }
  const float x = std::min(*hardness, line.max_hardness);
  if (*hardness > line.max_hardness) {
    notes.push_back(std::string(what) + ": the hardness lies above the range of " + std::string(line.source) +
                    "; the line is held at its upper end");
  }
  // sigma_lim = A x + B (ISO 6336-5:2016 Table 1).
  value = F(D(line.A) * D(x) + D(line.B));
  source = line.source;
  return std::nullopt;
}

// Everything the stresses at a load take that does not depend on the load.
struct Prepared {
  MeshData mesh;
  float ZH, ZE, Zepsilon, Zbeta, ZB, ZD;
  float Ybeta, YDT;
  float YF[2], YS[2], YB[2];
};

struct Stresses {
  LoadFactors load;
  float sigma_H0 = 0.0f;
  float sigma_H[2] = {0, 0};
  float sigma_F0[2] = {0, 0};
  float sigma_F[2] = {0, 0};
};

Stresses StressesAt(const Prepared& p, float Ft) {
  const Geometry& g = p.mesh.geometry;
  Stresses s;
  s.load = LoadFactorsAt(p.mesh, Ft);
  const LoadFactors& k = s.load;
  s.sigma_H0 = NominalContactStress(g, p.ZH, p.ZE, p.Zepsilon, p.Zbeta, Ft);
  // sigma_H = ZB,D sigma_H0 sqrt(KA Kv KHbeta KHalpha) (ISO 6336-2:2019 5.2).
  const double load_H = D(p.mesh.KA) * D(k.Kv.value) * D(k.KHbeta.value) * D(k.KHalpha.value);
  s.sigma_H[0] = F(D(p.ZB) * D(s.sigma_H0) * std::sqrt(load_H));
  s.sigma_H[1] = F(D(p.ZD) * D(s.sigma_H0) * std::sqrt(load_H));
  const double load_F = D(p.mesh.KA) * D(k.Kv.value) * D(k.KFbeta.value) * D(k.KFalpha.value);
  const float mn = g.mn;
  for (int i = 0; i < 2; ++i) {
    const MemberGeometry& m = i == 0 ? g.pinion : g.gear;
    // sigma_F0 = Ft / (b mn) YF YS Ybeta YB YDT; sigma_F = sigma_F0 KA Kv KFbeta KFalpha
    // (ISO 6336-3:2019).
    s.sigma_F0[i] = F(D(Ft) / (D(m.b) * D(mn)) * D(p.YF[i]) * D(p.YS[i]) * D(p.Ybeta) * D(p.YB[i]) * D(p.YDT));
    s.sigma_F[i] = F(D(s.sigma_F0[i]) * load_F);
  }
  return s;
}

// The nominal tangential load at which `stress` of a mode reaches `allowable`: the stresses rise
// with the load, so bisection in the logarithm of the load between loads that bracket it, in
// double precision, each stress at the single nearest to the trial load.
template <typename StressOf>
float LoadAtStress(const Prepared& p, float Ft0, float allowable, float exponent, StressOf stress_of) {
  const double at0 = D(stress_of(StressesAt(p, Ft0)));
  double guess = D(Ft0) * std::pow(D(allowable) / at0, 1.0 / D(exponent));
  double lo = guess / 2.0;
  double hi = guess * 2.0;
  for (int i = 0; i < 60 && D(stress_of(StressesAt(p, F(lo)))) > D(allowable); ++i) lo /= 2.0;
  for (int i = 0; i < 60 && D(stress_of(StressesAt(p, F(hi)))) < D(allowable); ++i) hi *= 2.0;
  for (int i = 0; i < 80 && hi / lo - 1.0 > 1e-10; ++i) {
    const double mid = std::sqrt(lo * hi);
    if (D(stress_of(StressesAt(p, F(mid)))) < D(allowable)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return F(std::sqrt(lo * hi));
}

void SetFactor(Result& r, FactorId id, const std::optional<float>& given, float value, std::string_view source) {
  r.factor(id) = given ? Factor{*given, kGiven} : Factor{value, source};
}

// One rating as it goes: the inputs, the result it fills, what the stresses at a load take, and
// the load and the roughness the stages share.
struct Rater {
  const Inputs& in;
  Result& r;
  const MemberInputs* members[2];
  MemberStresses* out[2];
  const Names* names[2] = {&kPinionNames, &kGearNames};
  Prepared p{};
  float Ft = 0.0f;        // the nominal tangential load at the reference circle, N
  float v = 0.0f;         // the pitch line velocity at the reference circle, m/s
  float vw = 0.0f;        // and at the working pitch circle
  float Rz[2] = {0, 0};   // the flank roughness Rz of each member, um
  float root_Rz[2] = {0, 0};

  Rater(const Inputs& inputs, Result& result)
      : in(inputs), r(result), members{&inputs.pinion, &inputs.gear}, out{&result.pinion, &result.gear} {}
};

std::optional<Refusal> CheckLoad(const Inputs& in) {
  const LoadInputs& load = in.load;
  if (!Positive(load.pinion_rpm)) {
    return RefusalOf(RefusalKind::kInvalidInput, {"load.pinion_rpm"}, "the pinion speed must be positive");
  }
  if (!(load.pinion_torque ? Positive(*load.pinion_torque) : load.pinion_power && Positive(*load.pinion_power))) {
    return RefusalOf(RefusalKind::kInvalidInput, {"load.pinion_torque", "load.pinion_power"},
                     "give a positive pinion torque or power");
  }
  if (!Positive(load.application_factor) || !Positive(load.life_hours) || !Positive(load.min_contact_sf) ||
      !Positive(load.min_bending_sf)) {
    return RefusalOf(RefusalKind::kInvalidInput,
                     {"load.application_factor", "load.life_hours", "load.min_contact_sf", "load.min_bending_sf"},
                     "the application factor, the life and the minimum safety factors must be positive");
  }
  if (!Positive(in.viscosity_40)) {
    return RefusalOf(RefusalKind::kInvalidInput, {"lubricant.viscosity_40"},
                     "the viscosity of the lubricant at 40 C must be positive");
  }
  return std::nullopt;
}

// The torque, the power, the tangential load and the pitch line velocities.
void WorkOutLoad(Rater& x) {
  const LoadInputs& load = x.in.load;
  const Geometry& g = x.r.geometry;
  // T1 = 30000 P / (pi n1), N m; Ft = 2000 T1 / d1, N (ISO 6336-1:2019).
  x.r.load.torque = load.pinion_torque ? *load.pinion_torque
                                       : F(30000.0 * D(*load.pinion_power) / (kPi * D(load.pinion_rpm)));
  x.r.load.power = F(D(x.r.load.torque) * D(load.pinion_rpm) * kPi / 30000.0);
  x.Ft = F(2000.0 * D(x.r.load.torque) / D(g.pinion.d));
  // v = pi d1 n1 / 60000, the pitch line velocity at the reference circle, and vw at the working
  // pitch circle, m/s.
  x.v = F(kPi * D(g.pinion.d) * D(load.pinion_rpm) / 60000.0);
  x.vw = F(kPi * D(g.pinion.dw) * D(load.pinion_rpm) / 60000.0);
}

// The allowable stress numbers of both members.
std::optional<Refusal> WorkOutStressNumbers(Rater& x) {
  for (int i = 0; i < 2; ++i) {
    const MemberInputs& m = *x.members[i];
    MemberStresses& out = *x.out[i];
    const Names& names = *x.names[i];
    if (auto refusal = StressNumber(m, m.sigma_h_lim, ContactLine(m.material, m.quality), names, names.sigma_h_lim,
                                    out.sigma_h_lim, out.sigma_h_lim_source, x.r.notes)) {
      return refusal;
    }
    if (auto refusal = StressNumber(m, m.sigma_f_lim, BendingLine(m.material, m.quality, m.core_hardness_hrc), names,
                                    names.sigma_f_lim, out.sigma_f_lim, out.sigma_f_lim_source, x.r.notes)) {
      return refusal;
    }
  }
  return std::nullopt;
}

// The flank roughness Rz of each member, um, and that of the root.
std::optional<Refusal> WorkOutRoughness(Rater& x) {
  for (int i = 0; i < 2; ++i) {
    const MemberInputs& m = *x.members[i];
    const std::optional<float> flank =
        m.roughness_rz ? m.roughness_rz
                       : (m.roughness_ra ? std::optional<float>(F(kRzPerRa * D(*m.roughness_ra))) : std::nullopt);
    if (!flank || !Positive(*flank)) {
      return RefusalOf(RefusalKind::kInvalidInput, {x.names[i]->roughness_ra},
                       "give the flank roughness Ra or Rz of both members");
    }
    x.Rz[i] = *flank;
    x.root_Rz[i] = m.root_roughness_rz ? *m.root_roughness_rz : *flank;
  }
  return std::nullopt;
}

// ISO 6336-1: what the load factors take; ISO 6336-2: the factors of the contact stress that do
// not depend on the load.
std::optional<Refusal> PrepareContact(Rater& x) {
  const Inputs& in = x.in;
  Result& r = x.r;
  const Geometry& g = r.geometry;
  MeshData& mesh = x.p.mesh;
  mesh.geometry = g;
  mesh.n1 = in.load.pinion_rpm;
  mesh.v = x.v;
  mesh.KA = in.load.application_factor;
  for (int i = 0; i < 2; ++i) {
    mesh.sigma_h_lim[i] = x.out[i]->sigma_h_lim;
    mesh.group[i] = RunningInGroupOf(x.members[i]->material);
  }
  mesh.given_Kv = in.Given(FactorId::kKv);
  mesh.given_KHbeta = in.Given(FactorId::kKHbeta);
  mesh.given_KFbeta = in.Given(FactorId::kKFbeta);
  mesh.given_KHalpha = in.Given(FactorId::kKHalpha);
  mesh.given_KFalpha = in.Given(FactorId::kKFalpha);

  const std::string_view kZH = "ISO 6336-2:2019 6.1";
  SetFactor(r, FactorId::kZH, in.Given(FactorId::kZH), ZoneFactor(g), kZH);
  SetFactor(r, FactorId::kZE, in.Given(FactorId::kZE), ElasticityFactor(in.pinion, in.gear), "ISO 6336-2:2019 7, eq. (24)");
  SetFactor(r, FactorId::kZepsilon, in.Given(FactorId::kZepsilon), ContactRatioFactor(g), "ISO 6336-2:2019 8");
  SetFactor(r, FactorId::kZbeta, in.Given(FactorId::kZbeta), HelixAngleFactor(g), "ISO 6336-2:2019 9");
  SetFactor(r, FactorId::kZB, in.Given(FactorId::kZB), SinglePairContactFactor(g, true), "ISO 6336-2:2019 6.2");
  SetFactor(r, FactorId::kZD, in.Given(FactorId::kZD), SinglePairContactFactor(g, false), "ISO 6336-2:2019 6.2");
  Prepared& p = x.p;
  p.ZH = r.factor(FactorId::kZH).value;
  p.ZE = r.factor(FactorId::kZE).value;
  p.Zepsilon = r.factor(FactorId::kZepsilon).value;
  p.Zbeta = r.factor(FactorId::kZbeta).value;
  p.ZB = r.factor(FactorId::kZB).value;
  p.ZD = r.factor(FactorId::kZD).value;
  mesh.Zepsilon = p.Zepsilon;
  return PrepareMesh(in, mesh);
}

// ZW of the gear: a surface-hardened pinion with a through-hardened gear, or a through-hardened
// pair; 1 for a surface-hardened gear.
std::optional<Refusal> GearWorkHardening(const Rater& x, float& ZW_gear) {
  const Inputs& in = x.in;
  float HB[2];
  for (int i = 0; i < 2; ++i) {
    const MemberInputs& m = *x.members[i];
    HB[i] = m.hardness_hb ? *m.hardness_hb
                          : (m.hardness_hv ? F(kBrinellPerVickers * D(*m.hardness_hv)) : 0.0f);
  }
  const bool hard1 = SurfaceHardened(in.pinion.material);
  const bool hard2 = SurfaceHardened(in.gear.material);
  ZW_gear = 1.0f;
  if (!hard2) {
    if (!(HB[1] > 0.0f) || (!hard1 && !(HB[0] > 0.0f))) {
      return RefusalOf(RefusalKind::kInvalidInput, {"pinion.hardness_hb", "gear.hardness_hb"},
                       "the work hardening factor of a through-hardened gear takes the hardness of the members");
    }
    ZW_gear = WorkHardeningFactor(x.r.geometry, hard1, hard2, HB[0], HB[1], x.Rz[0], x.Rz[1], in.viscosity_40, x.vw);
  }
  return std::nullopt;
}

// The pitting strength of each member: the life and the factors of sigma_HG, sigma_HG and
// sigma_HP (ISO 6336-2:2019 5.4).
std::optional<Refusal> WorkOutContactStrength(Rater& x) {
  const Inputs& in = x.in;
  const LoadInputs& load = in.load;
  Result& r = x.r;
  const Geometry& g = r.geometry;
  // The lubricant film factors follow the material with the lower sigma_Hlim (ISO 6336-2:2019
  // 12.3.1), with the mean flank roughness (eq. (49)); Zv at the working pitch line velocity by
  // the 2019 edition, at the reference one by the 2006 edition.
  const float softer = std::min(r.pinion.sigma_h_lim, r.gear.sigma_h_lim);
  const float Rz_mean = F((D(x.Rz[0]) + D(x.Rz[1])) / 2.0);
  const float film_velocity = in.editions.velocity_factor == Edition::k2019 ? x.vw : x.v;
  const FilmFactors film = FilmFactorsAt(g, softer, in.viscosity_40, film_velocity, Rz_mean);
  float ZW_gear = 1.0f;
  if (auto refusal = GearWorkHardening(x, ZW_gear)) return refusal;

  // The life: NL = 60 n Lh load cycles, each tooth in mesh once a turn.
  r.pinion.load_cycles = F(60.0 * D(load.pinion_rpm) * D(load.life_hours));
  r.gear.load_cycles = F(D(r.pinion.load_cycles) / D(g.u));

  const FactorId ZNT[2] = {FactorId::kZNT_pinion, FactorId::kZNT_gear};
  const FactorId ZL[2] = {FactorId::kZL_pinion, FactorId::kZL_gear};
  const FactorId Zv[2] = {FactorId::kZv_pinion, FactorId::kZv_gear};
  const FactorId ZR[2] = {FactorId::kZR_pinion, FactorId::kZR_gear};
  const FactorId ZW[2] = {FactorId::kZW_pinion, FactorId::kZW_gear};
  const FactorId ZX[2] = {FactorId::kZX_pinion, FactorId::kZX_gear};
  for (int i = 0; i < 2; ++i) {
    const MemberInputs& m = *x.members[i];
    MemberStresses& out = *x.out[i];
    const LifeCurve curve = ContactLifeCurve(m.material, load.limited_pitting, load.optimum_long_life);
    const float NL = out.load_cycles;
    // Between the static and the reference point of the life curve ZL, Zv and ZR go from 1 to
    // their reference values on the same log-log line as the strength (ISO 6336-2:2019 5.4.4).
    const double w = LifeWeight(curve, NL);
    SetFactor(r, ZNT[i], in.Given(ZNT[i]), LifeFactorAt(curve, NL), curve.source);
    SetFactor(r, ZL[i], in.Given(ZL[i]), Interpolated(1.0f, film.ZL, w), "ISO 6336-2:2019 12.3.2.1, eq. (42)");
    SetFactor(r, Zv[i], in.Given(Zv[i]), Interpolated(1.0f, film.Zv, w), "ISO 6336-2:2019 12.3.2.2, eq. (47)");
    SetFactor(r, ZR[i], in.Given(ZR[i]), Interpolated(1.0f, film.ZR, w), "ISO 6336-2:2019 12.3.2.3, eq. (53)");
    SetFactor(r, ZW[i], in.Given(ZW[i]), i == 1 ? ZW_gear : 1.0f, "ISO 6336-2:2019 13");
    SetFactor(r, ZX[i], in.Given(ZX[i]), 1.0f, "ISO 6336-2:2019 14");
    // sigma_HG = sigma_Hlim ZNT ZL Zv ZR ZW ZX; sigma_HP = sigma_HG / SHmin (ISO 6336-2:2019 5.4).
    out.contact_limit = F(D(out.sigma_h_lim) * D(r.factor(ZNT[i]).value) * D(r.factor(ZL[i]).value) *
                          D(r.factor(Zv[i]).value) * D(r.factor(ZR[i]).value) * D(r.factor(ZW[i]).value) *
                          D(r.factor(ZX[i]).value));
    out.contact_allowable = F(D(out.contact_limit) / D(load.min_contact_sf));
  }
  return std::nullopt;
}

// ISO 6336-3: the factors of the tooth root stress of member i that do not depend on the load,
// from its critical section at the 30 degree tangent.
std::optional<Refusal> WorkOutRootFactors(Rater& x, int i, RootSection& section) {
  const Inputs& in = x.in;
  Result& r = x.r;
  const Geometry& g = r.geometry;
  const MemberInputs& m = *x.members[i];
  const MemberGeometry& mg = i == 0 ? g.pinion : g.gear;
  MemberStresses& out = *x.out[i];
  const float mn = in.pair.normal_module;
  const float alpha_n = F(D(in.pair.normal_pressure_angle) * kDegree);
  const FactorId YF[2] = {FactorId::kYF_pinion, FactorId::kYF_gear};
  const FactorId YS[2] = {FactorId::kYS_pinion, FactorId::kYS_gear};
  const FactorId YB[2] = {FactorId::kYB_pinion, FactorId::kYB_gear};
  if (auto refusal = WorkOutRootSection(g, in.rack, mn, alpha_n, i == 0, in.editions.form_factor, section)) {
    return refusal;
  }
  out.sFn = section.sFn;
  out.hFe = section.hFe;
  out.rhoF = section.rhoF;
  out.alpha_Fen = section.alpha_Fen;
  out.den = section.den;
  SetFactor(r, YF[i], in.Given(YF[i]), section.YF,
            in.editions.form_factor == Edition::k2019 ? "ISO 6336-3:2019 6.2, eq. (9)" : "ISO 6336-3:2006, method B");
  SetFactor(r, YS[i], in.Given(YS[i]), section.YS, "ISO 6336-3:2019, stress correction factor, method B");
  const auto Yb = RimThicknessFactor(m.rim_thickness, mg.h);
  if (!Yb) {
    return RefusalOf(RefusalKind::kNotCovered, {x.names[i]->rim_thickness},
                     "ISO 6336-3 covers rims at least half a tooth depth thick");
  }
  SetFactor(r, YB[i], in.Given(YB[i]), *Yb, "ISO 6336-3:2019 9.3.1, eq. (68), (69)");
  x.p.YF[i] = r.factor(YF[i]).value;
  x.p.YS[i] = r.factor(YS[i]).value;
  x.p.YB[i] = r.factor(YB[i]).value;
  return std::nullopt;
}

// The bending strength of member i: the strength factors at the reference point and, for the
// finite life range, at the static point; between the two each goes along the log-log line of
// the strength (ISO 6336-3:2019); sigma_FG and sigma_FP.
std::optional<Refusal> WorkOutBendingStrength(Rater& x, int i, const RootSection& section) {
  const Inputs& in = x.in;
  const LoadInputs& load = in.load;
  Result& r = x.r;
  const MemberInputs& m = *x.members[i];
  MemberStresses& out = *x.out[i];
  const float mn = in.pair.normal_module;
  const FactorId YS[2] = {FactorId::kYS_pinion, FactorId::kYS_gear};
  const FactorId YNT[2] = {FactorId::kYNT_pinion, FactorId::kYNT_gear};
  const FactorId Yd[2] = {FactorId::kYdeltarelT_pinion, FactorId::kYdeltarelT_gear};
  const FactorId YR[2] = {FactorId::kYRrelT_pinion, FactorId::kYRrelT_gear};
  const FactorId YX[2] = {FactorId::kYX_pinion, FactorId::kYX_gear};
  const LifeCurve curve = BendingLifeCurve(m.material, load.optimum_long_life);
  const float NL = out.load_cycles;
  const double w = LifeWeight(curve, NL);
  const auto yd_reference = NotchSensitivityReference(m.material, m.yield_strength, section.qs);
  std::string_view yd_source = "ISO 6336-3:2019 13.3.2.1, eq. (75) to (77)";
  float yd_ref = 0.0f;
  if (yd_reference) {
    yd_ref = *yd_reference;
  } else {
    yd_ref = NotchSensitivitySimplified(section.qs);
    yd_source = "ISO 6336-3:2019 13, simplified (no yield strength)";
  }
  const float yd_static = NotchSensitivityStatic(m.material, m.yield_strength, r.factor(YS[i]).value).value_or(yd_ref);
  const auto yr_ref = RelativeSurfaceFactor(m.material, x.root_Rz[i]);
  if (!yr_ref) {
    return RefusalOf(RefusalKind::kNotCovered, {x.names[i]->root_roughness_rz},
                     "the relative surface factor of ISO 6336-3 covers a root roughness Rz up to 40 um");
  }
  SetFactor(r, YNT[i], in.Given(YNT[i]), LifeFactorAt(curve, NL), curve.source);
  SetFactor(r, Yd[i], in.Given(Yd[i]), Interpolated(yd_static, yd_ref, w), yd_source);
  SetFactor(r, YR[i], in.Given(YR[i]), Interpolated(1.0f, *yr_ref, w), "ISO 6336-3:2019 14.3.2.1, eq. (84) to (87)");
  SetFactor(r, YX[i], in.Given(YX[i]), Interpolated(1.0f, SizeFactor(m.material, mn), w),
            "ISO 6336-3:2019 15.3.3.1, Table 5");
  // sigma_FG = sigma_Flim YST YNT YdeltarelT YRrelT YX; sigma_FP = sigma_FG / SFmin
  // (ISO 6336-3:2019).
  out.bending_limit = F(D(out.sigma_f_lim) * D(kStressCorrectionOfTestGear) * D(r.factor(YNT[i]).value) *
                        D(r.factor(Yd[i]).value) * D(r.factor(YR[i]).value) * D(r.factor(YX[i]).value));
  out.bending_allowable = F(D(out.bending_limit) / D(load.min_bending_sf));
  return std::nullopt;
}

// ISO 6336-3: the factors of the pair, then each member's root factors and bending strength.
std::optional<Refusal> WorkOutBending(Rater& x) {
  const Inputs& in = x.in;
  Result& r = x.r;
  const Geometry& g = r.geometry;
  SetFactor(r, FactorId::kYbeta, in.Given(FactorId::kYbeta), RootHelixFactor(g, in.editions.helix_factor),
            in.editions.helix_factor == Edition::k2019 ? "ISO 6336-3:2019, helix angle factor"
                                                       : "ISO 6336-3:2006, helix angle factor");
  SetFactor(r, FactorId::kYDT, in.Given(FactorId::kYDT),
            DeepToothFactor(g, in.pair.accuracy_grade, in.pair.deep_tooth_profile_modification, in.editions.deep_tooth),
            "ISO 6336-3:2019 10.3, eq. (72) to (74)");
  x.p.Ybeta = r.factor(FactorId::kYbeta).value;
  x.p.YDT = r.factor(FactorId::kYDT).value;
  for (int i = 0; i < 2; ++i) {
    RootSection section;
    if (auto refusal = WorkOutRootFactors(x, i, section)) return refusal;
    if (auto refusal = WorkOutBendingStrength(x, i, section)) return refusal;
  }
  return std::nullopt;
}

// The stresses at the load, the load factors and the safety factors.
void WorkOutStresses(Rater& x) {
  Result& r = x.r;
  const Stresses s = StressesAt(x.p, x.Ft);
  r.sigma_H0 = s.sigma_H0;
  const float Ft_design = x.Ft;
  r.load = [&] {
    LoadDetails d = s.load.details;
    d.torque = r.load.torque;
    d.power = r.load.power;
    d.Ft = Ft_design;
    return d;
  }();
  r.factor(FactorId::kKv) = s.load.Kv;
  r.factor(FactorId::kKHbeta) = s.load.KHbeta;
  r.factor(FactorId::kKFbeta) = s.load.KFbeta;
  r.factor(FactorId::kKHalpha) = s.load.KHalpha;
  r.factor(FactorId::kKFalpha) = s.load.KFalpha;
  if (s.load.main_resonance) {
    r.notes.emplace_back("the pinion speed lies in the main resonance range of the mesh (ISO 6336-1:2019 6.5)");
  }
  for (int i = 0; i < 2; ++i) {
    MemberStresses& out = *x.out[i];
    out.contact_stress = s.sigma_H[i];
    // SH = sigma_HG / sigma_H; SF = sigma_FG / sigma_F (ISO 6336-2:2019, ISO 6336-3:2019).
    out.pitting_sf = F(D(out.contact_limit) / D(s.sigma_H[i]));
    out.nominal_root_stress = s.sigma_F0[i];
    out.bending_stress = s.sigma_F[i];
    out.bending_sf = F(D(out.bending_limit) / D(s.sigma_F[i]));
  }
}

// The allowable powers: the pinion power at which each stress reaches its allowable.
void WorkOutAllowablePowers(Rater& x) {
  Result& r = x.r;
  const Prepared& p = x.p;
  const float Ft = x.Ft;
  const double kw_per_newton = D(r.geometry.pinion.d) / 2000.0 * D(x.in.load.pinion_rpm) * kPi / 30000.0;
  const auto power_at = [&](float load_N) { return F(D(load_N) * kw_per_newton); };
  r.pinion_pitting = {power_at(LoadAtStress(p, Ft, r.pinion.contact_allowable, 0.5f,
                                            [](const Stresses& t) { return t.sigma_H[0]; })),
                      kPittingPowerSource};
  r.gear_pitting = {power_at(LoadAtStress(p, Ft, r.gear.contact_allowable, 0.5f,
                                          [](const Stresses& t) { return t.sigma_H[1]; })),
                    kPittingPowerSource};
  r.pinion_bending = {power_at(LoadAtStress(p, Ft, r.pinion.bending_allowable, 1.0f,
                                            [](const Stresses& t) { return t.sigma_F[0]; })),
                      kBendingPowerSource};
  r.gear_bending = {power_at(LoadAtStress(p, Ft, r.gear.bending_allowable, 1.0f,
                                          [](const Stresses& t) { return t.sigma_F[1]; })),
                    kBendingPowerSource};
}

// The stages of a rating in their order, each refusing what it cannot rate.
std::optional<Refusal> RateInto(const Inputs& in, Result& r) {
  if (auto refusal = WorkOutGeometry(in, r.geometry)) return refusal;
  if (auto refusal = CheckLoad(in)) return refusal;
  Rater x(in, r);
  WorkOutLoad(x);
  if (auto refusal = WorkOutStressNumbers(x)) return refusal;
  if (auto refusal = WorkOutRoughness(x)) return refusal;
  if (auto refusal = PrepareContact(x)) return refusal;
  if (auto refusal = WorkOutContactStrength(x)) return refusal;
  if (auto refusal = WorkOutBending(x)) return refusal;
  WorkOutStresses(x);
  WorkOutAllowablePowers(x);
  return std::nullopt;
}

}  // namespace

Rating Rate(const Inputs& in) {
  Rating rating;
  Result r;
  if (auto refusal = RateInto(in, r)) {
    rating.refusal = std::move(*refusal);
    return rating;
  }
  rating.result = std::move(r);
  return rating;
}

}  // namespace mesher::iso6336
