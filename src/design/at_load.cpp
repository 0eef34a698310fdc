#include "design/at_load.h"

#include <cmath>
#include <limits>

#include "model/numtext.h"
#include "rating/constants.h"

namespace mesher {

namespace {

constexpr float kNoValue = std::numeric_limits<float>::quiet_NaN();
constexpr double kMinutesPerHour = 60.0;

ModeLife LifeOf(const CyclesToFactor& c, double pinion_rpm, double own_teeth, double pinion_teeth) {
  switch (c.kind) {
    case CyclesToFactor::Kind::kCycles:
      return {ToSingle(HoursOfCycles(c.cycles, pinion_rpm, own_teeth, pinion_teeth)), LifeNote::kHours};
    case CyclesToFactor::Kind::kPastCurveEnd:
      return {kNoValue, LifeNote::kPastCurveEnd};
    case CyclesToFactor::Kind::kBelowFlatTop:
      return {0.0f, LifeNote::kBelowFlatTop};
    case CyclesToFactor::Kind::kNoCurve:
      break;
  }
  return {kNoValue, LifeNote::kNoCurve};
}

// One member's pitting and bending lives: the life factors its modes need to carry the load,
// found on its curves.
struct MemberLives {
  ModeLife pitting;
  ModeLife bending;
};

MemberLives LivesOf(const FactorOptions& o, const AppliedFactors& f, LifeLines lines, double brinell,
                    double pitting_hp, double bending_hp, bool j_found, double required_hp, double pinion_rpm,
                    double own_teeth, double pinion_teeth) {
  MemberLives lives;
  // Carrying: P (CL / (CT CR))^2 / (Cs Cf Ca) >= HP SF, and P KL / (KT KR Ks Ka) >= HP SF.
  const double CL_needed = static_cast<double>(f.KT) * static_cast<double>(f.CR) *
                           std::sqrt(required_hp * static_cast<double>(f.Cs) * static_cast<double>(f.Cf) * static_cast<double>(f.Ka) / pitting_hp);
  const double KL_needed =
      static_cast<double>(f.KT) * static_cast<double>(f.KR) * static_cast<double>(f.Cs) * static_cast<double>(f.Ka) * required_hp / bending_hp;
  if (o.life_factor_pitting) lives.pitting = {kNoValue, LifeNote::kFactorGiven};
  else lives.pitting = LifeOf(PittingCyclesTo(lines, o.life_curve, CL_needed), pinion_rpm, own_teeth, pinion_teeth);
  if (!j_found) lives.bending = {kNoValue, LifeNote::kNoJ};
  else if (o.life_factor_bending) lives.bending = {kNoValue, LifeNote::kFactorGiven};
  else
    lives.bending = LifeOf(BendingCyclesTo(lines, o.life_curve, brinell, KL_needed), pinion_rpm, own_teeth,
                           pinion_teeth);
  return lives;
}

// The stresses of a set that has no rating: no value anywhere.
LoadStresses WithoutRating() {
  LoadStresses s;
  for (float* v : {&s.tangential_load, &s.pinion_torque, &s.contact_stress, &s.gear_bending_stress,
                   &s.pinion_bending_stress, &s.gear_contact_allowable, &s.pinion_contact_allowable,
                   &s.gear_bending_allowable, &s.pinion_bending_allowable, &s.gear_pitting_stress_sf,
                   &s.pinion_pitting_stress_sf, &s.gear_bending_stress_sf, &s.pinion_bending_stress_sf})
    *v = kNoValue;
  for (ModeLife& life : s.life) life = {kNoValue, LifeNote::kNoCurve};
  return s;
}

// Each mode's life: the hours at which it stops carrying power x service factor.
void LivesAtLoad(const GearSetDescription& g, const RatingResult& r, const FactorOptions& o, const AppliedFactors& f,
                 double required, LoadStresses& s) {
  const double np = static_cast<double>(g.pinion_rpm);
  const double Np = static_cast<double>(r.geometry.pinion_teeth);
  const double Ng = static_cast<double>(r.geometry.gear_teeth);
  const MemberLives gear = LivesOf(o, f, GearLifeLines(o, g), static_cast<double>(g.gear_brinell),
                                   static_cast<double>(r.gear_pitting_hp), static_cast<double>(r.gear_bending_hp),
                                   r.gear_j_found, required, np, Ng, Np);
  const MemberLives pinion = LivesOf(o, f, PinionLifeLines(o, g), static_cast<double>(g.pinion_brinell),
                                     static_cast<double>(r.pinion_pitting_hp),
                                     static_cast<double>(r.pinion_bending_hp), r.pinion_j_found, required, np, Np, Np);
  s.life[static_cast<int>(RatingMode::kGearPitting)] = gear.pitting;
  s.life[static_cast<int>(RatingMode::kPinionPitting)] = pinion.pitting;
  s.life[static_cast<int>(RatingMode::kGearBending)] = gear.bending;
  s.life[static_cast<int>(RatingMode::kPinionBending)] = pinion.bending;
}

}  // namespace

double HoursOfCycles(double cycles, double pinion_rpm, double own_teeth, double pinion_teeth) {
  return cycles * own_teeth / pinion_teeth / (kMinutesPerHour * pinion_rpm);
}

LoadStresses StressesAtLoad(const GearSetDescription& g, const RatingResult& r, const FactorOptions& o,
                            const AppliedFactors& f, double power, double service_factor) {
  if (r.status != RatingStatus::kRated) return WithoutRating();
  LoadStresses s;
  const double HP = power;
  const double np = static_cast<double>(g.pinion_rpm);
  const double d = static_cast<double>(r.pinion_diameter);
  const double F = static_cast<double>(g.face_width);
  const double I = static_cast<double>(r.pitting.pitting_geometry_factor);
  const double Cp = static_cast<double>(r.elastic_coefficient);
  const double Cm = static_cast<double>(r.load_distribution_factor);
  const double Km = static_cast<double>(r.load_distribution_factor);
  const double Kv = static_cast<double>(r.dynamic_factor);
  const double Cv = static_cast<double>(r.dynamic_factor);
  const double CH = static_cast<double>(r.hardness_ratio_factor);
  const double Pt = static_cast<double>(r.geometry.transverse_diametral_pitch);
  const double Ka = static_cast<double>(f.Ka);
  const double Ca = static_cast<double>(f.Ka);
  const double Ks = static_cast<double>(f.Cs);
  const double Cs = static_cast<double>(f.Cs);
  const double Cf = static_cast<double>(f.Cf);
  const double KT = static_cast<double>(f.KT);
  const double CT = static_cast<double>(f.KT);
  const double KR = static_cast<double>(f.KR);
  const double CR = static_cast<double>(f.CR);

  const double Wt = kHorsepowerConstant * HP / (np * d);
  const double sc = Cp * std::sqrt(Wt * Ca * Cs * Cm * Cf / (Cv * d * F * I));
  auto bending_stress = [&](float J, bool found) {
    return found ? Wt * Ka * Pt * Ks * Km / (Kv * F * static_cast<double>(J)) : static_cast<double>(kNoValue);
  };
  const double st_gear = bending_stress(r.gear_j_factor, r.gear_j_found);
  const double st_pinion = bending_stress(r.pinion_j_factor, r.pinion_j_found);
  const double sac_gear = static_cast<double>(g.gear_sac) * static_cast<double>(f.gear_CL) * CH / (CT * CR);
  const double sac_pinion = static_cast<double>(g.pinion_sac) * static_cast<double>(f.pinion_CL) / (CT * CR);
  const double sat_gear = static_cast<double>(g.gear_sat) * static_cast<double>(f.gear_KL) / (KT * KR);
  const double sat_pinion = static_cast<double>(g.pinion_sat) * static_cast<double>(f.pinion_KL) / (KT * KR);

  s.tangential_load = ToSingle(Wt);
  s.pinion_torque = ToSingle(Wt * d / 2.0);
  s.contact_stress = ToSingle(sc);
  s.gear_bending_stress = ToSingle(st_gear);
  s.pinion_bending_stress = ToSingle(st_pinion);
  s.gear_contact_allowable = ToSingle(sac_gear);
  s.pinion_contact_allowable = ToSingle(sac_pinion);
  s.gear_bending_allowable = ToSingle(sat_gear);
  s.pinion_bending_allowable = ToSingle(sat_pinion);
  s.gear_pitting_stress_sf = ToSingle(sac_gear / sc);
  s.pinion_pitting_stress_sf = ToSingle(sac_pinion / sc);
  s.gear_bending_stress_sf = ToSingle(sat_gear / st_gear);
  s.pinion_bending_stress_sf = ToSingle(sat_pinion / st_pinion);

  LivesAtLoad(g, r, o, f, HP * service_factor, s);
  return s;
}

ContactRatios ContactRatiosOf(const RatingResult& r) {
  if (r.status != RatingStatus::kRated) return {kNoValue, kNoValue};
  return {r.pitting.length_of_action / r.pitting.transverse_base_pitch, r.pitting.face_contact_ratio};
}

}  // namespace mesher
