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

agma2001::Inputs Agma2001InputsIn(agma2001::Inputs in, agma2001::Units units) {
  if (in.units == units) return in;
  const bool to_si = units == agma2001::Units::kMetric;
  in.units = units;
  auto convert = [to_si](std::optional<float>& x, Unit unit) {
    if (x) x = ToSingle(to_si ? SiFromUs(unit, static_cast<double>(*x)) : UsFromSi(unit, static_cast<double>(*x)));
  };
  convert(in.power, Unit::kHorsepower);
  convert(in.Wt, Unit::kPound);
  convert(in.temperature, Unit::kFahrenheit);
  convert(in.Cp, Unit::kRootPsi);
  for (agma2001::MemberInputs* m : {&in.pinion, &in.gear}) {
    convert(m->rim_thickness, Unit::kInch);
    convert(m->Sac, Unit::kPsi);
    convert(m->Sat, Unit::kPsi);
    convert(m->modulus, Unit::kPsi);
  }
  return in;
}

agma2001::Inputs Agma2001InputsOf(const StudyRequest& request, const GearSetDescription& g, const PairGeometry& pair) {
  const FactorOptions& o = request.factors;
  const agma2001::Units units = request.si ? agma2001::Units::kMetric : agma2001::Units::kUS;
  agma2001::Inputs in;
  in.units = units;
  if (request.agma2001_base) in = Agma2001InputsIn(*request.agma2001_base, units);
  // The request keeps the power in hp and the temperature in deg F whatever the units given. Its
  // power is the load, for a file's torque as well (the file's power from it).
  if (request.power_given) {
    in.power = ToSingle(request.si ? SiFromUs(Unit::kHorsepower, request.power) : request.power);
    in.Wt.reset();
  }
  if (o.application_factor) in.Ko = Single(o.application_factor);
  if (o.surface_condition_factor) in.Cf = Single(o.surface_condition_factor);
  if (o.reliability) in.reliability = o.reliability;
  if (o.temperature)
    in.temperature = ToSingle(request.si ? SiFromUs(Unit::kFahrenheit, *o.temperature) : *o.temperature);
  if (o.temperature_factor) in.KT = Single(o.temperature_factor);
  if (o.size_factor) in.pinion.Ks = in.gear.Ks = Single(o.size_factor);

  // The method's own options, as given: lengths in the units of the request, which are the
  // method's (in, or mm under 2101-D04).
  const MethodOptions& mo = request.method_options;
  if (mo.pinion_size_factor) in.pinion.Ks = ToSingle(*mo.pinion_size_factor);
  if (mo.gear_size_factor) in.gear.Ks = ToSingle(*mo.gear_size_factor);
  if (mo.pinion_rim_thickness) in.pinion.rim_thickness = Single(mo.pinion_rim_thickness);
  if (mo.gear_rim_thickness) in.gear.rim_thickness = Single(mo.gear_rim_thickness);
  if (mo.reliability_factor) in.KR = ToSingle(*mo.reliability_factor);
  if (mo.pinion_j) in.pinion.J = Single(mo.pinion_j);
  if (mo.gear_j) in.gear.J = Single(mo.gear_j);
  if (mo.geometry_i) in.I = Single(mo.geometry_i);
  if (mo.min_pitting_sf) in.SH_min = ToSingle(*mo.min_pitting_sf);
  if (mo.min_bending_sf) in.SF_min = ToSingle(*mo.min_bending_sf);
  // Stress numbers by grade: the option's grade on the record's material, else the file's grade
  // and treatment (a through-hardened member at the point's Brinell hardness, so that a sweep of
  // it moves them). One named by --set wins over the grade's, and over the file's own (in the
  // method's units).
  const PointInputs& named = request.point_inputs;
  auto stress = [&](float psi) {
    const double us = static_cast<double>(psi);
    return ToSingle(request.si ? SiFromUs(Unit::kPsi, us) : us);
  };
  for (const bool pinion : {true, false}) {
    agma2001::MemberInputs& m = pinion ? in.pinion : in.gear;
    const std::optional<int> grade = MemberGrade(mo, pinion);
    if (grade) {
      m.material = agma2001::GradedMaterialOfRecord(g, pinion, *grade);
    } else if (m.material && m.material->treatment == agma2001::SteelTreatment::kThroughHardened) {
      m.material->brinell = pinion ? g.pinion_brinell : g.gear_brinell;
    }
    if (!grade && !m.material && !m.Sac && !m.Sat) continue;
    if (pinion ? named.pinion_sac_given : named.gear_sac_given) m.Sac = stress(pinion ? g.pinion_sac : g.gear_sac);
    if (pinion ? named.pinion_sat_given : named.gear_sat_given) m.Sat = stress(pinion ? g.pinion_sat : g.gear_sat);
  }

  // The stress cycle factors by the curves 218's life options use, at each member's cycles.
  if (o.LifeGiven() || o.life_factor_pitting || o.life_factor_bending) {
    const AppliedFactors f = FactorsFor(o, g, pair.pinion_teeth, pair.gear_teeth);
    // A factor given wins; a curve's only where the file gives the member none.
    auto take = [](agma2001::MemberInputs& m, std::optional<float> agma2001::MemberInputs::*factor,
                   const char* agma2001::MemberInputs::*source, float value, bool given, const char* words) {
      if (!given && m.*factor) return;
      m.*factor = value;
      m.*source = words;
    };
    using M = agma2001::MemberInputs;
    if (o.life_factor_pitting || o.LifeGiven()) {
      const bool given = o.life_factor_pitting.has_value();
      const char* source = given ? kLifeGivenPitting : kLifeCurveSource;
      take(in.pinion, &M::ZN, &M::ZN_source, f.pinion_CL, given, source);
      take(in.gear, &M::ZN, &M::ZN_source, f.gear_CL, given, source);
    }
    if (o.life_factor_bending || o.LifeGiven()) {
      const bool given = o.life_factor_bending.has_value();
      const char* source = given ? kLifeGivenBending : kLifeCurveSource;
      take(in.pinion, &M::YN, &M::YN_source, f.pinion_KL, given, source);
      take(in.gear, &M::YN, &M::YN_source, f.gear_KL, given, source);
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
