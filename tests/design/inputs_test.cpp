// Inputs in a designer's terms: the stress numbers that follow a through-hardened member's
// Brinell hardness, and tooth numbers that the geometry's snap gives back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "design/design_sets.h"
#include "design/inputs.h"
#include "model/record.h"
#include "rating/geometry.h"
#include "rating/rating.h"
#include "rating/stress_numbers.h"

namespace mesher {
namespace {

using testing::DefaultSet;

struct HardnessCase {
  const char* name;
  float kind;
  bool keep_sac;
  bool keep_sat;
  bool sac_follows;
  bool sat_follows;
};
void PrintTo(const HardnessCase& c, std::ostream* os) { *os << c.name; }  // in test names

const HardnessCase kHardnessCases[] = {
    {"ComputedKindFollows", 0.0f, false, false, true, true},
    {"GivenSacStays", 0.0f, true, false, false, true},
    {"GivenSatStays", 0.0f, false, true, true, false},
    {"BothGiven", 0.0f, true, true, false, false},
    {"TypedKindStays", 1.0f, false, false, false, false},
    {"RockwellKindStays", 2.0f, false, false, false, false},
    {"NoHardnessKindStays", 3.0f, false, false, false, false},
};

class HardnessRule : public ::testing::TestWithParam<HardnessCase> {};

TEST_P(HardnessRule, StressNumbersFollowTheBrinellValue) {
  const HardnessCase& c = GetParam();
  for (const SetMember member : {SetMember::kGear, SetMember::kPinion}) {
    const bool gear = member == SetMember::kGear;
    SCOPED_TRACE(gear ? "gear" : "pinion");
    GearSetDescription g = DefaultSet();
    (gear ? g.gear_hardness_kind : g.pinion_hardness_kind) = c.kind;
    (gear ? g.gear_brinell : g.pinion_brinell) = 300.0f;
    const GearSetDescription before = g;
    StressNumbersFromBrinell(g, member, c.keep_sac, c.keep_sat);
    const float sac = gear ? g.gear_sac : g.pinion_sac;
    const float sat = gear ? g.gear_sat : g.pinion_sat;
    EXPECT_EQ(sac, c.sac_follows ? SacFromBrinell(300.0f) : (gear ? before.gear_sac : before.pinion_sac));
    EXPECT_EQ(sat, c.sat_follows ? SatFromBrinell(300.0f) : (gear ? before.gear_sat : before.pinion_sat));
    // The mate is left alone.
    EXPECT_EQ(gear ? g.pinion_sac : g.gear_sac, gear ? before.pinion_sac : before.gear_sac);
    EXPECT_EQ(gear ? g.pinion_sat : g.gear_sat, gear ? before.pinion_sat : before.gear_sat);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HardnessRule, ::testing::ValuesIn(kHardnessCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Capacity rises with hardness once the stress numbers follow it: at 300 BHN both members'
// pitting ratings grow by (Sac(300) / Sac(HB before))^2.
TEST(HardnessRuleRating, HarderMembersCarryMore) {
  GearSetDescription g = DefaultSet();
  const RatingResult before = RateFresh(g, FullTables());
  g.gear_brinell = 300.0f;
  g.pinion_brinell = 300.0f;
  const RatingResult stale = RateFresh(g, FullTables());
  StressNumbersFromBrinell(g, SetMember::kGear, false, false);
  StressNumbersFromBrinell(g, SetMember::kPinion, false, false);
  const RatingResult hard = RateFresh(g, FullTables());
  EXPECT_LE(stale.gear_pitting_hp, before.gear_pitting_hp);  // only CH moved, and it fell
  const double sac_ratio = 136200.0 / 92600.0;
  EXPECT_NEAR(static_cast<double>(hard.gear_pitting_hp) / static_cast<double>(stale.gear_pitting_hp),
              sac_ratio * sac_ratio, 1e-5);
  EXPECT_GT(hard.gear_bending_hp, stale.gear_bending_hp);
  EXPECT_GT(hard.pinion_pitting_hp, before.pinion_pitting_hp);
}

// Every tooth number at every pitch and helix angle the screens accept comes back from the
// snap, and the snapped diameter is the one set.
TEST(TeethToDiameter, SnapGivesTheToothNumberBackOverAGrid) {
  // Round pitches and 48 more spread evenly in log Pn from 0.2 to 250, so that most are not round.
  std::vector<float> pitches = {0.25f, 0.5f, 1.0f, 1.75f, 2.5f, 3.0f, 4.0f, 5.5f, 6.35f, 8.0f, 10.0f, 11.0f,
                                12.0f, 16.0f, 20.0f, 24.0f, 25.4f, 32.0f, 48.0f, 64.0f, 96.0f, 120.0f, 200.0f};
  for (int k = 0; k < 48; ++k) pitches.push_back(static_cast<float>(0.2 * std::pow(1250.0, k / 47.0)));
  std::vector<float> teeth;
  for (int n = 1; n <= 400; ++n) teeth.push_back(static_cast<float>(n));
  for (float n : {499.0f, 512.0f, 1000.0f, 4093.0f, 10007.0f, 65521.0f}) teeth.push_back(n);
  long failures = 0;
  for (float Pn : pitches) {
    for (int tenths = 0; tenths <= 450; tenths += 5) {
      const float helix = static_cast<float>(tenths) / 10.0f;
      for (float N : teeth) {
        GearSetDescription g = DefaultSet();
        g.normal_diametral_pitch = Pn;
        g.helix_angle = helix;
        const float d = DiameterForTeeth(g, N);
        g.pinion_diameter = d;
        g.gear_diameter = d;
        DerivedGeometry geometry;
        DeriveGeometry(g, geometry);
        if (geometry.pinion_teeth != N || g.pinion_diameter != d || geometry.gear_teeth != N) {
          if (++failures <= 5)
            ADD_FAILURE() << "Pn " << Pn << " helix " << helix << " N " << N << " gives " << geometry.pinion_teeth;
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(TeethToDiameter, HelicalPitchIsTheTransverseOne) {
  GearSetDescription g = DefaultSet();
  g.helix_angle = 30.0f;
  g.normal_diametral_pitch = 10.0f;
  // Pt = Pn cos 30 = 8.660254: 26 teeth on 3.0022 in.
  EXPECT_NEAR(DiameterForTeeth(g, 26.0f), 26.0 / (10.0 * std::cos(30.0 * 3.14159 / 180.0)), 1e-6);
}

// A point is completed after all its fields are set: the tooth numbers take the point's own
// pitch and helix angle, and a given stress number stays while the other follows the hardness.
TEST(CompletingAPoint, TeethAtThePointsPitchAndStressNumbersByHardness) {
  GearSetDescription g = DefaultSet();
  g.normal_diametral_pitch = 6.0f;
  g.helix_angle = 15.0f;
  g.gear_brinell = 350.0f;
  g.gear_sac = 150000.0f;  // given by the user
  PointInputs in;
  in.pinion_teeth_given = in.gear_teeth_given = true;
  in.pinion_teeth = 19.0f;
  in.gear_teeth = 83.0f;
  in.gear_brinell_given = true;
  in.gear_sac_given = true;
  CompletePoint(g, in);
  DerivedGeometry geometry;
  GearSetDescription snapped = g;
  DeriveGeometry(snapped, geometry);
  EXPECT_EQ(geometry.pinion_teeth, 19.0f);
  EXPECT_EQ(geometry.gear_teeth, 83.0f);
  EXPECT_EQ(snapped.pinion_diameter, g.pinion_diameter);  // already on the snap
  EXPECT_EQ(g.gear_sac, 150000.0f);
  EXPECT_EQ(g.gear_sat, SatFromBrinell(350.0f));
  EXPECT_EQ(g.pinion_sac, DefaultSet().pinion_sac);  // the pinion's hardness was not given
}

TEST(CompletingAPoint, NothingGivenChangesNothing) {
  GearSetDescription g = DefaultSet();
  g.gear_brinell = 300.0f;  // from a file: its stress numbers are the file's
  const GearSetDescription before = g;
  CompletePoint(g, PointInputs{});
  EXPECT_EQ(g.gear_sac, before.gear_sac);
  EXPECT_EQ(g.pinion_diameter, before.pinion_diameter);
  EXPECT_EQ(g.gear_diameter, before.gear_diameter);
}

}  // namespace
}  // namespace mesher
