// The stress cycle factor curves against values worked out independently (in double, in Python,
// from AGMA 2001's published equations), their joins, their flat tops, and the search for the
// cycles at which a factor falls to a given value.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "design/stress_cycle.h"

namespace mesher {
namespace {

enum class Mode { kPitting, kBending };

double Factor(Mode mode, LifeLines lines, LifeCurve curve, double brinell, double cycles) {
  return mode == Mode::kPitting ? PittingCycleFactor(lines, curve, cycles)
                                : BendingCycleFactor(lines, curve, brinell, cycles);
}

struct CurveCase {
  const char* name;
  Mode mode;
  LifeLines lines;
  LifeCurve curve;
  double brinell;
  double cycles;
  double expected;
};
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }  // in test names

constexpr LifeLines kThrough = LifeLines::kThroughHardened;
constexpr LifeLines kCarburized = LifeLines::kCaseCarburized;
constexpr LifeLines kNitrided = LifeLines::kNitrided;
constexpr LifeCurve kGeneral = LifeCurve::kGeneral;
constexpr LifeCurve kCritical = LifeCurve::kCritical;

const CurveCase kCurveCases[] = {
    // Pitting: 2.466 N^-0.056 (nitrided 1.249 N^-0.0138) up to 1e7, then 1.4488 N^-0.023.
    {"PittingSteelAt1e6", Mode::kPitting, kThrough, kGeneral, 300, 1e6, 1.1376091388658955},
    {"PittingCarburizedAt1e6", Mode::kPitting, kCarburized, kGeneral, 0, 1e6, 1.1376091388658955},
    {"PittingNitridedAt1e6", Mode::kPitting, kNitrided, kGeneral, 0, 1e6, 1.0321966337030288},
    {"PittingSteelFlatBelow1e4", Mode::kPitting, kThrough, kGeneral, 300, 10.0, 1.4722890167157419},
    {"PittingNitridedFlatBelow1e4", Mode::kPitting, kNitrided, kGeneral, 0, 0.0, 1.0999233922941622},
    {"PittingLongLifeAt1e9", Mode::kPitting, kThrough, kGeneral, 300, 1e9, 0.8995150567925162},
    {"PittingNitridedLongLifeAt1e9", Mode::kPitting, kNitrided, kGeneral, 0, 1e9, 0.8995150567925162},
    {"PittingCriticalAt1e9", Mode::kPitting, kThrough, kCritical, 300, 1e9, 0.7726682596162234},
    {"PittingCriticalNitridedAt1e9", Mode::kPitting, kNitrided, kCritical, 0, 1e9, 0.7726682596162234},
    // Bending: the member's line up to 3e6, then 1.3558 N^-0.0178 (critical 1.6831 N^-0.0323).
    {"Bending160HbAt1e5", Mode::kBending, kThrough, kGeneral, 160, 1e5, 1.248462933568279},
    {"Bending250HbAt1e5", Mode::kBending, kThrough, kGeneral, 250, 1e5, 1.4834131106023007},
    {"Bending400HbAt1e5", Mode::kBending, kThrough, kGeneral, 400, 1e5, 1.7199448575409844},
    {"Bending205HbMidwayAt1e5", Mode::kBending, kThrough, kGeneral, 205, 1e5, 1.36593802208529},
    {"Bending300HbAt1e5", Mode::kBending, kThrough, kGeneral, 300, 1e5, 1.5622570262485287},
    {"BendingBelow160HbTakes160", Mode::kBending, kThrough, kGeneral, 120, 1e5, 1.248462933568279},
    {"BendingAbove400HbTakes400", Mode::kBending, kThrough, kGeneral, 450, 1e5, 1.7199448575409844},
    {"BendingCarburizedAt1e5", Mode::kBending, kCarburized, kGeneral, 0, 1e5, 1.559459025764483},
    {"BendingNitridedAt1e5", Mode::kBending, kNitrided, kGeneral, 0, 1e5, 1.3730057888794405},
    {"BendingCarburizedFlatBelow1e3", Mode::kBending, kCarburized, kGeneral, 0, 50.0, 2.700063439738259},
    {"BendingLongLifeAt1e8", Mode::kBending, kThrough, kGeneral, 180, 1e8, 0.9767774605590424},
    {"BendingCarburizedLongLifeAt1e8", Mode::kBending, kCarburized, kGeneral, 0, 1e8, 0.9767774605590424},
    {"BendingCriticalAt1e8", Mode::kBending, kNitrided, kCritical, 0, 1e8, 0.9283461058110571},
};

class StressCycleCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(StressCycleCurve, MatchesThePublishedEquation) {
  const CurveCase& c = GetParam();
  EXPECT_NEAR(Factor(c.mode, c.lines, c.curve, c.brinell, c.cycles), c.expected, 1e-13 * c.expected);
}

INSTANTIATE_TEST_SUITE_P(Curves, StressCycleCurve, ::testing::ValuesIn(kCurveCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Each join of lines: the published coefficients meet to 3e-4 relative, and the factor on either
// side of the join lies within that of the other.
struct JoinCase {
  const char* name;
  Mode mode;
  LifeLines lines;
  LifeCurve curve;
  double brinell;
  double knee;
};
void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }  // in test names

const JoinCase kJoins[] = {
    {"PittingSteel", Mode::kPitting, kThrough, kGeneral, 300, 1e7},
    {"PittingNitrided", Mode::kPitting, kNitrided, kGeneral, 0, 1e7},
    {"PittingCritical", Mode::kPitting, kCarburized, kCritical, 0, 1e7},
    {"PittingNitridedCritical", Mode::kPitting, kNitrided, kCritical, 0, 1e7},
    {"Bending160Hb", Mode::kBending, kThrough, kGeneral, 160, 3e6},
    {"Bending250Hb", Mode::kBending, kThrough, kGeneral, 250, 3e6},
    {"Bending400Hb", Mode::kBending, kThrough, kGeneral, 400, 3e6},
    {"Bending321Hb", Mode::kBending, kThrough, kGeneral, 321, 3e6},
    {"BendingCarburized", Mode::kBending, kCarburized, kGeneral, 0, 3e6},
    {"BendingNitrided", Mode::kBending, kNitrided, kGeneral, 0, 3e6},
    {"BendingCritical250Hb", Mode::kBending, kThrough, kCritical, 250, 3e6},
    {"BendingCriticalCarburized", Mode::kBending, kCarburized, kCritical, 0, 3e6},
};

class StressCycleJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(StressCycleJoin, ContinuousTo3e4Relative) {
  const JoinCase& c = GetParam();
  const double below = Factor(c.mode, c.lines, c.curve, c.brinell, c.knee);
  const double above = Factor(c.mode, c.lines, c.curve, c.brinell, std::nextafter(c.knee, 1e300));
  EXPECT_NEAR(above / below, 1.0, 3e-4);
  // The sides are different lines: the value just past the join is not the line below continued.
  const double far_below = Factor(c.mode, c.lines, c.curve, c.brinell, c.knee / 10.0);
  const double far_above = Factor(c.mode, c.lines, c.curve, c.brinell, c.knee * 10.0);
  EXPECT_GT(far_below, below);
  EXPECT_LT(far_above, above);
}

INSTANTIATE_TEST_SUITE_P(Joins, StressCycleJoin, ::testing::ValuesIn(kJoins),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(StressCycleLines, ByHardnessKindAndClass) {
  EXPECT_EQ(LifeLinesOf(0.0f, false), kThrough);
  EXPECT_EQ(LifeLinesOf(1.0f, true), kThrough);  // the class names surface-hardened members only
  EXPECT_EQ(LifeLinesOf(2.0f, false), kCarburized);
  EXPECT_EQ(LifeLinesOf(2.0f, true), kNitrided);
  EXPECT_EQ(LifeLinesOf(3.0f, false), LifeLines::kNone);
  EXPECT_EQ(LifeLinesOf(1.5f, false), LifeLines::kNone);  // not one of the kinds
  EXPECT_TRUE(std::isnan(PittingCycleFactor(LifeLines::kNone, kGeneral, 1e6)));
  EXPECT_TRUE(std::isnan(BendingCycleFactor(LifeLines::kNone, kGeneral, 300, 1e6)));
  EXPECT_TRUE(std::isnan(BendingCycleFactor(kThrough, kGeneral, std::nan(""), 1e6)));
}

// The cycles found for a factor lie on the curve: the factor there reaches the value, and a
// little further on it no longer does.
struct InverseCase {
  const char* name;
  Mode mode;
  LifeLines lines;
  LifeCurve curve;
  double brinell;
  double cycles;  // where the value is taken from the curve
};
void PrintTo(const InverseCase& c, std::ostream* os) { *os << c.name; }  // in test names

const InverseCase kInverses[] = {
    {"PittingSteelShort", Mode::kPitting, kThrough, kGeneral, 240, 3.7e4},
    {"PittingSteelLong", Mode::kPitting, kThrough, kGeneral, 240, 4.2e8},
    {"PittingNitrided", Mode::kPitting, kNitrided, kGeneral, 0, 2.5e6},
    {"PittingCritical", Mode::kPitting, kCarburized, kCritical, 0, 6e9},
    {"Bending210Hb", Mode::kBending, kThrough, kGeneral, 210, 8.8e4},
    {"Bending330HbLong", Mode::kBending, kThrough, kGeneral, 330, 7e7},
    {"BendingCarburized", Mode::kBending, kCarburized, kGeneral, 0, 1.5e3},
    {"BendingCritical", Mode::kBending, kNitrided, kCritical, 0, 9e9},
};

class StressCycleInverse : public ::testing::TestWithParam<InverseCase> {};

TEST_P(StressCycleInverse, FindsTheCyclesOfAFactor) {
  const InverseCase& c = GetParam();
  const double needed = Factor(c.mode, c.lines, c.curve, c.brinell, c.cycles);
  const CyclesToFactor found = c.mode == Mode::kPitting ? PittingCyclesTo(c.lines, c.curve, needed)
                                                        : BendingCyclesTo(c.lines, c.curve, c.brinell, needed);
  ASSERT_EQ(found.kind, CyclesToFactor::Kind::kCycles);
  EXPECT_NEAR(found.cycles / c.cycles, 1.0, 1e-12);
  EXPECT_GE(Factor(c.mode, c.lines, c.curve, c.brinell, found.cycles), needed);
  EXPECT_LT(Factor(c.mode, c.lines, c.curve, c.brinell, found.cycles * (1.0 + 1e-9)), needed);
}

INSTANTIATE_TEST_SUITE_P(Inverses, StressCycleInverse, ::testing::ValuesIn(kInverses),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(StressCycleInverseEnds, FlatTopCurveEndAndNoCurve) {
  using Kind = CyclesToFactor::Kind;
  const double top = PittingCycleFactor(kThrough, kGeneral, kPittingFlatTopCycles);
  EXPECT_EQ(PittingCyclesTo(kThrough, kGeneral, top * 1.001).kind, Kind::kBelowFlatTop);
  EXPECT_EQ(PittingCyclesTo(kThrough, kGeneral, 0.5).kind, Kind::kPastCurveEnd);
  const double end = BendingCycleFactor(kCarburized, kGeneral, 0, kLifeCurveEndCycles);
  EXPECT_EQ(BendingCyclesTo(kCarburized, kGeneral, 0, end).kind, Kind::kPastCurveEnd);
  EXPECT_EQ(BendingCyclesTo(kCarburized, kGeneral, 0, end * 1.0001).kind, Kind::kCycles);
  EXPECT_EQ(BendingCyclesTo(LifeLines::kNone, kGeneral, 0, 1.0).kind, Kind::kNoCurve);
  EXPECT_EQ(BendingCyclesTo(kThrough, kGeneral, 250, std::nan("")).kind, Kind::kNoCurve);
}

}  // namespace
}  // namespace mesher
