#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "screens/load_sharing_note.h"
#include "screens/panel_axial_pitch.h"
#include "rating/rating.h"
#include "design/report_rows.h"
#include "support/harness.h"

namespace mesher {
namespace {

using testing::Harness;
using testing::KeysExhausted;
using testing::RowHasColours;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using testing::RunOnce;

using testing::ExpectReportOf;

using testing::ExpectLoadSharingNote;
using testing::PanelAxialPitch;

// ---------------------------------------------------------------- pinion speed

TEST(PinionSpeedEntry, PromptGolden) {
  Harness h;
  h.keys.Type("7");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kPinionSpeedEntry);
  EXPECT_GOLDEN(h, "speed_helix_speed_prompt");
  EXPECT_EQ(h.Row(15), "");
  EXPECT_EQ(h.screen.CursorRow(), 17);
  EXPECT_EQ(h.screen.CursorColumn(), 23);  // the entry follows ")" directly
}

TEST(PinionSpeedEntry, Entries) {
  const std::string kZero = "MUST BE GREATER THAN ZERO.";
  const std::string kTooLarge = "NUMBER TOO LARGE.";
  const struct {
    std::string typed;
    std::optional<ScreenId> next;  // nothing: asked again
    float rpm;
    std::string message;
  } kCases[] = {
      {"", ScreenId::kMainMenuRedraw, 250, ""},
      {"1750", ScreenId::kMainMenuRedraw, 1750, ""},
      {"1750 RPM", ScreenId::kMainMenuRedraw, 1750, ""},
      {"0.5", ScreenId::kMainMenuRedraw, 0.5f, ""},
      {"3.4028235E38", ScreenId::kMainMenuRedraw, std::numeric_limits<float>::max(), ""},
      {"0", std::nullopt, 250, kZero},
      {"-100", std::nullopt, 250, kZero},
      {"fast", std::nullopt, 250, kZero},
      {"1e-50", std::nullopt, 250, kZero},  // 0 as a single
      // Beyond single precision: no speed, and the screen says why.
      {"1e40", std::nullopt, 250, kTooLarge},
      {"1E39", std::nullopt, 250, kTooLarge},
      {"3.4028236E38", std::nullopt, 250, kTooLarge},
      {"-1e39", std::nullopt, 250, kTooLarge},
      {"1" + std::string(254, '9'), std::nullopt, 250, kTooLarge},  // 255 digits
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    Harness h;
    h.state.velocity_warning_suppressed = 0;
    h.state.j_cache.j_factors_current = true;
    h.keys.Line(c.typed);
    EXPECT_EQ(RunOnce(h.app, ScreenId::kPinionSpeedEntry), c.next);
    EXPECT_EQ(h.state.gear_set.pinion_rpm, c.rpm);
    // The speed is no input of J, and the next panel checks the velocity.
    EXPECT_EQ(h.state.velocity_warning_suppressed, 0);
    EXPECT_TRUE(h.state.j_cache.j_factors_current);
    if (c.next) {
      EXPECT_EQ(h.screen.BellCount(), 0);
      continue;
    }
    EXPECT_EQ(h.screen.BellCount(), 1);
    EXPECT_EQ(h.Row(16), "");
    EXPECT_EQ(h.Row(17), c.message);
    EXPECT_EQ(h.Row(18), "");
    EXPECT_EQ(h.Row(19), "ENTER PINION RPM (250)");
    EXPECT_EQ(h.screen.CursorRow(), 19);
    EXPECT_FALSE(h.Has("Press any key"));
    EXPECT_EQ(h.Row(15), "");  // the bar stays, the window below is cleared
    EXPECT_TRUE(RowHasColours(h.screen, 15, 1, 80, kBlack, kBlue));
  }
}

TEST(PinionSpeedEntry, RefusedThenAccepted) {
  Harness h;
  h.keys.Line("0").Line("-100").Line("1200");
  EXPECT_EQ(RunOnce(h.app, ScreenId::kPinionSpeedEntry), ScreenId::kMainMenuRedraw);
  EXPECT_EQ(h.state.gear_set.pinion_rpm, 1200.0f);
  EXPECT_EQ(h.screen.BellCount(), 2);
  EXPECT_EQ(h.Row(19), "ENTER PINION RPM (250)1200");
}

// Through the screen and back to the main menu, whose panel shows the new speed and velocity.
TEST(PinionSpeedEntry, MainMenuShowsTheNewSpeed) {
  Harness h;
  h.keys.Type("7").Line("1750");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kMainMenuRedraw);
  EXPECT_EQ(h.Row(15).substr(36, 9), "MAIN MENU");
  EXPECT_EQ(h.Row(9).substr(45), "PINION RPM    1750.00");
  EXPECT_EQ(h.Row(12).substr(45), "PITCH LINE VELOCITY    916 FPM.");  // 0.2618 x 1750 x 2 = 916.3
}

TEST(PinionSpeedEntry, NewSpeedIsRatedWithTheSameJFactors) {
  Harness h;
  h.keys.Type("2 7").Line("1750").Type("2");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kCalculateRatings);
  EXPECT_EQ(h.state.j_computations, 1);  // the speed is no input of J
  GearSetDescription g{};
  SetDefaults(g);
  g.pinion_rpm = 1750;
  ExpectReportOf(h, g);
}

TEST(PinionSpeedEntry, OverSpeedWarningAfterASpeedChange) {
  // 0.2618 x 10000 x 2 = 5236 ft/min, over the 3937 of quality number 6: the speed screen
  // leaves the warning armed, and its choice 1 comes back here.
  Harness h;
  h.keys.Type("7").Line("10000").Type("1");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kPinionSpeedEntry);
  EXPECT_EQ(h.Row(17), "ENTER PINION RPM (10000)");
}

// ---------------------------------------------------------------- helix angle

TEST(HelixAngleEntry, PromptGolden) {
  Harness h;
  h.keys.Type("8");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kHelixAngleEntry);
  EXPECT_GOLDEN(h, "speed_helix_helix_prompt");
  // " ? " after the closing parenthesis, then the entry.
  EXPECT_EQ(h.screen.RowText(17).substr(55, 11), "( 0.000) ? ");
  EXPECT_EQ(h.screen.CursorRow(), 17);
  EXPECT_EQ(h.screen.CursorColumn(), 67);
}

TEST(HelixAngleEntry, Entries) {
  const struct {
    const char* typed;
    float face;
    std::optional<ScreenId> next;  // nothing: waiting at a pause
    float angle, flag;
    bool note;
    float axial_pitch;  // as the panel shows it afterwards; NaN: none shown (spur)
  } kCases[] = {
      {"45", 1, ScreenId::kMainMenuRedraw, 45, 1, false, 0.370f},
      {"15", 1, std::nullopt, 15, 1, true, 1.012f},
      {"15", 2, ScreenId::kMainMenuRedraw, 15, 1, false, 1.012f},
      {"30", 0.83f, std::nullopt, 30, 1, true, 0.524f},
      {"30", 0.84f, ScreenId::kMainMenuRedraw, 30, 1, false, 0.524f},
      {"0", 1, ScreenId::kMainMenuRedraw, 0, 0, false, kNaN},
      {"abc", 1, ScreenId::kMainMenuRedraw, 0, 0, false, kNaN},
      {"-0", 1, ScreenId::kMainMenuRedraw, 0, 0, false, kNaN},
      {"20 degrees", 40, ScreenId::kMainMenuRedraw, 20, 1, false, 0.765f},
      {"0.5", 40, std::nullopt, 0.5f, 1, true, 30.0f},  // 1.6 x 30 > 40
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    SCOPED_TRACE(c.face);
    Harness h;
    h.state.gear_set.helix_angle = 10;
    h.state.gear_set.helical_flag = 1;
    h.state.gear_set.face_width = c.face;
    h.keys.Line(c.typed);
    EXPECT_EQ(RunOnce(h.app, ScreenId::kHelixAngleEntry), c.next);
    const GearSetDescription& g = h.state.gear_set;
    EXPECT_EQ(g.helix_angle, c.angle);
    EXPECT_FALSE(std::signbit(g.helix_angle));
    EXPECT_EQ(g.helical_flag, c.flag);
    EXPECT_EQ(h.Has("load sharing"), c.note);
    EXPECT_EQ(h.screen.BellCount(), c.note ? 1 : 0);
    const float shown = PanelAxialPitch(h);
    if (std::isnan(c.axial_pitch)) {
      EXPECT_TRUE(std::isnan(shown)) << shown;
    } else {
      EXPECT_FLOAT_EQ(shown, c.axial_pitch);
    }
    if (c.note) {
      ExpectLoadSharingNote(h);
      // A key after the note goes on to the main menu.
      Harness on;
      on.state.gear_set.face_width = c.face;
      on.keys.Line(c.typed).Type(" ");
      EXPECT_EQ(RunOnce(on.app, ScreenId::kHelixAngleEntry), ScreenId::kMainMenuRedraw);
    }
  }
}

TEST(HelixAngleEntry, OutOfRangeAngles) {
  const std::string kRange = "Helix angle must be 0 or more, and not more than 45 degrees.";
  const std::string kTooLarge = "NUMBER TOO LARGE.";
  const std::string kTooSmall = "Helix angle is too small to give a finite axial pitch.";
  const struct { std::string typed; std::string message; } kCases[] = {
      {"45.001", kRange},
      {"-5", kRange},
      {"90", kRange},
      {"1e39", kTooLarge},
      {"1e40", kTooLarge},
      {"-1e39", kTooLarge},
      // psi is 0 as a single, or its sine times the pitch of 12 is too small a divisor.
      {"1e-45", kTooSmall},
      {"1e-40", kTooSmall},
      {"4e-38", kTooSmall},
  };
  for (const auto& [typed, message] : kCases) {
    SCOPED_TRACE(typed);
    Harness h;
    h.keys.Line(typed);
    EXPECT_EQ(RunOnce(h.app, ScreenId::kHelixAngleEntry), std::nullopt);
    EXPECT_EQ(h.state.gear_set.helix_angle, 0.0f);
    EXPECT_EQ(h.state.gear_set.helical_flag, 0.0f);
    EXPECT_EQ(h.screen.BellCount(), 2);
    EXPECT_EQ(h.Row(17).substr(0, 67),
              "ENTER HELIX ANGLE IN DEGREES. ENTER ZERO FOR SPUR GEAR ( 0.000) ? " + std::string(typed).substr(0, 1));
    EXPECT_EQ(h.Row(18), "");
    EXPECT_EQ(h.Row(19), message);
    EXPECT_EQ(h.Row(20), "");
    EXPECT_EQ(h.Row(23), "Press any key to continue.");
    // After the pause the window is cleared and the prompt comes again after an empty line.
    Harness again;
    again.keys.Line(typed).Type(" ");
    EXPECT_EQ(RunOnce(again.app, ScreenId::kHelixAngleEntry), std::nullopt);
    EXPECT_EQ(again.Row(16), "");
    EXPECT_EQ(again.Row(17), "ENTER HELIX ANGLE IN DEGREES. ENTER ZERO FOR SPUR GEAR ( 0.000) ?");
    EXPECT_EQ(again.Row(19), "");
    EXPECT_EQ(again.Row(15), "");
    EXPECT_TRUE(RowHasColours(again.screen, 15, 1, 80, kBlack, kBlue));
  }
}

// A set made spur on this screen after it was rated helical rates, from the program's state, as
// a fresh start that loads the spur set: nothing of the helical set is left in the state.
TEST(HelixAngleEntry, SpurAfterHelicalRatesAsAFreshSpurSet) {
  Harness h;
  ProgramState& st = h.state;
  st.gear_set.face_width = 2.0f;  // over 1.6 axial pitches: no note to wait at
  h.keys.Line("20").Line("0");
  EXPECT_EQ(RunOnce(h.app, ScreenId::kHelixAngleEntry), ScreenId::kMainMenuRedraw);
  EXPECT_FLOAT_EQ(PanelAxialPitch(h), 0.765f);
  ASSERT_EQ(ComputeRating(st.gear_set, st.factors, st.geometry, st.tables, st.j_cache).status,
            RatingStatus::kRated);
  EXPECT_EQ(RunOnce(h.app, ScreenId::kHelixAngleEntry), ScreenId::kMainMenuRedraw);
  EXPECT_TRUE(std::isnan(PanelAxialPitch(h)));
  const RatingResult spur = ComputeRating(st.gear_set, st.factors, st.geometry, st.tables, st.j_cache);
  const RatingResult fresh = RateFresh(st.gear_set, st.tables);
  ASSERT_EQ(fresh.status, RatingStatus::kRated);
  EXPECT_EQ(st.gear_set.helix_angle, 0.0f);
  EXPECT_TRUE(spur == fresh) << "axial pitch " << spur.geometry.axial_pitch;
}

TEST(HelixAngleEntry, FlagsAreSetOnOpening) {
  for (const char* keys : {"", "\r", "0\r", "20\r", "50\r"}) {
    SCOPED_TRACE(keys);
    Harness h;
    h.state.velocity_warning_suppressed = 0;
    h.state.j_cache.j_factors_current = true;
    h.keys.Type(keys);
    RunOnce(h.app, ScreenId::kHelixAngleEntry);
    EXPECT_EQ(h.state.velocity_warning_suppressed, 1);
    EXPECT_FALSE(h.state.j_cache.j_factors_current);
  }
  // A blank entry changes nothing else.
  Harness h;
  h.state.gear_set.helix_angle = 12.5f;
  h.keys.Line("");
  EXPECT_EQ(RunOnce(h.app, ScreenId::kHelixAngleEntry), ScreenId::kMainMenuRedraw);
  EXPECT_EQ(h.state.gear_set.helix_angle, 12.5f);
  EXPECT_EQ(h.Row(17), "ENTER HELIX ANGLE IN DEGREES. ENTER ZERO FOR SPUR GEAR (12.500) ?");
}

TEST(HelixAngleEntry, PitchFromAFileThatGivesNoAxialPitch) {
  for (float pitch : {0.0f, -12.0f, kNaN, kInf, -kInf}) {
    SCOPED_TRACE(pitch);
    Harness h;
    h.state.gear_set.normal_diametral_pitch = pitch;
    h.state.gear_set.face_width = 0.01f;  // any real axial pitch would be over 1.6 x this
    h.keys.Line("15");
    EXPECT_EQ(RunOnce(h.app, ScreenId::kHelixAngleEntry), ScreenId::kMainMenuRedraw);
    EXPECT_EQ(h.state.gear_set.helix_angle, 15.0f);
    EXPECT_EQ(h.state.gear_set.helical_flag, 1.0f);
    EXPECT_FALSE(h.Has("load sharing"));
    EXPECT_EQ(h.screen.BellCount(), 0);
  }
  // With such a pitch even an angle whose sine is 0 is taken: the pitch is at fault, not it.
  Harness tiny;
  tiny.state.gear_set.normal_diametral_pitch = 0;
  tiny.keys.Line("1e-45");
  EXPECT_EQ(RunOnce(tiny.app, ScreenId::kHelixAngleEntry), ScreenId::kMainMenuRedraw);
  EXPECT_GT(tiny.state.gear_set.helix_angle, 0.0f);
  EXPECT_FALSE(tiny.Has("load sharing"));
  // A NaN face width from a file: no note.
  Harness face;
  face.state.gear_set.face_width = kNaN;
  face.keys.Line("15");
  EXPECT_EQ(RunOnce(face.app, ScreenId::kHelixAngleEntry), ScreenId::kMainMenuRedraw);
  EXPECT_FALSE(face.Has("load sharing"));
  EXPECT_FLOAT_EQ(PanelAxialPitch(face), 1.012f);
}

// The smallest angles: refused while 3.14159 / (sin psi x Pn) is not finite, taken from the
// first angle where it is, which then gives a finite axial pitch.
TEST(HelixAngleEntry, TooSmallAnAngleForAnAxialPitch) {
  for (float pitch : {0.5f, 12.0f, 200.0f}) {
    SCOPED_TRACE(pitch);
    // Positive singles are ordered as their bit patterns: bisect those for the boundary.
    std::uint32_t lo = 1;                              // the smallest single, refused
    std::uint32_t hi = std::bit_cast<std::uint32_t>(1.0f);  // 1 degree, taken
    ASSERT_TRUE(HelixAngleGivesNoAxialPitch(std::bit_cast<float>(lo), pitch));
    ASSERT_FALSE(HelixAngleGivesNoAxialPitch(std::bit_cast<float>(hi), pitch));
    while (hi - lo > 1) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      (HelixAngleGivesNoAxialPitch(std::bit_cast<float>(mid), pitch) ? lo : hi) = mid;
    }
    const float largest_refused = std::bit_cast<float>(lo);
    const float smallest_taken = std::bit_cast<float>(hi);
    EXPECT_LT(smallest_taken, 1e-35f);  // nothing anyone types as a helix angle
    for (const auto& [angle, refused] : {std::pair{largest_refused, true}, std::pair{smallest_taken, false}}) {
      char text[32];
      std::snprintf(text, sizeof text, "%.9g", static_cast<double>(angle));  // names the single exactly
      SCOPED_TRACE(text);
      Harness h;
      h.state.gear_set.normal_diametral_pitch = pitch;
      h.keys.Line(text);
      // Either way the screen waits at a pause: the refusal's, or the load-sharing note's
      // (an axial pitch of some 1E+38 inches is far over 1.6 face widths).
      EXPECT_EQ(RunOnce(h.app, ScreenId::kHelixAngleEntry), std::nullopt);
      EXPECT_EQ(h.state.gear_set.helix_angle, refused ? 0.0f : angle);
      EXPECT_EQ(h.Has("too small"), refused);
      EXPECT_EQ(h.Has("load sharing"), !refused);
    }
  }
}

// Over the angles and pitches the screens accept, no helix angle is refused for its axial
// pitch: a grid of 45000 angles by 60 pitches.
TEST(HelixAngleEntry, OrdinaryAnglesAlwaysGiveAnAxialPitch) {
  long refused = 0;
  for (int a = 1; a <= 45000; ++a) {
    const float angle = static_cast<float>(a) * 0.001f;
    for (int p = 1; p <= 60; ++p) {
      const float pitch = static_cast<float>(p) * 0.25f;
      if (HelixAngleGivesNoAxialPitch(angle, pitch)) ++refused;
    }
  }
  EXPECT_EQ(refused, 0);
}

// Through the screen and back to the main menu: both diameters on the panel change to the
// pitch diameters of the tooth numbers at the new transverse pitch.
TEST(HelixAngleEntry, MainMenuShowsBothDiametersSnapped) {
  Harness h;
  h.keys.Type("8").Line("20").Type(" ");  // a key after the load-sharing note (face 1 < 1.225)
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kMainMenuRedraw);
  EXPECT_EQ(h.Row(15).substr(36, 9), "MAIN MENU");
  // Pt = 12 cos 20 = 11.276: 23 teeth of 2.040 and 56 of 4.966.
  EXPECT_EQ(h.Row(3).substr(45), "PINION DIA.   2.040 IN. ( 23 TEETH)");
  EXPECT_EQ(h.Row(4).substr(40), "     GEAR DIA.     4.966 IN. ( 56 TEETH)");
  EXPECT_EQ(h.Row(7).substr(45), "TRANSVERSE DIA. PITCH 11.276");
  EXPECT_EQ(h.Row(8).substr(45), "HELIX ANGLE   20.000 DEGREES.");
  EXPECT_EQ(h.Row(14).substr(45), "AXIAL PITCH  0.765 IN.");
  EXPECT_EQ(h.state.velocity_warning_suppressed, 0);  // used up by the panel run

  // And back to spur: the panel shows a spur set again.
  h.keys.Type("8").Line("0");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenu));
  EXPECT_EQ(h.Row(7).substr(45), "SPUR GEAR");
  EXPECT_EQ(h.Row(14).size(), 42u);  // the mounting name alone, no axial pitch
}

TEST(HelixAngleEntry, HelicalSetIsRatedWithFreshJFactors) {
  Harness h;
  h.keys.Type("2 8").Line("20").Type(" 2");  // a key after the load-sharing note
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  EXPECT_EQ(h.last, ScreenId::kCalculateRatings);
  EXPECT_EQ(h.state.j_computations, 2);
  EXPECT_EQ(h.Row(15), "------------INVOLUTE TOOTH HELICAL GEAR RATING PER AGMA 218.01-1982.------------");
  GearSetDescription g{};
  SetDefaults(g);
  g.helix_angle = 20;
  g.helical_flag = 1;
  ExpectReportOf(h, g);
}

TEST(HelixAngleEntry, SuppressesOneOverSpeedWarning) {
  // 5236 ft/min is over the limit; after the helix screen the next panel shows no warning.
  Harness h;
  h.state.gear_set.pinion_rpm = 10000;
  h.keys.Type("8").Line("");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenu));
  EXPECT_EQ(h.last, ScreenId::kMainMenuRedraw);
  EXPECT_EQ(h.Row(15).substr(36, 9), "MAIN MENU");
  EXPECT_FALSE(h.Has("exceeds recommended maximum"));
}

}  // namespace
}  // namespace mesher
