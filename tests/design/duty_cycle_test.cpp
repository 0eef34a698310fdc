// Miner's rule over a load spectrum: one bin is the life column at that load, the damage scales
// with the time and does not change when a bin is split, two bins on one power line of a curve
// against the closed form, the ends of the curves, the spectrum's safety factor against the
// service factor, job25 over the example duty, and a published spectrum example.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "design/at_load.h"
#include "design/design_sets.h"
#include "design/duty_sets.h"
#include "design/duty_cycle.h"
#include "design/factors.h"
#include "model/gearset_file.h"
#include "model/record.h"
#include "model/tables.h"
#include "rating/members_without_j.h"
#include "rating/rating.h"

namespace mesher {
namespace {

using testing::DefaultSet;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int kGearPitting = static_cast<int>(RatingMode::kGearPitting);
constexpr int kPinionPitting = static_cast<int>(RatingMode::kPinionPitting);
constexpr int kPinionBending = static_cast<int>(RatingMode::kPinionBending);

double Wide(float v) { return static_cast<double>(v); }

// The set's duty over `bins`: rated at each bin's speed and at its own, as a caller does.
DutyResult DutyOf(const GearSetDescription& g, const FactorOptions& o, const std::vector<DutyBinAtSpeed>& bins,
                  double service_factor) {
  return testing::CoreDutyOf(g, o, bins, service_factor);
}

// A bin of `hours` at the set's speed.
DutyBinAtSpeed BinAtSetSpeed(const GearSetDescription& g, double hours, double power) {
  const double np = Wide(g.pinion_rpm);
  return {g.pinion_rpm, hours, 60.0 * hours * np, power};
}

// ---- One bin is the life column ----

struct OneBinCase {
  const char* name;
  void (*change)(GearSetDescription&);
  void (*factors)(FactorOptions&);
};
void PrintTo(const OneBinCase& c, std::ostream* os) { *os << c.name; }  // in test names

void NoChange(GearSetDescription&) {}
void NoFactors(FactorOptions&) {}
void FastHelical(GearSetDescription& g) {
  g.helix_angle = 25.0f;
  g.face_width = 2.0f;
  g.pinion_rpm = 1750.0f;
}
void CarburizedPinion(GearSetDescription& g) {
  g.pinion_hardness_kind = 2.0f;
  g.gear_brinell = 340.0f;
  g.pinion_rpm = 3600.0f;
}
void IronGear(GearSetDescription& g) { g.gear_hardness_kind = 3.0f; }
void PinionWithoutJ(GearSetDescription& g) { testing::PinionWithoutCriticalSection(g); }
void ManyFactors(FactorOptions& o) {
  o.reliability = 0.999;
  o.application_factor = 1.25;
  o.temperature = 200;
  o.size_factor = 1.1;
  o.surface_condition_factor = 1.05;
}
void NitridedCritical(FactorOptions& o) {
  o.nitrided = true;
  o.life_curve = LifeCurve::kCritical;
  o.reliability = 0.9;
  o.reliability_factor_pitting = 0.95;
}
void PittingFactorGiven(FactorOptions& o) { o.life_factor_pitting = 0.9; }

const OneBinCase kOneBinCases[] = {
    {"SpurDefaults", NoChange, NoFactors},
    {"HelicalWithFactors", FastHelical, ManyFactors},
    {"NitridedPinionCriticalCurve", CarburizedPinion, NitridedCritical},
    {"CarburizedPinion", CarburizedPinion, NoFactors},
    {"IronGearWithoutCurve", IronGear, NoFactors},
    {"PittingFactorGiven", NoChange, PittingFactorGiven},
    {"PinionWithoutJ", PinionWithoutJ, NoFactors},
};

DutyNote NoteOfLife(LifeNote note) {
  switch (note) {
    case LifeNote::kHours:
      return DutyNote::kDamage;
    case LifeNote::kPastCurveEnd:
      return DutyNote::kNoDamage;
    case LifeNote::kBelowFlatTop:
      return DutyNote::kStatic;
    case LifeNote::kFactorGiven:
      return DutyNote::kFactorGiven;
    case LifeNote::kNoCurve:
      return DutyNote::kNoCurve;
    case LifeNote::kNoJ:
      break;
  }
  return DutyNote::kNoJ;
}

class DutyOneBin : public ::testing::TestWithParam<OneBinCase> {};

// One bin of running at a load is the life column at that load: the same note and, where the
// life column has hours, the same hours to the last bit of the single (both find the cycles on
// the same curve by the same inverse), the same power as the equivalent load, and a verdict that
// agrees with the rating at a life of the bin's hours.
TEST_P(DutyOneBin, IsTheLifeColumn) {
  GearSetDescription g = DefaultSet();
  FactorOptions o;
  GetParam().change(g);
  GetParam().factors(o);
  ASSERT_EQ(FactorOptionsFault(o), "");
  const RatingResult r = RateFresh(g, FullTables());
  ASSERT_EQ(r.status, RatingStatus::kRated);
  const AppliedFactors f = FactorsFor(o, g, r);
  const double none = std::numeric_limits<double>::infinity();
  const double rated = std::min({Wide(r.gear_pitting_hp), Wide(r.pinion_pitting_hp),
                                 r.gear_j_found ? Wide(r.gear_bending_hp) : none,
                                 r.pinion_j_found ? Wide(r.pinion_bending_hp) : none});
  const double hours = 3000.0;
  for (double load : {0.01, 0.45, 0.8, 1.0, 1.35, 2.2, 40.0}) {
    for (double service_factor : {1.0, 1.6}) {
      SCOPED_TRACE(::testing::Message() << "load " << load << " x rated, service factor " << service_factor);
      const double power = load * rated;
      const LoadStresses column = StressesAtLoad(g, r, o, f, power, service_factor);
      const DutyResult duty = DutyOf(g, o, {BinAtSetSpeed(g, hours, power)}, service_factor);
      // The rating at a life of the bin's hours, for the verdict.
      FactorOptions at_life = o;
      at_life.life_hours = hours;
      RatingResult factored = r;
      ApplyFactors(FactorsFor(at_life, g, r), factored);
      const float allowable[kModeCount] = {factored.gear_pitting_hp, factored.pinion_pitting_hp,
                                               factored.gear_bending_hp, factored.pinion_bending_hp};
      for (int m = 0; m < kModeCount; ++m) {
        SCOPED_TRACE(m);
        const DutyModeResult& d = duty.modes[static_cast<std::size_t>(m)];
        const ModeLife& life = column.life[m];
        ASSERT_EQ(d.note, NoteOfLife(life.note));
        if (life.note == LifeNote::kHours || life.note == LifeNote::kBelowFlatTop) {
          EXPECT_EQ(d.life_hours, life.hours);
          EXPECT_EQ(d.carried, Wide(allowable[m]) / power >= service_factor);
        }
        if (life.note == LifeNote::kHours) {
          EXPECT_FLOAT_EQ(d.equivalent_power, static_cast<float>(power));
        }
        if (life.note == LifeNote::kPastCurveEnd) {
          EXPECT_EQ(d.life_hours, kInfinity);
          EXPECT_TRUE(d.carried);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DutySets, DutyOneBin, ::testing::ValuesIn(kOneBinCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// ---- The spectrum of the example on job25 ----

GearSetDescription Job25() {
  GearSetDescription g{};
  SetDefaults(g);
  const GearSetFileRead read = ReadGearSetFileNamed(std::string(MESHER_SOURCE_DIR) + "/examples/job25.ORS", g);
  EXPECT_TRUE(read.Read());
  return g;
}

// The example's four bins (shares 10/20/40/30 % of 20000 h, speeds 20/50/80/100 % and torques
// 20/30/90/100 % of 1750 rpm and 900 lb in), in hours.
std::vector<DutyBinAtSpeed> ExampleBins() {
  DutySpectrum s{DutyTime::kShare, DutyLoad::kPinionTorque, 20000.0,
                 {{0.1, 180.0, 350.0}, {0.2, 270.0, 875.0}, {0.4, 810.0, 1400.0}, {0.3, 900.0, 1750.0}}};
  return DutyBinsAtSpeed(s, 1750.0f);
}

// The example's loads scaled by `k`: at 1 job25's pitting modes take damage and its bending modes
// none (they carry 25 hp past the curves' end); at 2.2 the bending modes take damage too.
std::vector<DutyBinAtSpeed> Scaled(std::vector<DutyBinAtSpeed> bins, double k) {
  for (DutyBinAtSpeed& b : bins) b.power *= k;
  return bins;
}
constexpr double kScales[] = {1.0, 2.2};

// Twice the time in every bin is twice each bin's cycles and so exactly twice the damage, at
// the same life; splitting a bin into two halves of its time at its load leaves the damage, the
// spectrum SF and the equivalent power as they are.
TEST(DutyMiner, DamageScalesWithTimeAndIgnoresASplit) {
  const GearSetDescription g = Job25();
  bool damaged[kModeCount] = {};
  for (double k : kScales) {
    SCOPED_TRACE(k);
    const std::vector<DutyBinAtSpeed> bins = Scaled(ExampleBins(), k);
    std::vector<DutyBinAtSpeed> twice = bins;
    for (DutyBinAtSpeed& b : twice) {
      b.hours *= 2.0;
      b.pinion_cycles *= 2.0;
    }
    std::vector<DutyBinAtSpeed> split = bins;
    split[0].hours /= 2.0;
    split[0].pinion_cycles /= 2.0;
    split.insert(split.begin(), split[0]);
    const DutyResult once = DutyOf(g, FactorOptions{}, bins, 1.0);
    const DutyResult doubled = DutyOf(g, FactorOptions{}, twice, 1.0);
    const DutyResult halves = DutyOf(g, FactorOptions{}, split, 1.0);
    for (std::size_t m = 0; m < kModeCount; ++m) {
      SCOPED_TRACE(m);
      const DutyModeResult& a = once.modes[m];
      if (a.note != DutyNote::kDamage) continue;
      damaged[m] = true;
      EXPECT_EQ(doubled.modes[m].damage, 2.0f * a.damage);
      EXPECT_EQ(doubled.modes[m].life_hours, a.life_hours);
      EXPECT_LT(doubled.modes[m].stress_sf, a.stress_sf);
      EXPECT_EQ(halves.modes[m].damage, a.damage);
      EXPECT_EQ(halves.modes[m].stress_sf, a.stress_sf);
      EXPECT_EQ(halves.modes[m].equivalent_power, a.equivalent_power);
    }
  }
  for (bool d : damaged) EXPECT_TRUE(d);  // every mode was checked at some load
}

// Every bin of the example runs at or below its nominal load in torque and in speed, so it does
// less damage in every mode than the whole life at the nominal load, its spectrum SF is the
// larger, and its equivalent power lies below the nominal. The spectrum SF is the service
// factor at which the spectrum is just carried: a little below it carries, a little above not.
TEST(DutyMiner, ExampleAgainstTheNominalLoad) {
  const GearSetDescription g = Job25();
  bool damaged[kModeCount] = {};
  for (double k : kScales) {
    SCOPED_TRACE(k);
    const std::vector<DutyBinAtSpeed> bins = Scaled(ExampleBins(), k);
    const DutyResult example = DutyOf(g, FactorOptions{}, bins, 1.0);
    const DutyResult nominal = DutyOf(g, FactorOptions{}, {BinAtSetSpeed(g, 20000.0, 25.0 * k)}, 1.0);
    for (std::size_t m = 0; m < kModeCount; ++m) {
      SCOPED_TRACE(m);
      const DutyModeResult& e = example.modes[m];
      const DutyModeResult& n = nominal.modes[m];
      if (n.note != DutyNote::kDamage) continue;
      damaged[m] = true;
      EXPECT_LT(e.damage, n.damage);
      EXPECT_GT(e.stress_sf, n.stress_sf);
      if (e.note == DutyNote::kDamage) {
        EXPECT_LT(Wide(e.equivalent_power), 25.0 * k);
        EXPECT_GT(Wide(e.equivalent_power), k);  // the least bin's power
      }
      for (double margin : {1.0 - 1e-5, 1.0 + 1e-5})
        EXPECT_EQ(DutyOf(g, FactorOptions{}, bins, Wide(e.load_sf) * margin).modes[m].carried, margin < 1.0);
    }
    // The governing mode is the one with the least spectrum SF on load.
    ASSERT_TRUE(example.governing_known);
    for (const DutyModeResult& r : example.modes)
      EXPECT_LE(example.modes[static_cast<std::size_t>(example.governing)].load_sf, r.load_sf);
  }
  for (bool d : damaged) EXPECT_TRUE(d);
}

// ---- Against closed forms and the ends of the curves ----

// A spectrum in one mode of a set, the others without a curve: bins of pinion cycles whose loads
// need the factors `needed` (a power of needed^2 or needed over an allowable of 10 hp).
DutyInputs OneMode(int mode, DutyCurve curve, const std::vector<double>& cycles, const std::vector<double>& needed,
                   double service_factor) {
  DutyInputs in;
  const bool bending = mode >= static_cast<int>(RatingMode::kGearBending);
  const double rpm = 1000.0;
  for (std::size_t i = 0; i < cycles.size(); ++i) {
    const double power = 10.0 * (bending ? needed[i] : needed[i] * needed[i]);
    in.bins.push_back({static_cast<float>(rpm), cycles[i] / (60.0 * rpm), cycles[i], power});
    in.allowable.push_back({10.0, 10.0, 10.0, 10.0});
  }
  in.set_allowable = {12.0, 12.0, 12.0, 12.0};
  in.modes[static_cast<std::size_t>(mode)] = {DutyNote::kDamage, std::move(curve), 0.0};
  in.pinion_teeth = in.gear_teeth = 30.0;
  in.service_factor = service_factor;
  return in;
}

struct SegmentCase {
  const char* name;
  int mode;
  DutyCurve (*curve)();
  double a;  // the curve's line there: factor = a N^-b
  double b;
  std::vector<double> cycles;
  std::vector<double> needed;  // at the load, without the service factor
};
void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

DutyCurve ThroughHardenedPitting() { return PittingDutyCurve(LifeLines::kThroughHardened, LifeCurve::kGeneral); }
DutyCurve CarburizedBending() { return BendingDutyCurve(LifeLines::kCaseCarburized, LifeCurve::kGeneral, 0.0); }

const SegmentCase kSegmentCases[] = {
    // ZN = 2.466 N^-0.056 from 1e4 to 1e7 cycles: N = 92 400 and 824 000 at 1.30 and 1.15.
    {"PittingThroughHardened", kPinionPitting, ThroughHardenedPitting, 2.466, 0.056, {3e4, 2e5}, {1.2, 1.06}},
    // YN = 6.1514 N^-0.1192 from 1e3 to 3e6 cycles.
    {"BendingCarburized", kPinionBending, CarburizedBending, 6.1514, 0.1192, {2000.0, 30000.0}, {1.8, 1.45}},
};

class DutyClosedForm : public ::testing::TestWithParam<SegmentCase> {};

// Two bins on one line a N^-b of a curve, worked in double: N_i = (a / f_i)^(1/b) at the factor
// f_i = needed_i sqrt(SF) (pitting) or needed_i SF (bending) the load x service factor needs,
// D = sum n_i / N_i, life = hours / D; the stress factor S with D(S) = 1 is D1^-b, D1 the damage
// at the loads themselves (D grows as S^(1/b) on one line); the equivalent factor a (n / D)^-b.
TEST_P(DutyClosedForm, TwoBinsOnOneLine) {
  const SegmentCase& c = GetParam();
  const bool bending = c.mode >= static_cast<int>(RatingMode::kGearBending);
  const double service_factor = 1.25;
  const double on_stress = bending ? service_factor : std::sqrt(service_factor);
  const DutyResult r = RateDuty(OneMode(c.mode, c.curve(), c.cycles, c.needed, service_factor));
  const DutyModeResult& d = r.modes[static_cast<std::size_t>(c.mode)];
  ASSERT_EQ(d.note, DutyNote::kDamage);
  double D = 0.0;
  double D1 = 0.0;
  double hours = 0.0;
  for (std::size_t i = 0; i < c.cycles.size(); ++i) {
    const double N = std::pow(c.a / (c.needed[i] * on_stress), 1.0 / c.b);
    EXPECT_FLOAT_EQ(d.bins[i].cycles_to_failure, static_cast<float>(N));
    D += c.cycles[i] / N;
    D1 += c.cycles[i] / std::pow(c.a / c.needed[i], 1.0 / c.b);
    hours += c.cycles[i] / 60000.0;
  }
  const double cycles = c.cycles[0] + c.cycles[1];
  const double S = std::pow(D1, -c.b);
  const double equivalent = c.a * std::pow(cycles / D, -c.b);
  const double equivalent_power = (bending ? equivalent : equivalent * equivalent) * 12.0 / service_factor;
  const double ulp = std::ldexp(1.0, -23);  // of a single, relative
  EXPECT_NEAR(Wide(d.damage), D, D * ulp);
  EXPECT_NEAR(Wide(d.life_hours), hours / D, hours / D * ulp);
  EXPECT_NEAR(Wide(d.stress_sf), S, S * ulp);
  EXPECT_NEAR(Wide(d.load_sf), bending ? S : S * S, S * S * 2.0 * ulp);
  EXPECT_NEAR(Wide(d.equivalent_power), equivalent_power, equivalent_power * 4.0 * ulp);
  EXPECT_EQ(d.carried, D <= 1.0);
  EXPECT_EQ(d.bins_past_curve_end, 0);
}

INSTANTIATE_TEST_SUITE_P(DutyCurves, DutyClosedForm, ::testing::ValuesIn(kSegmentCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Through-hardened pitting (general curve): 1.4876 on the flat top up to 1e4 cycles, 0.8531 at
// the curve's end of 1e10. A bin below the end does no damage and is counted; one above the flat
// top breaks at once; a bin without cycles does nothing whatever its load.
struct EndCase {
  const char* name;
  std::vector<double> cycles;
  std::vector<double> needed;
  DutyNote note;
  int past_end;
  int above_top;
  double damage;  // as the bins on the line alone do it, by the closed form; < 0: infinite
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

double OnTheLine(double cycles, double needed) { return cycles / std::pow(2.466 / needed, 1.0 / 0.056); }

const EndCase kEndCases[] = {
    {"PastTheEndBesideDamage", {1e9, 2e5}, {0.6, 1.1}, DutyNote::kDamage, 1, 0, OnTheLine(2e5, 1.1)},
    {"AllPastTheEnd", {1e9, 1e9}, {0.6, 0.8}, DutyNote::kNoDamage, 2, 0, 0.0},
    {"AboveTheFlatTop", {10.0, 2e5}, {1.6, 1.1}, DutyNote::kStatic, 0, 1, -1.0},
    {"AboveTheFlatTopWithoutCycles", {0.0, 2e5}, {1.6, 1.1}, DutyNote::kDamage, 0, 0, OnTheLine(2e5, 1.1)},
    {"BelowTheKnee", {5000.0}, {1.4}, DutyNote::kDamage, 0, 0, OnTheLine(5000.0, 1.4)},
    {"NoLoad", {1e9}, {0.0}, DutyNote::kNoDamage, 1, 0, 0.0},
};

class DutyCurveEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(DutyCurveEnds, DamageLifeAndFactor) {
  const EndCase& c = GetParam();
  const DutyResult r = RateDuty(OneMode(kGearPitting, ThroughHardenedPitting(), c.cycles, c.needed, 1.0));
  const DutyModeResult& d = r.modes[kGearPitting];
  EXPECT_EQ(d.note, c.note);
  EXPECT_EQ(d.bins_past_curve_end, c.past_end);
  EXPECT_EQ(d.bins_above_flat_top, c.above_top);
  if (c.damage < 0.0) {
    EXPECT_EQ(d.damage, kInfinity);
    EXPECT_EQ(d.life_hours, 0.0f);
    EXPECT_FALSE(d.carried);
  } else {
    EXPECT_FLOAT_EQ(d.damage, static_cast<float>(c.damage));
    EXPECT_EQ(d.life_hours == kInfinity, c.damage == 0.0);
  }
  if (c.note != DutyNote::kDamage) {
    EXPECT_TRUE(std::isnan(d.equivalent_power));
  }
  // The spectrum SF: at S the damage is at most 1, so no loaded bin with cycles is then above the
  // flat top; with no load at all there is none.
  double largest = 0.0;
  for (std::size_t i = 0; i < c.cycles.size(); ++i)
    if (c.cycles[i] > 0.0) largest = std::max(largest, c.needed[i]);
  if (largest == 0.0) {
    EXPECT_EQ(d.stress_sf, kInfinity);
  } else {
    EXPECT_LE(Wide(d.stress_sf) * largest, 2.466 * std::pow(1e4, -0.056));
    EXPECT_GT(d.stress_sf, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(DutyCurves, DutyCurveEnds, ::testing::ValuesIn(kEndCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// A life factor given directly has no curve: each bin is rated at that factor and the worst one
// decides the verdict and the spectrum SF, with no damage, life or equivalent load.
TEST(DutyFactorGiven, TheWorstBinDecides) {
  DutyInputs in = OneMode(kPinionPitting, DutyCurve{}, {1e6, 1e3, 0.0}, {0.9, 1.2, 3.0}, 1.0);
  in.modes[kPinionPitting] = {DutyNote::kFactorGiven, DutyCurve{}, 1.5};
  const DutyModeResult d = RateDuty(in).modes[kPinionPitting];
  EXPECT_EQ(d.note, DutyNote::kFactorGiven);
  EXPECT_TRUE(std::isnan(d.damage));
  EXPECT_TRUE(std::isnan(d.life_hours));
  EXPECT_FLOAT_EQ(d.stress_sf, 1.25f);  // 1.5 / 1.2; the bin of 3.0 has no cycles
  EXPECT_FLOAT_EQ(d.load_sf, 1.5625f);
  EXPECT_TRUE(d.carried);
}

// ---- A published spectrum example ----

// The S-N line of a steel as Shigley estimates it, as a life factor over the endurance limit
// Se (the allowable stress with a factor of 1): Sf = a N^b from 1e3 to 1e6 cycles, the
// endurance limit Se (infinite life) beyond, f Sut = a 1e3^b below.
DutyCurve SteelLine(double a, double b, double Se) {
  DutyCurve c;
  c.flat_top_cycles = 1e3;
  c.end_cycles = 1e6;
  c.factor_at = [=](double n) { return a * std::pow(std::clamp(n, 1e3, 1e6), b) / Se; };
  c.cycles_to = [=](double needed) {
    CyclesToFactor to;
    if (std::isnan(needed)) return to;
    if (needed > a * std::pow(1e3, b) / Se) to.kind = CyclesToFactor::Kind::kBelowFlatTop;
    else if (needed <= a * std::pow(1e6, b) / Se) to.kind = CyclesToFactor::Kind::kPastCurveEnd;
    else to = {CyclesToFactor::Kind::kCycles, std::pow(needed * Se / a, 1.0 / b)};
    return to;
  };
  return c;
}

double Significant(double v, int digits) {
  const double scale = std::pow(10.0, digits - 1 - std::floor(std::log10(v)));
  return std::round(v * scale) / scale;
}

// R. G. Budynas and J. K. Nisbett, Shigley's Mechanical Engineering Design, 8th edition,
// Solutions Manual, problem 6-31 (Miner's method): a steel of Sut = 100 kpsi, Se = 50 kpsi,
// f = 0.9 (a = [0.9(100)]^2 / 50 = 162 kpsi, b = -(1/3) log(0.9(100) / 50) = -0.085 091) under
// completely reversed stresses of 70 kpsi for 20 % of its cycles, 55 kpsi for 50 % and 40 kpsi
// for 30 %: N1 = 19 170 cycles, N2 = 326 250 cycles, N3 infinite (below Se), and
// 0.2 N / 19 170 + 0.5 N / 326 250 + 0.3 N / inf = 1 gives N = 83 570 cycles. The stresses are
// bins of the pinion's bending (stress in proportion to load) over Se, in a block of 100 000
// cycles; the life in cycles is N.
TEST(DutyPublishedExample, ShigleyMinersMethod) {
  const double Se = 50.0;
  const double a = (0.9 * 100.0) * (0.9 * 100.0) / Se;
  const double b = -std::log10(0.9 * 100.0 / Se) / 3.0;
  const std::vector<double> cycles = {20000.0, 50000.0, 30000.0};
  const std::vector<double> needed = {70.0 / Se, 55.0 / Se, 40.0 / Se};
  const DutyModeResult line = RateDuty(OneMode(kPinionBending, SteelLine(a, b, Se), cycles, needed, 1.0)).modes[kPinionBending];
  EXPECT_EQ(Significant(Wide(line.bins[0].cycles_to_failure), 4), 19170.0);
  EXPECT_EQ(Significant(Wide(line.bins[1].cycles_to_failure), 5), 326250.0);
  EXPECT_EQ(line.bins[2].cycles_to_failure, kInfinity);
  EXPECT_EQ(line.bins[2].damage, 0.0f);
  EXPECT_EQ(line.bins_past_curve_end, 1);
  // The solution carries N1 and N2 forward as printed: the same damage code on the line through
  // those two printed points (its endurance limit 50.0002 kpsi at 1e6) gives its life.
  const double b_printed = std::log(70.0 / 55.0) / std::log(19170.0 / 326250.0);
  const double a_printed = 70.0 / std::pow(19170.0, b_printed);
  const DutyModeResult printed =
      RateDuty(OneMode(kPinionBending, SteelLine(a_printed, b_printed, Se), cycles, needed, 1.0)).modes[kPinionBending];
  EXPECT_EQ(Significant(Wide(printed.life_cycles), 4), 83570.0);
  EXPECT_EQ(printed.bins_past_curve_end, 1);
  // Unrounded, the life is 83 583 cycles: within the rounding of the printed N1 (5 in 19 170).
  EXPECT_NEAR(Wide(line.life_cycles), 83570.0, 83570.0 * 5.0 / 19170.0);
}

}  // namespace
}  // namespace mesher
