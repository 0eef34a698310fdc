// The factors of AGMA 2001-D04 and 2101-D04 at the ends of their ranges and at the rows of their
// tables, and the stress numbers by heat treatment, grade and hardness.
#include "rating/agma2001/factors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rating/agma2001/stress_numbers.h"

namespace mesher::agma2001 {
namespace {

double D(float x) { return static_cast<double>(x); }

struct Case {
  const char* name;
  float value;
  double expected;  // not a number: the factor has no value there
  double tolerance;
};

void Expect(const Case& c) {
  if (std::isnan(c.expected)) {
    EXPECT_TRUE(std::isnan(c.value)) << c.name << " = " << c.value;
    return;
  }
  EXPECT_NEAR(D(c.value), c.expected, c.tolerance) << c.name;
}

constexpr double kNone = std::nan("");

TEST(Agma2001Factors, PinionProportionFactorByFaceWidthRange) {
  const Case cases[] = {
      // F / (10 d) below 0.05 is held at 0.05: 0.05 - 0.025.
      {"NarrowFaceHeldRatio", PinionProportionFactor(0.5f, 5.0f, Units::kUS), 0.025, 1e-7},
      {"NarrowRangeEnd", PinionProportionFactor(1.0f, 1.0f, Units::kUS), 0.1 - 0.025, 1e-7},
      // 17 / 100 - 0.0375 + 0.0125 x 17
      {"MiddleRangeEnd", PinionProportionFactor(17.0f, 10.0f, Units::kUS), 0.17 - 0.0375 + 0.2125, 1e-6},
      // 40 / 200 - 0.1109 + 0.0207 x 40 - 0.000228 x 1600
      {"WideRangeEnd", PinionProportionFactor(40.0f, 20.0f, Units::kUS), 0.2 - 0.1109 + 0.828 - 0.3648, 1e-6},
      {"BeyondFortyInches", PinionProportionFactor(40.5f, 20.0f, Units::kUS), kNone, 0.0},
      // 2101: 100 / 1000 - 0.0375 + 0.000492 x 100
      {"MetricMiddle", PinionProportionFactor(100.0f, 100.0f, Units::kMetric), 0.1 - 0.0375 + 0.0492, 1e-7},
      // 1020 / 10200 - 0.1109 + 0.000815 x 1020 - 0.000000353 x 1020^2
      {"MetricWideEnd", PinionProportionFactor(1020.0f, 1020.0f, Units::kMetric),
       0.1 - 0.1109 + 0.8313 - 0.36726120, 1e-6},
      {"MetricBeyondEnd", PinionProportionFactor(1021.0f, 1020.0f, Units::kMetric), kNone, 0.0},
  };
  for (const Case& c : cases) Expect(c);
}

// R. L. Mott, Machine Elements in Mechanical Design, Example Problem 10-3 (a helical pair rated
// by AGMA 2001; the reproduction of its design spreadsheet does not state the edition) prints
// the mesh alignment factor of the four gearing conditions at F / Dp = 1.56 with Dp = 1.553 in:
// 0.287, 0.165, 0.098 and 0.062. The extra precision curve's 0.062 needs A = 0.038, the
// constant of the standard's table; the 0.00360 of Shigley's Table 14-9 would give 0.028.
TEST(Agma2001Factors, MeshAlignmentFactorOfTheFourGearingConditions) {
  const float F = 1.56f * 1.553f;
  const Case cases[] = {
      {"Open", MeshAlignmentFactor(1, F, Units::kUS), 0.287, 0.0005},
      {"CommercialEnclosed", MeshAlignmentFactor(2, F, Units::kUS), 0.165, 0.0005},
      {"PrecisionEnclosed", MeshAlignmentFactor(3, F, Units::kUS), 0.098, 0.0005},
      {"ExtraPrecisionEnclosed", MeshAlignmentFactor(4, F, Units::kUS), 0.062, 0.0005},
      {"NoSuchCondition", MeshAlignmentFactor(5, F, Units::kUS), kNone, 0.0},
      // 2101's metric constants are the same curves: at 61.54 mm (2.423 in) within 0.0002.
      {"MetricExtraPrecision", MeshAlignmentFactor(4, F * 25.4f, Units::kMetric),
       D(MeshAlignmentFactor(4, F, Units::kUS)), 0.0002},
      {"MetricOpen", MeshAlignmentFactor(1, F * 25.4f, Units::kMetric), D(MeshAlignmentFactor(1, F, Units::kUS)),
       0.0002},
  };
  for (const Case& c : cases) Expect(c);
}

TEST(Agma2001Factors, RimThicknessFactorByBackupRatio) {
  const Case cases[] = {
      {"FullRim", RimThicknessFactor(1.2f), 1.0, 0.0},
      {"ThickRim", RimThicknessFactor(3.0f), 1.0, 0.0},
      // 1.6 ln(2.242 / 1.19)
      {"JustBelowFullRim", RimThicknessFactor(1.19f), 1.0134640, 2e-7},
      // 1.6 ln(2.242 / 0.5): the curve's thin end, about 2.4
      {"ThinnestRimOnTheCurve", RimThicknessFactor(0.5f), 2.4008248, 2e-7},
      {"BelowTheCurve", RimThicknessFactor(0.49f), kNone, 0.0},
      {"BackupRatio", BackupRatio(0.27f, 0.225f), 1.2, 1e-7},
  };
  for (const Case& c : cases) Expect(c);
}

// The standard's table, and between rows linear in log10(1 - R). Shigley's Eq. 14-38 is a
// regression through the table (0.658 - 0.0759 ln(1 - R) below 0.99, 0.50 - 0.109 ln(1 - R)
// above), which misses the rows themselves: 0.833 at 0.90, 1.002 at 0.99.
TEST(Agma2001Factors, ReliabilityFactorByTheTable) {
  const Case cases[] = {
      {"Row50", ReliabilityFactor(0.5), 0.70, 0.0},
      {"Row90", ReliabilityFactor(0.9), 0.85, 0.0},
      {"Row99", ReliabilityFactor(0.99), 1.00, 0.0},
      {"Row999", ReliabilityFactor(0.999), 1.25, 0.0},
      {"Row9999", ReliabilityFactor(0.9999), 1.50, 0.0},
      // 0.85 + (log10(0.05) + 1) / -1 x 0.15
      {"Between90And99", ReliabilityFactor(0.95), 0.89515450, 1e-7},
      {"Between999And9999", ReliabilityFactor(0.9995), 1.32525750, 1e-7},
      {"BelowTable", ReliabilityFactor(0.4999), kNone, 0.0},
      {"AboveTable", ReliabilityFactor(0.99995), kNone, 0.0},
  };
  for (const Case& c : cases) {
    if (!std::isnan(c.expected) && c.tolerance == 0.0) EXPECT_EQ(c.value, static_cast<float>(c.expected)) << c.name;
    else Expect(c);
  }
}

TEST(Agma2001Factors, TemperatureFactorUpToTheLimitOnly) {
  const Case cases[] = {
      {"At250F", TemperatureFactor(250.0f, Units::kUS), 1.0, 0.0},
      {"Above250F", TemperatureFactor(250.5f, Units::kUS), kNone, 0.0},
      {"At120C", TemperatureFactor(120.0f, Units::kMetric), 1.0, 0.0},
      {"Above120C", TemperatureFactor(121.0f, Units::kMetric), kNone, 0.0},
  };
  for (const Case& c : cases) Expect(c);
}

TEST(Agma2001Factors, ElasticCoefficientWithoutRounding) {
  const Case cases[] = {
      // Steel on steel: Shigley's Eq. 14-13 gives 2291 sqrt(psi) where its Table 14-8 rounds to 2300.
      {"SteelOnSteel", ElasticCoefficient(30e6f, 0.3f, 30e6f, 0.3f), 2290.6039, 0.0005},
      // Steel on cast iron (E 22 Mpsi, Poisson 0.26): 1 / sqrt(pi (0.91 / 30e6 + 0.9324 / 22e6))
      {"SteelOnCastIron", ElasticCoefficient(30e6f, 0.3f, 22e6f, 0.26f), 2092.2453, 0.0005},
  };
  for (const Case& c : cases) Expect(c);
}

TEST(Agma2001Factors, HardnessRatioFactorOfTheGear) {
  const Case cases[] = {
      {"RatioBelow12", HardnessRatioFactorThroughHardened(238.0f, 200.0f, 3.0f), 1.0, 0.0},
      // (0.00898 x 1.2 - 0.00829) x (52/17 - 1): Shigley's Example 14-4 prints 1.005
      {"Ratio12", HardnessRatioFactorThroughHardened(240.0f, 200.0f, 52.0f / 17.0f), 1.0051182, 2e-7},
      // 1 + 0.00698 x 2 above a ratio of 1.7
      {"RatioAbove17", HardnessRatioFactorThroughHardened(360.0f, 200.0f, 3.0f), 1.01396, 2e-7},
      // 1 + 0.00075 exp(-0.0112 x 32) (450 - 300)
      {"SurfaceHardenedPinion", HardnessRatioFactorSurfaceHardened(300.0f, 32.0f, Units::kUS), 1.0786143, 2e-7},
      {"SurfaceHardenedPinionMetric", HardnessRatioFactorSurfaceHardened(300.0f, 0.8128f, Units::kMetric), 1.0786143,
       2e-7},
  };
  for (const Case& c : cases) Expect(c);
}

struct StressCase {
  const char* name;
  SteelMaterial material;
  Units units;
  double Sac, Sat;  // not a number: the table has none
};
void PrintTo(const StressCase& c, std::ostream* os) { *os << c.name; }  // in test names

// The rows by heat treatment, grade and hardness; each number is the standard's line or table
// entry (Shigley, 10th edition, Figs. 14-2 to 14-5 and Tables 14-3 and 14-6).
const StressCase kStressCases[] = {
    // 322 x 240 + 29 100 and 77.3 x 240 + 12 800
    {"ThroughHardenedGrade1", {SteelTreatment::kThroughHardened, 1, 240.0f, 0.0f, false}, Units::kUS, 106380.0, 31352.0},
    // 349 x 240 + 34 300 and 102 x 240 + 16 400
    {"ThroughHardenedGrade2", {SteelTreatment::kThroughHardened, 2, 240.0f, 0.0f, false}, Units::kUS, 118060.0, 40880.0},
    {"ThroughHardenedNoGrade3", {SteelTreatment::kThroughHardened, 3, 240.0f, 0.0f, false}, Units::kUS, kNone, kNone},
    // 2.22 x 240 + 200 and 0.533 x 240 + 88.3 MPa
    {"ThroughHardenedMetric", {SteelTreatment::kThroughHardened, 1, 240.0f, 0.0f, false}, Units::kMetric, 732.8, 216.22},
    // 52 HRC takes the 50 HRC row; type A 45 000 in bending
    {"FlameTypeA52HRC", {SteelTreatment::kFlameOrInductionTypeA, 1, 0.0f, 52.0f, false}, Units::kUS, 170000.0, 45000.0},
    {"InductionTypeB55HRCGrade2", {SteelTreatment::kFlameOrInductionTypeB, 2, 0.0f, 55.0f, false}, Units::kUS,
     195000.0, 22000.0},
    {"FlameBelow50HRC", {SteelTreatment::kFlameOrInductionTypeA, 1, 0.0f, 48.0f, false}, Units::kUS, kNone, 45000.0},
    {"CarburizedGrade3", {SteelTreatment::kCarburized, 3, 0.0f, 60.0f, false}, Units::kUS, 275000.0, 75000.0},
    {"CarburizedGrade2", {SteelTreatment::kCarburized, 2, 0.0f, 60.0f, false}, Units::kUS, 225000.0, 65000.0},
    {"CarburizedGrade2FineStructure", {SteelTreatment::kCarburized, 2, 0.0f, 60.0f, true}, Units::kUS, 225000.0,
     70000.0},
    // 150 000 psi in MPa, exactly
    {"CarburizedGrade1Metric", {SteelTreatment::kCarburized, 1, 0.0f, 60.0f, false}, Units::kMetric, 1241.05631,
     379.211651},
    // 84.0 HR15N takes the 83.5 row; core 300 HB: 82.3 x 300 + 12 150; no grade 3 line
    {"NitridedThroughHardenedGrade1", {SteelTreatment::kNitridedThroughHardened, 1, 300.0f, 84.0f, false}, Units::kUS,
     150000.0, 36840.0},
    {"NitridedThroughHardenedGrade3", {SteelTreatment::kNitridedThroughHardened, 3, 300.0f, 85.0f, false}, Units::kUS,
     180000.0, kNone},
    // 113.8 x 300 + 16 650
    {"Nitralloy135MGrade2", {SteelTreatment::kNitralloy135M, 2, 300.0f, 90.0f, false}, Units::kUS, 183000.0, 50790.0},
    {"NitralloyNBelow90", {SteelTreatment::kNitralloyN, 1, 300.0f, 89.0f, false}, Units::kUS, kNone, 38590.0},
    // 87.5 HR15N row; 105.2 x 300 + 29 280 on grade 3
    {"Chrome25Grade3", {SteelTreatment::kChrome25, 3, 300.0f, 88.0f, false}, Units::kUS, 189000.0, 60840.0},
    {"Chrome25At90Grade1", {SteelTreatment::kChrome25, 1, 300.0f, 90.0f, false}, Units::kUS, 176000.0, 40840.0},
};

class StressNumbers : public ::testing::TestWithParam<StressCase> {};

TEST_P(StressNumbers, RowOfTheTable) {
  const StressCase& c = GetParam();
  const StressNumber sac = ContactStressNumber(c.material, c.units);
  const StressNumber sat = BendingStressNumber(c.material, c.units);
  Expect({"Sac", sac.value, c.Sac, std::abs(c.Sac) * 1e-7});
  Expect({"Sat", sat.value, c.Sat, std::abs(c.Sat) * 1e-7});
  EXPECT_NE(std::string(sac.source), "");
  EXPECT_NE(std::string(sat.source), "");
}

INSTANTIATE_TEST_SUITE_P(Agma2001, StressNumbers, ::testing::ValuesIn(kStressCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
}  // namespace mesher::agma2001
