#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/numtext.h"
#include "rating/rating.h"
#include "design/report_rows.h"
#include "screens/panel_axial_pitch.h"
#include "support/harness.h"

namespace mesher {
namespace {

using testing::Harness;
using testing::KeysExhausted;
using testing::ExpectLoadSharingNote;
using testing::PanelAxialPitch;
using testing::RowHasColours;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using testing::RunOnce;

// Delivers the scripted keys and, after each one, marks the J factors current and the
// over-speed warning armed, so that a test sees which flag writes came after the last key.
class StaleFlagKeyboard : public Keyboard {
 public:
  StaleFlagKeyboard(testing::ScriptedKeyboard& keys, ProgramState& state) : keys_(keys), state_(state) {}
  int ReadKey() override {
    const int k = keys_.ReadKey();
    state_.j_cache.j_factors_current = true;
    state_.velocity_warning_suppressed = 0;
    return k;
  }
  std::string PollKey() override { return keys_.PollKey(); }

 private:
  testing::ScriptedKeyboard& keys_;
  ProgramState& state_;
};

using testing::ExpectReportOf;

// ---------------------------------------------------------------- gearset geometry entry

TEST(GearsetGeometryEntry, PinionPromptUnderThePanelGolden) {
  Harness h;
  h.keys.Type("5");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kGearsetGeometryEntry);
  EXPECT_GOLDEN(h, "dimensions_pinion_prompt");
  EXPECT_EQ(h.Row(15), std::string(29, ' ') + "GEARSET GEOMETRY ENTRY");
  EXPECT_EQ(h.screen.CursorRow(), 17);
  EXPECT_EQ(h.screen.CursorColumn(), 26);  // the entry follows ")" directly
}

TEST(GearsetGeometryEntry, FacePromptGolden) {
  Harness h;
  h.keys.Type("5").Line("2.03").Line("5.05");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  // The panel is not redrawn inside the screen: it still shows the values from before.
  EXPECT_GOLDEN(h, "dimensions_face_prompt");
  EXPECT_EQ(h.state.gear_set.pinion_diameter, 2.03f);
  EXPECT_EQ(h.state.gear_set.gear_diameter, 5.05f);
}

TEST(GearsetGeometryEntry, DiameterEntries) {
  const struct {
    const char* name;
    const char* keys;
    std::optional<ScreenId> next;  // nothing: still waiting for a key
    float pinion, gear;
    long bells;
    std::vector<std::pair<int, std::string>> rows;
  } kCases[] = {
      {"equal diameters accepted", "2\r2\r\r", ScreenId::kMainMenuRedraw, 2, 2, 0, {}},
      {"blank entries keep the defaults", "\r\r\r", ScreenId::kMainMenuRedraw, 2, 5, 0, {}},
      {"gear below pinion: message and pause", "2\r1.999\r", std::nullopt, 2, 1.999f, 1,
       {{17, "ENTER GEAR DIAMETER (5)1.999"}, {18, ""}, {19, ""},
        {20, "Gear diameter must not be less than pinion diameter"}, {23, "Press any key to continue."}}},
      {"gear below pinion: again from the pinion", "2\r1.999\r ", std::nullopt, 2, 1.999f, 1,
       {{15, std::string(29, ' ') + "GEARSET GEOMETRY ENTRY"}, {16, ""}, {17, "ENTER PINION DIAMETER (2)"}, {18, ""}}},
      {"gear below pinion: the gear prompt shows it", "2\r1.999\r \r", std::nullopt, 2, 1.999f, 1,
       {{17, "ENTER GEAR DIAMETER (1.999)"}}},
      {"word for the pinion stores 0", "abc\r", std::nullopt, 0, 5, 1,
       {{17, "ENTER PINION DIAMETER (2)abc"}, {20, "MUST BE GREATER THAN ZERO."}, {23, "Press any key to continue."}}},
      {"the next pinion prompt shows 0", "abc\r ", std::nullopt, 0, 5, 1, {{17, "ENTER PINION DIAMETER (0)"}}},
      {"a blank entry on 0 fails again", "abc\r \r", std::nullopt, 0, 5, 2,
       {{17, "ENTER PINION DIAMETER (0)"}, {20, "MUST BE GREATER THAN ZERO."}}},
      {"negative gear: the gear alone is asked again", "\r-3\r ", std::nullopt, 2, -3, 1,
       {{15, std::string(29, ' ') + "GEARSET GEOMETRY ENTRY"}, {17, "ENTER GEAR DIAMETER (-3)"}}},
      {"word for the gear", "\rx\r", std::nullopt, 2, 0, 1, {{20, "MUST BE GREATER THAN ZERO."}}},
      // Beyond single precision: refused as too large before it is stored.
      {"pinion beyond single precision", "1e40\r", std::nullopt, 2, 5, 1,
       {{17, "ENTER PINION DIAMETER (2)1e40"}, {20, "NUMBER TOO LARGE."}, {23, "Press any key to continue."}}},
      {"then the pinion is asked again with its value kept", "1e40\r ", std::nullopt, 2, 5, 1,
       {{17, "ENTER PINION DIAMETER (2)"}}},
      {"negative pinion beyond single precision", "-1E39\r", std::nullopt, 2, 5, 1, {{20, "NUMBER TOO LARGE."}}},
      {"gear beyond single precision", "\r1D39\r", std::nullopt, 2, 5, 1,
       {{17, "ENTER GEAR DIAMETER (5)1D39"}, {20, "NUMBER TOO LARGE."}, {23, "Press any key to continue."}}},
      {"then the gear alone is asked again", "\r1D39\r ", std::nullopt, 2, 5, 1,
       {{15, std::string(29, ' ') + "GEARSET GEOMETRY ENTRY"}, {17, "ENTER GEAR DIAMETER (5)"}}},
      {"the largest single is a diameter", "\r3.4028235E38\r\r0", ScreenId::kMainMenuRedraw, 2,
       std::numeric_limits<float>::max(), 1, {}},  // the proportion note's bell
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.keys.Type(c.keys);
    EXPECT_EQ(RunOnce(h.app, ScreenId::kGearsetGeometryEntry), c.next);
    EXPECT_EQ(h.state.gear_set.pinion_diameter, c.pinion);
    EXPECT_EQ(h.state.gear_set.gear_diameter, c.gear);
    EXPECT_EQ(h.state.gear_set.face_width, 1.0f);
    EXPECT_EQ(h.screen.BellCount(), c.bells);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(h.Row(row), text) << "row " << row;
  }
}

TEST(GearsetGeometryEntry, FaceWidthRange) {
  const struct {
    const char* typed;
    float preset;       // the face width in the record before
    float stored;       // the face width afterwards
    const char* message;  // nullptr: accepted
  } kCases[] = {
      {"0.01", 1, 0.01f, nullptr},
      {"40", 1, 40, nullptr},
      {"1.5", 1, 1.5f, nullptr},
      {"", 1, 1, nullptr},
      {"0.0099", 1, 1, "MUST NOT BE LESS THAN .01."},
      {"40.01", 1, 1, "MUST NOT BE MORE THAN 40."},
      {"0", 1, 1, "MUST NOT BE LESS THAN .01."},
      {"wide", 1, 1, "MUST NOT BE LESS THAN .01."},
      {"-2", 1, 1, "MUST NOT BE LESS THAN .01."},
      {"1e40", 1, 1, "NUMBER TOO LARGE."},
      {"-1e39", 1, 1, "NUMBER TOO LARGE."},
      // A face width from a loaded file that is kept by a blank entry is checked too.
      {"", 50, 50, "MUST NOT BE MORE THAN 40."},
      {"", kNaN, kNaN, "MUST NOT BE LESS THAN .01."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    SCOPED_TRACE(c.preset);
    Harness h;
    h.state.gear_set.face_width = c.preset;
    h.keys.Line("").Line("").Line(c.typed);
    const std::optional<ScreenId> next = RunOnce(h.app, ScreenId::kGearsetGeometryEntry);
    if (std::isnan(c.stored)) {
      EXPECT_TRUE(std::isnan(h.state.gear_set.face_width));
    } else {
      EXPECT_EQ(h.state.gear_set.face_width, c.stored);
    }
    if (!c.message) {
      EXPECT_EQ(h.screen.BellCount() > 0, h.Has("NOTE--")) << "only the proportion note beeps";
      EXPECT_FALSE(h.Has("MUST NOT"));
      continue;
    }
    EXPECT_EQ(next, std::nullopt);
    // No empty line before the beep line here, unlike the diameters.
    EXPECT_EQ(h.Row(18), "");
    EXPECT_EQ(h.Row(19), c.message);
    EXPECT_EQ(h.Row(22), "Press any key to continue.");
    EXPECT_EQ(h.screen.BellCount(), 1);
    // After the pause only the face width is asked again.
    Harness again;
    again.state.gear_set.face_width = c.preset;
    again.keys.Line("").Line("").Line(c.typed).Type(" ");
    EXPECT_EQ(RunOnce(again.app, ScreenId::kGearsetGeometryEntry), std::nullopt);
    EXPECT_EQ(again.Row(17), "ENTER FACE WIDTH IN INCHES [.01-40.0] (" + ShortNumberText(c.preset) + ")");
    EXPECT_EQ(again.Row(19), "");
  }
}

TEST(GearsetGeometryEntry, ProportionNoteGolden) {
  Harness h;
  h.keys.Line("2").Line("2").Line("3.01");
  EXPECT_EQ(RunOnce(h.app, ScreenId::kGearsetGeometryEntry), std::nullopt);
  EXPECT_GOLDEN(h, "dimensions_proportion_note");
}

TEST(GearsetGeometryEntry, ProportionCheck) {
  const struct {
    const char* name;
    const char* pinion;
    const char* gear;
    const char* face;
    bool note;
    std::vector<std::pair<int, std::string>> rows;
  } kCases[] = {
      {"both ratios exactly 1.5", "2", "2", "3", false, {}},
      {"defaults 0.5 and 0.2", "", "", "", false, {}},
      {"both lines, the pinion first", "2", "2", "3.01", true,
       {{16, "Face of pinion is  1.505 times its diameter."}, {17, ""},
        {18, "Face of gear is   1.505 times its diameter."}, {19, ""},
        {20, "NOTE--This may not meet normal design practices."}, {21, ""},
        {22, "0. ACCEPT VALUES AS ENTERED AND RETURN TO MAIN MENU."},
        {23, "1. RE-ENTER DIAMETERS AND/OR FACE WIDTH."}, {25, "Enter the number of your choice."}}},
      {"only the gear line, after an empty line", "1", "20", "1.5", true,
       {{16, ""}, {17, "Face of gear is   0.075 times its diameter."}, {18, ""},
        {19, "NOTE--This may not meet normal design practices."}}},
      {"only the pinion line", "2", "5", "3.2", true,
       {{16, "Face of pinion is  1.600 times its diameter."}, {17, ""},
        {18, "NOTE--This may not meet normal design practices."}}},
      {"ratio 0.1 is inside", "2", "10", "1", false, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.keys.Line(c.pinion).Line(c.gear).Line(c.face);
    const std::optional<ScreenId> next = RunOnce(h.app, ScreenId::kGearsetGeometryEntry);
    EXPECT_EQ(next, c.note ? std::nullopt : std::optional(ScreenId::kMainMenuRedraw));
    EXPECT_EQ(h.screen.BellCount(), c.note ? 1 : 0);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(h.Row(row), text) << "row " << row;
  }
}

TEST(GearsetGeometryEntry, ProportionMenu) {
  const struct {
    const char* keys;
    std::optional<ScreenId> next;
    long bells;
    int row;
    const char* text;
  } kCases[] = {
      {"0", ScreenId::kMainMenuRedraw, 1, 0, nullptr},
      {"1", std::nullopt, 1, 17, "ENTER PINION DIAMETER (2)"},
      {"52", std::nullopt, 3, 18, "Face of gear is   1.505 times its diameter."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.keys);
    Harness h;
    h.keys.Line("2").Line("2").Line("3.01").Type(c.keys);
    EXPECT_EQ(RunOnce(h.app, ScreenId::kGearsetGeometryEntry), c.next);
    EXPECT_EQ(h.screen.BellCount(), c.bells);
    if (c.text) {
      EXPECT_EQ(h.Row(c.row), c.text);
    }
    // The values entered stay stored whatever the answer.
    EXPECT_EQ(h.state.gear_set.gear_diameter, 2.0f);
    EXPECT_EQ(h.state.gear_set.face_width, 3.01f);
  }
}

TEST(GearsetGeometryEntry, LoadSharingNote) {
  const struct {
    const char* name;
    float helix;
    float pitch;
    const char* face;
    bool note;
    // As the panel shows it afterwards; NaN: none shown (spur); 0: not looked at (a value from
    // a file that gives no axial pitch).
    float axial_pitch;
  } kCases[] = {
      {"helix 15, face 1", 15, 12, "1", true, 1.012f},
      {"helix 15, face 2", 15, 12, "2", false, 1.012f},
      {"helix 30, face 0.8", 30, 12, "0.8", true, 0.524f},
      {"helix 30, face 0.84", 30, 12, "0.84", false, 0.524f},
      {"spur never", 0, 12, "0.01", false, kNaN},
      {"pitch 0 from a file", 15, 0, "1", false, 0},
      {"negative pitch from a file", 15, -12, "1", false, 0},
      {"NaN pitch from a file", 15, kNaN, "1", false, 0},
      {"infinite pitch from a file", 15, kInf, "1", false, 0},
      {"negative helix angle from a file", -15, 12, "1", false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.state.gear_set.helix_angle = c.helix;
    h.state.gear_set.normal_diametral_pitch = c.pitch;
    h.keys.Line("").Line("").Line(c.face);
    const std::optional<ScreenId> next = RunOnce(h.app, ScreenId::kGearsetGeometryEntry);
    const bool proportion_note = h.Has("NOTE--");
    if (c.note) {
      EXPECT_EQ(next, std::nullopt);
      EXPECT_EQ(h.screen.BellCount(), 1);
      ExpectLoadSharingNote(h);
    } else {
      EXPECT_FALSE(h.Has("load sharing"));
      EXPECT_EQ(next, proportion_note ? std::nullopt : std::optional(ScreenId::kMainMenuRedraw));
    }
    if (std::isnan(c.axial_pitch)) {
      EXPECT_TRUE(std::isnan(PanelAxialPitch(h)));
    } else if (c.axial_pitch != 0.0f) {
      EXPECT_FLOAT_EQ(PanelAxialPitch(h), c.axial_pitch);
    }
  }
}

TEST(GearsetGeometryEntry, AfterTheLoadSharingNoteTheProportionsAreChecked) {
  Harness h;
  h.state.gear_set.helix_angle = 15;
  h.keys.Line("").Line("").Line("1").Type(" ");
  EXPECT_EQ(RunOnce(h.app, ScreenId::kGearsetGeometryEntry), ScreenId::kMainMenuRedraw);
  Harness both;
  both.state.gear_set.helix_angle = 15;
  both.keys.Line("").Line("").Line("0.15").Type(" ");
  EXPECT_EQ(RunOnce(both.app, ScreenId::kGearsetGeometryEntry), std::nullopt);
  EXPECT_EQ(both.Row(16), "Face of pinion is  0.075 times its diameter.");
  EXPECT_EQ(both.Row(18), "Face of gear is   0.030 times its diameter.");
  EXPECT_FALSE(both.Has("load sharing"));  // the note was cleared away
  EXPECT_EQ(both.screen.BellCount(), 2);
}

TEST(GearsetGeometryEntry, JFactorsGoStaleOnEveryStartAndAcceptedFace) {
  const struct {
    const char* name;
    const char* keys;
    bool j_factors_current;  // after the last key the screen read
  } kCases[] = {
      {"on opening", "", false},
      {"a pinion entry alone leaves it", "\r", true},
      {"a gear entry alone leaves it", "\r\r", true},
      {"a refused face width leaves it", "\r\r50\r ", true},
      {"an accepted face width", "\r\r\r", false},
      {"restart after a gear below the pinion", "2\r1.999\r ", false},
      {"restart after an invalid pinion", "0\r ", false},
      {"re-entry from the proportion menu", "2\r2\r3.01\r1", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.state.j_cache.j_factors_current = true;
    h.state.velocity_warning_suppressed = 0;
    StaleFlagKeyboard keys(h.keys, h.state);
    App app{h.screen, keys, h.state};
    h.keys.Type(c.keys);
    RunOnce(app, ScreenId::kGearsetGeometryEntry);
    EXPECT_EQ(h.state.j_cache.j_factors_current, c.j_factors_current);
    EXPECT_EQ(h.state.velocity_warning_suppressed, 0);  // this screen never sets it
  }
}

// Through the screen and back to the main menu, whose panel shows the snapped diameters.
TEST(GearsetGeometryEntry, MainMenuShowsTheSnappedDiameters) {
  Harness h;
  h.keys.Type("5").Line("2.03").Line("5.05").Line("");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kMainMenuRedraw);
  EXPECT_EQ(h.Row(15).substr(36, 9), "MAIN MENU");
  EXPECT_EQ(h.Row(3).substr(45), "PINION DIA.   2.000 IN. ( 24 TEETH)");
  EXPECT_EQ(h.Row(4).substr(40), "     GEAR DIA.     5.083 IN. ( 61 TEETH)");
  EXPECT_EQ(h.state.gear_set.pinion_diameter, 2.0f);
  EXPECT_EQ(h.state.gear_set.gear_diameter, 61.0f / 12.0f);
}

TEST(GearsetGeometryEntry, NewDimensionsAreRatedWithFreshJFactors) {
  Harness h;
  // A rating, its key, the entry, then a second rating from the main menu.
  h.keys.Type("2 5").Line("2.03").Line("5.05").Line("1.5").Type("2");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kCalculateRatings);
  EXPECT_EQ(h.state.j_computations, 2);  // the entry made the J factors stale
  GearSetDescription g{};
  SetDefaults(g);
  g.pinion_diameter = 2.03f;
  g.gear_diameter = 5.05f;
  g.face_width = 1.5f;
  ExpectReportOf(h, g);
}

// ---------------------------------------------------------------- normal diametral pitch

TEST(DiametralPitchEntry, PromptGolden) {
  Harness h;
  h.keys.Type("6");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kDiametralPitchEntry);
  EXPECT_GOLDEN(h, "dimensions_pitch_prompt");
  EXPECT_EQ(h.Row(15), "");
  EXPECT_EQ(h.screen.CursorRow(), 18);
  EXPECT_EQ(h.screen.CursorColumn(), 35);
}

TEST(DiametralPitchEntry, ToothNumberWarningGolden) {
  Harness h;
  h.keys.Type("6").Line("8.75");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_GOLDEN(h, "dimensions_pitch_warning");
  EXPECT_EQ(h.screen.BellCount(), 1);
}

TEST(DiametralPitchEntry, Entries) {
  const struct {
    const char* name;
    const char* keys;
    std::optional<ScreenId> next;
    float pitch;           // afterwards
    long bells;            // the warning's beep line and refused menu keys
    bool warning_shown;    // the tooth-number warning is on the screen at the end
  } kCases[] = {
      {"blank keeps the pitch", "\r", ScreenId::kMainMenuRedraw, 12, 0, false},
      {"8.76 is accepted silently", "8.76\r", ScreenId::kMainMenuRedraw, 8.76f, 0, false},
      {"a product of exactly 17.5 is warned about", "8.75\r", std::nullopt, 12, 1, true},
      {"choice 0 drops the candidate", "8.75\r0", ScreenId::kMainMenuRedraw, 12, 1, true},
      {"choice 1 stores it", "8.75\r1", ScreenId::kMainMenuRedraw, 8.75f, 1, true},
      {"choice 2 stores it and re-enters the diameters", "8.75\r2", ScreenId::kGearsetGeometryEntry, 8.75f, 1,
       true},
      {"choice 3 asks again", "8.75\r3", std::nullopt, 12, 1, false},
      {"refused keys at the menu", "8.75\r4x1", ScreenId::kMainMenuRedraw, 8.75f, 3, true},
      {"text after the number", "20 per inch\r", ScreenId::kMainMenuRedraw, 20, 0, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.keys.Type(c.keys);
    EXPECT_EQ(RunOnce(h.app, ScreenId::kDiametralPitchEntry), c.next);
    EXPECT_EQ(h.state.gear_set.normal_diametral_pitch, c.pitch);
    EXPECT_EQ(h.screen.BellCount(), c.bells);
    EXPECT_EQ(h.Has("less than 17 teeth"), c.warning_shown);
  }
}

TEST(DiametralPitchEntry, ChoiceThreeStartsAgainWithBothFlags) {
  Harness h;
  StaleFlagKeyboard keys(h.keys, h.state);
  App app{h.screen, keys, h.state};
  h.keys.Line("8.75").Type("3");
  EXPECT_EQ(RunOnce(app, ScreenId::kDiametralPitchEntry), std::nullopt);
  EXPECT_EQ(h.state.velocity_warning_suppressed, 1);
  EXPECT_FALSE(h.state.j_cache.j_factors_current);
  EXPECT_EQ(h.Row(15), "");
  EXPECT_TRUE(RowHasColours(h.screen, 15, 1, 80, kBlack, kBlue));
  EXPECT_EQ(h.Row(16), "");
  EXPECT_EQ(h.Row(17), "");
  EXPECT_EQ(h.Row(18), "ENTER NORMAL DIAMETRIAL PITCH (12)");
  EXPECT_FALSE(h.Has("teeth"));
}

TEST(DiametralPitchEntry, FlagsAreSetOnOpening) {
  for (const char* keys : {"", "\r", "30\r", "8.75\r0"}) {
    SCOPED_TRACE(keys);
    Harness h;
    h.state.velocity_warning_suppressed = 0;
    h.state.j_cache.j_factors_current = true;
    h.keys.Type(keys);
    RunOnce(h.app, ScreenId::kDiametralPitchEntry);
    EXPECT_EQ(h.state.velocity_warning_suppressed, 1);
    EXPECT_FALSE(h.state.j_cache.j_factors_current);
  }
}

TEST(DiametralPitchEntry, RefusedPitchAskedAgainBelowTheMessage) {
  const std::string kPositive = "MUST BE A NUMBER GREATER THAN ZERO.";
  const std::string kTooLarge = "NUMBER TOO LARGE.";
  const struct { const char* typed; std::string message; } kCases[] = {
      {"0", kPositive}, {"x", kPositive}, {"-8", kPositive}, {"1e-50", kPositive},
      {"1e40", kTooLarge}, {"-1e40", kTooLarge}, {"1E+39", kTooLarge},
  };
  for (const auto& [typed, message] : kCases) {
    SCOPED_TRACE(typed);
    Harness h;
    h.keys.Line(typed);
    EXPECT_EQ(RunOnce(h.app, ScreenId::kDiametralPitchEntry), std::nullopt);
    EXPECT_EQ(h.state.gear_set.normal_diametral_pitch, 12.0f);
    EXPECT_EQ(h.Row(16), "");
    EXPECT_EQ(h.Row(17), "");
    EXPECT_EQ(h.Row(18), message);
    EXPECT_EQ(h.Row(19), "");
    EXPECT_EQ(h.Row(20), "ENTER NORMAL DIAMETRIAL PITCH (12)");
    EXPECT_EQ(h.screen.CursorRow(), 20);
    EXPECT_FALSE(h.Has("Press any key"));
    EXPECT_EQ(h.screen.BellCount(), 1);
  }
  // Then a good pitch is taken.
  Harness h;
  h.keys.Line("0").Line("10");
  EXPECT_EQ(RunOnce(h.app, ScreenId::kDiametralPitchEntry), ScreenId::kMainMenuRedraw);
  EXPECT_EQ(h.state.gear_set.normal_diametral_pitch, 10.0f);
}

TEST(DiametralPitchEntry, UsesTheStoredPinionDiameterAndTheNormalPitch) {
  // Helical 30 degrees: at Pn 9 the transverse pitch would give 15.6 < 17.5, but the test
  // takes the normal pitch: 2 x 9 = 18, accepted silently.
  Harness h;
  h.state.gear_set.helix_angle = 30;
  h.keys.Line("9");
  EXPECT_EQ(RunOnce(h.app, ScreenId::kDiametralPitchEntry), ScreenId::kMainMenuRedraw);
  EXPECT_EQ(h.state.gear_set.normal_diametral_pitch, 9.0f);
  // A pinion diameter from a loaded file that is not a number is warned about, not accepted.
  Harness nan;
  nan.state.gear_set.pinion_diameter = kNaN;
  nan.keys.Line("12");
  EXPECT_EQ(RunOnce(nan.app, ScreenId::kDiametralPitchEntry), std::nullopt);
  EXPECT_TRUE(nan.Has("less than 17 teeth"));
}

TEST(DiametralPitchEntry, MainMenuShowsTheNewPitch) {
  Harness h;
  h.keys.Type("6").Line("10");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kMainMenuRedraw);
  EXPECT_EQ(h.Row(3).substr(45), "PINION DIA.   2.000 IN. ( 20 TEETH)");
  EXPECT_EQ(h.Row(4).substr(40), "     GEAR DIA.     5.000 IN. ( 50 TEETH)");
  EXPECT_EQ(h.Row(6).substr(45), "NORMAL DIA. PITCH 10.000");
  EXPECT_EQ(h.state.velocity_warning_suppressed, 0);  // the panel run has used it up
}

TEST(DiametralPitchEntry, NewPitchIsRatedWithFreshJFactors) {
  Harness h;
  h.keys.Type("2 6").Line("10").Type("2");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kCalculateRatings);
  EXPECT_EQ(h.state.j_computations, 2);
  GearSetDescription g{};
  SetDefaults(g);
  g.normal_diametral_pitch = 10;
  ExpectReportOf(h, g);
}

TEST(DiametralPitchEntry, ChoiceTwoHandsOverToTheDiameters) {
  Harness h;
  h.keys.Type("6").Line("8").Type("2");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kGearsetGeometryEntry);
  EXPECT_EQ(h.Row(15), std::string(29, ' ') + "GEARSET GEOMETRY ENTRY");
  EXPECT_EQ(h.Row(17), "ENTER PINION DIAMETER (2)");
  EXPECT_EQ(h.state.velocity_warning_suppressed, 1);
  Harness run;
  run.keys.Type("6").Line("8").Type("2").Line("2.2").Line("").Line("");
  EXPECT_FALSE(run.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(run.last, ScreenId::kMainMenuRedraw);
  EXPECT_EQ(run.Row(3).substr(45), "PINION DIA.   2.250 IN. ( 18 TEETH)");
  EXPECT_EQ(run.Row(4).substr(40), "     GEAR DIA.     5.000 IN. ( 40 TEETH)");
  EXPECT_EQ(run.Row(6).substr(45), "NORMAL DIA. PITCH  8.000");
}

}  // namespace
}  // namespace mesher
