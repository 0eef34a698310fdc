// The materials screens as golden dumps, the over-speed warning on their panel redraws, and
// whole runs from the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/gearset_file.h"
#include "rating/rating.h"
#include "design/report_rows.h"
#include "model/numtext.h"
#include "screens/materials_fixture.h"
#include "support/harness.h"

namespace mesher {
namespace {

using testing::ExpectSame;
using testing::GearValues;
using testing::Harness;
using testing::MaterialsRun;
using testing::RowHasColours;
using testing::RunMenu;

// ---- The screens, as golden dumps ----

TEST(MaterialsScreens, MenuGolden) {
  MaterialsRun r;
  r.DrawPanel();
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_GOLDEN(r.h, "materials_menu");
  EXPECT_EQ(r.h.state.velocity_warning_suppressed, 1);
}

TEST(MaterialsScreens, MaterialChoiceGolden) {
  MaterialsRun r;
  r.DrawPanel();
  r.h.keys.Type("2");
  EXPECT_EQ(RunMenu(r.h), std::nullopt);
  EXPECT_GOLDEN(r.h, "materials_choice");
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
  EXPECT_GOLDEN(r.h, "materials_brinell");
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
  EXPECT_GOLDEN(r.h, "materials_sat_entry");
  EXPECT_EQ(r.h.screen.RowText(17).substr(0, 41), "CAST IRON ENTERED AS MATERIAL.           ");
  EXPECT_EQ(r.h.Row(19), "ENTER ALLOWABLE BENDING STRESS NUMBER Sat FOR GEAR [5000-13000] (24800).");
  EXPECT_EQ(r.h.screen.CursorRow(), 20);
  EXPECT_EQ(r.h.screen.CursorColumn(), 2);

  MaterialsRun d;
  d.DrawPanel();
  d.h.keys.Type("13").Enter();  // the existing 24800 is range-tested like a typed value
  const long bells = d.h.screen.BellCount();
  EXPECT_EQ(RunMenu(d.h), std::nullopt);
  EXPECT_GOLDEN(d.h, "materials_sat_dialog");
  EXPECT_EQ(d.h.screen.BellCount(), bells + 1);
  EXPECT_EQ(d.h.screen.RowText(18).substr(0, 74),
            "AGMA 218.01 lists values of Sat ranging from 5000 to 13000 for CAST IRON  ");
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
  r.h.keys.Type("10").Type("21\r1").Type("0");  // a warning would refuse "0" and "2" and run out
  EXPECT_EQ(RunMenu(r.h), ScreenId::kMainMenu);
  EXPECT_EQ(r.h.state.velocity_warning_suppressed, 1);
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
  r.HardenPinionSurface();
  OverSpeed(r);
  r.h.keys.Type("10").Line("100").Type("1");
  EXPECT_EQ(RunMenu(r.h), ScreenId::kPinionSpeedEntry);
  EXPECT_EQ(r.g().pinion_surface_finish, 100.0f);
  EXPECT_TRUE(r.Shows("exceeds recommended maximum"));

  // Choice 4 draws the panel and comes back to the menu.
  MaterialsRun p;
  p.HardenPinionSurface();
  OverSpeed(p);
  p.h.keys.Type("10").Line("100").Type("4").Type("0");
  EXPECT_EQ(RunMenu(p.h), ScreenId::kMainMenu);
  EXPECT_EQ(p.h.Row(11).substr(0, 33), "100 MICROINCHES RMS PINION FINISH");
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
