#include "study/method_point.h"

#include <cmath>

#include "design/factors.h"
#include "design/units.h"
#include "model/numtext.h"

namespace mesher {

namespace {

std::optional<float> Single(const std::optional<double>& x) {
  if (!x) return std::nullopt;
  return ToSingle(*x);
}

constexpr const char* kLifeCurveSource = "AGMA 2001-D04: stress cycle factor curve at the member's cycles (--life-hours, --cycles)";
constexpr const char* kLifeGivenPitting = "given (--life-factor-pitting)";
constexpr const char* kLifeGivenBending = "given (--life-factor-bending)";

}  // namespace

std::optional<int> MemberGrade(const MethodOptions& o, bool pinion) {
  const std::optional<double>& own = pinion ? o.pinion_grade : o.gear_grade;
  if (own) return static_cast<int>(*own);
  if (o.grade) return static_cast<int>(*o.grade);
  return std::nullopt;
}

std::string GradeFault(const StudyRequest& request, const GearSetDescription& g) {
  for (const bool pinion : {true, false}) {
    const std::optional<int> grade = MemberGrade(request.method_options, pinion);
    if (!grade || agma2001::GradedMaterialOfRecord(g, pinion, *grade)) continue;
    const MethodOptions& o = request.method_options;
    const char* option = (pinion ? o.pinion_grade : o.gear_grade) ? (pinion ? "--pinion-grade" : "--gear-grade") : "--grade";
    return std::string(option) + " " + std::to_string(*grade) + ": AGMA 2001-D04's tables give no stress numbers by grade for the " +
           (pinion ? "pinion" : "gear") + "'s material and hardness as the record holds them; give its " +
           (pinion ? "pinion_sac and pinion_sat" : "gear_sac and gear_sat") + " without a grade";
  }
  return std::string();
}

agma2001::Inputs Agma2001InputsOf(const StudyRequest& request, const GearSetDescription& g, const PairGeometry& pair) {
  const FactorOptions& o = request.factors;
  agma2001::Inputs in;
  in.units = request.si ? agma2001::Units::kMetric : agma2001::Units::kUS;
  // The request keeps the power in hp and the temperature in deg F whatever the units given.
  if (request.power_given)
    in.power = ToSingle(request.si ? SiFromUs(Unit::kHorsepower, request.power) : request.power);
  in.Ko = Single(o.application_factor);
  in.Cf = Single(o.surface_condition_factor);
  in.reliability = o.reliability;
  if (o.temperature)
    in.temperature = ToSingle(request.si ? SiFromUs(Unit::kFahrenheit, *o.temperature) : *o.temperature);
  in.KT = Single(o.temperature_factor);
  in.pinion.Ks = in.gear.Ks = Single(o.size_factor);

  // The method's own options, as given: lengths in the units of the request, which are the
  // method's (in, or mm under 2101-D04).
  const MethodOptions& mo = request.method_options;
  if (mo.pinion_size_factor) in.pinion.Ks = ToSingle(*mo.pinion_size_factor);
  if (mo.gear_size_factor) in.gear.Ks = ToSingle(*mo.gear_size_factor);
  in.pinion.rim_thickness = Single(mo.pinion_rim_thickness);
  in.gear.rim_thickness = Single(mo.gear_rim_thickness);
  if (mo.reliability_factor) in.KR = ToSingle(*mo.reliability_factor);
  in.pinion.J = Single(mo.pinion_j);
  in.gear.J = Single(mo.gear_j);
  in.I = Single(mo.geometry_i);
  if (mo.min_pitting_sf) in.SH_min = ToSingle(*mo.min_pitting_sf);
  if (mo.min_bending_sf) in.SF_min = ToSingle(*mo.min_bending_sf);
  // Stress numbers by grade; one named by --set wins over the grade's (in the method's units).
  const PointInputs& named = request.point_inputs;
  auto stress = [&](float psi) {
    const double us = static_cast<double>(psi);
    return ToSingle(request.si ? SiFromUs(Unit::kPsi, us) : us);
  };
  if (const std::optional<int> grade = MemberGrade(mo, true)) {
    in.pinion.material = agma2001::GradedMaterialOfRecord(g, true, *grade);
    if (named.pinion_sac_given) in.pinion.Sac = stress(g.pinion_sac);
    if (named.pinion_sat_given) in.pinion.Sat = stress(g.pinion_sat);
  }
  if (const std::optional<int> grade = MemberGrade(mo, false)) {
    in.gear.material = agma2001::GradedMaterialOfRecord(g, false, *grade);
    if (named.gear_sac_given) in.gear.Sac = stress(g.gear_sac);
    if (named.gear_sat_given) in.gear.Sat = stress(g.gear_sat);
  }

  // The stress cycle factors by the curves 218's life options use, at each member's cycles.
  if (o.LifeGiven() || o.life_factor_pitting || o.life_factor_bending) {
    const AppliedFactors f = FactorsFor(o, g, pair.pinion_teeth, pair.gear_teeth);
    if (o.life_factor_pitting || o.LifeGiven()) {
      const char* source = o.life_factor_pitting ? kLifeGivenPitting : kLifeCurveSource;
      in.pinion.ZN = f.pinion_CL;
      in.gear.ZN = f.gear_CL;
      in.pinion.ZN_source = in.gear.ZN_source = source;
    }
    if (o.life_factor_bending || o.LifeGiven()) {
      const char* source = o.life_factor_bending ? kLifeGivenBending : kLifeCurveSource;
      in.pinion.YN = f.pinion_KL;
      in.gear.YN = f.gear_KL;
      in.pinion.YN_source = in.gear.YN_source = source;
    }
  }
  return in;
}

Agma2001Method& CallersAgma2001Method() {
  thread_local Agma2001Method method;
  return method;
}

RatingResult ModeSummaryOf(const MethodResult& m, const PairGeometry& pair, float quality_number, bool metric) {
  RatingResult r;
  r.status = m.status;
  r.refusal = m.refusal;
  auto hp = [&](RatingMode mode) {
    const float p = m.mode(mode).allowable_power;
    return metric ? ToSingle(UsFromSi(Unit::kHorsepower, static_cast<double>(p))) : p;
  };
  r.gear_pitting_hp = hp(RatingMode::kGearPitting);
  r.pinion_pitting_hp = hp(RatingMode::kPinionPitting);
  r.gear_bending_hp = hp(RatingMode::kGearBending);
  r.pinion_bending_hp = hp(RatingMode::kPinionBending);
  r.gear_j_found = m.mode(RatingMode::kGearBending).has_value || m.status != RatingStatus::kRated;
  r.pinion_j_found = m.mode(RatingMode::kPinionBending).has_value || m.status != RatingStatus::kRated;
  r.over_velocity_limit = m.over_velocity_limit;
  r.geometry = DerivedGeometryOf(pair, quality_number);
  r.pinion_diameter = pair.pinion_diameter;
  r.gear_diameter = pair.gear_diameter;
  r.center_distance = pair.center_distance;
  r.gear_ratio = pair.gear_ratio;
  r.quality_number = quality_number;
  return r;
}

}  // namespace mesher
