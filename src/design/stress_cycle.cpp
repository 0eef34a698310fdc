#include "design/stress_cycle.h"

#include <cmath>
#include <limits>

namespace mesher {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// One line of a curve: a N^-b.
struct PowerLine {
  double a;
  double b;
  double At(double cycles) const { return a * std::pow(cycles, -b); }
};

// Pitting (AGMA 2001, stress cycle factor ZN).
constexpr double kPittingKnee = 1e7;
constexpr PowerLine kPittingSteel{2.466, 0.056};
constexpr PowerLine kPittingNitrided{1.249, 0.0138};
constexpr PowerLine kPittingLongLife{1.4488, 0.023};

// Bending (AGMA 2001, stress cycle factor YN).
constexpr double kBendingKnee = 3e6;
constexpr PowerLine kBendingLongLife{1.3558, 0.0178};
constexpr PowerLine kBendingCritical{1.6831, 0.0323};
constexpr PowerLine kBending160Hb{2.3194, 0.0538};
constexpr PowerLine kBending250Hb{4.9404, 0.1045};
constexpr PowerLine kBending400Hb{9.4518, 0.148};
constexpr PowerLine kBendingCarburized{6.1514, 0.1192};
constexpr PowerLine kBendingNitrided{3.517, 0.0817};

// The through-hardened factor at N, linear in HB between the lines of 160, 250 and 400 HB.
double ThroughHardenedBending(double brinell, double cycles) {
  if (std::isnan(brinell)) return kNoValue;
  if (!(brinell > 160.0)) return kBending160Hb.At(cycles);
  if (!(brinell < 400.0)) return kBending400Hb.At(cycles);
  const bool lower = brinell <= 250.0;
  const double low_hb = lower ? 160.0 : 250.0;
  const double high_hb = lower ? 250.0 : 400.0;
  const double low = (lower ? kBending160Hb : kBending250Hb).At(cycles);
  const double high = (lower ? kBending250Hb : kBending400Hb).At(cycles);
  return low + (brinell - low_hb) / (high_hb - low_hb) * (high - low);
}

// The largest count in [low, high] at which `factor` (non-increasing in N) is at least `needed`,
// given factor(low) >= needed > factor(high): bisection in log N down to adjacent doubles.
template <typename Factor>
double LastCountReaching(const Factor& factor, double low, double high, double needed) {
  double lo = std::log10(low);
  double hi = std::log10(high);
  for (int pass = 0; pass < 200; ++pass) {
    const double mid = lo + (hi - lo) / 2.0;
    if (!(mid > lo && mid < hi)) break;
    if (factor(std::pow(10.0, mid)) >= needed) lo = mid;
    else hi = mid;
  }
  return std::pow(10.0, lo);
}

template <typename Factor>
CyclesToFactor CyclesTo(const Factor& factor, double flat_top, double needed) {
  CyclesToFactor c;
  const double top = factor(flat_top);
  if (std::isnan(needed) || std::isnan(top)) return c;
  if (!(top >= needed)) {
    c.kind = CyclesToFactor::Kind::kBelowFlatTop;
  } else if (factor(kLifeCurveEndCycles) >= needed) {
    c.kind = CyclesToFactor::Kind::kPastCurveEnd;
  } else {
    c.kind = CyclesToFactor::Kind::kCycles;
    c.cycles = LastCountReaching(factor, flat_top, kLifeCurveEndCycles, needed);
  }
  return c;
}

}  // namespace

LifeLines LifeLinesOf(float hardness_kind, bool nitrided) {
  if (hardness_kind == 0.0f || hardness_kind == 1.0f) return LifeLines::kThroughHardened;
  if (hardness_kind == 2.0f) return nitrided ? LifeLines::kNitrided : LifeLines::kCaseCarburized;
  return LifeLines::kNone;
}

double PittingCycleFactor(LifeLines lines, LifeCurve curve, double cycles) {
  if (lines == LifeLines::kNone) return kNoValue;
  const double n = cycles < kPittingFlatTopCycles ? kPittingFlatTopCycles : cycles;
  if (n > kPittingKnee) return (curve == LifeCurve::kCritical ? kPittingSteel : kPittingLongLife).At(n);
  return (lines == LifeLines::kNitrided ? kPittingNitrided : kPittingSteel).At(n);
}

double BendingCycleFactor(LifeLines lines, LifeCurve curve, double brinell, double cycles) {
  const double n = cycles < kBendingFlatTopCycles ? kBendingFlatTopCycles : cycles;
  if (lines == LifeLines::kNone) return kNoValue;
  if (n > kBendingKnee) return (curve == LifeCurve::kCritical ? kBendingCritical : kBendingLongLife).At(n);
  switch (lines) {
    case LifeLines::kThroughHardened:
      return ThroughHardenedBending(brinell, n);
    case LifeLines::kCaseCarburized:
      return kBendingCarburized.At(n);
    case LifeLines::kNitrided:
      return kBendingNitrided.At(n);
    case LifeLines::kNone:
      break;
  }
  return kNoValue;
}

CyclesToFactor PittingCyclesTo(LifeLines lines, LifeCurve curve, double needed) {
  return CyclesTo([&](double n) { return PittingCycleFactor(lines, curve, n); }, kPittingFlatTopCycles, needed);
}

CyclesToFactor BendingCyclesTo(LifeLines lines, LifeCurve curve, double brinell, double needed) {
  return CyclesTo([&](double n) { return BendingCycleFactor(lines, curve, brinell, n); }, kBendingFlatTopCycles,
                  needed);
}

}  // namespace mesher
