#include <gtest/gtest.h>

#include "model/gearset_file.h"
#include "rating/members_without_j.h"
#include "design/report_rows.h"
#include "support/harness.h"

namespace mesher {
namespace {

using testing::Harness;
using testing::RowHasColours;

// The main menu with a fresh panel, then "2" and the report waiting for its key.
void RateFromMainMenu(Harness& h) {
  h.keys.Type("2");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kCalculateRatings);
}

TEST(RatingReport, DefaultsGoldenAndColours) {
  Harness h;
  RateFromMainMenu(h);
  EXPECT_GOLDEN(h, "report_defaults");
  EXPECT_EQ(h.Row(17), "    FOR PITTING RESISTANCE: GEAR =    1.00   PINION =    1.51");
  EXPECT_EQ(h.Row(18), "      FOR BENDING STRENGTH: GEAR =    2.52   PINION =    2.70");
  EXPECT_EQ(h.state.j_cache.j_factors_current, 1);
  // The key returns to the main menu without a new panel.
  h.keys.Type(" ");
  EXPECT_FALSE(h.Run(ScreenId::kCalculateRatings));
  EXPECT_EQ(h.last, ScreenId::kMainMenu);
  EXPECT_EQ(h.Row(15).substr(36, 9), "MAIN MENU");
}

TEST(RatingReport, HelicalGolden) {
  Harness h;
  h.state.gear_set.helix_angle = 20.0f;
  h.state.gear_set.helical_flag = 1.0f;
  RateFromMainMenu(h);
  EXPECT_GOLDEN(h, "report_helical");
  EXPECT_EQ(h.Row(15), "------------INVOLUTE TOOTH HELICAL GEAR RATING PER AGMA 218.01-1982.------------");
}

TEST(RatingReport, BannerBlinksBlackOnWhiteWhileCalculating) {
  // With the keys run out at the report's pause, the banner has been replaced; look at it by
  // stopping the rating before the report: a set that cannot be rated keeps it on row 15.
  Harness h;
  h.state.gear_set.gearset_type = 9;
  RateFromMainMenu(h);
  EXPECT_EQ(h.Row(15).substr(33, 15), "  CALCULATING  ");
  EXPECT_TRUE(RowHasColours(h.screen, 15, 34, 48, kBlack + kBlink, kWhite));
}

TEST(RatingReport, JIsReusedAfterASpeedChangeAndRecomputedAfterAHelixChange) {
  Harness h;
  RateFromMainMenu(h);
  EXPECT_EQ(h.state.j_computations, 1);
  const float j = h.state.j_cache.pinion_j_factor;
  h.state.gear_set.pinion_rpm = 1750;  // as the speed screen stores it; it leaves the J cache alone
  h.keys.Type(" ");
  h.Run(ScreenId::kCalculateRatings);
  RateFromMainMenu(h);
  EXPECT_EQ(h.state.j_computations, 1);
  EXPECT_EQ(h.state.j_cache.pinion_j_factor, j);
  EXPECT_EQ(h.Row(21), "           I= 0.104       J(GEAR)= 0.415     J(PINION)= 0.356");
  h.state.gear_set.helix_angle = 15.0f;  // as the helix screen does
  h.state.j_cache.j_factors_current = 0;
  h.keys.Type(" ");
  h.Run(ScreenId::kCalculateRatings);
  RateFromMainMenu(h);
  EXPECT_EQ(h.state.j_computations, 2);
  EXPECT_NE(h.state.j_cache.pinion_j_factor, j);
}

TEST(RatingReport, AMemberWithoutJShowsDashesAndIsNamedOnRow19) {
  // A 5-tooth spur pinion whose critical-section search runs off: no J for it.
  Harness h;
  testing::PinionWithoutCriticalSection(h.state.gear_set);
  RateFromMainMenu(h);
  EXPECT_EQ(h.Row(19), "NOTE: NO CRITICAL SECTION FOUND FOR PINION; CHECK DEDENDUM, HOB TIP (CHOICE 4).") << h.Text();
  const std::string bending = h.Row(18);
  EXPECT_EQ(bending.substr(0, 34), "      FOR BENDING STRENGTH: GEAR =");
  EXPECT_EQ(bending.substr(bending.size() - 18), "  PINION =--------") << bending;
  EXPECT_EQ(bending.find('-', 34), bending.size() - 8) << "the gear's rating is a number";
  EXPECT_EQ(h.Row(21).substr(h.Row(21).size() - 16), "J(PINION)= -----") << h.Row(21);
  EXPECT_EQ(h.Row(21).find("J(GEAR)= -"), std::string::npos);
  // The pitting ratings are still shown.
  EXPECT_EQ(h.Row(17).find('-'), std::string::npos) << h.Row(17);
  EXPECT_NE(h.Row(17).find("PINION =    "), std::string::npos) << h.Row(17);
  // The defaults find both: row 19 stays empty.
  Harness d;
  RateFromMainMenu(d);
  EXPECT_EQ(d.Row(19), "");
}

TEST(RatingReport, NotesOnRow19FitItsEightyColumns) {
  RatingResult r;
  r.geometry.pitch_line_velocity = 52360.0f;
  r.max_pitch_line_velocity = 3937.0f;
  r.quality_number = 6.0f;
  r.over_velocity_limit = true;
  EXPECT_EQ(RatingNote(r), "NOTE: 52360 FPM IS OVER THE 3937 FPM RECOMMENDED FOR AGMA QUALITY NO. 6.");
  struct Row { bool gear, pinion, over; float vt; const char* needs; };
  const Row rows[] = {
      {false, true, false, 0.0f, "GEAR"},        {true, false, false, 0.0f, "PINION"},
      {false, false, false, 0.0f, "GEAR, PINION"}, {false, true, true, 52360.0f, "NO J FOR GEAR"},
      {true, false, true, 99999.0f, "NO J FOR PINION"}, {false, false, true, 1e30f, "NOTE: "},
  };
  for (const Row& row : rows) {
    r.gear_j_found = row.gear;
    r.pinion_j_found = row.pinion;
    r.over_velocity_limit = row.over;
    r.geometry.pitch_line_velocity = row.vt;
    r.quality_number = 11.0f;
    const std::string note = RatingNote(r);
    EXPECT_LE(note.size(), 80u) << note;
    EXPECT_NE(note.find(row.needs), std::string::npos) << note;
    if (row.over && row.vt < 1e5f) {
      EXPECT_NE(note.find("QUALITY 11"), std::string::npos) << note;
    }
  }
}

TEST(RatingReport, BrinellZeroShowsTheProblemAndKeepsTheGearSet) {
  for (const bool pinion : {true, false}) {
    Harness h;
    (pinion ? h.state.gear_set.pinion_brinell : h.state.gear_set.gear_brinell) = 0.0f;
    UpdateSummaryPanel(h.app);
    const std::string before = GearSetFileText(h.state.gear_set);
    h.keys.Type("2");
    EXPECT_FALSE(h.Run(ScreenId::kMainMenu));
    EXPECT_EQ(h.Row(17), "OOPS! THERE'S A PROBLEM SOMEWHERE.");
    EXPECT_NE(h.Row(18).find(pinion ? "PINION" : "GEAR"), std::string::npos) << h.Row(18);
    EXPECT_EQ(h.Row(19), "");
    EXPECT_EQ(h.Row(21), "Press any key to continue.");
    h.keys.Type("x");
    EXPECT_FALSE(h.Run(ScreenId::kCalculateRatings));
    EXPECT_EQ(h.last, ScreenId::kMainMenu);
    EXPECT_EQ(GearSetFileText(h.state.gear_set), before);
  }
}

TEST(RatingReport, UnratableSetsGetAMessageNotNumbers) {
  struct Case { const char* name; void (*edit)(GearSetDescription&); };
  const Case kCases[] = {
      {"pinion of 0 teeth", [](GearSetDescription& g) { g.pinion_diameter = 0.01f; }},
      {"pitch of 0", [](GearSetDescription& g) { g.normal_diametral_pitch = 0.0f; }},
      {"negative pitch", [](GearSetDescription& g) { g.normal_diametral_pitch = -12.0f; }},
      {"material 9", [](GearSetDescription& g) { g.gear_material = 9.0f; }},
      {"gearset type 0", [](GearSetDescription& g) { g.gearset_type = 0; }},
  };
  for (const Case& c : kCases) {
    Harness h;
    c.edit(h.state.gear_set);
    RateFromMainMenu(h);
    const std::string message = h.Row(17);
    EXPECT_FALSE(message.empty()) << c.name;
    for (int row = 16; row <= 25; ++row) {
      EXPECT_EQ(h.Row(row).find("NAN"), std::string::npos) << c.name;
      EXPECT_EQ(h.Row(row).find("ALLOWABLE TRANSMITTED HP"), std::string::npos) << c.name;
    }
    EXPECT_EQ(h.Row(20), "Press any key to continue.") << c.name << ": " << message;
  }
}

}  // namespace
}  // namespace mesher
