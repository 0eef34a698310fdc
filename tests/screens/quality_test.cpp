#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "screens/quality.h"
#include "rating/rating.h"
#include "design/report_rows.h"
#include "support/harness.h"

namespace mesher {
namespace {

using testing::Harness;
using testing::RowHasColours;

const std::string kIndent(14, ' ');  // column 15

TEST(QualityMenu, MenuBelowThePanelGolden) {
  Harness h;
  ASSERT_EQ(UpdateSummaryPanel(h.app), std::nullopt);
  EXPECT_FALSE(h.Run(ScreenId::kQualityMenu));
  EXPECT_GOLDEN(h, "quality_menu");
  EXPECT_EQ(h.Row(21), "4  CROWNED OR LEAD CORRECTED?  (FOR LEAD CORRECTION FACTOR Cmc)");
}

TEST(QualityMenu, ChoicesAndRefusedKeys) {
  const struct { char key; ScreenId next; } kCases[] = {
      {'0', ScreenId::kMainMenu},           {'1', ScreenId::kQualityNumberEntry},
      {'2', ScreenId::kGearsetTypeMenu},    {'3', ScreenId::kPinionMountingMenu},
      {'4', ScreenId::kCrownedQuestion},    {'5', ScreenId::kLappedQuestion},
  };
  for (const auto& c : kCases) {
    Harness h;
    h.keys.Type("6a").Key(c.key);
    EXPECT_EQ(QualityMenu(h.app), c.next) << c.key;
    EXPECT_EQ(h.screen.BellCount(), 2);
  }
}

TEST(QualityMenu, RedrawnFromScratchEveryTime) {
  Harness h;
  h.screen.SetWindow(15, 25);
  h.screen.Write("left over from another screen");
  h.screen.Locate(24, 1);
  h.screen.Write("stale text");
  EXPECT_FALSE(h.Run(ScreenId::kQualityMenu));
  EXPECT_EQ(h.Row(15), "");
  EXPECT_TRUE(RowHasColours(h.screen, 15, 1, 80, kBlack, kBlue));
  EXPECT_EQ(h.Row(24), "");
}

// Choice 0 of the gearset type menu goes through the main menu with a fresh panel; the quality
// and mounting menus go to the main menu alone.
TEST(QualityMenu, WhichChoiceZeroRecomputesThePanel) {
  const struct { ScreenId screen; bool redraw; } kCases[] = {
      {ScreenId::kQualityMenu, false},
      {ScreenId::kGearsetTypeMenu, true},
      {ScreenId::kPinionMountingMenu, false},
  };
  for (const auto& c : kCases) {
    Harness h;
    h.state.gear_set.pinion_diameter = 2.01f;  // a panel run snaps it to 24 teeth, 2.0
    h.keys.Type("0");
    EXPECT_FALSE(h.Run(c.screen));
    EXPECT_EQ(h.Row(15).substr(36, 9), "MAIN MENU");
    EXPECT_EQ(h.state.gear_set.pinion_diameter, c.redraw ? 2.0f : 2.01f);
    EXPECT_EQ(h.Row(1).empty(), !c.redraw);
  }
}

TEST(QualityNumberEntry, RefusalsSayWhy) {
  const struct { double typed; QualityRefusal refusal; const char* message; } kCases[] = {
      {6.5, QualityRefusal::kTold, "MUST BE AN INTEGER."},
      {4, QualityRefusal::kBeeped, ""},
      {12, QualityRefusal::kBeeped, ""},
      {1e39, QualityRefusal::kTold, "NUMBER TOO LARGE."},
      {-1e39, QualityRefusal::kTold, "NUMBER TOO LARGE."},
      {1e300, QualityRefusal::kTold, "NUMBER TOO LARGE."},
      {3.4028234e38, QualityRefusal::kBeeped, ""},  // the largest single: whole, but above 11
      {5, QualityRefusal::kNone, ""},
      {11, QualityRefusal::kNone, ""},
      {10.99999999, QualityRefusal::kNone, ""},  // 11 as a single
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    Screen s;
    s.SetWindow(16, 25);
    EXPECT_EQ(RefuseQualityNumber(s, c.typed), c.refusal);
    EXPECT_EQ(s.BellCount(), c.refusal == QualityRefusal::kNone ? 0 : 1);
    const bool told = *c.message != '\0';
    EXPECT_EQ(s.RowText(16).substr(0, std::string(c.message).size()), told ? c.message : "");
    EXPECT_EQ(s.RowText(16).find_first_not_of(' ') == std::string::npos, !told);
    EXPECT_EQ(s.CursorRow(), c.refusal == QualityRefusal::kNone ? 16 : (told ? 18 : 17));
  }
}

// A refusal with a reason leaves it on the screen, with the prompt asked again below it; a bare
// beep clears the window and asks again at the top.
TEST(QualityNumberEntry, TheReasonOfARefusalStaysReadable) {
  const struct { const char* typed; const char* reason; } kCases[] = {
      {"6.5", "MUST BE AN INTEGER."},
      {"1e39", "NUMBER TOO LARGE."},
      {"-1E40", "NUMBER TOO LARGE."},
      {"1D255", "NUMBER TOO LARGE."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    Harness h;
    h.keys.Line(c.typed);
    EXPECT_FALSE(h.Run(ScreenId::kQualityNumberEntry));
    EXPECT_EQ(h.last, ScreenId::kQualityNumberEntry);
    EXPECT_EQ(h.Row(16), "");
    EXPECT_EQ(h.Row(17), std::string("ENTER AGMA QUALITY NUMBER [5-11] ( 6).") + c.typed);
    EXPECT_EQ(h.Row(18), c.reason);
    EXPECT_EQ(h.Row(19), "");  // the bell line
    EXPECT_EQ(h.Row(20), "ENTER AGMA QUALITY NUMBER [5-11] ( 6).");
    EXPECT_EQ(h.screen.CursorRow(), 20);
    EXPECT_EQ(h.screen.BellCount(), 1);
    EXPECT_EQ(h.state.gear_set.quality_number, 6.0f);

    // The entry asked below the reason is taken as at the first prompt.
    Harness then;
    then.keys.Line(c.typed).Line("7");
    EXPECT_FALSE(then.Run(ScreenId::kQualityNumberEntry));
    EXPECT_EQ(then.last, ScreenId::kQualityMenu);
    EXPECT_EQ(then.state.gear_set.quality_number, 7.0f);

    // A bare refusal after it clears the window, reason and all.
    Harness beep;
    beep.keys.Line(c.typed).Line("12");
    EXPECT_FALSE(beep.Run(ScreenId::kQualityNumberEntry));
    EXPECT_EQ(beep.Row(16), "");
    EXPECT_EQ(beep.Row(17), "ENTER AGMA QUALITY NUMBER [5-11] ( 6).");
    EXPECT_EQ(beep.Row(18), "");
    EXPECT_FALSE(beep.Has(c.reason));
    EXPECT_EQ(beep.screen.BellCount(), 2);
  }
  // Reasons in a row scroll up the window; the newest stays just above the prompt.
  Harness many;
  for (int k = 0; k < 6; ++k) many.keys.Line("6.5");
  EXPECT_FALSE(many.Run(ScreenId::kQualityNumberEntry));
  EXPECT_EQ(many.Row(23), "MUST BE AN INTEGER.");
  EXPECT_EQ(many.Row(24), "");
  EXPECT_EQ(many.Row(25), "ENTER AGMA QUALITY NUMBER [5-11] ( 6).");
  EXPECT_EQ(many.screen.BellCount(), 6);
}

TEST(QualityNumberEntry, AcceptedStoredAndShownRefusedAskedAgain) {
  const struct { const char* typed; bool accepted; float stored; int bells; const char* panel; } kCases[] = {
      {"4", false, 6, 1, nullptr},
      {"5", true, 5, 0, "AGMA QUALITY NO.  5"},
      {"11", true, 11, 0, "AGMA QUALITY NO. 11"},
      {"12", false, 6, 1, nullptr},
      {"x", false, 6, 1, nullptr},
      {"", true, 6, 0, nullptr},  // back to the menu, nothing changed
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    Harness h;
    h.keys.Line(c.typed);
    EXPECT_FALSE(h.Run(ScreenId::kQualityNumberEntry));
    EXPECT_EQ(h.state.gear_set.quality_number, c.stored);
    EXPECT_EQ(h.screen.BellCount(), c.bells);
    if (c.accepted) {
      EXPECT_EQ(h.last, ScreenId::kQualityMenu);
      EXPECT_EQ(h.Row(17), "0. RETURN TO MAIN MENU.");
      // A stored number is followed by a panel run; an empty entry runs none.
      EXPECT_EQ(h.Row(10), c.panel ? std::string(45, ' ') + c.panel : "");
    } else {
      EXPECT_EQ(h.last, ScreenId::kQualityNumberEntry);
      EXPECT_EQ(h.Row(16), "");
      EXPECT_EQ(h.Row(17), "ENTER AGMA QUALITY NUMBER [5-11] ( 6).");
      EXPECT_EQ(h.Row(18), "");
    }
  }
}

TEST(QualityNumberEntry, TypingStartsRightAfterThePeriod) {
  Harness h;
  h.keys.Type("7");
  EXPECT_FALSE(h.Run(ScreenId::kQualityNumberEntry));
  EXPECT_EQ(h.Row(17), "ENTER AGMA QUALITY NUMBER [5-11] ( 6).7");
}

// At 5000 rpm the pitch line velocity is 2618 ft/min: within the limit of Qv 6, over the 2500
// of Qv 5.
TEST(QualityNumberEntry, NewLimitBringsTheWarningWhoseChoiceTwoComesBackHere) {
  Harness h;
  h.state.gear_set.pinion_rpm = 5000;
  h.keys.Line("5").Type("2");
  EXPECT_FALSE(h.Run(ScreenId::kQualityNumberEntry));
  EXPECT_EQ(h.last, ScreenId::kQualityNumberEntry);
  EXPECT_EQ(h.state.gear_set.quality_number, 5.0f);
  EXPECT_EQ(h.screen.BellCount(), 1);  // the warning's bell line
  EXPECT_NE(h.Row(10).find("AGMA QUALITY NO.  5"), std::string::npos);  // the panel is up to date
  EXPECT_EQ(h.Row(17), "ENTER AGMA QUALITY NUMBER [5-11] ( 5).");

  // Choice 4 goes on: the panel is drawn and the quality menu follows.
  Harness p;
  p.state.gear_set.pinion_rpm = 5000;
  p.keys.Line("5").Type("4");
  EXPECT_FALSE(p.Run(ScreenId::kQualityNumberEntry));
  EXPECT_EQ(p.last, ScreenId::kQualityMenu);
  EXPECT_NE(p.Row(10).find("AGMA QUALITY NO.  5"), std::string::npos);
  EXPECT_EQ(p.state.geometry.max_pitch_line_velocity, 2500.0f);
}

TEST(GearsetTypeMenu, ExistingTypeAndConfirmation) {
  const struct { char key; const char* name; } kCases[] = {
      {'1', "OPEN GEARING"},
      {'2', "COMMERCIAL ENCLOSED GEAR UNIT"},
      {'3', "PRECISION ENCLOSED GEAR UNIT"},
      {'4', "EXTRA PRECISION ENCLOSED GEAR UNIT"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.state.gear_set.gearset_type = 7;  // from a loaded file: no name
    h.keys.Key(c.key);
    EXPECT_FALSE(h.Run(ScreenId::kGearsetTypeMenu));
    EXPECT_EQ(h.state.gear_set.gearset_type, c.key - '0');
    EXPECT_EQ(h.Row(16), "");
    EXPECT_EQ(h.Row(19), "");
    EXPECT_EQ(h.Row(20), kIndent + "GEAR TYPE SET TO " + c.name + ".");
    EXPECT_EQ(h.Row(24), "Press any key to continue.");
    EXPECT_EQ(h.Row(9).substr(0, 45).find(c.name), 0u);  // the panel shows the new type
    Harness then;
    then.keys.Key(c.key).Type(" ");
    EXPECT_FALSE(then.Run(ScreenId::kGearsetTypeMenu));
    EXPECT_EQ(then.last, ScreenId::kQualityMenu);
    EXPECT_EQ(then.Row(17), "0. RETURN TO MAIN MENU.");
  }
}

TEST(GearsetTypeMenu, MenuRowsAndChoiceFive) {
  Harness h;
  h.keys.Type("5");
  EXPECT_FALSE(h.Run(ScreenId::kGearsetTypeMenu));
  EXPECT_EQ(h.last, ScreenId::kQualityMenu);
  Harness m;
  EXPECT_FALSE(m.Run(ScreenId::kGearsetTypeMenu));
  const char* kRows[] = {
      "",
      "0. RETURN TO MAIN MENU.",
      "1. OPEN GEARING.",
      "2. COMMERCIAL ENCLOSED GEAR UNIT.",
      "3. PRECISION ENCLOSED GEAR UNIT.",
      "4. EXTRA PRECISION ENCLOSED GEAR UNIT.",
      "5. RETURN TO PREVIOUS MENU.",
      "",
      "EXISTING TYPE IS COMMERCIAL ENCLOSED GEAR UNIT.",
      "Enter the number of your choice.",
  };
  for (int i = 0; i < 10; ++i) EXPECT_EQ(m.Row(16 + i), kRows[i]) << 16 + i;
  for (std::int16_t type : {0, 5, -1}) {
    Harness o;
    o.state.gear_set.gearset_type = type;
    EXPECT_FALSE(o.Run(ScreenId::kGearsetTypeMenu));
    EXPECT_EQ(o.Row(24), "EXISTING TYPE IS .") << type;
  }
}

TEST(PinionMountingMenu, MenuGoldenAndExplanation) {
  Harness h;
  ASSERT_EQ(UpdateSummaryPanel(h.app), std::nullopt);
  h.keys.Type("3");  // through the quality menu
  EXPECT_FALSE(h.Run(ScreenId::kQualityMenu));
  EXPECT_EQ(h.last, ScreenId::kPinionMountingMenu);
  EXPECT_GOLDEN(h, "quality_mounting_menu");

  Harness e;
  e.keys.Type("1");
  EXPECT_FALSE(e.Run(ScreenId::kPinionMountingMenu));
  const char* kRows[] = {
      "The value of the pinion proportion modifier, Cpm, is based on the location",
      "of the pinion relative to the midpoint between its shaft mounting bearings.",
      "The value of S = the distance between the pinion shaft bearings.",
      "The value of S1 = the distance from the midpoint between the shaft mounting",
      "bearings to the location of the center of the gear face.",
      "",
      "This program assumes the pinion is mounted between bearings. If the pinion",
      "is overhung, use selection '2' in the previous menu and apply an appropriate",
      "application factor to the horsepower calculatons.",
      "Press any key to continue.",
  };
  for (int i = 0; i < 10; ++i) EXPECT_EQ(e.Row(16 + i), kRows[i]) << 16 + i;
  // After the pause the mounting menu is shown again.
  Harness again;
  again.keys.Type("1x");
  EXPECT_FALSE(again.Run(ScreenId::kPinionMountingMenu));
  EXPECT_EQ(again.last, ScreenId::kPinionMountingMenu);
  EXPECT_EQ(again.Row(17), "0. RETURN TO MAIN MENU.");
  EXPECT_EQ(again.Row(22), "5. RETURN TO PREVIOUS MENU.");
  EXPECT_EQ(again.Row(23), "");
  Harness back;
  back.keys.Type("1x5");
  EXPECT_FALSE(back.Run(ScreenId::kPinionMountingMenu));
  EXPECT_EQ(back.last, ScreenId::kQualityMenu);
}

TEST(PinionMountingMenu, ChosenMountingSetsCpmWithIt) {
  const struct { char key; std::int16_t from, to; float cpm; const char* message; const char* name; } kCases[] = {
      {'2', 2, 1, 1.0f, "Cpm set = 1.0 for S1/S < 0.175.", "PINION IS STRADDLE MOUNT WITH S1/S < 0.175"},
      {'3', 1, 2, 1.1f, "Cpm set = 1.1 for S1/S >= 0.175.", "PINION IS STRADDLE MOUNT WITH S1/S >=0.175"},
  };
  for (const auto& c : kCases) {
    Harness h;
    h.state.gear_set.pinion_mounting = c.from;
    DeriveCorrectionFactors(h.state.gear_set, h.state.factors);
    h.keys.Key(c.key);
    EXPECT_FALSE(h.Run(ScreenId::kPinionMountingMenu));
    EXPECT_EQ(h.state.gear_set.pinion_mounting, c.to);
    EXPECT_EQ(h.state.factors.pinion_proportion_modifier, c.cpm);
    EXPECT_EQ(h.Row(16), "");
    EXPECT_EQ(h.Row(20), kIndent + c.message);
    EXPECT_EQ(h.Row(24), "Press any key to continue.");
    EXPECT_EQ(h.Row(14).substr(0, 42), c.name);
  }
}

TEST(PinionMountingMenu, BearingLocations) {
  const struct { const char* span; const char* distance; const char* result; std::int16_t mounting; float cpm; } kCases[] = {
      {"10", "5", "S1/S = 0.000    Cpm SET = 1.0", 1, 1.0f},
      {"10", "2", "S1/S = 0.300    Cpm SET = 1.1", 2, 1.1f},
      {"40", "13", "S1/S = 0.175    Cpm SET = 1.1", 2, 1.1f},  // equal to the threshold
      {"4", "5", "S1/S = 0.750    Cpm SET = 1.1", 2, 1.1f},   // beyond the span
      {"100", "41", "S1/S = 0.090    Cpm SET = 1.0", 1, 1.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.span) + "/" + c.distance);
    Harness h;
    h.state.gear_set.pinion_mounting = c.mounting == 1 ? 2 : 1;
    DeriveCorrectionFactors(h.state.gear_set, h.state.factors);
    h.keys.Type("4").Line(c.span).Line(c.distance);
    EXPECT_FALSE(h.Run(ScreenId::kPinionMountingMenu));
    EXPECT_EQ(h.state.gear_set.pinion_mounting, c.mounting);
    EXPECT_EQ(h.state.factors.pinion_proportion_modifier, c.cpm);
    EXPECT_EQ(h.Row(16), "");
    EXPECT_EQ(h.Row(17), "");
    EXPECT_EQ(h.Row(18), c.result);
    EXPECT_EQ(h.Row(22), "Press any key to continue.");
    EXPECT_NE(h.Row(14).find(c.mounting == 1 ? "S1/S < 0.175" : "S1/S >=0.175"), std::string::npos);
    Harness then;
    then.keys.Type("4").Line(c.span).Line(c.distance).Type(" ");
    EXPECT_FALSE(then.Run(ScreenId::kPinionMountingMenu));
    EXPECT_EQ(then.last, ScreenId::kQualityMenu);
  }
  // The prompts, each followed directly by the typing.
  Harness p;
  p.keys.Type("4").Line("10").Type("2");
  EXPECT_FALSE(p.Run(ScreenId::kPinionMountingMenu));
  EXPECT_EQ(p.Row(16), "");
  EXPECT_EQ(p.Row(17), "ENTER ANY NON NUMBER OR HIT THE ENTER KEY TO RETURN TO PREVIOUS MENU.");
  EXPECT_EQ(p.Row(18), "");
  EXPECT_EQ(p.Row(19), "ENTER DISTANCE BETWEEN PINION SHAFT BEARINGS.   10");
  EXPECT_EQ(p.Row(20), "");
  EXPECT_EQ(p.Row(21), "ENTER DISTANCE FROM CENTER OF PINION FACE TO EITHER BEARING.  2");
}

TEST(PinionMountingMenu, BearingEntriesNotAboveZeroChangeNothing) {
  // Beyond the single range, or 0 as a single: no distance either (S1/S would be no number).
  for (const char* bad : {"0", "-3", "x", "", "0.0", "1e-50"}) {
    for (bool at_span : {true, false}) {
      SCOPED_TRACE(std::string(bad) + (at_span ? " as span" : " as distance"));
      Harness h;
      h.keys.Type("4");
      if (!at_span) h.keys.Line("10");
      h.keys.Line(bad);
      EXPECT_FALSE(h.Run(ScreenId::kPinionMountingMenu));
      EXPECT_EQ(h.last, ScreenId::kPinionMountingMenu);
      EXPECT_EQ(h.Row(17), "0. RETURN TO MAIN MENU.");
      EXPECT_EQ(h.state.gear_set.pinion_mounting, 1);
      EXPECT_EQ(h.state.factors.pinion_proportion_modifier, 1.0f);
      EXPECT_EQ(h.Row(1), "");  // no panel run
    }
  }
}

TEST(PinionMountingMenu, BearingEntriesTooLargeSayWhyAndChangeNothing) {
  for (const char* bad : {"1e39", "-1e39", "1D300"}) {
    for (bool at_span : {true, false}) {
      SCOPED_TRACE(std::string(bad) + (at_span ? " as span" : " as distance"));
      Harness h;
      h.keys.Type("4");
      if (!at_span) h.keys.Line("10");
      h.keys.Line(bad);
      EXPECT_FALSE(h.Run(ScreenId::kPinionMountingMenu));
      const int row = at_span ? 19 : 21;  // the prompt's row
      EXPECT_EQ(h.Row(row + 1), "");      // the bell line
      EXPECT_EQ(h.Row(row + 2), "NUMBER TOO LARGE.");
      EXPECT_EQ(h.Row(24), "Press any key to continue.");  // two rows below the reason, or row 24
      EXPECT_EQ(h.screen.BellCount(), 1);
      // A key after the pause: back at the mounting menu, nothing changed.
      h.keys.Type(" ");
      EXPECT_FALSE(h.Run(ScreenId::kPinionMountingMenu));
      EXPECT_EQ(h.Row(17), "0. RETURN TO MAIN MENU.");
      EXPECT_EQ(h.state.gear_set.pinion_mounting, 1);
      EXPECT_EQ(h.state.factors.pinion_proportion_modifier, 1.0f);
      EXPECT_EQ(h.Row(1), "");  // no panel run
    }
  }
}

TEST(YesNoQuestions, AnswersSetTheFlagWithItsFactor) {
  using G = GearSetDescription;
  using F = CorrectionFactors;
  const struct {
    const char* name; ScreenId screen; float G::*flag; float F::*factor;
    float flag_before; int key; float flag_after; float factor_after; bool changed;
  } kCases[] = {
      {"crowned y", ScreenId::kCrownedQuestion, &G::crowned_flag, &F::lead_correction_factor, 0, 'y', 1, 0.8f, true},
      {"crowned Y", ScreenId::kCrownedQuestion, &G::crowned_flag, &F::lead_correction_factor, 0, 'Y', 1, 0.8f, true},
      {"crowned n", ScreenId::kCrownedQuestion, &G::crowned_flag, &F::lead_correction_factor, 1, 'n', 0, 1.0f, true},
      {"crowned Enter", ScreenId::kCrownedQuestion, &G::crowned_flag, &F::lead_correction_factor, 1, kKeyEnter, 1, 0.8f, false},
      {"lapped Y", ScreenId::kLappedQuestion, &G::lapped_flag, &F::alignment_correction_factor, 0, 'Y', 1, 0.8f, true},
      {"lapped N", ScreenId::kLappedQuestion, &G::lapped_flag, &F::alignment_correction_factor, 1, 'N', 0, 1.0f, true},
      {"lapped n", ScreenId::kLappedQuestion, &G::lapped_flag, &F::alignment_correction_factor, 1, 'n', 0, 1.0f, true},
      {"lapped Enter", ScreenId::kLappedQuestion, &G::lapped_flag, &F::alignment_correction_factor, 0, kKeyEnter, 0, 1.0f, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.state.gear_set.*c.flag = c.flag_before;
    DeriveCorrectionFactors(h.state.gear_set, h.state.factors);
    h.keys.Key(c.key);
    EXPECT_FALSE(h.Run(c.screen));
    EXPECT_EQ(h.last, ScreenId::kQualityMenu);
    EXPECT_EQ(h.state.gear_set.*c.flag, c.flag_after);
    EXPECT_EQ(h.state.factors.*c.factor, c.factor_after);
    EXPECT_EQ(h.screen.BellCount(), 0);
    EXPECT_EQ(h.Row(1).empty(), !c.changed);  // a change is followed by a panel run
  }
}

TEST(YesNoQuestions, OtherKeysBeepAndAskAgain) {
  Harness h;
  ASSERT_EQ(UpdateSummaryPanel(h.app), std::nullopt);
  h.keys.Type("4");                          // through the quality menu
  h.keys.Type(" ").Type("1").Extended(89);  // Shift-F6: 0 and 89, the code of "Y"
  EXPECT_FALSE(h.Run(ScreenId::kQualityMenu));
  EXPECT_EQ(h.last, ScreenId::kCrownedQuestion);
  EXPECT_EQ(h.screen.BellCount(), 3);
  EXPECT_EQ(h.state.gear_set.crowned_flag, 0.0f);
  EXPECT_EQ(h.Row(16), "");
  EXPECT_EQ(h.Row(17), "IS GEARSET EITHER CROWNED OR LEAD CORRECTED? [Y OR N] (N)");
  EXPECT_EQ(h.Row(18), "");  // asked again on a cleared window
  EXPECT_GOLDEN(h, "quality_crowned_question");
}

TEST(YesNoQuestions, FlagOutsideItsDomainShowsNoLetter) {
  for (float flag : {2.0f, -1.0f, 0.5f, std::numeric_limits<float>::quiet_NaN()}) {
    Harness h;
    h.state.gear_set.lapped_flag = flag;
    EXPECT_FALSE(h.Run(ScreenId::kLappedQuestion));
    EXPECT_EQ(h.Row(17), "IS GEARSET EITHER LAPPED OR ADJUSTED AT ASSEMBLY? [Y OR N] ()") << flag;
  }
}

TEST(QualityMenu, ScriptedRunFromTheMainMenuShowsTheChangesOnThePanel) {
  Harness h;
  h.keys.Type("9");
  h.keys.Type("1").Line("8");
  h.keys.Type("2").Type("3").Type(" ");
  h.keys.Type("3").Type("4").Line("10").Line("2").Type(" ");
  h.keys.Type("4").Type("y");
  h.keys.Type("5").Type("Y");
  h.keys.Type("0");
  h.keys.Type("2");  // and a rating
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kCalculateRatings);
  EXPECT_EQ(h.screen.BellCount(), 0);
  const ProgramState& st = h.state;
  EXPECT_EQ(st.gear_set.quality_number, 8.0f);
  EXPECT_EQ(st.gear_set.gearset_type, 3);
  EXPECT_EQ(st.gear_set.pinion_mounting, 2);
  EXPECT_EQ(st.factors.pinion_proportion_modifier, 1.1f);
  EXPECT_EQ(st.factors.lead_correction_factor, 0.8f);
  EXPECT_EQ(st.factors.alignment_correction_factor, 0.8f);
  EXPECT_NE(h.Row(10).find("AGMA QUALITY NO.  8"), std::string::npos);
  EXPECT_EQ(h.Row(9).substr(0, 28), "PRECISION ENCLOSED GEAR UNIT");
  EXPECT_EQ(h.Row(12).substr(0, 32), "CROWNED OR LEAD CORRECTED? - YES");
  EXPECT_EQ(h.Row(13).substr(0, 42), "MESH ADJ. AT ASSEMBLY OR SET LAPPED? - YES");
  EXPECT_EQ(h.Row(14), "PINION IS STRADDLE MOUNT WITH S1/S >=0.175");

  // The rating uses the new Kv, Cma, Cpm, Cmc and Ce: its report is that of a fresh start with
  // the same record, and Cm is no longer the 1.168 of the defaults.
  GearSetDescription expected{};
  SetDefaults(expected);
  expected.quality_number = 8;
  expected.gearset_type = 3;
  expected.pinion_mounting = 2;
  expected.crowned_flag = 1;
  expected.lapped_flag = 1;
  EXPECT_EQ(testing::ReportRowsDiff(h, expected), "");
  EXPECT_EQ(h.Row(22).find("Cm= 1.168"), std::string::npos);
  EXPECT_EQ(h.Row(22).find("Kv & Cv= 0.865"), std::string::npos);
}

}  // namespace
}  // namespace mesher
