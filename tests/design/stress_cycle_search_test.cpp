// The inverse of the stress cycle curves against the plain bisection it replaces, kept here as
// it was: asking the factor at every step of a bisection in log N. The faster search decides most
// steps from the side of each line's crossing, and must land on the same count to the bit, also
// where the pitting lines step up at 1e7 cycles (so that a factor there is reached on both sides
// of the knee), at the flat tops, the curves' end, and between the hardness lines of bending.
// MESHER_SEARCH_CASES sets how many random cases run (200 000 unless set), MESHER_SEARCH_SEED
// their seed.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "design/stress_cycle.h"

namespace mesher {
namespace {

// The factors and their inverse as they were before the inverse was made faster.
namespace before {

struct PowerLine {
  double a;
  double b;
  double At(double cycles) const { return a * std::pow(cycles, -b); }
};
constexpr PowerLine kPittingSteel{2.466, 0.056};
constexpr PowerLine kPittingNitrided{1.249, 0.0138};
constexpr PowerLine kPittingLongLife{1.4488, 0.023};
constexpr PowerLine kBendingLongLife{1.3558, 0.0178};
constexpr PowerLine kBendingCritical{1.6831, 0.0323};
constexpr PowerLine kBending160Hb{2.3194, 0.0538};
constexpr PowerLine kBending250Hb{4.9404, 0.1045};
constexpr PowerLine kBending400Hb{9.4518, 0.148};
constexpr PowerLine kBendingCarburized{6.1514, 0.1192};
constexpr PowerLine kBendingNitrided{3.517, 0.0817};

double ThroughHardenedBending(double brinell, double cycles) {
  if (std::isnan(brinell)) return std::nan("");
  if (!(brinell > 160.0)) return kBending160Hb.At(cycles);
  if (!(brinell < 400.0)) return kBending400Hb.At(cycles);
  const bool lower = brinell <= 250.0;
  const double low_hb = lower ? 160.0 : 250.0;
  const double high_hb = lower ? 250.0 : 400.0;
  const double low = (lower ? kBending160Hb : kBending250Hb).At(cycles);
  const double high = (lower ? kBending250Hb : kBending400Hb).At(cycles);
  return low + (brinell - low_hb) / (high_hb - low_hb) * (high - low);
}

double Pitting(LifeLines lines, LifeCurve curve, double cycles) {
  if (lines == LifeLines::kNone) return std::nan("");
  const double n = cycles < 1e4 ? 1e4 : cycles;
  if (n > 1e7) return (curve == LifeCurve::kCritical ? kPittingSteel : kPittingLongLife).At(n);
  return (lines == LifeLines::kNitrided ? kPittingNitrided : kPittingSteel).At(n);
}

double Bending(LifeLines lines, LifeCurve curve, double brinell, double cycles) {
  const double n = cycles < 1e3 ? 1e3 : cycles;
  if (lines == LifeLines::kNone) return std::nan("");
  if (n > 3e6) return (curve == LifeCurve::kCritical ? kBendingCritical : kBendingLongLife).At(n);
  if (lines == LifeLines::kThroughHardened) return ThroughHardenedBending(brinell, n);
  return (lines == LifeLines::kCaseCarburized ? kBendingCarburized : kBendingNitrided).At(n);
}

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
  } else if (factor(1e10) >= needed) {
    c.kind = CyclesToFactor::Kind::kPastCurveEnd;
  } else {
    c.kind = CyclesToFactor::Kind::kCycles;
    c.cycles = LastCountReaching(factor, flat_top, 1e10, needed);
  }
  return c;
}

}  // namespace before

struct Member {
  bool bending;
  LifeLines lines;
  LifeCurve curve;
  double brinell;
};

double FactorBefore(const Member& m, double cycles) {
  return m.bending ? before::Bending(m.lines, m.curve, m.brinell, cycles) : before::Pitting(m.lines, m.curve, cycles);
}
double FactorNow(const Member& m, double cycles) {
  return m.bending ? BendingCycleFactor(m.lines, m.curve, m.brinell, cycles)
                   : PittingCycleFactor(m.lines, m.curve, cycles);
}
CyclesToFactor InverseBefore(const Member& m, double needed) {
  return before::CyclesTo([&](double n) { return FactorBefore(m, n); }, m.bending ? 1e3 : 1e4, needed);
}
CyclesToFactor InverseNow(const Member& m, double needed) {
  return m.bending ? BendingCyclesTo(m.lines, m.curve, m.brinell, needed) : PittingCyclesTo(m.lines, m.curve, needed);
}

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// A member of any kind, its hardness often at or next to the ends and joins of the bending blend.
Member RandomMember(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Member m;
  m.bending = rng() % 2 == 1;
  const LifeLines kinds[] = {LifeLines::kThroughHardened, LifeLines::kThroughHardened, LifeLines::kCaseCarburized,
                             LifeLines::kNitrided};
  m.lines = kinds[rng() % 4];
  m.curve = rng() % 2 == 1 ? LifeCurve::kCritical : LifeCurve::kGeneral;
  const double joins[] = {160.0, 250.0, 400.0};
  switch (rng() % 6) {
    case 0:
      m.brinell = joins[rng() % 3];
      break;
    case 1:
      m.brinell = std::nextafter(joins[rng() % 3], rng() % 2 == 1 ? 1e9 : 0.0);
      break;
    case 2:
      m.brinell = 100.0 + 400.0 * unit(rng);  // beyond both ends too
      break;
    default:
      m.brinell = 160.0 + 240.0 * unit(rng);
      break;
  }
  return m;
}

// A needed factor: anywhere between the curve's end and its top, a value the curve takes (and
// its neighbours within a few units in the last place), near the knee's step, or near the ends.
double RandomNeeded(const Member& m, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double flat = m.bending ? 1e3 : 1e4;
  const double knee = m.bending ? 3e6 : 1e7;
  const double top = FactorBefore(m, flat);
  const double end = FactorBefore(m, 1e10);
  auto nudge = [&](double x) {
    const int ulps = static_cast<int>(rng() % 9) - 4;
    for (int i = 0; i < std::abs(ulps); ++i) x = std::nextafter(x, ulps > 0 ? 1e9 : 0.0);
    return x;
  };
  switch (rng() % 5) {
    case 0:
      return end * std::pow(top / end * 1.02, unit(rng)) * 0.99;
    case 1:
      return nudge(FactorBefore(m, flat * std::pow(1e10 / flat, unit(rng))));
    case 2: {  // between the lines' values at the knee: the factor is reached on both sides
      const double below = FactorBefore(m, knee);
      const double above = FactorBefore(m, std::nextafter(knee, 1e300));
      const double low = std::min(below, above) * (1.0 - 2e-5);
      const double high = std::max(below, above) * (1.0 + 2e-5);
      return rng() % 2 == 1 ? nudge(rng() % 2 == 1 ? below : above) : low + (high - low) * unit(rng);
    }
    case 3:
      return nudge(FactorBefore(m, knee * std::pow(10.0, 1e-9 * (unit(rng) - 0.5))));
    default:
      return nudge(rng() % 2 == 1 ? top : end);
  }
}

long CaseCount() {
  const char* set = std::getenv("MESHER_SEARCH_CASES");
  return set != nullptr && *set != '\0' ? std::atol(set) : 200000;
}

TEST(StressCycleSearch, SameCountsAsTheBisectionAskingEveryStep) {
  const char* seed = std::getenv("MESHER_SEARCH_SEED");
  std::mt19937_64 rng(seed != nullptr && *seed != '\0' ? std::strtoull(seed, nullptr, 10) : 20270104);
  const long cases = CaseCount();
  long on_curve = 0;
  long mismatches = 0;
  for (long i = 0; i < cases; ++i) {
    const Member m = RandomMember(rng);
    const double needed = RandomNeeded(m, rng);
    const CyclesToFactor want = InverseBefore(m, needed);
    const CyclesToFactor got = InverseNow(m, needed);
    if (want.kind == CyclesToFactor::Kind::kCycles) ++on_curve;
    if (got.kind != want.kind || Bits(got.cycles) != Bits(want.cycles)) {
      if (++mismatches <= 10)
        ADD_FAILURE() << (m.bending ? "bending" : "pitting") << " lines " << static_cast<int>(m.lines) << " curve "
                      << static_cast<int>(m.curve) << " HB " << m.brinell << " needed " << needed << ": "
                      << got.cycles << " against " << want.cycles;
    }
    // The factor itself, from below the flat top to past the curve's end.
    const double at = std::pow(10.0, 2.0 + 9.0 * static_cast<double>(i % 1000) / 1000.0);
    if (Bits(FactorNow(m, at)) != Bits(FactorBefore(m, at)) && ++mismatches <= 10)
      ADD_FAILURE() << "the factor at " << at << " moved";
  }
  EXPECT_EQ(mismatches, 0);
  // Most cases search the curve; the rest check the ends' kinds.
  EXPECT_GT(on_curve, cases / 2);
  RecordProperty("cases", std::to_string(cases));
  RecordProperty("on_curve", std::to_string(on_curve));
}

// The factors that are not numbers and the members without a curve keep their kinds.
TEST(StressCycleSearch, NoCurveAndNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Member members[] = {{false, LifeLines::kNone, LifeCurve::kGeneral, 300},
                            {true, LifeLines::kNone, LifeCurve::kGeneral, 300},
                            {true, LifeLines::kThroughHardened, LifeCurve::kGeneral, nan},
                            {false, LifeLines::kNitrided, LifeCurve::kCritical, 0}};
  for (const Member& m : members)
    for (double needed : {nan, 0.0, -1.0, 1.0, std::numeric_limits<double>::infinity(), 1e-300}) {
      const CyclesToFactor want = InverseBefore(m, needed);
      const CyclesToFactor got = InverseNow(m, needed);
      EXPECT_EQ(got.kind, want.kind) << needed;
      EXPECT_EQ(Bits(got.cycles), Bits(want.cycles)) << needed;
    }
}

}  // namespace
}  // namespace mesher
