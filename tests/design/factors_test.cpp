// The factor set: AGMA 2001's reliability table, the temperature rule, the option checks, the
// factors of a set, and their application to the allowable powers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "design/design_sets.h"
#include "design/factors.h"
#include "model/record.h"
#include "rating/rating.h"

namespace mesher {
namespace {

using testing::DefaultSet;

struct ReliabilityCase {
  const char* name;
  double reliability;
  double factor;  // the table's row, or linear in log10(1 - R) between rows (worked in Python)
};
void PrintTo(const ReliabilityCase& c, std::ostream* os) { *os << c.name; }  // in test names

const ReliabilityCase kReliabilityCases[] = {
    {"Row50Percent", 0.5, 0.70},          {"Row90Percent", 0.9, 0.85},
    {"Row99Percent", 0.99, 1.00},         {"Row999", 0.999, 1.25},
    {"Row9999", 0.9999, 1.50},            {"Between50And90", 0.7, 0.7476090708271022},
    {"Between90And99", 0.95, 0.8951544993495971}, {"Between99And999", 0.995, 1.0752574989159953},
    {"Between999And9999", 0.9995, 1.3252574989160038},
};

class Reliability : public ::testing::TestWithParam<ReliabilityCase> {};

TEST_P(Reliability, TableRowsAndLogLinearBetween) {
  const ReliabilityCase& c = GetParam();
  EXPECT_NEAR(ReliabilityFactor(c.reliability), c.factor, 1e-12);
  // The single the columns show is the row's own at a row.
  FactorOptions o;
  o.reliability = c.reliability;
  const AppliedFactors f = FactorsFor(o, DefaultSet(), RateFresh(DefaultSet(), FullTables()));
  EXPECT_EQ(f.KR, static_cast<float>(c.factor));
  EXPECT_EQ(f.CR, f.KR);  // the same KR serves pitting unless CR is given
}

INSTANTIATE_TEST_SUITE_P(Table, Reliability, ::testing::ValuesIn(kReliabilityCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(ReliabilityOutside, NoFactorOutsideTheTable) {
  EXPECT_TRUE(std::isnan(ReliabilityFactor(0.4999)));
  EXPECT_TRUE(std::isnan(ReliabilityFactor(0.99995)));
  EXPECT_TRUE(std::isnan(ReliabilityFactor(std::nan(""))));
}

TEST(Temperature, OneUpTo160FThenRankineOver620) {
  EXPECT_EQ(TemperatureFactor(-40.0), 1.0);
  EXPECT_EQ(TemperatureFactor(160.0), 1.0);
  EXPECT_NEAR(TemperatureFactor(160.0001), 1.0, 1e-6);  // continuous at the limit
  EXPECT_DOUBLE_EQ(TemperatureFactor(250.0), 710.0 / 620.0);
  EXPECT_TRUE(std::isnan(TemperatureFactor(std::nan(""))));
}

// One option (or pair) per row and the fault it gives; "" for options that go together.
struct OptionCase {
  const char* name;
  void (*set)(FactorOptions&);
  const char* fault;
};
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }  // in test names

const OptionCase kOptionCases[] = {
    {"NothingGiven", [](FactorOptions&) {}, ""},
    {"HoursAndCycles", [](FactorOptions& o) { o.life_hours = 1000; o.cycles = 1e6; },
     "--life-hours and --cycles cannot both be given"},
    {"ReliabilityBelowTable", [](FactorOptions& o) { o.reliability = 0.49; }, "--reliability must be within 0.5 to 0.9999"},
    {"ReliabilityAboveTable", [](FactorOptions& o) { o.reliability = 0.99991; }, "--reliability must be within 0.5 to 0.9999"},
    {"ReliabilityEnds", [](FactorOptions& o) { o.reliability = 0.5; o.reliability_factor_pitting = 1.1; }, ""},
    {"SizeBelowOne", [](FactorOptions& o) { o.size_factor = 0.99; }, "--size-factor must be a number of at least 1"},
    {"SurfaceBelowOne", [](FactorOptions& o) { o.surface_condition_factor = 0.5; },
     "--surface-condition-factor must be a number of at least 1"},
    {"ApplicationBelowOne", [](FactorOptions& o) { o.application_factor = 0.9; },
     "--application-factor must be a number of at least 1"},
    {"ApplicationInfinite", [](FactorOptions& o) { o.application_factor = INFINITY; },
     "--application-factor must be a number of at least 1"},
    {"OnesAccepted", [](FactorOptions& o) { o.size_factor = 1; o.surface_condition_factor = 1; o.application_factor = 1; }, ""},
    {"HoursZero", [](FactorOptions& o) { o.life_hours = 0; }, "--life-hours must be a number above 0"},
    {"CyclesNotANumber", [](FactorOptions& o) { o.cycles = NAN; }, "--cycles must be a number above 0"},
    {"LifeFactorZero", [](FactorOptions& o) { o.life_factor_bending = 0; }, "--life-factor-bending must be a number above 0"},
    {"TemperatureFactorNegative", [](FactorOptions& o) { o.temperature_factor = -1; },
     "--temperature-factor must be a number above 0"},
    {"TemperatureNotANumber", [](FactorOptions& o) { o.temperature = NAN; }, "--temperature must be a number"},
    {"TemperatureAtAbsoluteZero", [](FactorOptions& o) { o.temperature = -459.67; },
     "--temperature -459.67 deg F is not a temperature: absolute zero is -459.67 deg F"},
    {"TemperatureBelowAbsoluteZero", [](FactorOptions& o) { o.temperature = -1000; },
     "--temperature -1000 deg F is not a temperature: absolute zero is -459.67 deg F"},
    {"TemperatureJustAboveAbsoluteZero", [](FactorOptions& o) { o.temperature = -459.6; }, ""},
};

class FactorOptionChecks : public ::testing::TestWithParam<OptionCase> {};

TEST_P(FactorOptionChecks, FaultNamesTheOption) {
  FactorOptions o;
  GetParam().set(o);
  EXPECT_EQ(FactorOptionsFault(o), GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(Options, FactorOptionChecks, ::testing::ValuesIn(kOptionCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(FactorOptionsGiven, AnyCountsEveryOption) {
  EXPECT_FALSE(FactorOptions{}.Any());
  FactorOptions life_class;
  life_class.life_class_given = true;
  EXPECT_TRUE(life_class.Any());
  FactorOptions curve;
  curve.life_curve_given = true;
  EXPECT_TRUE(curve.Any());
  FactorOptions pitting_cr;
  pitting_cr.reliability_factor_pitting = 1.2;
  EXPECT_TRUE(pitting_cr.Any());
  EXPECT_FALSE(pitting_cr.LifeGiven());
}

TEST(LifeCurveFaults, AMemberWithoutCurveNeedsBothLifeFactors) {
  GearSetDescription g = DefaultSet();
  g.gear_hardness_kind = 3.0f;  // cast iron: no curve
  FactorOptions o;
  EXPECT_EQ(LifeCurveFault(o, g), "");  // no life asked for
  o.life_hours = 20000;
  EXPECT_NE(LifeCurveFault(o, g).find("--life-hours: the gear's material has no stress cycle curve"),
            std::string::npos);
  o.life_factor_pitting = 0.9;
  EXPECT_NE(LifeCurveFault(o, g), "");  // the bending factor is still missing
  o.life_factor_bending = 0.95;
  EXPECT_EQ(LifeCurveFault(o, g), "");
  FactorOptions cycles;
  cycles.cycles = 1e8;
  g.gear_hardness_kind = 0.0f;
  g.pinion_hardness_kind = 3.0f;
  EXPECT_NE(LifeCurveFault(cycles, g).find("--cycles: the pinion's"), std::string::npos);
}

// The default set (24 and 60 teeth at 250 rpm) for 50,000 hours: 7.5e8 pinion cycles, 3e8 gear
// cycles, both on the long-life pitting line; the gear's pitting rating 1.0030 hp becomes about
// 0.858 hp.
TEST(FactorsOfASet, DefaultSetAtFiftyThousandHours) {
  const GearSetDescription g = DefaultSet();
  RatingResult r = RateFresh(g, FullTables());
  ASSERT_EQ(r.status, RatingStatus::kRated);
  FactorOptions o;
  o.life_hours = 50000;
  const AppliedFactors f = FactorsFor(o, g, r);
  EXPECT_EQ(f.pinion_cycles, 7.5e8f);
  EXPECT_EQ(f.gear_cycles, 3e8f);
  EXPECT_FLOAT_EQ(f.gear_CL, static_cast<float>(PittingCycleFactor(LifeLines::kThroughHardened, LifeCurve::kGeneral, 3e8)));
  EXPECT_FLOAT_EQ(f.pinion_KL, static_cast<float>(BendingCycleFactor(LifeLines::kThroughHardened, LifeCurve::kGeneral, g.pinion_brinell, 7.5e8)));
  EXPECT_EQ(f.Ka, 1.0f);
  EXPECT_EQ(f.KR, 1.0f);
  const float gear_pitting = r.gear_pitting_hp;
  EXPECT_NEAR(gear_pitting, 1.0030f, 5e-5f);
  ApplyFactors(f, r);
  EXPECT_NEAR(r.gear_pitting_hp, 0.858f, 5e-4f);
  EXPECT_EQ(r.gear_pitting_hp, static_cast<float>(double{gear_pitting} * double{f.gear_CL} * double{f.gear_CL}));
}

TEST(FactorsOfASet, DirectFactorsWinOverTheirRules) {
  const GearSetDescription g = DefaultSet();
  const RatingResult r = RateFresh(g, FullTables());
  FactorOptions o;
  o.life_hours = 1000;
  o.life_factor_pitting = 1.1;
  o.life_factor_bending = 0.9;
  o.temperature = 250;
  o.temperature_factor = 1.05;
  o.reliability = 0.999;
  o.reliability_factor_pitting = 1.1;
  const AppliedFactors f = FactorsFor(o, g, r);
  EXPECT_EQ(f.gear_CL, 1.1f);
  EXPECT_EQ(f.pinion_CL, 1.1f);
  EXPECT_EQ(f.gear_KL, 0.9f);
  EXPECT_EQ(f.pinion_KL, 0.9f);
  EXPECT_EQ(f.KT, 1.05f);
  EXPECT_EQ(f.KR, 1.25f);
  EXPECT_EQ(f.CR, 1.1f);
  EXPECT_EQ(f.pinion_cycles, 1000.0f * 60.0f * 250.0f);  // the life still counts the cycles
}

TEST(FactorsOfASet, NoLifeLeavesCyclesWithoutValueAndLifeFactorsAtOne) {
  const GearSetDescription g = DefaultSet();
  FactorOptions o;
  o.application_factor = 1.25;
  o.temperature = 200;
  const AppliedFactors f = FactorsFor(o, g, RateFresh(g, FullTables()));
  EXPECT_TRUE(std::isnan(f.pinion_cycles));
  EXPECT_TRUE(std::isnan(f.gear_cycles));
  EXPECT_EQ(f.gear_CL, 1.0f);
  EXPECT_EQ(f.pinion_KL, 1.0f);
  EXPECT_EQ(f.Ka, 1.25f);
  EXPECT_EQ(f.KT, static_cast<float>(660.0 / 620.0));
}

TEST(FactorsOfASet, NitridedClassAndCriticalCurveReachTheMembers) {
  GearSetDescription g = DefaultSet();
  g.pinion_hardness_kind = 2.0f;  // surface-hardened pinion
  const RatingResult r = RateFresh(g, FullTables());
  FactorOptions o;
  o.cycles = 5e9;
  o.nitrided = true;
  o.life_curve = LifeCurve::kCritical;
  const AppliedFactors f = FactorsFor(o, g, r);
  EXPECT_EQ(f.pinion_KL, static_cast<float>(BendingCycleFactor(LifeLines::kNitrided, LifeCurve::kCritical, 0, 5e9)));
  EXPECT_EQ(f.gear_CL, static_cast<float>(PittingCycleFactor(LifeLines::kThroughHardened, LifeCurve::kCritical, 2e9)));
  EXPECT_LT(f.gear_CL, static_cast<float>(PittingCycleFactor(LifeLines::kThroughHardened, LifeCurve::kGeneral, 2e9)));
}

// Factors of 1 change no bit of any power, on sets that take different paths.
TEST(ApplyingFactors, OnesLeaveEveryBit) {
  GearSetDescription helical = DefaultSet();
  helical.helix_angle = 20.0f;
  GearSetDescription hard_pinion = DefaultSet();
  hard_pinion.pinion_hardness_kind = 2.0f;
  hard_pinion.face_width = 1.7f;
  for (const GearSetDescription& g : {DefaultSet(), helical, hard_pinion}) {
    const RatingResult r = RateFresh(g, FullTables());
    RatingResult applied = r;
    ApplyFactors(FactorsFor(FactorOptions{}, g, r), applied);
    EXPECT_EQ(applied.gear_pitting_hp, r.gear_pitting_hp);
    EXPECT_EQ(applied.pinion_pitting_hp, r.pinion_pitting_hp);
    EXPECT_EQ(applied.gear_bending_hp, r.gear_bending_hp);
    EXPECT_EQ(applied.pinion_bending_hp, r.pinion_bending_hp);
  }
}

// Each factor enters where the rating's formulas carry it: pitting x (CL / (CT CR))^2 /
// (Cs Cf Ca), bending x KL / (KT KR Ks Ka); the values here are chosen so that each power's
// factor is a product of powers of two, exact in any order of evaluation.
TEST(ApplyingFactors, EachFactorWhereTheFormulaCarriesIt) {
  const GearSetDescription g = DefaultSet();
  const RatingResult r = RateFresh(g, FullTables());
  AppliedFactors f;
  f.Ka = 2.0f;
  f.Cs = 1.0f;
  f.Cf = 4.0f;
  f.KT = 1.0f;
  f.KR = 0.5f;
  f.CR = 0.25f;
  f.gear_CL = 1.0f;
  f.pinion_CL = 0.5f;
  f.gear_KL = 8.0f;
  f.pinion_KL = 1.0f;
  RatingResult applied = r;
  ApplyFactors(f, applied);
  EXPECT_EQ(applied.gear_pitting_hp, r.gear_pitting_hp * 16.0f / 8.0f);   // (1 / 0.25)^2 / (4 x 2)
  EXPECT_EQ(applied.pinion_pitting_hp, r.pinion_pitting_hp * 4.0f / 8.0f);  // (0.5 / 0.25)^2 / 8
  EXPECT_EQ(applied.gear_bending_hp, r.gear_bending_hp * 8.0f);            // 8 / (0.5 x 2)
  EXPECT_EQ(applied.pinion_bending_hp, r.pinion_bending_hp);               // 1 / (0.5 x 2)
}

}  // namespace
}  // namespace mesher
