#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "rating/rating.h"
#include "design/report_rows.h"
#include "support/harness.h"

namespace mesher {
namespace {

using testing::Harness;

using Lines = std::vector<std::string>;

const Lines kAddendumMessage = {
    "The addendum factor must be between 0.0 and 2.0 to be accepted by this",
    "program.  Usual values are .8 or 1.0.  Values that vary greatly from",
    "these may produce erroneous results.  Use non-standard values for gears",
    "that are cut on an increased or decreased pitch diameter.",
};
const Lines kDedendumMessage = {
    "The dedendum factor must be between 0.0 and 2.0 to be accepted by this",
    "program.  Usual values are 1.0, 1.157 or 1.4.  Values that vary greatly",
    "from these may produce erroneous results.  Use non-standard values",
    "for gears that are cut on an increased or decreased pitch diameter.",
};
const Lines kPinionHobMessage = {
    "The hob tip radius factor must be between 0.0 and 0.5 to be accepted",
    "by this program.  A usual value is .35.  Values in the higher",
    "end of the acceptable range may represent impossible hob geometry",
};
const Lines kGearHobMessage = {
    "The hob tip radius factor must be between 0.0 and 0.5 to be accepted",
    "by this program.  A usual value is .35.  Values in the higher end of",
    "the acceptable range may represent impossible hob geometry",
};
const Lines kProtuberanceMessage = {
    "The hob tip protruberance factor must be between 0.0 and the value of",
    "the hob tip radius to be accepted by this program. Values in the higher",
    "end of the acceptable range may represent impractical hob geometry",
};
const Lines kBacklashMessage = {
    "The backlash factor must be between 0.0 and 0.05 to be accepted by",
    "this program.  Values in the higher end of the acceptable range may",
    "may represent impractical design.",
};
const Lines kTooLarge = {"NUMBER TOO LARGE."};

constexpr const char* kAdvice =
    "The addendum and dedendum factors entered do not meet normal design practice.";
constexpr const char* kNonStandard =
    "(This may not apply to gear sets cut on non-standard pitch diameters.)";

TEST(ToothGeometryEntry, FactorDisplayOfTheDefaultsGolden) {
  Harness h;
  EXPECT_FALSE(h.Run(ScreenId::kToothGeometryEntry));
  EXPECT_EQ(h.last, ScreenId::kToothGeometryEntry);
  EXPECT_GOLDEN(h, "tooth_factors_defaults");
  EXPECT_EQ(h.state.velocity_warning_suppressed, 1);
  // The last row is not ended: the 14-row window did not scroll.
  EXPECT_EQ(h.Row(1).substr(32, 16), "GEOMETRY FACTORS");
  EXPECT_EQ(h.screen.ScrollCount(), 0);
}

TEST(ToothGeometryEntry, PitchOfZeroOrLessShowsTheOverflowMarker) {
  for (float pitch : {0.0f, -12.0f, std::numeric_limits<float>::quiet_NaN()}) {
    Harness h;
    h.state.gear_set.normal_diametral_pitch = pitch;
    EXPECT_FALSE(h.Run(ScreenId::kToothGeometryEntry));
    EXPECT_EQ(h.Row(8), "ACTUAL GEAR ADDENDUM........ %NAN    ACTUAL PINION ADDENDUM....... %NAN") << pitch;
    EXPECT_EQ(h.Row(11), "ACT. GEAR HOB TIP PROTRUB... %NAN    ACT. PINION HOB TIP PROTRUB.. %NAN") << pitch;
    EXPECT_EQ(h.Row(13), "        TOTAL BACKLASH FOR SET.... %NAN IN.") << pitch;
    EXPECT_EQ(h.Row(2), "GEAR ADDENDUM FACTOR........ 1.000    PINION ADDENDUM FACTOR....... 1.000");
  }
}

TEST(ToothGeometryEntry, ChoiceZeroRedrawsThePanelWithoutTheWarning) {
  Harness h;
  h.state.gear_set.pinion_rpm = 10000;  // 5236 ft/min, over the limit of Qv 6
  h.keys.Type("0");
  EXPECT_FALSE(h.Run(ScreenId::kToothGeometryEntry));
  EXPECT_EQ(h.last, ScreenId::kMainMenuRedraw);
  EXPECT_EQ(h.screen.BellCount(), 0);
  EXPECT_EQ(h.Row(1).substr(25, 30), "GEARSET FACTORS AND DIMENSIONS");
  EXPECT_EQ(h.Row(15).substr(36, 9), "MAIN MENU");
  EXPECT_EQ(h.state.velocity_warning_suppressed, 0);
}

// One factor prompt reached with blank entries at the steps before it.
struct FactorCase {
  const char* name;
  char member;  // '1' pinion, '3' gear
  int step;     // 1 addendum .. 5 backlash
  const char* typed;
  float GearSetDescription::*field;
  bool accepted;
  float stored;  // when accepted
  const char* prompt;  // as the row shows it, typed text included except for the backlash
  const Lines* message;
  int pause_row;  // where "Press any key to continue." stands after the message
};

TEST(ToothGeometryEntry, FactorEntriesAcceptedOrRefusedWithTheirMessages) {
  using G = GearSetDescription;
  const FactorCase kCases[] = {
      {"pinion addendum 2", '1', 1, "2", &G::pinion_addendum_factor, true, 2.0f,
       "ENTER PINION ADDENDUM FACTOR [0.00-2.00] (1.0000) 2", nullptr, 0},
      {"pinion addendum 2.0001", '1', 1, "2.0001", &G::pinion_addendum_factor, false, 0,
       "ENTER PINION ADDENDUM FACTOR [0.00-2.00] (1.0000) 2.0001", &kAddendumMessage, 23},
      {"pinion dedendum 0", '1', 2, "0", &G::pinion_dedendum_factor, true, 0.0f,
       "ENTER PINION DEDENDUM FACTOR  [0.00-2.00] (1.4000)  0", nullptr, 0},
      {"pinion dedendum -0.1", '1', 2, "-0.1", &G::pinion_dedendum_factor, false, 0,
       "ENTER PINION DEDENDUM FACTOR  [0.00-2.00] (1.4000)  -0.1", &kDedendumMessage, 23},
      {"pinion hob tip radius 0.5", '1', 3, "0.5", &G::pinion_hob_tip_radius_factor, true, 0.5f,
       "ENTER PINION HOB TIP RADIUS FACTOR [0.0-0.5] (0.3500)  0.5", nullptr, 0},
      {"pinion hob tip radius 0.51", '1', 3, "0.51", &G::pinion_hob_tip_radius_factor, false, 0,
       "ENTER PINION HOB TIP RADIUS FACTOR [0.0-0.5] (0.3500)  0.51", &kPinionHobMessage, 24},
      {"pinion protuberance 0.35", '1', 4, "0.35", &G::pinion_protuberance_factor, true, 0.35f,
       "ENTER PINION HOB TIP PROTRUBERANCE FACTOR [0.0-.350] (.0000)  0.35", nullptr, 0},
      {"pinion protuberance 0.36", '1', 4, "0.36", &G::pinion_protuberance_factor, false, 0,
       "ENTER PINION HOB TIP PROTRUBERANCE FACTOR [0.0-.350] (.0000)  0.36", &kProtuberanceMessage, 24},
      {"pinion backlash 0.05", '1', 5, "0.05", &G::pinion_backlash_factor, true, 0.05f,
       "ENTER PINION BACKLASH FACTOR [0.00 - 0.05] (0.0240)", nullptr, 0},
      {"pinion backlash 0.0501", '1', 5, "0.0501", &G::pinion_backlash_factor, false, 0,
       "ENTER PINION BACKLASH FACTOR [0.00 - 0.05] (0.0240)", &kBacklashMessage, 25},
      {"gear addendum text is 0", '3', 1, "abc", &G::gear_addendum_factor, true, 0.0f,
       "ENTER GEAR ADDENDUM FACTOR [0.0-2.0] (1.0000)  abc", nullptr, 0},
      {"gear addendum 2.0001", '3', 1, "2.0001", &G::gear_addendum_factor, false, 0,
       "ENTER GEAR ADDENDUM FACTOR [0.0-2.0] (1.0000)  2.0001", &kAddendumMessage, 23},
      {"gear dedendum 2", '3', 2, "2", &G::gear_dedendum_factor, true, 2.0f,
       "ENTER GEAR DEDENDUM FACTOR [0.0-2.0] (1.4000)  2", nullptr, 0},
      {"gear dedendum -0.1", '3', 2, "-0.1", &G::gear_dedendum_factor, false, 0,
       "ENTER GEAR DEDENDUM FACTOR [0.0-2.0] (1.4000)  -0.1", &kDedendumMessage, 23},
      {"gear hob tip radius 0.51", '3', 3, "0.51", &G::gear_hob_tip_radius_factor, false, 0,
       "ENTER GEAR HOB TIP RADIUS FACTOR [0.0-0.5] (0.3500) 0.51", &kGearHobMessage, 24},
      {"gear protuberance 0.36", '3', 4, "0.36", &G::gear_protuberance_factor, false, 0,
       "ENTER GEAR HOB TIP PROTRUBERANCE FACTOR [0.0-.350] (.0000)  0.36", &kProtuberanceMessage, 24},
      {"gear backlash 0.05", '3', 5, "0.05", &G::gear_backlash_factor, true, 0.05f,
       "ENTER GEAR BACKLASH FACTOR [0.0-0.05] (0.0240)", nullptr, 0},
      {"gear backlash 0.0501", '3', 5, "0.0501", &G::gear_backlash_factor, false, 0,
       "ENTER GEAR BACKLASH FACTOR [0.0-0.05] (0.0240)", &kBacklashMessage, 25},
      // Beyond the single range: refused as too large at every step, negative ones too.
      {"pinion addendum 1e39", '1', 1, "1e39", &G::pinion_addendum_factor, false, 0,
       "ENTER PINION ADDENDUM FACTOR [0.00-2.00] (1.0000) 1e39", &kTooLarge, 22},
      {"pinion dedendum -1e39", '1', 2, "-1e39", &G::pinion_dedendum_factor, false, 0,
       "ENTER PINION DEDENDUM FACTOR  [0.00-2.00] (1.4000)  -1e39", &kTooLarge, 22},
      {"pinion hob tip radius 1D40", '1', 3, "1D40", &G::pinion_hob_tip_radius_factor, false, 0,
       "ENTER PINION HOB TIP RADIUS FACTOR [0.0-0.5] (0.3500)  1D40", &kTooLarge, 22},
      {"pinion protuberance 1E+39", '1', 4, "1E+39", &G::pinion_protuberance_factor, false, 0,
       "ENTER PINION HOB TIP PROTRUBERANCE FACTOR [0.0-.350] (.0000)  1E+39", &kTooLarge, 22},
      {"pinion backlash 1e300", '1', 5, "1e300", &G::pinion_backlash_factor, false, 0,
       "ENTER PINION BACKLASH FACTOR [0.00 - 0.05] (0.0240)", &kTooLarge, 23},
      {"gear addendum 1e39", '3', 1, "1e39", &G::gear_addendum_factor, false, 0,
       "ENTER GEAR ADDENDUM FACTOR [0.0-2.0] (1.0000)  1e39", &kTooLarge, 22},
      {"gear backlash -1e40", '3', 5, "-1e40", &G::gear_backlash_factor, false, 0,
       "ENTER GEAR BACKLASH FACTOR [0.0-0.05] (0.0240)", &kTooLarge, 23},
      {"gear dedendum 1e-50 is 0", '3', 2, "1e-50", &G::gear_dedendum_factor, true, 0.0f,
       "ENTER GEAR DEDENDUM FACTOR [0.0-2.0] (1.4000)  1e-50", nullptr, 0},
  };
  for (const FactorCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto script = [&c](Harness& h) {
      h.state.j_cache.j_factors_current = 1;  // blank entries keep it, so no advice on the way
      h.keys.Type(std::string(1, c.member));
      for (int i = 1; i < c.step; ++i) h.keys.Enter();
      h.keys.Line(c.typed);
    };
    Harness h;
    const float before = h.state.gear_set.*c.field;
    script(h);
    EXPECT_FALSE(h.Run(ScreenId::kToothGeometryEntry));
    if (c.accepted) {
      EXPECT_EQ(h.state.gear_set.*c.field, c.stored);
      EXPECT_EQ(h.state.j_cache.j_factors_current, 0);
      continue;
    }
    EXPECT_EQ(h.state.gear_set.*c.field, before);
    EXPECT_EQ(h.state.j_cache.j_factors_current, 1);
    EXPECT_EQ(h.screen.BellCount(), 1);
    EXPECT_EQ(h.Row(17), c.prompt);
    // The backlash prompt has its explanation lines and reads the entry below them.
    const int typed_row = c.step == 5 ? 20 : 17;
    if (c.step == 5) {
      EXPECT_EQ(h.Row(20), std::string(" ") + c.typed);
    }
    EXPECT_EQ(h.Row(typed_row + 1), "");  // the beep line
    for (std::size_t i = 0; i < c.message->size(); ++i)
      EXPECT_EQ(h.Row(typed_row + 2 + static_cast<int>(i)), (*c.message)[i]);
    EXPECT_EQ(h.Row(c.pause_row), "Press any key to continue.");
    EXPECT_EQ(h.screen.CursorRow(), c.pause_row);

    // After the pause the same prompt is asked again on a cleared window.
    Harness again;
    script(again);
    again.keys.Type(" ");
    EXPECT_FALSE(again.Run(ScreenId::kToothGeometryEntry));
    const std::string prompt = c.step == 5 ? c.prompt : std::string(c.prompt).substr(0, std::string(c.prompt).rfind(')') + 1);
    EXPECT_EQ(again.Row(17), prompt);
    EXPECT_EQ(again.Row(typed_row + 1), "");
    EXPECT_EQ(again.Text().find("Press any key"), std::string::npos);
    EXPECT_EQ(again.screen.BellCount(), 1);
  }
}

TEST(ToothGeometryEntry, BacklashStepRefusedGolden) {
  Harness h;
  h.keys.Type("1\r\r\r\r").Line("0.0501");
  EXPECT_FALSE(h.Run(ScreenId::kToothGeometryEntry));
  EXPECT_GOLDEN(h, "tooth_pinion_backlash_refused");
}

TEST(ToothGeometryEntry, ProtuberanceBoundIsTheRadiusJustEntered) {
  Harness h;
  h.keys.Type("1\r\r").Line("0.2").Line("0.25");
  EXPECT_FALSE(h.Run(ScreenId::kToothGeometryEntry));
  EXPECT_EQ(h.Row(17), "ENTER PINION HOB TIP PROTRUBERANCE FACTOR [0.0-.200] (.0000)  0.25");
  EXPECT_EQ(h.Row(19), kProtuberanceMessage[0]);
  EXPECT_EQ(h.state.gear_set.pinion_hob_tip_radius_factor, 0.2f);
  EXPECT_EQ(h.state.gear_set.pinion_protuberance_factor, 0.0f);
}

TEST(ToothGeometryEntry, SequenceEndsAtTheFactorDisplayWithTheStoredValues) {
  Harness h;
  h.keys.Type("3").Line("1.1").Line("1.25").Line("0.3").Line("0.1").Line("0.04");
  EXPECT_FALSE(h.Run(ScreenId::kToothGeometryEntry));
  EXPECT_EQ(h.last, ScreenId::kToothGeometryEntry);
  EXPECT_EQ(h.screen.BellCount(), 0);  // 1.1 < 1.4 and 1.0 < 1.25: no advice
  EXPECT_EQ(h.Row(2), "GEAR ADDENDUM FACTOR........ 1.100    PINION ADDENDUM FACTOR....... 1.000");
  EXPECT_EQ(h.Row(3), "GEAR DEDENDUM FACTOR........ 1.250    PINION DEDENDUM FACTOR....... 1.400");
  EXPECT_EQ(h.Row(4), "GEAR HOB TIP R. FACTOR...... 0.300    PINION HOB TIP R. FACTOR..... 0.350");
  EXPECT_EQ(h.Row(5), "GEAR HOB TIP PROTRUB. FACT.. 0.100    PINION HOB TIP PROTRUB. FACT. 0.000");
  EXPECT_EQ(h.Row(6), "GEAR BACKLASH FACTOR........ 0.040    PINION BACKLASH FACTOR....... 0.024");
  EXPECT_EQ(h.Row(13), "        TOTAL BACKLASH FOR SET.... 0.005 IN.");  // 0.064 / 12
  EXPECT_EQ(h.Row(18), "1. ENTER PINION TOOTH GEOMETRY FACTORS.");
}

// The advice after the dedendum step: factors set before, entries at the first two steps.
struct AdviceCase {
  const char* name;
  char member;
  float pinion_addendum, gear_addendum;
  const char* first;  // the addendum entry ("" is blank)
  int j_factors_current;
  Lines lines;        // rows 18 on of the advice; empty: no advice
};

TEST(TipInterferenceCheck, AdviceByFactorsAndByTheJFlag) {
  const Lines kPinionPair = {
      "The pinion addendum factor (1.4000) should be less than the gear dedendum",
      "factor (1.4000) to prevent tip interference.",
  };
  const Lines kBothPairs = {
      "The pinion addendum factor (1.5000) should be less than the gear dedendum",
      "factor (1.4000) to prevent tip interference.",
      "The gear addendum factor (1.5000) should be less than the pinion dedendum",
      "factor (1.4000) to prevent tip interference.",
  };
  const Lines kGearPair = {
      "The gear addendum factor (1.4000) should be less than the pinion dedendum",
      "factor (1.4000) to prevent tip interference.",
  };
  const AdviceCase kCases[] = {
      {"pinion addendum equal to gear dedendum", '1', 1.0f, 1.0f, "1.4", 1, kPinionPair},
      {"both addenda over the dedenda", '1', 1.0f, 1.5f, "1.5", 1, kBothPairs},
      {"gear addendum equal to pinion dedendum", '3', 1.0f, 1.0f, "1.4", 1, kGearPair},
      {"blank entries, J current", '1', 1.5f, 1.5f, "", 1, {}},
      {"blank entries, J not current", '1', 1.5f, 1.5f, "", 0, kBothPairs},
      {"blank entries, sound factors", '1', 1.0f, 1.0f, "", 0, {}},
  };
  for (const AdviceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.state.gear_set.pinion_addendum_factor = c.pinion_addendum;
    h.state.gear_set.gear_addendum_factor = c.gear_addendum;
    h.state.j_cache.j_factors_current = c.j_factors_current;
    h.keys.Type(std::string(1, c.member)).Line(c.first).Enter();
    EXPECT_FALSE(h.Run(ScreenId::kToothGeometryEntry));
    if (c.lines.empty()) {
      EXPECT_EQ(h.screen.BellCount(), 0);
      EXPECT_NE(h.Row(17).find("HOB TIP RADIUS FACTOR"), std::string::npos);
      continue;
    }
    EXPECT_EQ(h.screen.BellCount(), 1);
    EXPECT_EQ(h.Row(16), "");
    EXPECT_EQ(h.Row(17), kAdvice);
    int row = 18;
    for (const std::string& line : c.lines) EXPECT_EQ(h.Row(row++), line);
    EXPECT_EQ(h.Row(row++), "");
    EXPECT_EQ(h.Row(row++), kNonStandard);
    // Row 24 in every case: two rows below the cursor after a note on row 21, or on the
    // cursor's own row after a note on row 23.
    EXPECT_EQ(h.Row(24), "Press any key to continue.");
    EXPECT_EQ(h.screen.CursorRow(), 24);
  }
  // The advice rejects nothing: after the pause the hob tip radius is asked.
  Harness h;
  h.state.gear_set.pinion_addendum_factor = 1.5f;
  h.keys.Type("1").Enter().Enter().Type(" ");
  EXPECT_FALSE(h.Run(ScreenId::kToothGeometryEntry));
  EXPECT_EQ(h.screen.BellCount(), 1);
  EXPECT_EQ(h.Row(17), "ENTER PINION HOB TIP RADIUS FACTOR [0.0-0.5] (0.3500)");
  EXPECT_EQ(h.state.gear_set.pinion_addendum_factor, 1.5f);
}

TEST(TipInterferenceCheck, BothPairsGolden) {
  Harness h;
  h.state.gear_set.gear_addendum_factor = 1.5f;
  h.keys.Type("1").Line("1.5").Enter();
  EXPECT_FALSE(h.Run(ScreenId::kToothGeometryEntry));
  EXPECT_GOLDEN(h, "tooth_tip_interference");
}

TEST(ToothGeometryEntry, ChoiceTwoCopiesAllFivePinionFactors) {
  Harness h;
  GearSetDescription& g = h.state.gear_set;
  g.pinion_addendum_factor = 0.8f;
  g.pinion_dedendum_factor = 1.157f;
  g.pinion_hob_tip_radius_factor = 0.3f;
  g.pinion_protuberance_factor = 0.1f;
  g.pinion_backlash_factor = 0.04f;
  h.state.j_cache.j_factors_current = 1;
  h.keys.Type("2");
  EXPECT_FALSE(h.Run(ScreenId::kToothGeometryEntry));
  EXPECT_EQ(g.gear_addendum_factor, 0.8f);
  EXPECT_EQ(g.gear_dedendum_factor, 1.157f);
  EXPECT_EQ(g.gear_hob_tip_radius_factor, 0.3f);
  EXPECT_EQ(g.gear_protuberance_factor, 0.1f);
  EXPECT_EQ(g.gear_backlash_factor, 0.04f);
  EXPECT_EQ(h.state.j_cache.j_factors_current, 0);
  EXPECT_EQ(h.screen.BellCount(), 0);  // no advice
  EXPECT_EQ(h.Row(6), "GEAR BACKLASH FACTOR........ 0.040    PINION BACKLASH FACTOR....... 0.040");
  EXPECT_EQ(h.Row(13), "        TOTAL BACKLASH FOR SET.... 0.007 IN.");
}

TEST(PressureAngleEntry, LimitsAndTheRepeatedPrompt) {
  const std::vector<std::string> kLimits = {
      "The normal pressure angle must be between 14.0 and 27.5 to be accepted",
      "by this program.  Usual values are 14.5, 20 or 25 degrees."};
  const std::vector<std::string> kTooLargeLines = {"NUMBER TOO LARGE."};
  const struct {
    const char* typed;
    bool accepted;
    float stored;
    const char* row14;
    std::vector<std::string> message;
  } kCases[] = {
      {"13.9", false, 20.0f, nullptr, kLimits},
      {"14", true, 14.0f, "        NORMAL PRESSURE ANGLE..... 14.00 DEGREES.", {}},
      {"14.5", true, 14.5f, "        NORMAL PRESSURE ANGLE..... 14.50 DEGREES.", {}},
      {"27.5", true, 27.5f, "        NORMAL PRESSURE ANGLE..... 27.50 DEGREES.", {}},
      {"28", false, 20.0f, nullptr, kLimits},
      {"1e39", false, 20.0f, nullptr, kTooLargeLines},
      {"-1E40", false, 20.0f, nullptr, kTooLargeLines},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    Harness h;
    h.state.j_cache.j_factors_current = 1;
    h.keys.Type("4").Line(c.typed);
    EXPECT_FALSE(h.Run(ScreenId::kToothGeometryEntry));
    EXPECT_EQ(h.state.gear_set.normal_pressure_angle, c.stored);
    EXPECT_EQ(h.state.j_cache.j_factors_current, c.accepted ? 0 : 1);
    if (c.accepted) {
      EXPECT_EQ(h.last, ScreenId::kToothGeometryEntry);
      EXPECT_EQ(h.Row(14), c.row14);
      continue;
    }
    EXPECT_EQ(h.last, ScreenId::kPressureAngleEntry);
    EXPECT_EQ(h.screen.BellCount(), 1);
    EXPECT_EQ(h.Row(17), std::string("ENTER NORMAL PRESSURE ANGLE IN DEGREES [14.0-27.5] (20.00) ") + c.typed);
    EXPECT_EQ(h.Row(18), "");
    EXPECT_EQ(h.Row(19), "");
    int row = 20;
    for (const std::string& line : c.message) EXPECT_EQ(h.Row(row++), line);
    EXPECT_EQ(h.Row(row++), "");
    EXPECT_EQ(h.Row(row), "ENTER NORMAL PRESSURE ANGLE IN DEGREES [14.0-27.5] (20.00)");
    EXPECT_EQ(h.screen.CursorRow(), row);
  }
  // After a refusal a blank entry keeps the value and goes back to the display.
  Harness h;
  h.keys.Type("4").Line("28").Enter();
  EXPECT_FALSE(h.Run(ScreenId::kToothGeometryEntry));
  EXPECT_EQ(h.last, ScreenId::kToothGeometryEntry);
  EXPECT_EQ(h.state.gear_set.normal_pressure_angle, 20.0f);
  EXPECT_EQ(h.Row(18), "1. ENTER PINION TOOTH GEOMETRY FACTORS.");
}

TEST(ToothGeometryEntry, ScriptedRunFromTheMainMenuAndBack) {
  Harness h;
  h.state.gear_set.pinion_rpm = 10000;  // over the velocity limit of Qv 6
  h.state.j_cache.j_factors_current = 1;
  h.keys.Type("4");                     // the first panel warns: proceed
  h.keys.Type("4");                     // main menu choice 4
  h.keys.Type("1").Line("0.9").Line("1.25").Enter().Enter().Line("0.036");
  h.keys.Type("4").Line("25");
  h.keys.Type("0");
  h.keys.Type("2");                     // and a rating
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kCalculateRatings);
  // The first warning only: no advice, and no warning on the way back from the screen.
  EXPECT_EQ(h.screen.BellCount(), 1);
  EXPECT_EQ(h.Row(1).substr(25, 30), "GEARSET FACTORS AND DIMENSIONS");
  EXPECT_NE(h.Row(12).find("PITCH LINE VELOCITY   5236 FPM."), std::string::npos);
  const GearSetDescription& g = h.state.gear_set;
  EXPECT_EQ(g.pinion_addendum_factor, 0.9f);
  EXPECT_EQ(g.pinion_dedendum_factor, 1.25f);
  EXPECT_EQ(g.pinion_backlash_factor, 0.036f);
  EXPECT_EQ(g.normal_pressure_angle, 25.0f);

  // The rating recomputed J for the new tooth form: the report is that of a fresh start with
  // the same record, and its J values are not those of the defaults.
  GearSetDescription expected{};
  SetDefaults(expected);
  expected.pinion_rpm = 10000;
  expected.pinion_addendum_factor = 0.9f;
  expected.pinion_dedendum_factor = 1.25f;
  expected.pinion_backlash_factor = 0.036f;
  expected.normal_pressure_angle = 25.0f;
  EXPECT_EQ(testing::ReportRowsDiff(h, expected), "");
  EXPECT_EQ(h.Row(21).find("J(GEAR)= 0.415     J(PINION)= 0.356"), std::string::npos);
  EXPECT_EQ(h.state.j_computations, 1);
  EXPECT_EQ(h.state.j_cache.j_factors_current, 1);

  // Choice 2 and a rating again: J is computed anew.
  h.keys.Type("42").Type("0").Type("2");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenu));
  EXPECT_EQ(h.last, ScreenId::kCalculateRatings);
  EXPECT_EQ(h.state.j_computations, 2);
  // Back on the screen the display shows the values entered.
  h.keys.Type("4");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenu));
  EXPECT_EQ(h.Row(2), "GEAR ADDENDUM FACTOR........ 0.900    PINION ADDENDUM FACTOR....... 0.900");
  EXPECT_EQ(h.Row(12), "ACTUAL BACKLASH CUT IN GEAR. 0.003    ACTUAL BACKLASH CUT IN PINION 0.003");
  EXPECT_EQ(h.Row(14), "        NORMAL PRESSURE ANGLE..... 25.00 DEGREES.");
}

}  // namespace
}  // namespace mesher

namespace mesher {
namespace {

TEST(ToothGeometryEntry, FactorsTooWideForTheirFieldsNeverScrollTheDisplay) {
  testing::Harness h;
  h.state.gear_set.pinion_addendum_factor = 1e30f;  // only a loaded file brings such a value
  h.state.gear_set.gear_backlash_factor = -3e38f;
  EXPECT_FALSE(h.Run(ScreenId::kToothGeometryEntry));
  EXPECT_EQ(h.Row(1), std::string(32, ' ') + "GEOMETRY FACTORS");
  EXPECT_EQ(h.screen.RowText(8).size(), 80u);
  EXPECT_EQ(h.Row(14), "        NORMAL PRESSURE ANGLE..... 20.00 DEGREES.");
  EXPECT_EQ(h.screen.ScrollCount(), 0);
}

}  // namespace
}  // namespace mesher
