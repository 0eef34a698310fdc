#include "design/duty_cycle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/numtext.h"

namespace mesher {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr float kNoSingle = std::numeric_limits<float>::quiet_NaN();

bool IsBending(int m) {
  return m == static_cast<int>(RatingMode::kGearBending) || m == static_cast<int>(RatingMode::kPinionBending);
}
bool IsGear(int m) {
  return m == static_cast<int>(RatingMode::kGearPitting) || m == static_cast<int>(RatingMode::kGearBending);
}

// The life factor a load needs in a mode: the ratio of its stress to the allowable stress with a
// life factor of 1, the square root of the ratio of powers in pitting (the contact stress grows
// with the square root of the load), the ratio itself in bending.
double NeededFactor(bool bending, double power, double allowable) {
  const double ratio = power / allowable;
  return bending ? ratio : std::sqrt(ratio);
}

// The spectrum SF of a mode in load terms: S^2 in pitting, S in bending.
double OnLoad(bool bending, double stress_factor) { return bending ? stress_factor : stress_factor * stress_factor; }

// One bin's damage on a curve at a needed factor: n / N, 0 past the curve's end, infinite above
// its flat top (kind kNoCurve for a factor that is not a number).
struct BinOnCurve {
  CyclesToFactor::Kind kind = CyclesToFactor::Kind::kNoCurve;
  double cycles_to_failure = kNoValue;
  double damage = kNoValue;
};
BinOnCurve OnCurve(const DutyCurve& curve, double cycles, double needed) {
  const CyclesToFactor c = curve.cycles_to(needed);
  BinOnCurve b;
  b.kind = c.kind;
  switch (c.kind) {
    case CyclesToFactor::Kind::kCycles:
      b.cycles_to_failure = c.cycles;
      b.damage = cycles / c.cycles;
      break;
    case CyclesToFactor::Kind::kPastCurveEnd:
      b.cycles_to_failure = kInfinity;
      b.damage = 0.0;
      break;
    case CyclesToFactor::Kind::kBelowFlatTop:
      b.cycles_to_failure = 0.0;
      b.damage = kInfinity;
      break;
    case CyclesToFactor::Kind::kNoCurve:
      break;
  }
  // A bin without cycles does no damage, whatever its stress.
  if (!(cycles > 0.0) && c.kind != CyclesToFactor::Kind::kNoCurve) b.damage = 0.0;
  return b;
}

// The largest single S at which `damage(S)` (non-decreasing in S, 0 at S = 0) is at most 1:
// outward from S = 1 until the two sides are found, then regula falsi on log D over log S with
// the Illinois rule (one power line of a curve gives D proportional to S^(1/b), a straight line
// there), until the two sides are adjacent singles. Infinity when no S reaches D > 1.
template <typename Damage>
float LargestCarriedFactor(const Damage& damage) {
  float lo = 0.0f;  // carried (D <= 1): S = 0 always is
  float hi = std::numeric_limits<float>::infinity();
  double d_lo = 0.0;
  double d_hi = kInfinity;
  auto take = [&](float s, double d) {
    if (d <= 1.0) {
      lo = s;
      d_lo = d;
    } else {
      hi = s;
      d_hi = d;
    }
  };
  take(1.0f, damage(1.0f));
  // Outward: by the power law through the last damage where it is finite and above 0, by factors
  // of 2, 4, 16, ... where it is not; each pass at least squares the step.
  double step = std::log(2.0);
  for (int pass = 0; pass < 64 && (lo == 0.0f || std::isinf(hi)); ++pass) {
    const bool up = std::isinf(hi);
    const float from = up ? lo : hi;
    const double d = up ? d_lo : d_hi;
    // D ~ S^(1/b) with b about 0.1 or less on every curve: ln S moves by -b ln D to D = 1.
    const double estimate = d > 0.0 && std::isfinite(d) ? std::fabs(0.1 * std::log(d)) : 0.0;
    step = std::max(step, estimate);
    const float s = ToSingle(std::exp(std::log(static_cast<double>(from)) + (up ? step : -step)));
    if (s == from || s == 0.0f || std::isinf(s)) break;
    take(s, damage(s));
    step *= 2.0;
  }
  if (std::isinf(hi) || lo == 0.0f) return lo == 0.0f ? 0.0f : hi;
  // Regula falsi with the Illinois rule: a side kept twice running has its value halved.
  double y_lo = std::log(d_lo);
  double y_hi = std::log(d_hi);
  int kept_side = 0;  // -1: lo kept last time, +1: hi kept
  for (int pass = 0; pass < 400; ++pass) {
    const float next = std::nextafter(lo, hi);
    if (next == hi) break;
    const double x_lo = std::log(static_cast<double>(lo));
    const double x_hi = std::log(static_cast<double>(hi));
    double x = 0.5 * (x_lo + x_hi);
    if (std::isfinite(y_lo) && std::isfinite(y_hi) && pass % 8 != 7) x = x_lo - y_lo * (x_hi - x_lo) / (y_hi - y_lo);
    float s = ToSingle(std::exp(x));
    if (!(s > lo && s < hi)) s = s <= lo ? next : std::nextafter(hi, lo);
    const double d = damage(s);
    if (d <= 1.0) {
      lo = s;
      d_lo = d;
      y_lo = std::log(d);
      if (kept_side == 1) y_hi *= 0.5;
      kept_side = 1;
    } else {
      hi = s;
      d_hi = d;
      y_hi = std::log(d);
      if (kept_side == -1) y_lo *= 0.5;
      kept_side = -1;
    }
  }
  return lo;
}

// The bins' member cycles, the factors their loads need at the service factor and without it.
struct ModeBins {
  std::vector<double> cycles;
  std::vector<double> needed;  // at load x service factor
  std::vector<double> ratio;   // at load: the stress over the allowable stress with a life factor of 1
  bool rated = true;           // every bin has an allowable power
};

ModeBins BinsOf(const DutyInputs& in, int m) {
  ModeBins b;
  const bool bending = IsBending(m);
  for (std::size_t i = 0; i < in.bins.size(); ++i) {
    const DutyBinAtSpeed& bin = in.bins[i];
    // Load cycles: one per revolution of each member, the gear's as the life factors count them.
    b.cycles.push_back(IsGear(m) ? bin.pinion_cycles * in.pinion_teeth / in.gear_teeth : bin.pinion_cycles);
    const double allowable = i < in.allowable.size() ? in.allowable[i][static_cast<std::size_t>(m)] : kNoValue;
    if (!(allowable > 0.0 && std::isfinite(allowable))) b.rated = false;
    b.needed.push_back(NeededFactor(bending, bin.power * in.service_factor, allowable));
    b.ratio.push_back(NeededFactor(bending, bin.power, allowable));
  }
  return b;
}

double Sum(const std::vector<double>& v) {
  double total = 0.0;
  for (double x : v) total += x;
  return total;
}

void WithoutDuty(DutyModeResult& r, DutyNote note) {
  r.note = note;
  r.damage = r.life_hours = r.life_cycles = r.stress_sf = r.load_sf = r.equivalent_power = kNoSingle;
  r.carried = false;
}

// A mode at a life factor given directly: no curve, so no damage to sum; each bin is rated at
// that factor, and the worst bin decides.
void AtGivenFactor(const DutyModeSetup& setup, const ModeBins& b, bool bending, DutyModeResult& r) {
  WithoutDuty(r, DutyNote::kFactorGiven);
  double worst_ratio = 0.0;
  double worst_needed = 0.0;
  for (std::size_t i = 0; i < b.cycles.size(); ++i) {
    r.bins.push_back({ToSingle(b.cycles[i]), ToSingle(b.needed[i]), kNoSingle, kNoSingle});
    if (!(b.cycles[i] > 0.0)) continue;
    worst_ratio = std::max(worst_ratio, b.ratio[i]);
    worst_needed = std::max(worst_needed, b.needed[i]);
  }
  const double S = worst_ratio > 0.0 ? setup.given_factor / worst_ratio : kInfinity;
  r.stress_sf = ToSingle(S);
  r.load_sf = ToSingle(OnLoad(bending, S));
  r.carried = worst_needed <= setup.given_factor;
}

void OnItsCurve(const DutyInputs& in, const DutyModeSetup& setup, const ModeBins& b, int m, DutyModeResult& r) {
  const bool bending = IsBending(m);
  const DutyCurve& curve = setup.curve;
  double D = 0.0;
  for (std::size_t i = 0; i < b.cycles.size(); ++i) {
    const BinOnCurve on = OnCurve(curve, b.cycles[i], b.needed[i]);
    if (on.kind == CyclesToFactor::Kind::kNoCurve) {
      WithoutDuty(r, DutyNote::kNoRating);
      r.bins.clear();
      return;
    }
    if (b.cycles[i] > 0.0) {
      if (on.kind == CyclesToFactor::Kind::kPastCurveEnd) ++r.bins_past_curve_end;
      if (on.kind == CyclesToFactor::Kind::kBelowFlatTop) ++r.bins_above_flat_top;
    }
    r.bins.push_back({ToSingle(b.cycles[i]), ToSingle(b.needed[i]), ToSingle(on.cycles_to_failure), ToSingle(on.damage)});
    D += on.damage;
  }
  double hours = 0.0;
  for (const DutyBinAtSpeed& bin : in.bins) hours += bin.hours;
  const double cycles = Sum(b.cycles);
  r.note = r.bins_above_flat_top > 0 ? DutyNote::kStatic : D == 0.0 ? DutyNote::kNoDamage : DutyNote::kDamage;
  r.damage = ToSingle(D);
  // The spectrum repeated k times does k D: D = 1 after 1 / D spectra.
  r.life_hours = ToSingle(D == 0.0 ? kInfinity : hours / D);
  r.life_cycles = ToSingle(D == 0.0 ? kInfinity : cycles / D);
  r.carried = D <= 1.0;

  // The factor on every bin's stress at which D = 1.
  const float S = LargestCarriedFactor([&](float s) {
    double d = 0.0;
    for (std::size_t i = 0; i < b.cycles.size() && !std::isinf(d); ++i)
      if (b.cycles[i] > 0.0) d += OnCurve(curve, b.cycles[i], static_cast<double>(s) * b.ratio[i]).damage;
    return d;
  });
  r.stress_sf = S;
  r.load_sf = ToSingle(OnLoad(bending, static_cast<double>(S)));

  // The one load over the same cycles with the same damage: on the curve at N = cycles / D.
  r.equivalent_power = kNoSingle;
  if (r.note == DutyNote::kDamage) {
    const double N = cycles / D;
    if (N >= curve.flat_top_cycles && N <= curve.end_cycles) {
      const double factor = curve.factor_at(N);
      const double ratio = bending ? factor : factor * factor;
      r.equivalent_power = ToSingle(ratio * in.set_allowable[static_cast<std::size_t>(m)] / in.service_factor);
    }
  }
}

DutyModeResult RateMode(const DutyInputs& in, int m) {
  DutyModeResult r;
  const DutyModeSetup& setup = in.modes[static_cast<std::size_t>(m)];
  if (setup.note != DutyNote::kDamage && setup.note != DutyNote::kFactorGiven) {
    WithoutDuty(r, setup.note);
    return r;
  }
  const ModeBins b = BinsOf(in, m);
  if (!b.rated) {
    WithoutDuty(r, DutyNote::kNoRating);
    return r;
  }
  if (setup.note == DutyNote::kFactorGiven) AtGivenFactor(setup, b, IsBending(m), r);
  else OnItsCurve(in, setup, b, m, r);
  return r;
}

}  // namespace

DutyCurve PittingDutyCurve(LifeLines lines, LifeCurve curve) {
  return {[=](double n) { return PittingCycleFactor(lines, curve, n); },
          [=](double needed) { return PittingCyclesTo(lines, curve, needed); }, kPittingFlatTopCycles,
          kLifeCurveEndCycles};
}

DutyCurve BendingDutyCurve(LifeLines lines, LifeCurve curve, double brinell) {
  return {[=](double n) { return BendingCycleFactor(lines, curve, brinell, n); },
          [=](double needed) { return BendingCyclesTo(lines, curve, brinell, needed); }, kBendingFlatTopCycles,
          kLifeCurveEndCycles};
}

std::array<DutyModeSetup, kModeCount> DutyModeSetups(const FactorOptions& o, const AppliedFactors& f,
                                                         const GearSetDescription& g, const RatingResult& r) {
  auto pitting = [&](LifeLines lines, float CL) {
    if (o.life_factor_pitting) return DutyModeSetup{DutyNote::kFactorGiven, {}, static_cast<double>(CL)};
    if (lines == LifeLines::kNone) return DutyModeSetup{DutyNote::kNoCurve, {}, 0.0};
    return DutyModeSetup{DutyNote::kDamage, PittingDutyCurve(lines, o.life_curve), 0.0};
  };
  auto bending = [&](LifeLines lines, float brinell, bool j_found, float KL) {
    if (!j_found) return DutyModeSetup{DutyNote::kNoJ, {}, 0.0};
    if (o.life_factor_bending) return DutyModeSetup{DutyNote::kFactorGiven, {}, static_cast<double>(KL)};
    if (lines == LifeLines::kNone) return DutyModeSetup{DutyNote::kNoCurve, {}, 0.0};
    return DutyModeSetup{DutyNote::kDamage, BendingDutyCurve(lines, o.life_curve, static_cast<double>(brinell)), 0.0};
  };
  const LifeLines gear = GearLifeLines(o, g);
  const LifeLines pinion = PinionLifeLines(o, g);
  return {pitting(gear, f.gear_CL), pitting(pinion, f.pinion_CL),
          bending(gear, g.gear_brinell, r.gear_j_found, f.gear_KL),
          bending(pinion, g.pinion_brinell, r.pinion_j_found, f.pinion_KL)};
}

std::array<double, kModeCount> AllowablesAtUnitLifeFactor(const RatingResult& r, const AppliedFactors& f) {
  if (r.status != RatingStatus::kRated) return {kNoValue, kNoValue, kNoValue, kNoValue};
  auto wide = [](float v) { return static_cast<double>(v); };
  // As the factors are applied to the engine's powers, with CL = KL = 1: the pitting power by
  // (CL / (CT CR))^2 / (Cs Cf Ca), the bending power by KL / (KT KR Ks Ka), Ca = Ka, Ks = Cs, CT = KT.
  const double life = 1.0 / (wide(f.KT) * wide(f.CR));
  const double pitting_divisor = wide(f.Cs) * wide(f.Cf) * wide(f.Ka);
  const double bending_divisor = wide(f.KT) * wide(f.KR) * wide(f.Cs) * wide(f.Ka);
  auto pitting = [&](float P) { return wide(P) * (life * life) / pitting_divisor; };
  auto bending = [&](float P, bool j_found) { return j_found ? wide(P) / bending_divisor : kNoValue; };
  return {pitting(r.gear_pitting_hp), pitting(r.pinion_pitting_hp), bending(r.gear_bending_hp, r.gear_j_found),
          bending(r.pinion_bending_hp, r.pinion_j_found)};
}

DutyInputs DutyInputsFor(const std::vector<DutyBinAtSpeed>& bins, const std::vector<RatingResult>& at_bin_speed,
                         const RatingResult& at_set_speed, const GearSetDescription& g, const FactorOptions& o,
                         const AppliedFactors& f, double service_factor) {
  DutyInputs in;
  in.bins = bins;
  for (const RatingResult& r : at_bin_speed) in.allowable.push_back(AllowablesAtUnitLifeFactor(r, f));
  in.set_allowable = AllowablesAtUnitLifeFactor(at_set_speed, f);
  in.modes = DutyModeSetups(o, f, g, at_set_speed);
  in.pinion_teeth = static_cast<double>(at_set_speed.geometry.pinion_teeth);
  in.gear_teeth = static_cast<double>(at_set_speed.geometry.gear_teeth);
  in.service_factor = service_factor;
  return in;
}

DutyResult RateDuty(const DutyInputs& in) {
  DutyResult result;
  double hours = 0.0;
  double pinion_cycles = 0.0;
  for (const DutyBinAtSpeed& bin : in.bins) {
    hours += bin.hours;
    pinion_cycles += bin.pinion_cycles;
  }
  result.hours = ToSingle(hours);
  result.pinion_cycles = ToSingle(pinion_cycles);
  result.governing_known = true;
  result.carried = true;
  for (int m = 0; m < kModeCount; ++m) {
    DutyModeResult& r = result.modes[static_cast<std::size_t>(m)] = RateMode(in, m);
    if (std::isnan(r.load_sf)) result.governing_known = false;
    if (!r.carried) result.carried = false;
  }
  if (result.governing_known) {
    int least = 0;
    for (int m = 1; m < kModeCount; ++m)
      if (result.modes[static_cast<std::size_t>(m)].load_sf < result.modes[static_cast<std::size_t>(least)].load_sf)
        least = m;
    result.governing = static_cast<RatingMode>(least);
  }
  return result;
}

}  // namespace mesher
