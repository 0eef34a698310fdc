// After every visit of a member: the strength note and the pinion surface-finish entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "rating/rating.h"
#include "design/report_rows.h"
#include "model/numtext.h"
#include "screens/materials_fixture.h"
#include "support/harness.h"

namespace mesher {
namespace {

using testing::MaterialsRun;
using testing::RunMenu;

// ---- Strength note and surface-finish gate after every visit ----

struct VisitCase {
  const char* name;
  const char* keys;         // a whole member visit from the materials menu
  bool changes_the_pinion;  // commits a pinion that is no longer surface-hardened
};
void PrintTo(const VisitCase& c, std::ostream* os) { *os << c.name; }  // in test names

const VisitCase kVisits[] = {
    {"GearCancelled", "10", false},
    {"PinionCancelled", "20", false},
    {"GearDialogReturn", "13\r3", false},
    {"PinionCalculated", "21\r1", true},
    {"PinionOtherMaterial", "27" "5700\r30000\r", true},
    {"GearTyped", "11\r2" "56000\r170000\r", false},
};

class AfterEveryVisit : public ::testing::TestWithParam<VisitCase> {};

TEST_P(AfterEveryVisit, StrengthNoteWhenTheGearIsStronger) {
  MaterialsRun r;
  r.g().gear_sac = 500000;  // stronger than the pinion whatever the visit does
  r.DrawPanel();
  r.h.keys.Type(GetParam().keys);
  const long bells_before = r.h.screen.BellCount();
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_GT(r.h.screen.BellCount(), bells_before);
  EXPECT_EQ(r.h.Row(16), "");
  EXPECT_EQ(r.h.Row(17), "NOTE: The material factors, Sat, or Sac indicate that the pinion");
  EXPECT_EQ(r.h.Row(18), "      material is not as strong as the gear material.  This is not");
  EXPECT_EQ(r.h.Row(19), "      normal design practice.");
  EXPECT_EQ(r.h.Row(22), "Press any key to continue.");
}

TEST_P(AfterEveryVisit, SurfaceFinishAskedForSurfaceHardenedPinion) {
  MaterialsRun r;
  r.HardenPinionSurface();
  r.g().pinion_sat = 1e6f;
  r.DrawPanel();
  r.h.keys.Type(GetParam().keys);
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_EQ(r.Shows("Enter the surface finish of the pinion"), !GetParam().changes_the_pinion);
}

TEST(StrengthNote, NotShownWhenThePinionIsAtLeastAsStrong) {
  MaterialsRun r;
  r.g().pinion_sac = r.g().gear_sac;  // equal is not weaker
  r.DrawPanel();
  r.h.keys.Type("10").Type("0");
  const long bells = r.h.screen.BellCount();
  EXPECT_EQ(RunMenu(r.h), ScreenId::kMainMenu);
  EXPECT_EQ(r.h.screen.BellCount(), bells);
  EXPECT_FALSE(r.Shows("NOTE:"));
}

INSTANTIATE_TEST_SUITE_P(Table, AfterEveryVisit, ::testing::ValuesIn(kVisits),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

struct GateCase {
  const char* name;
  float pinion_kind;
  float gear_kind;
  bool asks;
};
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }  // in test names

const GateCase kGateCases[] = {
    {"SurfacePinionComputedGear", 2, 0, true},  {"SurfacePinionTypedGear", 2, 1, true},
    {"SurfacePinionSurfaceGear", 2, 2, false},  {"SurfacePinionOtherGear", 2, 3, false},
    {"OtherPinion", 3, 0, false},               {"BrinellPinion", 0, 0, false},
    {"TypedPinion", 1, 1, false},
    // Kinds only a file brings, taken as the rating takes them: below 2 is through-hardened.
    {"SurfacePinionGearKindOneAndAHalf", 2, 1.5f, true}, {"SurfacePinionGearKindBelowZero", 2, -1, true},
    {"SurfacePinionGearKindTwoAndAHalf", 2, 2.5f, false}, {"PinionKindOneAndAHalf", 1.5f, 0, false},
};

class SurfaceFinishGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(SurfaceFinishGate, AsksOnlyForSurfaceHardenedPinionWithThroughHardenedGear) {
  const GateCase& c = GetParam();
  MaterialsRun r;
  r.g().pinion_hardness_kind = c.pinion_kind;
  r.g().gear_hardness_kind = c.gear_kind;
  r.g().pinion_sac = 1e6f;
  r.DrawPanel();
  r.h.keys.Type("10");
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_EQ(r.Shows("Enter the surface finish of the pinion"), c.asks);
  EXPECT_EQ(r.Shows("0. RETURN TO MAIN MENU."), !c.asks);
}

INSTANTIATE_TEST_SUITE_P(Table, SurfaceFinishGate, ::testing::ValuesIn(kGateCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

struct FinishCase {
  const char* name;
  const char* typed;
  bool accepted;
  float stored;
};
void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }  // in test names

const FinishCase kFinishCases[] = {
    {"LowBound", "16", true, 16.0f},
    {"HighBound", "125", true, 125.0f},
    {"Within", "32.5", true, 32.5f},
    {"BelowLow", "15.9", false, 64.0f},
    {"AboveHigh", "125.1", false, 64.0f},
    // 125.000001 is 125 in single precision, but the test is made before the rounding.
    {"AboveHighOnlyInDouble", "125.000001", false, 64.0f},
    {"Text", "fine", false, 64.0f},
    {"EmptyKeeps", "", true, 64.0f},
};

class SurfaceFinishEntry : public ::testing::TestWithParam<FinishCase> {};

TEST_P(SurfaceFinishEntry, BoundsAndEmptyEntry) {
  const FinishCase& c = GetParam();
  MaterialsRun r;
  r.HardenPinionSurface();
  r.DrawPanel();
  r.h.keys.Type("10").Line(c.typed);
  const long bells = r.h.screen.BellCount();
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_EQ(r.g().pinion_surface_finish, c.stored);
  if (c.accepted) {
    EXPECT_EQ(r.h.screen.BellCount(), bells);
    EXPECT_EQ(r.h.Row(15).substr(30, 21), "MATERIALS AND FACTORS");  // back at the menu
    if (c.typed[0] != '\0') {
      EXPECT_EQ(r.h.Row(11).substr(0, 3), FormatWithPattern("###", {c.stored}));
    }
  } else {
    EXPECT_EQ(r.h.screen.BellCount(), bells + 1);
    // The whole finish screen again.
    EXPECT_EQ(r.h.Row(17), "When surface hardened pinions are run with through hardened gears, a work");
    EXPECT_EQ(r.h.Row(21), "Enter the surface finish of the pinion in microinches (16-125) [ 64].");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SurfaceFinishEntry, ::testing::ValuesIn(kFinishCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(SurfaceFinishTexts, Screen) {
  MaterialsRun r;
  r.HardenPinionSurface();
  r.DrawPanel();
  r.h.keys.Type("10");
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_EQ(r.h.Row(16), "");
  EXPECT_EQ(r.h.Row(17), "When surface hardened pinions are run with through hardened gears, a work");
  EXPECT_EQ(r.h.Row(18), "hardening effect is achieved.  The effect varies with the mating gear");
  EXPECT_EQ(r.h.Row(19), "hardness and the pinion finish.");
  EXPECT_EQ(r.h.Row(20), "");
  EXPECT_EQ(r.h.Row(21), "Enter the surface finish of the pinion in microinches (16-125) [ 64].");
  EXPECT_EQ(r.h.screen.CursorColumn(), 71);
}

TEST(SurfaceFinishTexts, TooLargeAFinishSaysSoBeforeTheScreenComesAgain) {
  MaterialsRun r;
  r.HardenPinionSurface();
  r.DrawPanel();
  r.h.keys.Type("10").Line("1e39");
  const long bells = r.h.screen.BellCount();
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_EQ(r.h.screen.BellCount(), bells + 1);
  EXPECT_EQ(r.h.Row(21), "Enter the surface finish of the pinion in microinches (16-125) [ 64]. 1e39");
  EXPECT_EQ(r.h.Row(22), "");
  EXPECT_EQ(r.h.Row(23), "NUMBER TOO LARGE.");
  EXPECT_EQ(r.h.Row(24), "Press any key to continue.");
  MaterialsRun again;
  again.g() = r.g();
  again.DrawPanel();
  again.h.keys.Type("10").Line("1e39").Type(" ");
  EXPECT_EQ(RunMenu(again.h), std::nullopt);
  EXPECT_EQ(again.h.Row(21), "Enter the surface finish of the pinion in microinches (16-125) [ 64].");
  EXPECT_FALSE(again.Shows("TOO LARGE"));
  EXPECT_EQ(again.g().pinion_surface_finish, 64.0f);
}

}  // namespace
}  // namespace mesher
