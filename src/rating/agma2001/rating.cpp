#include "rating/agma2001/rating.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <utility>

#include "model/hardness_path.h"
#include "model/numtext.h"
#include "model/tables.h"
#include "rating/checks.h"
#include "rating/agma2001/metric.h"

namespace mesher::agma2001 {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr const char* kGiven = "given";
constexpr const char* kNotGiven = "1, not given";

bool Metric(const Inputs& in) { return in.units == Units::kMetric; }

double D(float x) { return static_cast<double>(x); }

// A given value with "given", else the default with its own source.
Factor GivenOr(const std::optional<float>& given, float otherwise, const char* source) {
  if (given) return {*given, kGiven};
  return {otherwise, source};
}

// The record's quantities in the rating's units: lengths x 25.4 and stresses x the MPa of a psi
// under 2101, as they are under 2001.
struct Scale {
  double length;
  double stress;
  double power;  // load x velocity per unit of power: lbf ft/min per hp, N m/s per kW
};
Scale ScaleOf(const Inputs& in) {
  if (Metric(in)) return {kMillimetresPerInch, kMegapascalsPerPsi, kWattsPerKilowatt};
  return {1.0, 1.0, kFootPoundsPerMinutePerHorsepower};
}

float Scaled(float x, double by) { return ToSingle(D(x) * by); }

const char* Source(const Inputs& in, const char* us, const char* metric) { return Metric(in) ? metric : us; }

// The record's modulus of the member's material row (psi), or none for a row outside the table.
float TableModulus(float material) {
  const BuiltInTables& t = FullTables();
  const int row = TableIndex(material, kMaterialCount);
  return row < 0 ? ToSingle(kNoValue) : t.material_modulus[static_cast<std::size_t>(row)];
}

// Tangential load and dynamic factor from the pitch line velocity.
// Returns the curve's dynamic factor, for the check of the record, whether or not Kv is given.
float LoadAndSpeed(const GearSetDescription& g, const DerivedGeometry& geometry, const Inputs& in, const Scale& s,
                   Result& r) {
  r.d = Scaled(g.pinion_diameter, s.length);
  r.F = Scaled(g.face_width, s.length);
  r.Pd = ToSingle(D(geometry.transverse_diametral_pitch) / s.length);
  r.mG = geometry.gear_ratio;
  r.rpm = g.pinion_rpm;
  r.vt = PitchLineVelocity(r.d, r.rpm, in.units);
  // Wt = P x 33000 / vt (hp, ft/min) or P x 1000 / vt (kW, m/s).
  if (in.power) r.Wt = ToSingle(D(*in.power) * s.power / D(r.vt));
  else if (in.Wt) r.Wt = *in.Wt;
  else r.Wt = ToSingle(kNoValue);

  const DynamicFactor kv = DynamicFactorOf(g.quality_number, r.vt, in.units);
  r.B = kv.B;
  r.A = kv.A;
  r.vt_max = kv.vt_max;
  r.over_velocity_limit = r.vt > r.vt_max;
  r.Kv = GivenOr(in.Kv, kv.Kv,
                 Source(in, "AGMA 2001-D04: dynamic factor (Shigley 14-27)",
                        "AGMA 2101-D04: dynamic factor, vt in m/s (Shigley 14-27)"));
  r.Ko = GivenOr(in.Ko, 1.0f, kNotGiven);
  r.Cf = GivenOr(in.Cf, 1.0f, kNotGiven);
  return kv.Kv;
}

// Load distribution factor Km and its parts.
void LoadDistribution(const GearSetDescription& g, const Inputs& in, Result& r) {
  CorrectionFactors c;
  DeriveCorrectionFactors(g, c);
  r.Cmc = {c.lead_correction_factor, "AGMA 2001-D04: lead correction factor (crowned 0.8; Shigley 14-31)"};
  r.Cpm = {c.pinion_proportion_modifier, "AGMA 2001-D04: pinion proportion modifier (S1/S; Shigley 14-33)"};
  r.Ce = {c.alignment_correction_factor, "AGMA 2001-D04: mesh alignment correction (lapped 0.8; Shigley 14-35)"};
  r.pinion_proportion_ratio = PinionProportionRatio(r.F, r.d);
  r.Cpf = {PinionProportionFactor(r.F, r.d, in.units),
           Source(in, "AGMA 2001-D04: pinion proportion factor (Shigley 14-32)",
                  "AGMA 2101-D04: pinion proportion factor, F in mm (Shigley 14-32)")};
  r.Cma = {MeshAlignmentFactor(g.gearset_type, r.F, in.units),
           Source(in,
                  "AGMA 2001-D04: mesh alignment factor, table of A, B, C (Shigley 14-34 and Table 14-9)",
                  "AGMA 2101-D04: mesh alignment factor, F in mm (Shigley 14-34)")};
  r.Km = {LoadDistributionFactor(r.Cmc.value, r.Cpf.value, r.Cpm.value, r.Cma.value, r.Ce.value),
          "AGMA 2001-D04: load distribution factor (Shigley 14-30)"};
  r.face_over_two_diameters = D(r.F) > 2.0 * D(r.d);
}

// Reliability, temperature and elastic coefficient: the factors the two members share.
void SharedFactors(const GearSetDescription& g, const Inputs& in, const Scale& s, Result& r) {
  if (in.KR) r.KR = {*in.KR, kGiven};
  else if (in.reliability) r.KR = {ReliabilityFactor(*in.reliability),
      "AGMA 2001-D04: reliability table (Shigley Table 14-10)"};
  else r.KR = {1.0f, "AGMA 2001-D04: reliability table at R 0.99, not given"};

  if (in.KT) r.KT = {*in.KT, kGiven};
  else if (in.temperature)
    r.KT = {TemperatureFactor(*in.temperature, in.units),
            Source(in, "AGMA 2001-D04: temperature factor, 1 up to 250 F",
                   "AGMA 2101-D04: temperature factor, 1 up to 120 C")};
  else r.KT = {1.0f, kNotGiven};

  if (in.Cp) {
    r.Cp = {*in.Cp, kGiven};
  } else {
    const float Ep = in.pinion.modulus ? *in.pinion.modulus : Scaled(TableModulus(g.pinion_material), s.stress);
    const float Eg = in.gear.modulus ? *in.gear.modulus : Scaled(TableModulus(g.gear_material), s.stress);
    r.Cp = {ElasticCoefficient(Ep, in.pinion.poisson, Eg, in.gear.poisson),
        "AGMA 2001-D04: elastic coefficient (Shigley 14-13)"};
  }
}

// CH of the gear by the pair's hardness path.
Factor GearHardnessRatio(const GearSetDescription& g, float mG, Result& r) {
  switch (HardnessPathOf(g)) {
    case HardnessPath::kThroughHardened:
      if (g.pinion_brinell == 0.0f || g.gear_brinell == 0.0f) return {ToSingle(kNoValue),
          "AGMA 2001-D04: hardness ratio factor"};
      return {HardnessRatioFactorThroughHardened(g.pinion_brinell, g.gear_brinell, mG),
              "AGMA 2001-D04: hardness ratio factor, through-hardened pair (Shigley 14-36)"};
    case HardnessPath::kSurfaceHardenedPinion:
      r.surface_ch_out_of_range =
          !(g.gear_brinell >= kLowestGearBrinellForSurfaceCH && g.gear_brinell <= kHighestGearBrinellForSurfaceCH);
      // The record holds the finish in microinch, whatever the rating's units.
      return {HardnessRatioFactorSurfaceHardened(g.gear_brinell, g.pinion_surface_finish, Units::kUS),
              "AGMA 2001-D04: hardness ratio factor, surface-hardened pinion (Shigley 14-37)"};
    case HardnessPath::kNone:
      break;
  }
  return {1.0f, "1, the pair has no hardness ratio"};
}

// A member's stress numbers: given, else by the tables, else the record's.
void StressNumbers(const MemberInputs& m, float record_sac, float record_sat, const Inputs& in, const Scale& s,
                   MemberFactors& f) {
  const StressNumber table_sac = m.material ? ContactStressNumber(*m.material, in.units) : StressNumber{};
  const StressNumber table_sat = m.material ? BendingStressNumber(*m.material, in.units) : StressNumber{};
  if (m.Sac) f.Sac = {*m.Sac, kGiven};
  else if (m.material) f.Sac = {table_sac.value, table_sac.source};
  else f.Sac = {Scaled(record_sac, s.stress), "the record's Sac"};
  if (m.Sat) f.Sat = {*m.Sat, kGiven};
  else if (m.material) f.Sat = {table_sat.value, table_sat.source};
  else f.Sat = {Scaled(record_sat, s.stress), "the record's Sat"};
}

// The factors of one member: size, rim, stress cycle, J and stress numbers.
void Member(const MemberInputs& m, float addendum, float dedendum, float record_sac, float record_sat,
            const MemberJ& j, const GearSetDescription& g, const Inputs& in, const Scale& s, MemberFactors& f) {
  f.Ks = GivenOr(m.Ks, 1.0f, kNotGiven);
  f.ZN = GivenOr(m.ZN, 1.0f, kNotGiven);
  f.YN = GivenOr(m.YN, 1.0f, kNotGiven);
  if (m.ZN && m.ZN_source != nullptr) f.ZN.source = m.ZN_source;
  if (m.YN && m.YN_source != nullptr) f.YN.source = m.YN_source;
  f.J = GivenOr(m.J, j.found ? j.J : ToSingle(kNoValue), "AGMA 908-B89: bending strength geometry factor");
  // Whole depth ht = (addendum + dedendum) / Pn.
  f.ht = ToSingle((D(addendum) + D(dedendum)) / D(g.normal_diametral_pitch) * s.length);
  if (m.rim_thickness) {
    f.mB = BackupRatio(*m.rim_thickness, f.ht);
    f.KB = {RimThicknessFactor(f.mB), "AGMA 2001-D04: rim thickness factor (Shigley 14-40)"};
  } else {
    f.KB = {1.0f, "1, a solid blank"};
  }
  StressNumbers(m, record_sac, record_sat, in, s, f);
}

// sc = Cp sqrt(Wt Ko Kv Ks Km Cf / (d F I)) [14-16]; the allowable contact stress
// Sac ZN CH / (SH KT KR) [14-18]; SH = Sac ZN CH / (KT KR sc) [14-42]; and the power at SH_min,
// Wt' vt per unit of power with Wt' = (allowable / Cp)^2 d F I / (Ko Kv Ks Km Cf).
Mode Pitting(const Result& r, const MemberFactors& m, const Inputs& in, const Scale& s) {
  const double load = D(r.Ko.value) * D(r.Kv.value) * D(m.Ks.value) * D(r.Km.value) * D(r.Cf.value);
  const double section = D(r.d) * D(r.F) * D(r.I.value);
  const double strength = D(m.Sac.value) * D(m.ZN.value) * D(m.CH.value);
  const double derating = D(r.KT.value) * D(r.KR.value);
  Mode mode;
  mode.stress = ToSingle(D(r.Cp.value) * std::sqrt(D(r.Wt) * load / section));
  mode.allowable_stress = ToSingle(strength / (D(in.SH_min) * derating));
  mode.safety_factor = ToSingle(strength / (derating * D(mode.stress)));
  const double ratio = D(mode.allowable_stress) / D(r.Cp.value);
  mode.allowable_power = ToSingle(ratio * ratio * section / load * D(r.vt) / s.power);
  return mode;
}

// st = Wt Ko Kv Ks Pd Km KB / (F J) [14-15]; the allowable bending stress Sat YN / (SF KT KR)
// [14-17]; SF = Sat YN / (KT KR st) [14-41]; and the power at SF_min,
// Wt' = allowable F J / (Ko Kv Ks Pd Km KB).
Mode Bending(const Result& r, const MemberFactors& m, const Inputs& in, const Scale& s) {
  const double load = D(r.Ko.value) * D(r.Kv.value) * D(m.Ks.value) * D(r.Pd) * D(r.Km.value) * D(m.KB.value);
  const double section = D(r.F) * D(m.J.value);
  const double strength = D(m.Sat.value) * D(m.YN.value);
  const double derating = D(r.KT.value) * D(r.KR.value);
  Mode mode;
  mode.stress = ToSingle(D(r.Wt) * load / section);
  mode.allowable_stress = ToSingle(strength / (D(in.SF_min) * derating));
  mode.safety_factor = ToSingle(strength / (derating * D(mode.stress)));
  mode.allowable_power = ToSingle(D(mode.allowable_stress) * section / load * D(r.vt) / s.power);
  return mode;
}

bool Finite(float x) { return std::isfinite(x); }

bool Given(const Factor& f) { return std::string_view(f.source) == kGiven; }

Refusal NotFinite(const char* symbol) {
  Refusal r;
  r.kind = RefusalKind::kMethodValueNotFinite;
  r.detail = symbol;
  return r;
}

Refusal BelowZero(const char* symbol) {
  Refusal r;
  r.kind = RefusalKind::kMethodValueBelowZero;
  r.detail = symbol;
  return r;
}

// The refusal of a member's factor without a value, of the pinion's or the gear's kind.
Refusal MemberRefusal(bool pinion, RefusalKind pinion_kind, RefusalKind gear_kind,
                      std::initializer_list<const char*> pinion_fields,
                      std::initializer_list<const char*> gear_fields) {
  return pinion ? RefusalOf(pinion_kind, pinion_fields) : RefusalOf(gear_kind, gear_fields);
}

// The first factor without a value, in the order the rating takes them: a value given so, by
// its symbol; then those worked out, by what the standard does not cover; then a mode whose
// allowable power or stress has no finite value.
Refusal FactorFault(const GearSetDescription& g, const Result& r) {
  for (const NamedFactor& f : NamedFactors())
    if (Given(f.of(r)) && !Finite(f.of(r).value)) return NotFinite(f.symbol);
  if (!Finite(r.Cpf.value)) return RefusalOf(RefusalKind::kFaceBeyondLoadDistribution, {"face_width"});
  if (!Finite(r.Cma.value)) return NotFinite("Cma");
  if (!Finite(r.Cp.value)) return NotFinite("Cp");
  if (!Finite(r.I.value)) return NotFinite("I");
  for (const bool pinion : {true, false}) {
    const MemberFactors& m = pinion ? r.pinion : r.gear;
    if (Finite(m.KB.value)) continue;
    if (!Finite(m.mB)) return NotFinite(pinion ? "KB_pinion" : "KB_gear");
    return MemberRefusal(pinion, RefusalKind::kPinionRimBelowCurve, RefusalKind::kGearRimBelowCurve,
                         {"pinion_addendum_factor", "pinion_dedendum_factor", "normal_diametral_pitch"},
                         {"gear_addendum_factor", "gear_dedendum_factor", "normal_diametral_pitch"});
  }
  if (!Finite(r.KR.value)) return RefusalOf(RefusalKind::kReliabilityOutsideTable, {});
  if (!Finite(r.KT.value)) return RefusalOf(RefusalKind::kTemperatureFactorNeeded, {});
  if (!Finite(r.gear.CH.value)) {
    if (g.pinion_brinell == 0.0f || g.gear_brinell == 0.0f)
      return BrinellZero(g.pinion_brinell == 0.0f, g.gear_brinell == 0.0f);
    return NotFinite("CH");
  }
  for (const bool pinion : {true, false}) {
    const MemberFactors& m = pinion ? r.pinion : r.gear;
    if (!Finite(m.Sac.value))
      return MemberRefusal(pinion, RefusalKind::kPinionNoContactStressNumber, RefusalKind::kGearNoContactStressNumber,
                           {"pinion_brinell"}, {"gear_brinell"});
    if (!Finite(m.Sat.value))
      return MemberRefusal(pinion, RefusalKind::kPinionNoBendingStressNumber, RefusalKind::kGearNoBendingStressNumber,
                           {"pinion_brinell"}, {"gear_brinell"});
  }
  // Any other factor without a value (a given one whose source the caller named), J but for a
  // member without one.
  for (const NamedFactor& f : NamedFactors()) {
    const Factor& factor = f.of(r);
    if (&factor == &r.pinion.J || &factor == &r.gear.J) continue;
    if (!Finite(factor.value)) return NotFinite(f.symbol);
  }
  const struct {
    const Mode& mode;
    bool has_J;
    const char* symbol;
  } modes[] = {{r.gear_pitting, true, "gear_pitting_hp"},
               {r.pinion_pitting, true, "pinion_pitting_hp"},
               {r.gear_bending, r.HasJ(r.gear), "gear_bending_hp"},
               {r.pinion_bending, r.HasJ(r.pinion), "pinion_bending_hp"}};
  for (const auto& m : modes)
    if (m.has_J && (!Finite(m.mode.allowable_power) || !Finite(m.mode.allowable_stress))) return NotFinite(m.symbol);
  // A J or a power below 0 (a tooth whose critical section the search puts past its centre
  // line, as AGMA 218.01's rating refuses it too).
  const std::pair<float, const char*> signed_values[] = {
      {r.I.value, "I"},
      {r.HasJ(r.gear) ? r.gear.J.value : 0.0f, "J_gear"},
      {r.HasJ(r.pinion) ? r.pinion.J.value : 0.0f, "J_pinion"},
  };
  for (const auto& [value, symbol] : signed_values)
    if (value < 0.0f) return BelowZero(symbol);
  for (const auto& m : modes)
    if (m.has_J && m.mode.allowable_power < 0.0f) return BelowZero(m.symbol);
  return Refusal{};
}

}  // namespace

WantedFactors WantedBy(const Inputs& in) {
  return {!in.I.has_value(), !in.pinion.J.has_value(), !in.gear.J.has_value()};
}

ProfileShifts ShiftsOf(const Inputs& in) { return {in.pinion.profile_shift, in.gear.profile_shift}; }

namespace {

void RateWith(const GearSetDescription& g, const DerivedGeometry& geometry, const Inputs& in,
              const GeometryFactors* known, Result& r) {
  r.units = in.units;
  const Scale s = ScaleOf(in);
  const float curve_kv = LoadAndSpeed(g, geometry, in, s, r);
  // A given Kv stands for the curve's; whether it has a value is checked with the other factors.
  r.refusal = InputFault(g, geometry, in.Kv ? 1.0f : curve_kv);
  if (!r.Rated()) return;
  LoadDistribution(g, in, r);
  SharedFactors(g, in, s, r);

  if (known != nullptr) r.geometry = *known;
  else r.geometry = Agma908GeometryFactors(g, geometry, ShiftsOf(in), WantedBy(in));
  r.geometry_rated = true;
  if (r.geometry.walk_fault.kind != RefusalKind::kNone) {
    r.refusal = r.geometry.walk_fault;
    return;
  }
  r.I = GivenOr(in.I, r.geometry.I, "AGMA 908-B89: pitting resistance geometry factor");
  Member(in.pinion, g.pinion_addendum_factor, g.pinion_dedendum_factor, g.pinion_sac, g.pinion_sat, r.geometry.pinion,
         g, in, s, r.pinion);
  Member(in.gear, g.gear_addendum_factor, g.gear_dedendum_factor, g.gear_sac, g.gear_sat, r.geometry.gear, g, in, s,
         r.gear);
  r.pinion.CH = {1.0f, "1, the pinion's"};
  r.gear.CH = GearHardnessRatio(g, r.mG, r);

  r.pinion_pitting = Pitting(r, r.pinion, in, s);
  r.gear_pitting = Pitting(r, r.gear, in, s);
  r.pinion_bending = Bending(r, r.pinion, in, s);
  r.gear_bending = Bending(r, r.gear, in, s);
  r.refusal = FactorFault(g, r);
}

}  // namespace

void RateInto(const GearSetDescription& g, const DerivedGeometry& geometry, const Inputs& in, Result& r) {
  RateWith(g, geometry, in, nullptr, r);
}

void RateInto(const GearSetDescription& g, const DerivedGeometry& geometry, const Inputs& in,
              const GeometryFactors& known, Result& r) {
  RateWith(g, geometry, in, &known, r);
}

Result Rate(const GearSetDescription& g, const DerivedGeometry& geometry, const Inputs& in) {
  Result r;
  RateInto(g, geometry, in, r);
  return r;
}

namespace {

using R = const Result&;
constexpr NamedFactor kNamedFactors[] = {
    {"Ko", [](R r) -> const Factor& { return r.Ko; }},
    {"Kv", [](R r) -> const Factor& { return r.Kv; }},
    {"Cmc", [](R r) -> const Factor& { return r.Cmc; }},
    {"Cpf", [](R r) -> const Factor& { return r.Cpf; }},
    {"Cpm", [](R r) -> const Factor& { return r.Cpm; }},
    {"Cma", [](R r) -> const Factor& { return r.Cma; }},
    {"Ce", [](R r) -> const Factor& { return r.Ce; }},
    {"Km", [](R r) -> const Factor& { return r.Km; }},
    {"Cp", [](R r) -> const Factor& { return r.Cp; }},
    {"Cf", [](R r) -> const Factor& { return r.Cf; }},
    {"I", [](R r) -> const Factor& { return r.I; }},
    {"KR", [](R r) -> const Factor& { return r.KR; }},
    {"KT", [](R r) -> const Factor& { return r.KT; }},
    {"CH", [](R r) -> const Factor& { return r.gear.CH; }},
    {"Ks_gear", [](R r) -> const Factor& { return r.gear.Ks; }},
    {"Ks_pinion", [](R r) -> const Factor& { return r.pinion.Ks; }},
    {"KB_gear", [](R r) -> const Factor& { return r.gear.KB; }},
    {"KB_pinion", [](R r) -> const Factor& { return r.pinion.KB; }},
    {"ZN_gear", [](R r) -> const Factor& { return r.gear.ZN; }},
    {"ZN_pinion", [](R r) -> const Factor& { return r.pinion.ZN; }},
    {"YN_gear", [](R r) -> const Factor& { return r.gear.YN; }},
    {"YN_pinion", [](R r) -> const Factor& { return r.pinion.YN; }},
    {"J_gear", [](R r) -> const Factor& { return r.gear.J; }},
    {"J_pinion", [](R r) -> const Factor& { return r.pinion.J; }},
    {"Sac_gear", [](R r) -> const Factor& { return r.gear.Sac; }},
    {"Sac_pinion", [](R r) -> const Factor& { return r.pinion.Sac; }},
    {"Sat_gear", [](R r) -> const Factor& { return r.gear.Sat; }},
    {"Sat_pinion", [](R r) -> const Factor& { return r.pinion.Sat; }},
};

}  // namespace

std::span<const NamedFactor> NamedFactors() { return kNamedFactors; }

}  // namespace mesher::agma2001
