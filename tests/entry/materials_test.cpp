#include "entry/materials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "rating/rating.h"
#include "rating/report.h"
#include "shell/numtext.h"
#include "support/harness.h"

namespace mesher {
namespace {

using testing::CompareGolden;
using testing::Harness;
using testing::KeysExhausted;
using testing::RowHasColours;

// The materials menu on a harness whose panel is drawn: the screen it hands on to, or nothing
// when the script ran out while a screen of the family was waiting.
std::optional<ScreenId> RunMenu(Harness& h) {
  try {
    return MaterialsMenu(h.app);
  } catch (const KeysExhausted&) {
    return std::nullopt;
  }
}

// A harness with the summary panel of its record already on the screen.
struct MaterialsRun {
  Harness h;
  MaterialsRun() = default;
  void DrawPanel() {
    h.screen.SetWindow(16, 25);
    ASSERT_EQ(UpdateSummaryPanel(h.app), std::nullopt);
  }
  GearSetDescription& g() { return h.state.gear_set; }
  bool Shows(const std::string& text) const { return h.Text().find(text) != std::string::npos; }
};

MemberMaterial GearValues(const GearSetDescription& g) {
  return {g.gear_hardness_kind, g.gear_material, g.gear_sac, g.gear_sat, g.gear_brinell, g.gear_rockwell};
}
MemberMaterial PinionValues(const GearSetDescription& g) {
  return {g.pinion_hardness_kind, g.pinion_material, g.pinion_sac, g.pinion_sat, g.pinion_brinell, g.pinion_rockwell};
}

void ExpectSame(const MemberMaterial& actual, const MemberMaterial& expected) {
  EXPECT_EQ(actual.hardness_kind, expected.hardness_kind);
  EXPECT_EQ(actual.material, expected.material);
  EXPECT_EQ(actual.sac, expected.sac);
  EXPECT_EQ(actual.sat, expected.sat);
  EXPECT_EQ(actual.brinell, expected.brinell);
  EXPECT_EQ(actual.rockwell, expected.rockwell);
}

// ---- Stress numbers from the Brinell hardness ----

struct BrinellCase {
  const char* name;
  float brinell;
  float sac;
  float sat;
};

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
                         [](const auto& info) { return std::string(info.param.name); });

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

// ---- The screens, as golden dumps ----

TEST(MaterialsScreens, MenuGolden) {
  MaterialsRun r;
  r.DrawPanel();
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_EQ(CompareGolden(r.h.screen, "materials_menu"), "");
  EXPECT_TRUE(RowHasColours(r.h.screen, 15, 1, 80, kBlack, kGreen));
  EXPECT_TRUE(RowHasColours(r.h.screen, 16, 1, 80, kWhite, kBlack));
  EXPECT_TRUE(RowHasColours(r.h.screen, 25, 1, 32, kBlack, kCyan));
  EXPECT_EQ(r.h.state.velocity_warning_suppressed, 1);
}

TEST(MaterialsScreens, MaterialChoiceGolden) {
  MaterialsRun r;
  r.DrawPanel();
  r.h.keys.Type("2");
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_EQ(CompareGolden(r.h.screen, "materials_choice"), "");
  EXPECT_TRUE(RowHasColours(r.h.screen, 15, 1, 80, kBlack, kBrown));
  EXPECT_TRUE(RowHasColours(r.h.screen, 23, 1, 63, kBlack, kCyan));
  EXPECT_TRUE(RowHasColours(r.h.screen, 23, 64, 80, kWhite, kBlack));
  EXPECT_EQ(r.h.screen.CursorRow(), 24);
  EXPECT_EQ(r.h.screen.CursorColumn(), 1);
  EXPECT_EQ(r.h.screen.Foreground(), kWhite);
}

TEST(MaterialsScreens, GearTitleBar) {
  MaterialsRun r;
  r.DrawPanel();
  r.h.keys.Type("1");
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_EQ(r.h.Row(15), "------------------------MATERIALS AND FACTORS FOR GEAR--------------------------");
  EXPECT_TRUE(RowHasColours(r.h.screen, 15, 1, 80, kBlack, kBrown));
}

// Enter on the material choice keeps material 1 and leads to the hardness entry with the
// existing hardness as its default.
TEST(MaterialsScreens, BrinellEntryGoldenAndEnterKeepsTheDefault) {
  MaterialsRun r;
  r.DrawPanel();
  r.h.keys.Type("1").Enter();
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_EQ(CompareGolden(r.h.screen, "materials_brinell"), "");
  EXPECT_EQ(r.h.screen.CursorRow(), 17);
  EXPECT_EQ(r.h.screen.CursorColumn(), 50);  // after the prompt and one blank

  MaterialsRun again;
  again.DrawPanel();
  again.h.keys.Type("1").Enter().Enter();
  EXPECT_EQ(RunMenu(again.h), std::nullopt);
  EXPECT_EQ(again.h.Row(17), "180 BRINELL ENTERED");
  EXPECT_EQ(again.h.Row(19), "1. CALCULATE MATERIAL FACTORS FROM BHN ENTERED.");
  EXPECT_EQ(again.h.Row(20), "2. ENTER MATERIAL FACTORS FROM KEYBOARD.");
}

TEST(MaterialsScreens, SatEntryAndDialogGolden) {
  MaterialsRun r;
  r.DrawPanel();
  r.h.keys.Type("13");  // gear, cast iron
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_EQ(CompareGolden(r.h.screen, "materials_sat_entry"), "");
  EXPECT_EQ(r.h.screen.RowText(17).substr(0, 41), "CAST IRON ENTERED AS MATERIAL.           ");
  EXPECT_EQ(r.h.Row(19), "ENTER ALLOWABLE BENDING STRESS NUMBER Sat FOR GEAR [5000-13000] (24800).");
  EXPECT_EQ(r.h.screen.CursorRow(), 20);
  EXPECT_EQ(r.h.screen.CursorColumn(), 2);

  MaterialsRun d;
  d.DrawPanel();
  d.h.keys.Type("13").Enter();  // the existing 24800 is range-tested like a typed value
  const long bells = d.h.screen.BellCount();
  EXPECT_EQ(RunMenu(d.h), std::nullopt);
  EXPECT_EQ(CompareGolden(d.h.screen, "materials_sat_dialog"), "");
  EXPECT_EQ(d.h.screen.BellCount(), bells + 1);
  EXPECT_EQ(d.h.screen.RowText(18).substr(0, 74),
            "AGMA 218.01 lists values of Sat ranging from 5000 to 13000 for CAST IRON  ");
}

// ---- Hardness entries ----

struct HardnessCase {
  const char* name;
  char material_key;
  float existing;  // the member's stored hardness of that kind
  const char* typed;
  bool accepted;
  float stored;
  bool too_large = false;  // refused as beyond the single range
};

const HardnessCase kHardnessCases[] = {
    {"BrinellDefaultKept", '1', 180.0f, "", true, 180.0f},
    {"BrinellNoDefault", '1', 0.0f, "", false, 0.0f},
    {"BrinellLoadedOutOfRangeDefault", '1', 150.0f, "", false, 0.0f},
    {"BrinellLowBound", '1', 180.0f, "180", true, 180.0f},
    {"BrinellHighBound", '1', 180.0f, "400", true, 400.0f},
    {"BrinellFractionalKept", '1', 180.0f, "180.5", true, 180.5f},
    {"BrinellBelow", '1', 180.0f, "179.9", false, 0.0f},
    {"BrinellAbove", '1', 180.0f, "400.1", false, 0.0f},
    {"BrinellText", '1', 180.0f, "abc", false, 0.0f},
    {"RockwellNoDefault", '2', 0.0f, "", false, 0.0f},
    {"RockwellDefaultKept", '2', 58.0f, "", true, 58.0f},
    {"RockwellLowBound", '2', 0.0f, "46", true, 46.0f},
    {"RockwellHighBound", '2', 0.0f, "60", true, 60.0f},
    {"RockwellBelow", '2', 0.0f, "45.9", false, 0.0f},
    {"RockwellAbove", '2', 0.0f, "60.1", false, 0.0f},
    {"BrinellTooLarge", '1', 180.0f, "1e39", false, 0.0f, true},
    {"RockwellTooLarge", '2', 58.0f, "-1e40", false, 0.0f, true},
};

class HardnessEntry : public ::testing::TestWithParam<HardnessCase> {};

// A hardness in range goes on (Brinell: to the calculated-or-typed choice; Rockwell C: to the
// Sat entry); one out of range gives the range message and the entry again.
TEST_P(HardnessEntry, RangeAndDefault) {
  const HardnessCase& c = GetParam();
  MaterialsRun r;
  if (c.material_key == '1') r.g().gear_brinell = c.existing;
  else r.g().gear_rockwell = c.existing;
  r.DrawPanel();
  r.h.keys.Type("1").Type(std::string(1, c.material_key)).Line(c.typed);
  const long bells = r.h.screen.BellCount();
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  if (c.accepted) {
    EXPECT_EQ(r.h.screen.BellCount(), bells);
    if (c.material_key == '1') {
      EXPECT_TRUE(r.Shows("BRINELL ENTERED"));
      // Finish on the typed path, keeping the existing Sat and Sac, to see the stored hardness.
      MaterialsRun full;
      full.g().gear_brinell = c.existing;
      full.DrawPanel();
      full.h.keys.Type("1").Type("1").Line(c.typed).Type("2").Enter().Enter().Type("0");
      EXPECT_EQ(RunMenu(full.h), ScreenId::kMainMenu);
      ExpectSame(GearValues(full.g()), {1.0f, 1.0f, 92600.0f, 24800.0f, c.stored, 0.0f});
    } else {
      EXPECT_EQ(r.h.Row(17), "SURF HD STL ENTERED AS MATERIAL.");
      MaterialsRun full;
      full.g().gear_rockwell = c.existing;
      full.g().pinion_sac = 200000;  // no strength note
      full.g().pinion_sat = 40000;
      full.DrawPanel();
      full.h.keys.Type("1").Type("2").Line(c.typed).Line("30000").Line("180000").Type("0");
      EXPECT_EQ(RunMenu(full.h), ScreenId::kMainMenu);
      ExpectSame(GearValues(full.g()), {2.0f, 2.0f, 180000.0f, 30000.0f, 0.0f, c.stored});
    }
  } else {
    EXPECT_EQ(r.h.screen.BellCount(), bells + 1);
    if (c.too_large) {
      EXPECT_EQ(r.h.Row(20), "NUMBER TOO LARGE.");
      EXPECT_EQ(r.h.Row(21), "");
      EXPECT_EQ(r.h.Row(24), "Press any key to continue.");
    } else if (c.material_key == '1') {
      EXPECT_EQ(r.h.Row(20), "The program requires an entry for brinell hardness within the range");
      EXPECT_EQ(r.h.Row(21), "of 180 thru 400 for through hardened steel gears.");
    } else {
      EXPECT_EQ(r.h.Row(20), "The program requires an entry for Rockwell C hardness within the range");
      EXPECT_EQ(r.h.Row(21), "of 46 thru 60 for case hardened steel gears.");
    }
    EXPECT_EQ(r.h.Row(19), "");
    if (!c.too_large) {
      EXPECT_EQ(r.h.Row(22), "");
      EXPECT_EQ(r.h.Row(23), "Press any key to continue.");
    }
    // After the key the same entry comes again.
    MaterialsRun again;
    if (c.material_key == '1') again.g().gear_brinell = c.existing;
    else again.g().gear_rockwell = c.existing;
    again.DrawPanel();
    again.h.keys.Type("1").Type(std::string(1, c.material_key)).Line(c.typed).Type(" ");
    EXPECT_EQ(RunMenu(again.h), std::nullopt);
    EXPECT_EQ(again.h.Row(17).substr(0, 22), c.material_key == '1' ? "ENTER BRINELL HARDNESS" : "ENTER ROCKWELL C HARDN");
    EXPECT_EQ(again.h.Row(18), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, HardnessEntry, ::testing::ValuesIn(kHardnessCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Material choice keys ----

struct RefusedKeyCase {
  const char* name;
  std::vector<int> keys;
  int bells;
};

const RefusedKeyCase kRefusedKeys[] = {
    {"Eight", {'8'}, 1},       {"Nine", {'9'}, 1},   {"LetterA", {'a'}, 1},
    {"LetterE", {'E'}, 1},     {"Minus", {'-'}, 1},  {"Blank", {' '}, 1},
    {"Point", {'.'}, 1},       {"ArrowKey", {0, kScanUp}, 2},
};

class MaterialChoiceRefuses : public ::testing::TestWithParam<RefusedKeyCase> {};

TEST_P(MaterialChoiceRefuses, OneBeepAndOneLineFeedEach) {
  const RefusedKeyCase& c = GetParam();
  MaterialsRun r;
  r.DrawPanel();
  r.h.keys.Type("1");
  for (int k : c.keys) r.h.keys.Key(k);
  const long bells = r.h.screen.BellCount();
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_EQ(r.h.screen.BellCount(), bells + c.bells);
  // The cursor starts on row 24, below the prompt; each refusal moves it one row, scrolling on
  // the window's last row. The menu is not shown again.
  EXPECT_EQ(r.h.screen.CursorRow(), std::min(24 + c.bells, 25));
  EXPECT_EQ(r.h.Row(23 - std::max(c.bells - 1, 0)), "Enter the number of  your choice (or CR for existing material).");
  ExpectSame(GearValues(r.g()), GearValues(MaterialsRun().g()));

  // A valid key still works afterwards.
  MaterialsRun then;
  then.DrawPanel();
  then.h.keys.Type("1");
  for (int k : c.keys) then.h.keys.Key(k);
  then.h.keys.Type("7");
  EXPECT_EQ(RunMenu(then.h), std::nullopt);
  EXPECT_EQ(then.h.Row(17), "TIN BRONZE ENTERED AS MATERIAL.");
}

INSTANTIATE_TEST_SUITE_P(Table, MaterialChoiceRefuses, ::testing::ValuesIn(kRefusedKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Sat and Sac entries ----

struct StressCase {
  const char* name;
  const char* keys;  // after the gear's visit has begun
  MemberMaterial gear;
  long bells;
};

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
                         [](const auto& info) { return std::string(info.param.name); });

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

TEST(SurfaceFinishTexts, TooLargeAFinishSaysSoBeforeTheScreenComesAgain) {
  MaterialsRun r;
  r.g().pinion_material = 2;
  r.g().pinion_hardness_kind = 2;
  r.g().pinion_rockwell = 58;
  r.g().pinion_sac = 1e6f;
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

// ---- Strength note and surface-finish gate after every visit ----

struct VisitCase {
  const char* name;
  const char* keys;         // a whole member visit from the materials menu
  bool changes_the_pinion;  // commits a pinion that is no longer surface-hardened
};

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
  r.g().pinion_material = 2;
  r.g().pinion_hardness_kind = 2;
  r.g().pinion_rockwell = 58;
  r.g().pinion_sac = 1e6f;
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
                         [](const auto& info) { return std::string(info.param.name); });

struct GateCase {
  const char* name;
  float pinion_kind;
  float gear_kind;
  bool asks;
};

const GateCase kGateCases[] = {
    {"SurfacePinionComputedGear", 2, 0, true},  {"SurfacePinionTypedGear", 2, 1, true},
    {"SurfacePinionSurfaceGear", 2, 2, false},  {"SurfacePinionOtherGear", 2, 3, false},
    {"OtherPinion", 3, 0, false},               {"BrinellPinion", 0, 0, false},
    {"TypedPinion", 1, 1, false},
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
                         [](const auto& info) { return std::string(info.param.name); });

struct FinishCase {
  const char* name;
  const char* typed;
  bool accepted;
  float stored;
};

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
  r.g().pinion_material = 2;
  r.g().pinion_hardness_kind = 2;
  r.g().pinion_rockwell = 58;
  r.g().pinion_sac = 1e6f;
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
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SurfaceFinishTexts, Screen) {
  MaterialsRun r;
  r.g().pinion_material = 2;
  r.g().pinion_hardness_kind = 2;
  r.g().pinion_rockwell = 58;
  r.g().pinion_sac = 1e6f;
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

// ---- The over-speed warning and velocity_warning_suppressed ----

// A pinion speed far over the limit of quality number 6.
void OverSpeed(MaterialsRun& r) {
  r.g().pinion_rpm = 100000;
  r.h.state.velocity_warning_suppressed = 1;  // so that the first panel draws without a warning
  r.DrawPanel();
}

TEST(VelocityWarning, MemberVisitRedrawNeverWarnsAndChoiceZeroLeavesTheFlag) {
  MaterialsRun r;
  OverSpeed(r);
  const float earlier = r.h.state.geometry.dynamic_factor = 0.5f;
  r.h.keys.Type("10").Type("21\r1").Type("0");  // a warning would refuse "0" and "2" and run out
  EXPECT_EQ(RunMenu(r.h), ScreenId::kMainMenu);
  EXPECT_EQ(r.h.state.velocity_warning_suppressed, 1);
  EXPECT_EQ(r.h.state.geometry.dynamic_factor, earlier);
  EXPECT_FALSE(r.Shows("exceeds recommended maximum"));
  EXPECT_EQ(r.g().pinion_sac, 116200.0f);  // the pinion visit went through (245 BHN)

  // The next panel run skips the warning once, the one after shows it.
  EXPECT_FALSE(r.h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(r.h.Row(15).substr(36, 9), "MAIN MENU");
  EXPECT_EQ(r.h.state.velocity_warning_suppressed, 0);
  EXPECT_FALSE(r.h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_TRUE(r.Shows("exceeds recommended maximum"));
}

// After a stored finish the flag has been reset by the member visit's redraw, so the warning
// can come up; its entry screens take over.
TEST(VelocityWarning, FinishRedrawMayHandOverToAnEntryScreen) {
  MaterialsRun r;
  r.g().pinion_material = 2;
  r.g().pinion_hardness_kind = 2;
  r.g().pinion_rockwell = 58;
  r.g().pinion_sac = 1e6f;
  OverSpeed(r);
  r.h.keys.Type("10").Line("100").Type("1");
  EXPECT_EQ(RunMenu(r.h), ScreenId::kPinionSpeedEntry);
  EXPECT_EQ(r.g().pinion_surface_finish, 100.0f);
  EXPECT_TRUE(r.Shows("exceeds recommended maximum"));

  // Choice 4 draws the panel and comes back to the menu.
  MaterialsRun p;
  p.g().pinion_material = 2;
  p.g().pinion_hardness_kind = 2;
  p.g().pinion_rockwell = 58;
  p.g().pinion_sac = 1e6f;
  OverSpeed(p);
  p.h.keys.Type("10").Line("100").Type("4").Type("0");
  EXPECT_EQ(RunMenu(p.h), ScreenId::kMainMenu);
  EXPECT_EQ(p.h.Row(11).substr(0, 33), "100 MICROINCHES RMS PINION FINISH");
}

// ---- Material numbers outside the table ----

struct StrayMaterialCase {
  const char* name;
  float material;
  bool brinell_path;  // otherwise the other-material path, without limits
  const char* existing_text;
};

const StrayMaterialCase kStrayMaterials[] = {
    {"Nine", 9.0f, false, "       EXISTING MATERIAL IS ."},
    {"Huge", 1e30f, false, "       EXISTING MATERIAL IS ."},
    {"Infinite", std::numeric_limits<float>::infinity(), false, "       EXISTING MATERIAL IS ."},
    {"Zero", 0.0f, true, "       EXISTING MATERIAL IS ."},
    {"Negative", -3.0f, true, "       EXISTING MATERIAL IS ."},
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), true, "       EXISTING MATERIAL IS ."},
    {"RoundsToCastIron", 2.6f, true, "       EXISTING MATERIAL IS CAST IRON."},
    {"RoundsToSteel", 0.6f, true, "       EXISTING MATERIAL IS THRU HD STL."},
};

class StrayMaterial : public ::testing::TestWithParam<StrayMaterialCase> {};

TEST_P(StrayMaterial, EnterKeepsItWithoutCrashing) {
  const StrayMaterialCase& c = GetParam();
  MaterialsRun r;
  r.g().gear_material = c.material;
  r.DrawPanel();
  r.h.keys.Type("1");
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_EQ(r.h.Row(21), c.existing_text);

  MaterialsRun v;
  v.g().gear_material = c.material;
  v.DrawPanel();
  if (c.brinell_path) {
    v.h.keys.Type("1\r").Enter().Type("1").Type("0");
  } else {
    // No limits: the prompt shows none, and every value goes through the dialog.
    v.h.keys.Type("1\r").Line("20000");
  }
  const auto next = RunMenu(v.h);
  if (c.brinell_path) {
    EXPECT_EQ(next, ScreenId::kMainMenu);
    EXPECT_EQ(v.g().gear_hardness_kind, 0.0f);
    EXPECT_EQ(v.g().gear_sac, 92600.0f);
    EXPECT_EQ(v.g().gear_sat, 24800.0f);
    if (std::isnan(c.material)) EXPECT_TRUE(std::isnan(v.g().gear_material));
    else EXPECT_EQ(v.g().gear_material, c.material);
  } else {
    EXPECT_EQ(next, std::nullopt);
    EXPECT_EQ(v.h.Row(18), "AGMA 218.01 lists values of Sat ranging from to for");
    EXPECT_EQ(v.h.Row(19), "material. The value entered is outside this range.");
    MaterialsRun w;
    w.g().gear_material = c.material;
    w.DrawPanel();
    w.h.keys.Type("1\r").Line("20000").Type("1").Line("80000").Type("1").Type("0");
    EXPECT_EQ(RunMenu(w.h), ScreenId::kMainMenu);
    ExpectSame(GearValues(w.g()), {3.0f, c.material, 80000.0f, 20000.0f, 0.0f, 0.0f});
    EXPECT_EQ(w.h.Row(4).substr(0, 29), "MATERIAL.........            ");  // no name on the panel
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StrayMaterial, ::testing::ValuesIn(kStrayMaterials),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StrayMaterialTexts, SatPromptWithoutLimits) {
  MaterialsRun r;
  r.g().gear_material = 9;
  r.DrawPanel();
  r.h.keys.Type("1\r");
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_EQ(r.h.Row(19), "ENTER ALLOWABLE BENDING STRESS NUMBER Sat FOR GEAR [-] (24800).");
}

// Any float a loaded file can carry, in every field the screens show or test.
TEST(StrayValues, NonFiniteAndHugeValuesAreShownAndTestedWithoutTrouble) {
  const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 3e38f, -1e30f};
  for (const float v : values) {
    SCOPED_TRACE(v);
    MaterialsRun r;
    GearSetDescription& g = r.g();
    g.pinion_hardness_kind = 2;
    g.pinion_material = 2;
    g.gear_sac = g.gear_sat = g.gear_brinell = g.gear_rockwell = v;
    g.pinion_sac = g.pinion_sat = g.pinion_rockwell = v;
    g.pinion_surface_finish = v;
    r.h.state.velocity_warning_suppressed = 1;
    r.DrawPanel();
    // Gear: cast iron with the existing numbers accepted; the note if it comes; the finish
    // kept; pinion: Rockwell C entry with its existing value, refused unless in range.
    r.h.keys.Type("13\r1\r1").Type(" ").Enter().Type("22\r").Type(" ").Line("50").Line("30000").Line("200000");
    r.h.keys.Type(" ").Enter().Type("0");
    const auto next = RunMenu(r.h);
    EXPECT_TRUE(next == std::nullopt || next == ScreenId::kMainMenu);
    EXPECT_EQ(g.gear_material, 3.0f);
  }
}

// ---- A whole run from the main menu ----

TEST(MaterialsFromMainMenu, NewMaterialShowsOnThePanel) {
  Harness h;
  // Main menu choice 3; the gear becomes surface-hardened steel of 55 Rc with typed numbers,
  // stronger than the pinion (note); back to the main menu.
  h.keys.Type("3").Type("12").Line("55").Line("50000").Line("180000").Type(" ").Type("0");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kMainMenu);
  EXPECT_EQ(h.Row(15).substr(36, 9), "MAIN MENU");
  EXPECT_EQ(h.Row(4).substr(0, 40), "MATERIAL.........SURF HD STL THRU HD STL");
  EXPECT_EQ(h.Row(5).substr(0, 37), "HARDNESS.........   55 Rc     245 BHN");
  EXPECT_EQ(h.Row(6).substr(0, 36), "Sat...............  50000      31000");
  EXPECT_EQ(h.Row(7).substr(0, 36), "Sac............... 180000     114400");
  ExpectSame(GearValues(h.state.gear_set), {2, 2, 180000, 50000, 0, 55});

  // A fresh panel from the record shows the same.
  const std::string panel_row_6 = h.Row(6);
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.Row(6), panel_row_6);
}

// A surface-hardened pinion on a through-hardened gear, with its finish, and a rating: the
// report is that of a fresh start with the same record, with the new Sat, Sac and CH.
TEST(MaterialsFromMainMenu, RatingUsesTheNewStressNumbersAndFinish) {
  Harness h;
  h.keys.Type("3").Type("22").Line("58").Line("55000").Line("190000").Line("32").Type("0");
  h.keys.Type("2");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kCalculateRatings);
  EXPECT_EQ(h.screen.BellCount(), 0);

  GearSetDescription expected{};
  SetDefaults(expected);
  expected.pinion_material = 2;
  expected.pinion_hardness_kind = 2;
  expected.pinion_rockwell = 58;
  expected.pinion_brinell = 0;
  expected.pinion_sat = 55000;
  expected.pinion_sac = 190000;
  expected.pinion_surface_finish = 32;
  EXPECT_EQ(GearSetFileText(h.state.gear_set), GearSetFileText(expected));
  EXPECT_EQ(h.Row(11).substr(0, 33), " 32 MICROINCHES RMS PINION FINISH");

  EXPECT_EQ(testing::ReportRowsDiff(h, expected), "");
  // Not the ratings and CH of the defaults (pinion 1.51 and 2.70 hp, CH 1.006).
  EXPECT_EQ(h.Row(17).find("PINION =    1.51"), std::string::npos);
  EXPECT_EQ(h.Row(18).find("PINION =    2.70"), std::string::npos);
  EXPECT_EQ(h.Row(22).find("CH= 1.006"), std::string::npos);
  // The gear's ratings are those of the defaults apart from CH on its pitting rating.
  EXPECT_EQ(h.Row(18).substr(0, 42), "      FOR BENDING STRENGTH: GEAR =    2.52");
}

}  // namespace
}  // namespace mesher
