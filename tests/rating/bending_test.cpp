#include "rating/bending.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

namespace mesher {
namespace {

constexpr float kPi = 3.14159f;

// The default gear set: spur, 24 and 60 teeth at Pn 12, 20 degrees, addendum factors 1 (outside
// radii 13 and 31 normalised), center distance 3.5 in (42 normalised), dedendum 1.4, hob tip
// radius 0.35, no protuberance, backlash 0.024, mN 1.
BendingInputs DefaultPinion() {
  BendingInputs in;
  in.own_teeth = 24.0f;
  in.mate_teeth = 60.0f;
  in.normal_pressure_angle = 20.0f;
  in.helix_angle = 0.0f;
  in.center_distance_n = 42.0f;
  in.load_sharing_ratio = 1.0f;
  in.own_outside_radius_n = 13.0f;
  in.mate_outside_radius_n = 31.0f;
  in.dedendum_factor = 1.4f;
  in.hob_tip_radius_factor = 0.35f;
  in.protuberance_factor = 0.0f;
  in.backlash_factor = 0.024f;
  return in;
}

BendingInputs DefaultGear() {
  BendingInputs in = DefaultPinion();
  in.own_teeth = 60.0f;
  in.mate_teeth = 24.0f;
  in.own_outside_radius_n = 31.0f;
  in.mate_outside_radius_n = 13.0f;
  return in;
}

// J from the twelve inputs in calling order; 0 when no critical section was found.
float BendingGeometryFactor(float own_teeth, float mate_teeth, float normal_pressure_angle,
                            float helix_angle, float center_distance_n, float load_sharing_ratio,
                            float own_outside_radius_n, float mate_outside_radius_n,
                            float dedendum_factor, float hob_tip_radius_factor,
                            float protuberance_factor, float backlash_factor) {
  BendingInputs in;
  in.own_teeth = own_teeth;
  in.mate_teeth = mate_teeth;
  in.normal_pressure_angle = normal_pressure_angle;
  in.helix_angle = helix_angle;
  in.center_distance_n = center_distance_n;
  in.load_sharing_ratio = load_sharing_ratio;
  in.own_outside_radius_n = own_outside_radius_n;
  in.mate_outside_radius_n = mate_outside_radius_n;
  in.dedendum_factor = dedendum_factor;
  in.hob_tip_radius_factor = hob_tip_radius_factor;
  in.protuberance_factor = protuberance_factor;
  in.backlash_factor = backlash_factor;
  return BendingGeometryDetail(in).J;
}

float J(const BendingInputs& in) {
  return BendingGeometryFactor(in.own_teeth, in.mate_teeth, in.normal_pressure_angle,
                               in.helix_angle, in.center_distance_n, in.load_sharing_ratio,
                               in.own_outside_radius_n, in.mate_outside_radius_n,
                               in.dedendum_factor, in.hob_tip_radius_factor,
                               in.protuberance_factor, in.backlash_factor);
}

TEST(BendingGeometryFactor, DefaultPinionWorkedValues) {
  const BendingDetail b = BendingGeometryDetail(DefaultPinion());
  ASSERT_TRUE(b.converged);
  EXPECT_NEAR(b.J, 0.356f, 0.0005f);
  EXPECT_NEAR(b.theta, 0.669f, 0.0005f);
  EXPECT_NEAR(b.sF, 1.946f, 0.0005f);
  EXPECT_NEAR(b.hF, 1.070f, 0.0005f);
  EXPECT_NEAR(b.rhoF, 0.440f, 0.0005f);
  EXPECT_NEAR(b.Kf, 1.816f, 0.0005f);
  EXPECT_EQ(b.Ch, 1.0f);
  EXPECT_GE(b.passes, 15);
  EXPECT_LE(b.passes, 30);
}

TEST(BendingGeometryFactor, DefaultGearWorkedValue) {
  const BendingDetail b = BendingGeometryDetail(DefaultGear());
  ASSERT_TRUE(b.converged);
  EXPECT_NEAR(b.J, 0.415f, 0.0005f);
}

TEST(BendingGeometryFactor, FinalValuesAreThoseOfTheConvergedPass) {
  const BendingDetail b = BendingGeometryDetail(DefaultPinion());
  ASSERT_TRUE(b.converged);
  // The residual of the last pass is below the limit and its step was not applied: the pass's
  // own angles give back its theta, and the thickness is twice the half thickness of that pass.
  EXPECT_LT(std::fabs(b.f), 0.000001f);
  EXPECT_EQ(b.gamma, b.theta - b.beta);
  EXPECT_EQ(b.sF, 2.0f * b.t);
  EXPECT_EQ(b.B, b.A - 0.35f);
  EXPECT_EQ(b.J, b.Y / (b.Kf * 1.0f));
}

TEST(BendingGeometryFactor, ShortFormEqualsDetail) {
  for (const BendingInputs& in : {DefaultPinion(), DefaultGear()})
    EXPECT_EQ(J(in), BendingGeometryDetail(in).J);
}

TEST(BendingGeometryFactor, DefaultPinionWithOneInputChanged) {
  struct Row {
    const char* name;
    float BendingInputs::*input;
    float value;
    float expected_j;
  };
  const Row rows[] = {
      {"backlash 0", &BendingInputs::backlash_factor, 0.0f, 0.368f},
      {"backlash 0.05", &BendingInputs::backlash_factor, 0.05f, 0.343f},
      {"hob tip radius 0", &BendingInputs::hob_tip_radius_factor, 0.0f, 0.280f},
      {"hob tip radius 0.5", &BendingInputs::hob_tip_radius_factor, 0.5f, 0.384f},
      {"pressure angle 14.5", &BendingInputs::normal_pressure_angle, 14.5f, 0.273f},
      {"pressure angle 25", &BendingInputs::normal_pressure_angle, 25.0f, 0.439f},
  };
  for (const Row& row : rows) {
    BendingInputs in = DefaultPinion();
    in.*row.input = row.value;
    const BendingDetail b = BendingGeometryDetail(in);
    EXPECT_TRUE(b.converged) << row.name;
    EXPECT_NEAR(b.J, row.expected_j, 0.0005f) << row.name;
  }
}

TEST(BendingGeometryFactor, DolanBroghamerConstantsByPressureAngle) {
  struct Row {
    float degrees;
    float X, H, L, M;
  };
  const Row rows[] = {
      {14.0f, 0.12f, 0.23f, 0.20f, 0.40f},
      {14.5f, 0.12f, 0.23f, 0.20f, 0.40f},
      {20.0f, 0.17f, 0.18f, 0.15f, 0.45f},
      {25.0f, 0.21f, 0.14f, 0.11f, 0.49f},
      {27.5f, 0.24f, 0.11f, 0.08f, 0.52f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.degrees);
    EXPECT_NEAR(DolanBroghamerX(row.degrees * (kPi / 180.0f)), row.X, 1e-6f);
    BendingInputs in = DefaultPinion();
    in.normal_pressure_angle = row.degrees;
    const BendingDetail b = BendingGeometryDetail(in);
    ASSERT_TRUE(b.converged);
    EXPECT_NEAR(b.X, row.X, 1e-6f);
    EXPECT_NEAR(b.H, row.H, 1e-6f);
    EXPECT_NEAR(b.L, row.L, 1e-6f);
    EXPECT_NEAR(b.M, row.M, 1e-6f);
  }
}

TEST(DolanBroghamerX, NeverConvertsAnAbsurdAngleToAnInteger) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(std::isnan(DolanBroghamerX(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(DolanBroghamerX(inf), inf);
  EXPECT_EQ(DolanBroghamerX(-inf), -inf);
  EXPECT_EQ(DolanBroghamerX(1e30f), std::round(1e30f * 0.49f * 100.0f) / 100.0f);
  EXPECT_EQ(DolanBroghamerX(3e38f), inf);  // the product overflows; still no conversion
}

// Mate of 40 teeth instead of 60: different center distance and mate outside radius.
BendingInputs WithSmallerMate(BendingInputs in) {
  in.mate_teeth = 40.0f;
  in.mate_outside_radius_n = 40.0f / 2.0f / std::cos(in.helix_angle * (kPi / 180.0f)) + 1.0f;
  in.center_distance_n = in.own_outside_radius_n - 1.0f + in.mate_outside_radius_n - 1.0f;
  return in;
}

TEST(BendingGeometryFactor, SpurDependsOnTheMateHelicalDoesNot) {
  const BendingInputs spur = DefaultPinion();
  EXPECT_NE(J(spur), J(WithSmallerMate(spur)));

  BendingInputs helical = DefaultPinion();
  helical.helix_angle = 20.0f;
  helical.own_outside_radius_n = 24.0f / 2.0f / std::cos(20.0f * (kPi / 180.0f)) + 1.0f;
  helical.mate_outside_radius_n = 60.0f / 2.0f / std::cos(20.0f * (kPi / 180.0f)) + 1.0f;
  helical.center_distance_n = helical.own_outside_radius_n + helical.mate_outside_radius_n - 2.0f;
  const BendingDetail b = BendingGeometryDetail(helical);
  ASSERT_TRUE(b.converged);
  EXPECT_GT(b.Ch, 1.0f);
  EXPECT_GT(b.Nn, helical.own_teeth);  // virtual spur gear
  EXPECT_EQ(b.J, J(WithSmallerMate(helical)));
}

TEST(BendingGeometryFactor, SpurFormGearIsTheMemberItself) {
  const BendingDetail b = BendingGeometryDetail(DefaultPinion());
  EXPECT_EQ(b.Nn, 24.0f);
  EXPECT_EQ(b.Rn, b.R);
  EXPECT_EQ(b.Rbn, b.Rb);
  EXPECT_EQ(b.w, 0.0f);
  EXPECT_EQ(b.Ch, 1.0f);
}

// Where theta can move no further in single precision, the search ends on that pass: with J when
// its residual is below 1e-4, without one otherwise. Either way it ends, and quickly.
TEST(BendingGeometryFactor, SearchThatStallsEndsOnTheStalledPass) {
  // A 4-tooth pinion on 60 teeth (center distance 32, outside radii 3 and 31).
  BendingInputs four = DefaultPinion();
  four.own_teeth = 4.0f;
  four.own_outside_radius_n = 3.0f;
  four.center_distance_n = 32.0f;
  struct Row {
    const char* name;
    float dedendum, hob_tip_radius, pressure_angle;
    bool found;
  };
  const Row rows[] = {
      {"wandering theta settles far from the tangency", 0.0f, 0.0f, 20.0f, false},
      {"residual stuck just above 1e-6", 0.0f, 0.2f, 27.5f, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BendingInputs in = four;
    in.dedendum_factor = row.dedendum;
    in.hob_tip_radius_factor = row.hob_tip_radius;
    in.normal_pressure_angle = row.pressure_angle;
    const auto start = std::chrono::steady_clock::now();
    const BendingDetail b = BendingGeometryDetail(in);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(b.stalled);
    EXPECT_FALSE(b.cycled);
    EXPECT_LE(b.passes, kMaxCriticalSectionPasses);
    // The kept pass is the one whose step leaves theta as it is.
    const float next = b.theta - b.f / b.q;
    EXPECT_EQ(next, b.theta);
    EXPECT_GE(std::fabs(b.f), 0.000001f);
    EXPECT_EQ(b.converged, row.found);
    if (row.found) {
      EXPECT_EQ(b.ending, SearchEnding::kFound);
      EXPECT_LT(std::fabs(b.f), 0.0001f);
      EXPECT_GT(b.J, 0.0f);
      EXPECT_EQ(b.sF, 2.0f * b.t);
    } else {
      EXPECT_EQ(b.ending, SearchEnding::kStalled);
      EXPECT_GE(std::fabs(b.f), 0.0001f);
      EXPECT_EQ(b.J, 0.0f);
    }
    EXPECT_EQ(J(in), b.J);
  }
}

// A 6-tooth spur pinion on 15 teeth at 14 degrees, cut by a sharp hob with a deep dedendum: the
// search settles on a section where the tooth has no thickness left, so the form factor's power
// of sF has no value. That member has no J, as when no section is found.
TEST(BendingGeometryFactor, SectionWithoutThicknessGivesNoJ) {
  BendingInputs in = DefaultPinion();
  in.own_teeth = 6.0f;
  in.mate_teeth = 15.0f;
  in.normal_pressure_angle = 14.0f;
  in.center_distance_n = (0.5f + 1.25f) / 2.0f * 12.0f;
  in.own_outside_radius_n = 12.0f * 0.5f / 2.0f + 1.5f;
  in.mate_outside_radius_n = 12.0f * 1.25f / 2.0f + 0.5f;
  in.dedendum_factor = 2.0f;
  in.hob_tip_radius_factor = 0.0f;
  const BendingDetail b = BendingGeometryDetail(in);
  EXPECT_LT(std::fabs(b.f), 0.000001f) << "the search itself ends as found";
  EXPECT_LE(b.sF, 0.0f);
  EXPECT_EQ(b.ending, SearchEnding::kJNotFinite);
  EXPECT_FALSE(b.converged);
  EXPECT_EQ(b.J, 0.0f);
  EXPECT_EQ(J(in), 0.0f);
  // Run beside the default pinion, the outcome is the same.
  BendingDetail first;
  BendingDetail second;
  BendingGeometryPair(DefaultPinion(), in, first, second);
  EXPECT_TRUE(first.converged);
  EXPECT_EQ(second.ending, SearchEnding::kJNotFinite);
}

// 6-tooth spur pinions at Pn 12 cut with a dedendum below the hob tip radius, where the
// residual has roots besides the critical section's. The search ends on a root; whole turns
// taken off, its theta lies on the fillet, inside (0, pi/2), or it is no critical section.
BendingInputs SixToothPinion(float mate_teeth, float pressure_angle, float own_addendum, float mate_addendum,
                             float dedendum, float hob_tip_radius) {
  BendingInputs in = DefaultPinion();
  in.own_teeth = 6.0f;
  in.mate_teeth = mate_teeth;
  in.normal_pressure_angle = pressure_angle;
  in.center_distance_n = (6.0f + mate_teeth) / 2.0f;
  in.own_outside_radius_n = 3.0f + own_addendum;
  in.mate_outside_radius_n = mate_teeth / 2.0f + mate_addendum;
  in.dedendum_factor = dedendum;
  in.hob_tip_radius_factor = hob_tip_radius;
  return in;
}

TEST(BendingGeometryFactor, RootOffTheFilletIsNoCriticalSection) {
  struct Row {
    const char* name;
    BendingInputs in;
    float theta;  // where the search ends
    bool found;
  };
  const Row rows[] = {
      {"on 72 teeth, dedendum 0.02, hob tip 0.37: 4.01 in its turn", SixToothPinion(72, 25.5f, 1.8f, 0.4f, 0.02f, 0.37f),
       -52.5408f, false},
      {"on 60 teeth, dedendum 0.2, hob tip 0.35: 1.30 in its turn, two turns back",
       SixToothPinion(60, 25.0f, 1.0f, 1.0f, 0.2f, 0.35f), -11.2701f, true},
      {"on 60 teeth, dedendum 0.25, hob tip 0.45: 1.26 in its turn, six turns back",
       SixToothPinion(60, 25.0f, 1.0f, 1.0f, 0.25f, 0.45f), -36.4386f, true},
      {"the default pinion, on the fillet in the first turn", DefaultPinion(), 0.669f, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const BendingDetail b = BendingGeometryDetail(row.in);
    EXPECT_NEAR(b.theta, row.theta, 0.001f);
    EXPECT_LT(std::fabs(b.f), 0.00005f) << "the residual itself is at a root";
    EXPECT_EQ(b.converged, row.found);
    EXPECT_EQ(b.ending, row.found ? SearchEnding::kFound : SearchEnding::kOffFillet);
    EXPECT_EQ(b.J > 0.0f, row.found);
    if (!row.found) {
      EXPECT_EQ(b.J, 0.0f);
    }
    // With another load sharing ratio the outcome stays; side by side with the gear's search too.
    BendingDetail reused = b;
    ApplyLoadSharing(reused, 0.8f);
    EXPECT_EQ(reused.converged, row.found);
    EXPECT_EQ(reused.ending, b.ending);
    BendingDetail gear;
    BendingDetail pinion;
    BendingGeometryPair(DefaultGear(), row.in, gear, pinion);
    EXPECT_EQ(std::memcmp(&pinion, &b, sizeof b), 0);
  }
}

// The gear's and the pinion's searches run side by side give every bit the searches alone give.
TEST(BendingGeometryFactor, PairRunSideBySideMatchesEachAlone) {
  BendingInputs gear = DefaultPinion();
  gear.own_teeth = 60.0f;
  gear.mate_teeth = 24.0f;
  gear.own_outside_radius_n = 31.0f;
  gear.mate_outside_radius_n = 13.0f;
  BendingInputs stalled = DefaultPinion();
  stalled.own_teeth = 4.0f;
  stalled.own_outside_radius_n = 3.0f;
  stalled.center_distance_n = 32.0f;
  stalled.dedendum_factor = 0.0f;
  stalled.hob_tip_radius_factor = 0.0f;
  const BendingInputs cases[][2] = {{gear, DefaultPinion()}, {DefaultPinion(), stalled}, {stalled, gear}};
  for (const auto& pair : cases) {
    BendingDetail first;
    BendingDetail second;
    BendingGeometryPair(pair[0], pair[1], first, second);
    const BendingDetail first_alone = BendingGeometryDetail(pair[0]);
    const BendingDetail second_alone = BendingGeometryDetail(pair[1]);
    EXPECT_EQ(std::memcmp(&first, &first_alone, sizeof first), 0);
    EXPECT_EQ(std::memcmp(&second, &second_alone, sizeof second), 0);
    EXPECT_NE(first.passes, 0);
  }
}

// The same over a grid of members, each run beside others that end sooner, later and otherwise:
// tooth numbers from 4 to 120, pressure angles, sharp and round hobs, dedenda from 0 to deep ones,
// spur and helical. Pairs
// whose searches end on different passes, and searches that end otherwise than found, are among
// them.
TEST(BendingGeometryFactor, PairsOverAGridMatchEachAlone) {
  // A member on 60 teeth at addendum 1, at the module of the normal plane.
  const auto member = [](float teeth, float pressure_angle, float hob_tip_radius, float dedendum,
                         float helix_angle) {
    BendingInputs in = DefaultPinion();
    const float cos_psi = std::cos(helix_angle * kPi / 180.0f);
    in.own_teeth = teeth;
    in.normal_pressure_angle = pressure_angle;
    in.hob_tip_radius_factor = hob_tip_radius;
    in.dedendum_factor = dedendum;
    in.helix_angle = helix_angle;
    in.own_outside_radius_n = teeth / (2.0f * cos_psi) + 1.0f;
    in.mate_outside_radius_n = in.mate_teeth / (2.0f * cos_psi) + 1.0f;
    in.center_distance_n = (teeth + in.mate_teeth) / (2.0f * cos_psi);
    return in;
  };
  std::vector<BendingInputs> members;
  for (float teeth : {4.0f, 7.0f, 12.0f, 24.0f, 45.0f, 120.0f})
    for (float pressure_angle : {14.0f, 20.0f, 25.0f, 27.5f})
      for (float hob_tip_radius : {0.0f, 0.2f, 0.35f})
        for (float helix_angle : {0.0f, 12.5f, 30.0f})
          for (float dedendum : {0.0f, 1.25f, 1.85f})
            members.push_back(member(teeth, pressure_angle, hob_tip_radius, dedendum, helix_angle));
  // Sharp-rooted helical members whose searches end in a two-pass cycle of ordinary angles.
  members.push_back(member(21.0f, 20.0f, 0.4f, 0.0f, 30.0f));
  members.push_back(member(19.0f, 18.5f, 0.4f, 0.0f, 40.0f));
  // Spur members of a small dedendum whose searches circle near the fillet until the pass limit,
  // every pass one the two lanes take side by side: a pair of them must give up at the same pass
  // as each alone, not one pass later.
  const auto at_pass_limit = [](float teeth, float mate_teeth, float pressure_angle, float dedendum,
                                float hob_tip_radius, float backlash, float addendum, float mate_addendum) {
    BendingInputs in = DefaultPinion();
    in.own_teeth = teeth;
    in.mate_teeth = mate_teeth;
    in.normal_pressure_angle = pressure_angle;
    in.dedendum_factor = dedendum;
    in.hob_tip_radius_factor = hob_tip_radius;
    in.backlash_factor = backlash;
    in.own_outside_radius_n = teeth / 2.0f + addendum;
    in.mate_outside_radius_n = mate_teeth / 2.0f + mate_addendum;
    in.center_distance_n = (teeth + mate_teeth) / 2.0f;
    return in;
  };
  members.push_back(at_pass_limit(28.0f, 123.0f, 24.7393837f, 0.00464919442f, 0.294086248f, 0.0245321989f,
                                  1.24437785f, 0.635585725f));
  members.push_back(at_pass_limit(20.0f, 67.0f, 26.7722626f, 0.12015301f, 0.478522658f, 0.0178541653f, 1.08568072f,
                                  0.740557969f));
  members.push_back(at_pass_limit(17.0f, 17.0f, 17.3626938f, 0.106058612f, 0.2381033f, 0.0377985202f, 1.1415484f,
                                  0.628468633f));
  std::vector<BendingDetail> alone;
  for (const BendingInputs& in : members) alone.push_back(BendingGeometryDetail(in));
  bool unequal_passes = false;
  bool other_endings = false;
  bool cycles = false;
  bool both_at_pass_limit = false;
  for (std::size_t i = 0; i < members.size(); ++i) {
    for (std::size_t step : {std::size_t{1}, std::size_t{5}, std::size_t{37}}) {
      const std::size_t j = (i + step) % members.size();
      SCOPED_TRACE(testing::Message() << "members " << i << " and " << j);
      BendingDetail first;
      BendingDetail second;
      BendingGeometryPair(members[i], members[j], first, second);
      ASSERT_EQ(std::memcmp(&first, &alone[i], sizeof first), 0);
      ASSERT_EQ(std::memcmp(&second, &alone[j], sizeof second), 0);
      unequal_passes |= first.passes != second.passes;
      other_endings |= first.ending != SearchEnding::kFound;
      cycles |= first.cycled && std::fabs(first.theta) < 1.0f;
      both_at_pass_limit |= first.ending == SearchEnding::kPassLimit && second.ending == SearchEnding::kPassLimit;
    }
  }
  EXPECT_TRUE(unequal_passes);
  EXPECT_TRUE(other_endings);
  EXPECT_TRUE(cycles);
  EXPECT_TRUE(both_at_pass_limit);
}

// A search made for one load sharing ratio gives, with the ratio applied afterwards, every bit a
// search made for the other gives: J, its ending and whether it was found. An mN of 0 or NaN
// leaves J without a finite value; a later ratio finds it again.
TEST(BendingGeometryFactor, LoadSharingAppliedAfterTheSearchMatchesASearchForIt) {
  BendingInputs no_section = DefaultPinion();
  no_section.center_distance_n = 0.0f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const BendingInputs& base : {DefaultPinion(), DefaultGear(), no_section}) {
    BendingDetail reused = BendingGeometryDetail(base);
    for (float mN : {0.93f, 0.0f, 0.5f, nan, 1.0f, 0.3333333f}) {
      BendingInputs in = base;
      in.load_sharing_ratio = mN;
      const BendingDetail fresh = BendingGeometryDetail(in);
      ApplyLoadSharing(reused, mN);
      EXPECT_EQ(std::memcmp(&reused, &fresh, sizeof fresh), 0) << base.own_teeth << " mN " << mN;
      EXPECT_EQ(reused.converged, base.center_distance_n != 0.0f && mN > 0.0f) << mN;
    }
  }
}

TEST(BendingGeometryFactor, NonFiniteInputEndsTheSearchAtOnce) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    const char* name;
    float BendingInputs::*input;
    float value;
  };
  const Row rows[] = {
      {"tooth number NaN", &BendingInputs::own_teeth, nan},
      {"dedendum NaN", &BendingInputs::dedendum_factor, nan},
      {"hob tip radius inf", &BendingInputs::hob_tip_radius_factor, inf},
      {"backlash NaN", &BendingInputs::backlash_factor, nan},
      {"pressure angle NaN", &BendingInputs::normal_pressure_angle, nan},
      {"center distance 0", &BendingInputs::center_distance_n, 0.0f},
  };
  for (const Row& row : rows) {
    BendingInputs in = DefaultPinion();
    in.*row.input = row.value;
    const BendingDetail b = BendingGeometryDetail(in);
    EXPECT_FALSE(b.converged) << row.name;
    EXPECT_EQ(b.passes, 1) << row.name;
    EXPECT_EQ(b.J, 0.0f) << row.name;
  }
}

}  // namespace
}  // namespace mesher
