#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/hardness_path.h"
#include "rating/geometry.h"
#include "rating/rating.h"
#include "support/harness.h"
#include "design/refusal_text.h"

namespace mesher {
namespace {

using testing::Harness;

TEST(DerivedGeometry, DefaultsAndQualityNumbers) {
  GearSetDescription g = DefaultGearSet();
  DerivedGeometry d{};
  DeriveGeometry(g, d);
  EXPECT_EQ(d.pinion_teeth, 24.0f);
  EXPECT_EQ(d.gear_teeth, 60.0f);
  EXPECT_EQ(g.pinion_diameter, 2.0f);
  EXPECT_EQ(g.gear_diameter, 5.0f);
  EXPECT_EQ(d.center_distance, 3.5f);
  EXPECT_NEAR(d.pitch_line_velocity, 130.9f, 0.001f);
  EXPECT_NEAR(d.dynamic_factor_exponent, 0.82598f, 0.00001f);
  EXPECT_NEAR(d.dynamic_factor_constant, 59.745f, 0.001f);
  EXPECT_NEAR(d.max_pitch_line_velocity, 3937.0f, 1.0f);
  EXPECT_NEAR(d.dynamic_factor, 0.8653f, 0.0001f);
  EXPECT_EQ(d.gear_ratio, 2.5f);

  g.quality_number = 5;
  DeriveGeometry(g, d);
  EXPECT_EQ(d.max_pitch_line_velocity, 2500.0f);
  EXPECT_EQ(d.dynamic_factor, 50.0f / (50.0f + std::sqrt(d.pitch_line_velocity)));
  // Nothing is left from Qv 6: at Qv 5 there are no B and A.
  EXPECT_EQ(d.dynamic_factor_exponent, 0.0f);
  EXPECT_EQ(d.dynamic_factor_constant, 0.0f);

  g.quality_number = 11;
  DeriveGeometry(g, d);
  EXPECT_EQ(d.dynamic_factor_exponent, 0.25f);
  EXPECT_EQ(d.dynamic_factor_constant, 92.0f);
  EXPECT_EQ(d.max_pitch_line_velocity, 10000.0f);
}

TEST(DerivedGeometry, ExactHalfToothRoundsDownAndSnapIsStable) {
  GearSetDescription g = DefaultGearSet();
  g.pinion_diameter = 24.5f / 12.0f;  // 24.5 teeth exactly at Pn 12
  ASSERT_EQ(g.pinion_diameter * 12.0f, 24.5f);
  DerivedGeometry d{};
  DeriveGeometry(g, d);
  EXPECT_EQ(d.pinion_teeth, 24.0f);
  const float once = g.pinion_diameter;
  DeriveGeometry(g, d);
  EXPECT_EQ(g.pinion_diameter, once);
}

TEST(DerivedGeometry, HelixAngleSnapsBothDiameters) {
  GearSetDescription g = DefaultGearSet();
  g.helix_angle = 20.0f;
  DerivedGeometry d{};
  d.axial_pitch = 123.0f;
  DeriveGeometry(g, d);
  EXPECT_EQ(d.pinion_teeth, 23.0f);
  EXPECT_EQ(d.gear_teeth, 56.0f);
  EXPECT_NE(g.pinion_diameter, 2.0f);
  EXPECT_NEAR(g.pinion_diameter, 23.0f / (12.0f * std::cos(20.0f * 3.14159f / 180.0f)), 1e-5f);
  EXPECT_NEAR(d.axial_pitch, 3.14159f / (std::sin(20.0f * 3.14159f / 180.0f) * 12.0f), 1e-6f);
  // A spur set has no axial pitch, whatever set came before.
  g.helix_angle = 0;
  DeriveGeometry(g, d);
  EXPECT_EQ(d.axial_pitch, 0.0f);
}

TEST(DerivedGeometry, MeaninglessPitchKeepsTheTypedDiameters) {
  GearSetDescription g = DefaultGearSet();
  g.normal_diametral_pitch = 0;
  DerivedGeometry d{};
  DeriveGeometry(g, d);
  EXPECT_EQ(g.pinion_diameter, 2.0f);
  EXPECT_EQ(g.gear_diameter, 5.0f);
  EXPECT_EQ(d.pinion_teeth, 0.0f);
  g = DefaultGearSet();
  g.pinion_diameter = 0.01f;  // rounds to 0 teeth: diameter 0
  DeriveGeometry(g, d);
  EXPECT_EQ(d.pinion_teeth, 0.0f);
  EXPECT_EQ(g.pinion_diameter, 0.0f);
}

// The panel on a harness whose record the test sets.
struct PanelRun {
  Harness h;
  explicit PanelRun(const GearSetDescription& g) {
    h.state.gear_set = g;
    DeriveCorrectionFactors(g, h.state.factors);
  }
};

TEST(SummaryPanel, DefaultsGolden) {
  PanelRun p(DefaultGearSet());
  p.h.screen.SetWindow(16, 25);
  EXPECT_EQ(UpdateSummaryPanel(p.h.app), std::nullopt);
  EXPECT_GOLDEN(p.h, "panel_defaults");
  EXPECT_EQ(p.h.screen.WindowTop(), 16);
  EXPECT_EQ(p.h.screen.CursorRow(), 16);
  EXPECT_EQ(p.h.Row(5).substr(0, 37), "HARDNESS.........  180 BHN    245 BHN");
}

TEST(SummaryPanel, HelicalRockwellPinionGolden) {
  GearSetDescription g = DefaultGearSet();
  g.helix_angle = 15.0f;
  g.pinion_material = 2;
  g.pinion_hardness_kind = 2;
  g.pinion_rockwell = 58;
  g.pinion_brinell = 0;
  g.gear_hardness_kind = 1;
  g.crowned_flag = 1;
  g.lapped_flag = 1;
  g.pinion_mounting = 2;
  g.gearset_type = 4;
  PanelRun p(g);
  EXPECT_EQ(UpdateSummaryPanel(p.h.app), std::nullopt);
  EXPECT_GOLDEN(p.h, "panel_helical");
  EXPECT_EQ(p.h.Row(5).substr(0, 37), "HARDNESS.........  180 BHN     58 Rc ");
}

TEST(SummaryPanel, HardnessTextsAndFinishLine) {
  // The hardness row shows the gear's text, three blanks and the pinion's.
  const struct {
    float pinion_kind, gear_kind;
    bool finish;
    const char* gear_text;
    const char* pinion_text;
  } kCases[] = {
      {2, 0, true, " 180 BHN", "  58 Rc "}, {2, 1, true, " 180 BHN", "  58 Rc "},
      {2, 2, false, "  0 Rc ", "  58 Rc "}, {3, 0, false, " 180 BHN", "       "},
      {0, 0, false, " 180 BHN", " 245 BHN"}, {1, 3, false, "       ", " 245 BHN"},
      // A gear kind of 1.5 (from a file) has no hardness text, but it is below 2: the
      // rating takes the surface-hardened-pinion path, and the panel shows the finish too.
      {2, 1.5f, true, "       ", "  58 Rc "}, {2, 2.5f, false, "       ", "  58 Rc "},
  };
  for (const auto& c : kCases) {
    GearSetDescription g = DefaultGearSet();
    g.pinion_hardness_kind = c.pinion_kind;
    g.gear_hardness_kind = c.gear_kind;
    g.pinion_rockwell = 58;
    PanelRun p(g);
    UpdateSummaryPanel(p.h.app);
    const std::string hardness = std::string("HARDNESS......... ") + c.gear_text + "   " + c.pinion_text;
    EXPECT_EQ(p.h.Row(5).substr(0, hardness.size()), hardness) << c.pinion_kind << " " << c.gear_kind;
    EXPECT_EQ(p.h.Row(11).find("MICROINCHES RMS PINION FINISH") != std::string::npos, c.finish)
        << c.pinion_kind << " " << c.gear_kind;
  }
}

// For every pair of hardness kinds a file can bring, the panel shows the pinion finish exactly
// when the rating's hardness ratio factor depends on it. A kind that is not one of the materials
// screen's (0 to 3, whole) makes the rating refuse; the panel then shows the finish as the
// rating's hardness path reads those kinds.
TEST(SummaryPanel, FinishShownExactlyWhenTheRatingReadsIt) {
  const float kKinds[] = {-1, 0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 4};
  int paths_with_finish = 0;
  for (const float pinion_kind : kKinds) {
    for (const float gear_kind : kKinds) {
      GearSetDescription g = DefaultGearSet();
      g.pinion_material = 2;
      g.pinion_rockwell = 58;
      g.pinion_hardness_kind = pinion_kind;
      g.gear_hardness_kind = gear_kind;
      g.pinion_surface_finish = 16;
      GearSetDescription rough = g;
      rough.pinion_surface_finish = 125;
      const RatingResult fine_result = RateFresh(g, FullTables());
      const RatingResult rough_result = RateFresh(rough, FullTables());
      auto choice = [](float kind) { return kind >= 0 && kind <= 3 && std::floor(kind) == kind; };
      bool shows_finish = SurfaceHardenedPinionWithThroughHardenedGear(g);
      if (choice(pinion_kind) && choice(gear_kind)) {
        ASSERT_EQ(fine_result.status, RatingStatus::kRated) << pinion_kind << " " << gear_kind;
        shows_finish = fine_result.hardness_ratio_factor != rough_result.hardness_ratio_factor;
        paths_with_finish += shows_finish;
      } else {
        EXPECT_EQ(fine_result.status, RatingStatus::kUnratable) << pinion_kind << " " << gear_kind;
        EXPECT_NE(RefusalText(fine_result.refusal).find("HARDNESS KIND IS NOT 0 TO 3"), std::string::npos) << RefusalText(fine_result.refusal);
      }
      PanelRun p(g);
      UpdateSummaryPanel(p.h.app);
      EXPECT_EQ(p.h.Row(11).find("MICROINCHES RMS PINION FINISH") != std::string::npos, shows_finish)
          << pinion_kind << " " << gear_kind;
    }
  }
  EXPECT_EQ(paths_with_finish, 2);  // a surface-hardened pinion with gear kinds 0 and 1
}

// 2 inches at 12 teeth per inch, so the velocity is 0.2618 x rpm x 2.
GearSetDescription OverSpeed() {
  GearSetDescription g = DefaultGearSet();
  g.pinion_rpm = 10000;  // 5236 ft/min, over the 3937 of Qv 6
  return g;
}

TEST(OverSpeedWarning, ChoicesHandOverOrProceed) {
  const struct { char key; std::optional<ScreenId> next; } kCases[] = {
      {'1', ScreenId::kPinionSpeedEntry},
      {'2', ScreenId::kQualityNumberEntry},
      {'3', ScreenId::kGearsetGeometryEntry},
      {'4', std::nullopt},
  };
  for (const auto& c : kCases) {
    PanelRun p(OverSpeed());
    p.h.screen.SetWindow(16, 25);
    p.h.keys.Type("05").Key(c.key);
    EXPECT_EQ(UpdateSummaryPanel(p.h.app), c.next) << c.key;
    EXPECT_EQ(p.h.screen.BellCount(), 3);  // the bell line and two refused keys
    EXPECT_EQ(p.h.Row(18), "Pitch line velocity ( 5236 FPM) exceeds recommended maximum ( 3937 FPM per AGMA");
    EXPECT_EQ(p.h.Row(19), "218.01) for AGMA quality number listed.");
    // The panel above shows the geometry just worked out either way.
    EXPECT_EQ(p.h.Row(1).substr(25, 30), "GEARSET FACTORS AND DIMENSIONS");
    EXPECT_EQ(p.h.screen.WindowTop(), 16);
    if (!c.next) {
      EXPECT_EQ(p.h.Row(21), "1. ENTER DIFFERENT PINION RPM.");  // the warning stays below
    }
    EXPECT_EQ(p.h.state.velocity_warning_suppressed, 0);
  }
}

TEST(OverSpeedWarning, GoldenWarning) {
  PanelRun p(OverSpeed());
  p.h.screen.SetWindow(16, 25);
  EXPECT_THROW(UpdateSummaryPanel(p.h.app), testing::KeysExhausted);
  EXPECT_GOLDEN(p.h, "overspeed_warning");
}

TEST(OverSpeedWarning, SuppressedOnceShowsNoWarningAndTheNextRunWarns) {
  PanelRun p(OverSpeed());
  p.h.state.velocity_warning_suppressed = 1;
  EXPECT_EQ(UpdateSummaryPanel(p.h.app), std::nullopt);
  EXPECT_EQ(p.h.state.velocity_warning_suppressed, 0);
  EXPECT_EQ(p.h.screen.BellCount(), 0);
  // The next run warns again.
  EXPECT_THROW(UpdateSummaryPanel(p.h.app), testing::KeysExhausted);
  EXPECT_EQ(p.h.screen.BellCount(), 1);
}

TEST(OverSpeedWarning, SuppressedBeforeAnyDynamicFactorComputesOne) {
  // Start-up over the limit, the warning left for an entry screen without a change, then a
  // screen that suppresses the next warning: the rating must not use a dynamic factor of 0.
  Harness h;
  h.state.gear_set = OverSpeed();
  h.keys.Type("2").Enter().Type("0");  // warning choice 2, Qv kept, quality menu choice 0
  h.keys.Type("4").Type("0");          // tooth geometry display and back: warning suppressed
  h.keys.Type("2");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  ASSERT_EQ(h.last, ScreenId::kCalculateRatings);
  EXPECT_NEAR(h.state.geometry.dynamic_factor, 0.5192f, 0.0001f);
  EXPECT_EQ(h.Row(17).find("0.00"), std::string::npos) << h.Row(17);
}

TEST(OverSpeedWarning, VelocityEqualToTheLimitIsWithinIt) {
  GearSetDescription g = DefaultGearSet();
  g.quality_number = 5;  // limit 2500 ft/min
  g.pinion_diameter = 2.0f;
  // Find a speed whose velocity is exactly 2500 in single precision.
  float rpm = 2500.0f / (0.2618f * 2.0f);
  while (0.2618f * rpm * 2.0f < 2500.0f) rpm = std::nextafter(rpm, 1e9f);
  while (0.2618f * rpm * 2.0f > 2500.0f) rpm = std::nextafter(rpm, 0.0f);
  ASSERT_EQ(0.2618f * rpm * 2.0f, 2500.0f);
  g.pinion_rpm = rpm;
  PanelRun p(g);
  EXPECT_EQ(UpdateSummaryPanel(p.h.app), std::nullopt);
  EXPECT_EQ(p.h.screen.BellCount(), 0);
  g.pinion_rpm = std::nextafter(rpm, 1e9f);
  PanelRun over(g);
  EXPECT_THROW(UpdateSummaryPanel(over.h.app), testing::KeysExhausted);
}

TEST(SummaryPanel, ValuesTooWideForTheirFieldsAreCutAtColumn80AndNeverScroll) {
  GearSetDescription g = DefaultGearSet();
  g.normal_diametral_pitch = 1000;  // 2000 and 5000 teeth overflow "###"
  g.gear_sat = -1.5e30f;
  g.pinion_rpm = 3e38f;
  PanelRun p(g);
  p.h.state.velocity_warning_suppressed = 1;  // far over the limit: no warning this once
  EXPECT_EQ(UpdateSummaryPanel(p.h.app), std::nullopt);
  EXPECT_EQ(p.h.Row(1).substr(25, 30), "GEARSET FACTORS AND DIMENSIONS");
  EXPECT_EQ(p.h.screen.RowText(3).substr(45), "PINION DIA.   2.000 IN. (%2000 TEET");
  EXPECT_EQ(p.h.Row(6).substr(0, 19), "Sat............... ");
  EXPECT_NE(p.h.Row(6).find("NORMAL DIA. PITCH %1000.000"), std::string::npos);
  EXPECT_NE(p.h.Row(9).find("PINION RPM %3E+38"), std::string::npos) << p.h.Row(9);
  EXPECT_EQ(p.h.Row(14), "PINION IS STRADDLE MOUNT WITH S1/S < 0.175");
  EXPECT_EQ(p.h.screen.ScrollCount(), 0);
}

TEST(SummaryPanel, LoadedValuesOutsideTheTablesShowNoNameAndTheOverflowMarker) {
  GearSetDescription g = DefaultGearSet();
  g.gear_material = 9;
  g.pinion_material = std::numeric_limits<float>::quiet_NaN();
  g.gearset_type = 7;
  g.pinion_mounting = -3;
  g.pinion_diameter = 0.01f;  // 0 teeth
  PanelRun p(g);
  EXPECT_EQ(UpdateSummaryPanel(p.h.app), std::nullopt);
  EXPECT_EQ(p.h.Row(4).substr(0, 40), "MATERIAL........." + std::string(23, ' '));
  EXPECT_EQ(p.h.Row(4).substr(40, 5), "     ");
  EXPECT_EQ(p.h.Row(9).substr(0, 45), std::string(45, ' '));
  EXPECT_NE(p.h.Row(13).find("RATIO %INF TO ONE."), std::string::npos);

  GearSetDescription z = DefaultGearSet();
  z.normal_diametral_pitch = 0;
  PanelRun q(z);
  EXPECT_EQ(UpdateSummaryPanel(q.h.app), std::nullopt);
  EXPECT_NE(q.h.Row(13).find("RATIO %NAN TO ONE."), std::string::npos);
}

}  // namespace
}  // namespace mesher
