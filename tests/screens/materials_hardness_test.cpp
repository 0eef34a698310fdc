// Hardness entries, the keys of the material choice, and material numbers outside the table.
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

using testing::ExpectSame;
using testing::GearValues;
using testing::MaterialsRun;
using testing::RunMenu;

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
void PrintTo(const HardnessCase& c, std::ostream* os) { *os << c.name; }  // in test names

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
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// ---- Material choice keys ----

struct RefusedKeyCase {
  const char* name;
  std::vector<int> keys;
  int bells;
};
void PrintTo(const RefusedKeyCase& c, std::ostream* os) { *os << c.name; }  // in test names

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
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// ---- Material numbers outside the table ----

struct StrayMaterialCase {
  const char* name;
  float material;
  bool brinell_path;  // otherwise the other-material path, without limits
  const char* existing_text;
};
void PrintTo(const StrayMaterialCase& c, std::ostream* os) { *os << c.name; }  // in test names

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
                         [](const auto& test_info) { return std::string(test_info.param.name); });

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

}  // namespace
}  // namespace mesher
