// The rating takes Kv = Cv for the speed and quality number the gear set has when it is rated,
// whatever dynamic factor the derived geometry holds: on the roads through the screens where the
// over-speed warning is suppressed, or answered and left without a change (once the panel kept
// the factor of an earlier speed there), and for an over-speed gear set read at start-up or
// loaded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "model/gearset_file.h"
#include "rating/rating.h"
#include "support/harness.h"

namespace mesher {
namespace {

namespace fs = std::filesystem;
using testing::Harness;

constexpr float kFastRpm = 100000.0f;  // 52360 ft/min on the default 2-inch pinion

GearSetDescription FastSet() {
  GearSetDescription g{};
  SetDefaults(g);
  g.pinion_rpm = kFastRpm;
  return g;
}

// Kv of AGMA quality number 6 at 0.2618 x 100000 x 2 ft/min, by the dynamic factor's formula in
// double precision.
double FastKv() {
  const double B = std::pow(12.0 - 6.0, 0.667) / 4.0;
  const double A = (1.0 - B) * 56.0 + 50.0;
  const double vt = 0.2618 * 100000.0 * 2.0;
  return std::pow(A / (A + std::sqrt(vt)), B);
}

// The report on the screen is the fast set's own: Kv of 52360 ft/min, the ratings it gives, and
// the over-speed note on row 19.
void ExpectFastReport(const Harness& h) {
  EXPECT_EQ(h.last, ScreenId::kCalculateRatings) << h.Text();
  EXPECT_NEAR(FastKv(), 0.272, 0.0005);
  EXPECT_EQ(h.Row(17), "    FOR PITTING RESISTANCE: GEAR =  126.26   PINION =  190.46") << h.Text();
  EXPECT_EQ(h.Row(18), "      FOR BENDING STRENGTH: GEAR =  317.31   PINION =  340.18");
  EXPECT_EQ(h.Row(19), "NOTE: 52360 FPM IS OVER THE 3937 FPM RECOMMENDED FOR AGMA QUALITY NO. 6.");
  EXPECT_NE(h.Row(22).find("Kv & Cv= 0.272"), std::string::npos) << h.Row(22);
  // Every row as a fresh start that reads the fast set would show it.
  EXPECT_EQ(testing::ReportRowsDiff(h, FastSet()), "");
}

// Each horsepower value is proportional to np x Kv: the fast ratings are those of 250 rpm scaled
// by the speeds and by the two dynamic factors, the fast one from the formula above.
TEST(FreshDynamicFactor, FastRatingsScaleWithSpeedAndKv) {
  GearSetDescription slow{};
  SetDefaults(slow);
  const RatingResult at_slow = RateFresh(slow, FullTables());
  const RatingResult at_fast = RateFresh(FastSet(), FullTables());
  ASSERT_EQ(at_fast.status, RatingStatus::kRated);
  const double scale =
      static_cast<double>(kFastRpm / slow.pinion_rpm) * (FastKv() / static_cast<double>(at_slow.dynamic_factor));
  const std::pair<float, float> pairs[] = {{at_slow.gear_pitting_hp, at_fast.gear_pitting_hp},
                                           {at_slow.pinion_pitting_hp, at_fast.pinion_pitting_hp},
                                           {at_slow.gear_bending_hp, at_fast.gear_bending_hp},
                                           {at_slow.pinion_bending_hp, at_fast.pinion_bending_hp}};
  for (const auto& [slow_hp, fast_hp] : pairs) EXPECT_NEAR(static_cast<double>(fast_hp) / (static_cast<double>(slow_hp) * scale), 1.0, 0.001);
  EXPECT_TRUE(at_fast.over_velocity_limit);
  EXPECT_FALSE(at_slow.over_velocity_limit);
}

// A geometry that holds another dynamic factor than that of its velocity (0 before any is
// worked out, or one of an earlier speed) is rated with the factor of its velocity.
TEST(FreshDynamicFactor, TheFactorAGeometryHoldsIsNotTheOneRated) {
  GearSetDescription g = FastSet();
  CorrectionFactors factors;
  DeriveCorrectionFactors(g, factors);
  DerivedGeometry geometry;
  DeriveGeometry(g, geometry);
  const RatingResult fresh = RateFresh(FastSet(), FullTables());
  for (const float held : {0.0f, 0.5f, 1.0f}) {
    geometry.dynamic_factor = held;
    JFactorCache cache;
    const RatingResult r = ComputeRating(g, factors, geometry, FullTables(), cache);
    EXPECT_NEAR(static_cast<double>(r.dynamic_factor), FastKv(), 0.0005) << held;
    EXPECT_EQ(r.gear_pitting_hp, fresh.gear_pitting_hp) << held;
    EXPECT_EQ(r.pinion_bending_hp, fresh.pinion_bending_hp) << held;
  }
}

// From the main menu: the roads on which the warning leaves the panel without a rating of its
// own speed.
TEST(FreshDynamicFactor, RoadsThatKeepTheFactorOfAnEarlierSpeed) {
  struct Road {
    const char* name;
    void (*keys)(testing::ScriptedKeyboard&);
  };
  const Road roads[] = {
      {"materials menu left the warning suppressed",
       [](testing::ScriptedKeyboard& k) { k.Type("3").Type("0").Type("7").Line("100000").Type("2"); }},
      {"warning answered with a new quality number, none typed",
       [](testing::ScriptedKeyboard& k) { k.Type("7").Line("100000").Type("2").Enter().Type("0").Type("2"); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Harness h;
    road.keys(h.keys);
    EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
    EXPECT_EQ(h.state.gear_set.pinion_rpm, kFastRpm);
    EXPECT_NE(h.Row(12).find("PITCH LINE VELOCITY  52360 FPM."), std::string::npos) << h.Row(12);
    ExpectFastReport(h);
  }
}

// An over-speed gear set read at start-up, or loaded, before any panel has worked out a factor
// (0 at start-up): the warning answered with choice 2 and left without a change.
class FreshDynamicFactorFromFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("mesher_fresh_kv_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "FAST.ORS", std::ios::binary) << GearSetFileText(FastSet());
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FreshDynamicFactorFromFile, StartUpWithAnOverSpeedGearSetFile) {
  Harness h;
  h.state.description_file = (dir_ / "MESHER.DOC").string();
  h.state.default_gear_set_file = (dir_ / "FAST.ORS").string();
  h.state.tables = BuiltInTables{};
  h.state.gear_set = GearSetDescription{};
  h.state.factors = CorrectionFactors{};
  // The title screen's key; the panel then warns, and the warning's choice 2 is left unchanged.
  h.keys.Type(" ").Type("2").Enter().Type("0").Type("2");
  EXPECT_FALSE(h.Run(ScreenId::kStartUp));
  ExpectFastReport(h);
}

TEST_F(FreshDynamicFactorFromFile, LoadOfAnOverSpeedGearSet) {
  Harness h;
  // Save and load menu, load, the warning's choice 2 left unchanged, back to the main menu, rate.
  h.keys.Type("0").Type("2").Line((dir_ / "FAST.ORS").string()).Type("2").Enter().Type("0").Type("2");
  EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw));
  ExpectFastReport(h);
}

}  // namespace
}  // namespace mesher
