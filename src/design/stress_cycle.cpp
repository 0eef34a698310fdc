#include "design/stress_cycle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace mesher {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// One line of a curve: a N^-b.
struct PowerLine {
  double a;
  double b;
  double At(double cycles) const { return a * std::pow(cycles, -b); }
};

// The lines, by index (their values at the flat tops and the curves' end are kept once).
enum Line {
  kPittingSteel,       // 2.466 N^-0.056
  kPittingNitrided,    // 1.249 N^-0.0138
  kPittingLongLife,    // 1.4488 N^-0.023
  kBendingLongLife,    // 1.3558 N^-0.0178
  kBendingCritical,    // 1.6831 N^-0.0323
  kBending160Hb,       // 2.3194 N^-0.0538
  kBending250Hb,       // 4.9404 N^-0.1045
  kBending400Hb,       // 9.4518 N^-0.148
  kBendingCarburized,  // 6.1514 N^-0.1192
  kBendingNitrided,    // 3.517 N^-0.0817
  kLineCount,
};
// Pitting (AGMA 2001, stress cycle factor ZN) and bending (stress cycle factor YN).
constexpr PowerLine kLines[kLineCount] = {
    {2.466, 0.056},   {1.249, 0.0138},  {1.4488, 0.023}, {1.3558, 0.0178}, {1.6831, 0.0323},
    {2.3194, 0.0538}, {4.9404, 0.1045}, {9.4518, 0.148}, {6.1514, 0.1192}, {3.517, 0.0817},
};
constexpr double kPittingKnee = 1e7;
constexpr double kBendingKnee = 3e6;
constexpr bool IsPittingLine(int line) { return line <= kPittingLongLife; }

// Each line's value at its mode's flat top and at the curves' end, worked out once as At gives
// them: the inverse starts from these two values of the curve at every call.
struct LineEnds {
  double at_flat_top[kLineCount];
  double at_end[kLineCount];
  // log10 of the flat tops and of the curves' end, the bisection's first bracket
  double pitting_flat_top_log;
  double bending_flat_top_log;
  double end_log;
};
const LineEnds& Ends() {
  static const LineEnds ends = [] {
    LineEnds e{};
    for (int i = 0; i < kLineCount; ++i) {
      e.at_flat_top[i] = kLines[i].At(IsPittingLine(i) ? kPittingFlatTopCycles : kBendingFlatTopCycles);
      e.at_end[i] = kLines[i].At(kLifeCurveEndCycles);
    }
    e.pitting_flat_top_log = std::log10(kPittingFlatTopCycles);
    e.bending_flat_top_log = std::log10(kBendingFlatTopCycles);
    e.end_log = std::log10(kLifeCurveEndCycles);
    return e;
  }();
  return ends;
}

// The through-hardened factor, linear in HB between the lines of 160, 250 and 400 HB, from
// `at(line)`, a line's value at the cycles in question.
template <typename At>
double ThroughHardenedBlend(double brinell, const At& at) {
  if (std::isnan(brinell)) return kNoValue;
  if (!(brinell > 160.0)) return at(kBending160Hb);
  if (!(brinell < 400.0)) return at(kBending400Hb);
  const bool lower = brinell <= 250.0;
  const double low_hb = lower ? 160.0 : 250.0;
  const double high_hb = lower ? 250.0 : 400.0;
  const double low = at(lower ? kBending160Hb : kBending250Hb);
  const double high = at(lower ? kBending250Hb : kBending400Hb);
  return low + (brinell - low_hb) / (high_hb - low_hb) * (high - low);
}

// The pieces of a member's curve between its flat top and its end: below the knee (N <= knee)
// one line, or for through-hardened bending between 160 and 400 HB two lines blended at `weight`
// of the way from `low` to `high`; above the knee one line.
struct CurvePieces {
  double flat_top_log = 0.0;  // log10 of the flat top and of the curve's end (the inverse's)
  double end_log = 0.0;
  double knee_log = 0.0;  // log10 of the knee, to well within kDecidedApart
  int low = 0;
  int high = 0;
  double weight = 0.0;  // 0: the line `low` alone
  int above = 0;
};

CurvePieces PittingPieces(LifeLines lines, LifeCurve curve) {
  CurvePieces p;
  p.knee_log = 7.0;
  p.low = p.high = lines == LifeLines::kNitrided ? kPittingNitrided : kPittingSteel;
  p.above = curve == LifeCurve::kCritical ? kPittingSteel : kPittingLongLife;
  return p;
}

CurvePieces BendingPieces(LifeLines lines, LifeCurve curve, double brinell) {
  CurvePieces p;
  p.knee_log = 6.477121254719663;
  p.above = curve == LifeCurve::kCritical ? kBendingCritical : kBendingLongLife;
  p.low = p.high = lines == LifeLines::kCaseCarburized ? kBendingCarburized : kBendingNitrided;
  if (lines != LifeLines::kThroughHardened) return p;
  if (!(brinell > 160.0) || !(brinell < 400.0)) {
    p.low = p.high = brinell >= 400.0 ? kBending400Hb : kBending160Hb;
    return p;
  }
  const bool lower = brinell <= 250.0;
  p.low = lower ? kBending160Hb : kBending250Hb;
  p.high = lower ? kBending250Hb : kBending400Hb;
  p.weight = (brinell - (lower ? 160.0 : 250.0)) / (lower ? 90.0 : 150.0);
  return p;
}

// The log10 N at which a line falls to `needed`: a N^-b = needed at ln N = ln(a / needed) / b.
double LineCrossing(const PowerLine& line, double needed) {
  return std::log(line.a / needed) / line.b / std::numbers::ln10;
}

// The log10 N at which (1 - w) low + w high of two lines falls to `needed`, by Newton's method
// on ln f over ln N: the log of a sum of two powers of N is convex in ln N, so from the left of
// the crossing (the nearer of the lines' own crossings, where f is above `needed`) each step
// stays on the left and the steps shrink quadratically.
double BlendCrossing(const PowerLine& low, const PowerLine& high, double weight, double needed) {
  double x = std::min(LineCrossing(low, needed), LineCrossing(high, needed)) * std::numbers::ln10;
  const double target = std::log(needed);
  for (int pass = 0; pass < 100; ++pass) {
    const double part_low = (1.0 - weight) * low.a * std::exp(-low.b * x);
    const double part_high = weight * high.a * std::exp(-high.b * x);
    const double f = part_low + part_high;
    const double step = (std::log(f) - target) * f / (part_low * low.b + part_high * high.b);
    x += step;
    if (!(std::fabs(step) > 1e-15 * (1.0 + std::fabs(x)))) break;
  }
  return x / std::numbers::ln10;
}

// Two values of log10 N this far apart lie on the same side of the factor's crossing of any
// `needed` in double precision. The factor's rounding (about a unit in the last place from the
// powers, a few from the blend) moves its crossing by up to about 8e-15 in log10 N on the
// flattest line (b = 0.0138: 2.4e-16 / (b ln 10)), and the crossing worked out here is as
// close (the log's and divisions' rounding, 8e-15 there); 2^-42 (2.3e-13) leaves a margin of
// 15 over both. (Random cases first disagree at 2^-47.)
constexpr double kDecidedApart = 0x1p-42;
bool Near(double x, double at) { return !(std::fabs(x - at) >= kDecidedApart); }

// The largest count between the flat top and the curve's end at which `factor` is at least
// `needed`, given that it is at the flat top and not at the end: bisection in log N down to
// adjacent doubles, each step asking whether the factor at 10^mid reaches `needed`. Where mid is
// further than kDecidedApart from the flat top, the knee and each piece's crossing, the answer
// is the side of that piece's crossing mid lies on, which is what the factor itself answers
// there; nearer, the factor is worked out. So the steps, and the count found, are those of
// asking the factor every time, also where a curve's pieces step up at the knee (AGMA 2001's
// pitting lines, by 2e-5) and `needed` is reached on both sides of it: the steps decide which
// crossing is found.
template <typename Factor>
double LastCountReaching(const Factor& factor, const CurvePieces& p, double needed) {
  const double below = p.weight == 0.0 ? LineCrossing(kLines[p.low], needed)
                                       : BlendCrossing(kLines[p.low], kLines[p.high], p.weight, needed);
  const double above = LineCrossing(kLines[p.above], needed);
  double lo = p.flat_top_log;
  double hi = p.end_log;
  for (int pass = 0; pass < 200; ++pass) {
    const double mid = lo + (hi - lo) / 2.0;
    if (!(mid > lo && mid < hi)) break;
    // Away from the crossings the side taken is as likely one as the other: selected, not
    // branched on.
    const bool near = Near(mid, p.flat_top_log) || Near(mid, p.knee_log) || Near(mid, below) || Near(mid, above);
    bool reaches = mid < (mid < p.knee_log ? below : above);
    if (near) [[unlikely]]
      reaches = factor(std::pow(10.0, mid)) >= needed;
    lo = reaches ? mid : lo;
    hi = reaches ? hi : mid;
  }
  return std::pow(10.0, lo);
}

// `top` and `end` the factor at the flat top and at the curve's end.
template <typename Factor>
CyclesToFactor CyclesTo(const Factor& factor, const CurvePieces& p, double top, double end, double needed) {
  CyclesToFactor c;
  if (std::isnan(needed) || std::isnan(top)) return c;
  if (!(top >= needed)) {
    c.kind = CyclesToFactor::Kind::kBelowFlatTop;
  } else if (end >= needed) {
    c.kind = CyclesToFactor::Kind::kPastCurveEnd;
  } else {
    c.kind = CyclesToFactor::Kind::kCycles;
    c.cycles = LastCountReaching(factor, p, needed);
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
  const CurvePieces p = PittingPieces(lines, curve);
  return kLines[n > kPittingKnee ? p.above : p.low].At(n);
}

double BendingCycleFactor(LifeLines lines, LifeCurve curve, double brinell, double cycles) {
  const double n = cycles < kBendingFlatTopCycles ? kBendingFlatTopCycles : cycles;
  if (lines == LifeLines::kNone) return kNoValue;
  if (n > kBendingKnee) return kLines[curve == LifeCurve::kCritical ? kBendingCritical : kBendingLongLife].At(n);
  switch (lines) {
    case LifeLines::kThroughHardened:
      return ThroughHardenedBlend(brinell, [n](int line) { return kLines[line].At(n); });
    case LifeLines::kCaseCarburized:
      return kLines[kBendingCarburized].At(n);
    case LifeLines::kNitrided:
      return kLines[kBendingNitrided].At(n);
    case LifeLines::kNone:
      break;
  }
  return kNoValue;
}

CyclesToFactor PittingCyclesTo(LifeLines lines, LifeCurve curve, double needed) {
  if (lines == LifeLines::kNone) return {};
  CurvePieces p = PittingPieces(lines, curve);
  const LineEnds& ends = Ends();
  p.flat_top_log = ends.pitting_flat_top_log;
  p.end_log = ends.end_log;
  return CyclesTo([&](double n) { return PittingCycleFactor(lines, curve, n); }, p, ends.at_flat_top[p.low],
                  ends.at_end[p.above], needed);
}

CyclesToFactor BendingCyclesTo(LifeLines lines, LifeCurve curve, double brinell, double needed) {
  if (lines == LifeLines::kNone) return {};
  CurvePieces p = BendingPieces(lines, curve, brinell);
  const LineEnds& ends = Ends();
  p.flat_top_log = ends.bending_flat_top_log;
  p.end_log = ends.end_log;
  const double top = lines == LifeLines::kThroughHardened
                         ? ThroughHardenedBlend(brinell, [&](int line) { return ends.at_flat_top[line]; })
                         : ends.at_flat_top[p.low];
  return CyclesTo([&](double n) { return BendingCycleFactor(lines, curve, brinell, n); }, p, top,
                  ends.at_end[p.above], needed);
}

}  // namespace mesher
