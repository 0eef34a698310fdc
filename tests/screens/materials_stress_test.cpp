// Allowable stress numbers: Sat and Sac from the Brinell hardness, and their entries.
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
#include "rating/stress_numbers.h"
#include "model/numtext.h"
#include "screens/materials_fixture.h"
#include "support/harness.h"

namespace mesher {
namespace {

using testing::ExpectSame;
using testing::GearValues;
using testing::MaterialsRun;
using testing::PinionValues;
using testing::RunMenu;

// ---- Stress numbers from the Brinell hardness ----

struct BrinellCase {
  const char* name;
  float brinell;
  float sac;
  float sat;
};
void PrintTo(const BrinellCase& c, std::ostream* os) { *os << c.name; }  // in test names

const BrinellCase kBrinellCases[] = {
    {"Bhn180", 180.0f, 92600.0f, 24800.0f},
    {"Bhn240", 240.0f, 114400.0f, 31000.0f},
    {"Bhn300", 300.0f, 136200.0f, 36200.0f},
    {"Bhn400", 400.0f, 172600.0f, 42200.0f},
    {"Fractional", 180.5f, 92800.0f, 25000.0f},
    // Hardnesses where single-precision arithmetic would land on the next multiple of 200.
    {"SacNeedsDouble", 181.043945f, 92800.0f, 25000.0f},
    {"SatNeedsDouble", 182.13298f, 93200.0f, 25000.0f},
    // Here 0.152 held as a single (0.151999995) gives a different step than 0.152 exactly.
    {"SatConstantIsSingle", 187.547729f, 95200.0f, 25800.0f},
};

class StressFromBrinell : public ::testing::TestWithParam<BrinellCase> {};

TEST_P(StressFromBrinell, MultiplesOf200RoundedDown) {
  const BrinellCase& c = GetParam();
  EXPECT_EQ(SacFromBrinell(c.brinell), c.sac);
  EXPECT_EQ(SatFromBrinell(c.brinell), c.sat);
}

INSTANTIATE_TEST_SUITE_P(Table, StressFromBrinell, ::testing::ValuesIn(kBrinellCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(StressFromBrinellValues, NonFiniteHardnessGivesNoNumberWithoutTrouble) {
  EXPECT_TRUE(std::isnan(SacFromBrinell(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_TRUE(std::isnan(SatFromBrinell(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(SacFromBrinell(std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
  EXPECT_EQ(SacFromBrinell(3e38f), std::numeric_limits<float>::infinity());  // beyond the largest single
}

// The calculated path through the screens: the pinion (so that no strength note comes up),
// material 1, the hardness, choice 1; nothing is range-tested, even 400 with Sac above 170000.
TEST_P(StressFromBrinell, CalculatedPathThroughTheScreens) {
  const BrinellCase& c = GetParam();
  MaterialsRun r;
  r.DrawPanel();
  r.g().pinion_rockwell = 50;  // left from an earlier surface hardening: cleared
  char hb[32];
  std::snprintf(hb, sizeof hb, "%.9g", static_cast<double>(c.brinell));
  r.h.keys.Type("21").Line(hb).Type("1").Type("0");
  const long bells = r.h.screen.BellCount();
  EXPECT_EQ(RunMenu(r.h), ScreenId::kMainMenu);
  ExpectSame(PinionValues(r.g()), {0.0f, 1.0f, c.sac, c.sat, c.brinell, 0.0f});
  EXPECT_EQ(r.h.screen.BellCount(), bells);  // no dialog, no note
  // The panel shows the new numbers in the pinion's column.
  EXPECT_EQ(r.h.Row(6).substr(30, 6), FormatWithPattern("######", {c.sat}));
  EXPECT_EQ(r.h.Row(7).substr(30, 6), FormatWithPattern("######", {c.sac}));
}

// ---- Sat and Sac entries ----

struct StressCase {
  const char* name;
  const char* keys;  // after the gear's visit has begun
  MemberMaterial gear;
  long bells;
};
void PrintTo(const StressCase& c, std::ostream* os) { *os << c.name; }  // in test names

// Defaults: gear THRU HD STL, kind 0, Sac 92600, Sat 24800, 180 BHN.
const StressCase kStressCases[] = {
    // Cast iron, Enter at Sat: 24800 is outside 5000..13000.
    {"CastIronAcceptExisting", "3\r1" "60000\r", {3, 3, 60000, 24800, 0, 0}, 1},
    {"CastIronReEnter", "3\r2" "10000\r60000\r", {3, 3, 60000, 10000, 0, 0}, 1},
    {"CastIronReturn", "3\r3", {0, 1, 92600, 24800, 180, 0}, 1},
    // The Sac dialog: its choice 3 also restores the accepted Sat.
    {"CastIronSacReturn", "3" "10000\r\r3", {0, 1, 92600, 24800, 180, 0}, 1},
    {"CastIronSacAccept", "3" "10000\r\r1", {3, 3, 92600, 10000, 0, 0}, 1},
    {"CastIronSacReEnter", "3" "10000\r\r2" "85000\r", {3, 3, 85000, 10000, 0, 0}, 1},
    // Equal limits: only the one value lies inside.
    {"AluminumBronzeOnlyValue", "6" "23000\r65000\r", {3, 6, 65000, 23000, 0, 0}, 0},
    {"AluminumBronzeOtherAccepted", "6" "23001\r1" "64999\r1", {3, 6, 64999, 23001, 0, 0}, 2},
    {"TinBronzeOnlyValue", "7" "5700\r30000\r", {3, 7, 30000, 5700, 0, 0}, 0},
    // Typed path for through-hardened steel: kind 1, both numbers typed.
    {"TypedPath", "1" "250\r2" "30000\r110000\r", {1, 1, 110000, 30000, 250, 0}, 0},
    {"TypedPathKeepsExisting", "1" "250\r2\r\r", {1, 1, 92600, 24800, 250, 0}, 0},
    // Key 0 at the material choice.
    {"KeyZero", "0", {0, 1, 92600, 24800, 180, 0}, 0},
    // Text reads as 0, below every limit.
    {"TextIsZero", "4abc\r3", {0, 1, 92600, 24800, 180, 0}, 1},
    // Beyond the single range: refused as too large with a pause, never offered for
    // acceptance, and the same number asked again.
    {"SatTooLarge", "3" "1e39\r " "10000\r60000\r", {3, 3, 60000, 10000, 0, 0}, 1},
    {"SacTooLarge", "3" "10000\r" "-1e39\r " "60000\r", {3, 3, 60000, 10000, 0, 0}, 1},
    {"TypedPathSatTooLarge", "1" "250\r2" "1D39\r " "30000\r110000\r", {1, 1, 110000, 30000, 250, 0}, 1},
    {"TooLargeThenAbandoned", "3" "1E+40\r " "\r3", {0, 1, 92600, 24800, 180, 0}, 2},
};

class StressEntry : public ::testing::TestWithParam<StressCase> {};

TEST_P(StressEntry, CommitOrCancel) {
  const StressCase& c = GetParam();
  MaterialsRun r;
  r.DrawPanel();
  r.h.keys.Type("1").Type(c.keys).Type("0");
  const long bells = r.h.screen.BellCount();
  EXPECT_EQ(RunMenu(r.h), ScreenId::kMainMenu);
  ExpectSame(GearValues(r.g()), c.gear);
  EXPECT_EQ(r.h.screen.BellCount(), bells + c.bells);
  ExpectSame(PinionValues(r.g()), PinionValues(MaterialsRun().g()));
}

INSTANTIATE_TEST_SUITE_P(Table, StressEntry, ::testing::ValuesIn(kStressCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(StressEntryTexts, TooLargeANumberSaysSoAndAsksAgain) {
  for (const char* sac_first : {"", "10000\r"}) {
    const bool at_sac = *sac_first != '\0';
    SCOPED_TRACE(at_sac ? "Sac" : "Sat");
    MaterialsRun r;
    r.DrawPanel();
    r.h.keys.Type("13").Type(sac_first).Line("1e39");
    const long bells = r.h.screen.BellCount();
    EXPECT_EQ(RunMenu(r.h), std::nullopt);
    EXPECT_EQ(r.h.screen.BellCount(), bells + 1);
    EXPECT_EQ(r.h.Row(16), "");
    EXPECT_EQ(r.h.Row(17), "");  // the bell line
    EXPECT_EQ(r.h.Row(18), "NUMBER TOO LARGE.");
    EXPECT_EQ(r.h.Row(21), "Press any key to continue.");
    EXPECT_FALSE(r.Shows("ACCEPT VALUE ENTERED"));
    // After the key the same prompt with the same existing value.
    MaterialsRun again;
    again.DrawPanel();
    again.h.keys.Type("13").Type(sac_first).Line("1e39").Type(" ");
    EXPECT_EQ(RunMenu(again.h), std::nullopt);
    EXPECT_EQ(again.h.Row(19), at_sac ? "ENTER ALLOWABLE CONTACT STRESS NUMBER Sac FOR GEAR [50000-85000]  (92600)."
                                  : "ENTER ALLOWABLE BENDING STRESS NUMBER Sat FOR GEAR [5000-13000] (24800).");
  }
}

TEST(StressEntryTexts, EqualLimitsSatPrompts) {
  const struct { char key; const char* name; const char* prompt; } cases[] = {
      {'6', "ALUM. BRNZ ENTERED AS MATERIAL.",
       "ENTER ALLOWABLE BENDING STRESS NUMBER Sat FOR PINION [23000-23000] (31000)."},
      {'7', "TIN BRONZE ENTERED AS MATERIAL.",
       "ENTER ALLOWABLE BENDING STRESS NUMBER Sat FOR PINION [5700-5700] (31000)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MaterialsRun r;
    r.DrawPanel();
    r.h.keys.Type("2").Key(c.key);
    EXPECT_EQ(RunMenu(r.h), std::nullopt);
    EXPECT_EQ(r.h.Row(17), c.name);
    EXPECT_EQ(r.h.Row(19), c.prompt);
  }
}

TEST(StressEntryTexts, EqualLimitsSacPromptAndDialog) {
  MaterialsRun r;
  r.DrawPanel();
  r.h.keys.Type("16").Line("23000");
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_EQ(r.h.Row(17), "ALUM. BRNZ ENTERED AS MATERIAL.");
  EXPECT_EQ(r.h.Row(19), "ENTER ALLOWABLE CONTACT STRESS NUMBER Sac FOR GEAR [65000-65000]  (92600).");
  EXPECT_EQ(r.h.screen.CursorColumn(), 1);  // typing starts in column 1

  MaterialsRun p;
  p.DrawPanel();
  p.h.keys.Type("26").Line("23000").Line("65000.5");
  EXPECT_EQ(RunMenu(p.h), std::nullopt);
  EXPECT_EQ(p.h.Row(18), "AGMA 218.01 lists values of Sac ranging from 65000 to 65000 for ALUM. BRNZ");
  EXPECT_EQ(p.h.Row(19), "material. The value entered is outside this range.");
  EXPECT_EQ(p.h.Row(21), "1. ACCEPT VALUE ENTERED.");
  EXPECT_EQ(p.h.Row(22), "2. RE-ENTER Sac.");
  EXPECT_EQ(p.h.Row(23), "3. RETURN TO MATERIAL AND FACTORS MENU.");
}

// Re-entering after a refusal shows the existing value again, not the refused one.
TEST(StressEntryTexts, ReEnterKeepsTheExistingDefault) {
  MaterialsRun r;
  r.DrawPanel();
  r.h.keys.Type("14").Line("99999").Type("2");
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_EQ(r.h.Row(19), "ENTER ALLOWABLE BENDING STRESS NUMBER Sat FOR GEAR [22500-44500] (24800).");
}

}  // namespace
}  // namespace mesher
