// A gear set at its load: the stresses agree with the power ratios, the lives lie on the stress
// cycle curves, the notes of a life without hours, and the contact ratios.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "design/design_sets.h"
#include "design/at_load.h"
#include "model/record.h"
#include "rating/members_without_j.h"
#include "rating/rating.h"

namespace mesher {
namespace {

using testing::DefaultSet;

struct AtLoadCase {
  const char* name;
  void (*change)(GearSetDescription&);
  void (*factors)(FactorOptions&);
  double power;
};
void PrintTo(const AtLoadCase& c, std::ostream* os) { *os << c.name; }  // in test names

void NoChange(GearSetDescription&) {}
void NoFactors(FactorOptions&) {}
void Helical20(GearSetDescription& g) { g.helix_angle = 20.0f; }
void WideHelical(GearSetDescription& g) {
  g.helix_angle = 30.0f;
  g.face_width = 2.5f;
  g.pinion_rpm = 1750.0f;
}
void HardPinion(GearSetDescription& g) {
  g.pinion_hardness_kind = 2.0f;
  g.gear_brinell = 300.0f;
  g.pinion_rpm = 3600.0f;
}
void ManyFactors(FactorOptions& o) {
  o.life_hours = 50000;
  o.reliability = 0.999;
  o.application_factor = 1.25;
  o.temperature = 200;
  o.size_factor = 1.1;
  o.surface_condition_factor = 1.05;
}
void CriticalNitrided(FactorOptions& o) {
  o.cycles = 3e9;
  o.nitrided = true;
  o.life_curve = LifeCurve::kCritical;
  o.reliability = 0.9;
  o.reliability_factor_pitting = 0.95;
}

const AtLoadCase kAtLoadCases[] = {
    {"SpurDefaults", NoChange, NoFactors, 1.2},
    {"SpurWithFactors", NoChange, ManyFactors, 0.6},
    {"Helical", Helical20, ManyFactors, 2.0},
    {"HelicalAboveOneFaceContact", WideHelical, NoFactors, 35.0},
    {"SurfaceHardenedPinion", HardPinion, CriticalNitrided, 7.5},
};

// Distance in units of the last place of a single.
float UlpsApart(double a, double b) {
  return static_cast<float>(std::fabs(a - b) / (std::fabs(b) * static_cast<double>(FLT_EPSILON)));
}
double Wide(float v) { return static_cast<double>(v); }

class AtLoad : public ::testing::TestWithParam<AtLoadCase> {
 protected:
  void SetUp() override {
    GetParam().change(g);
    GetParam().factors(options);
    ASSERT_EQ(FactorOptionsFault(options), "");
    rated = RateFresh(g, FullTables());
    ASSERT_EQ(rated.status, RatingStatus::kRated);
    factors = FactorsFor(options, g, rated);
    factored = rated;
    ApplyFactors(factors, factored);
  }
  GearSetDescription g = DefaultSet();
  FactorOptions options;
  RatingResult rated;
  AppliedFactors factors;
  RatingResult factored;
};

// An ISO user reads S_H = allowable / sc: its square is the ratio of powers. In bending the
// stress ratio is the ratio of powers itself. Both agree to a few units of the last place.
TEST_P(AtLoad, StressRatiosAreThePowerRatios) {
  const double HP = GetParam().power;
  const LoadStresses s = StressesAtLoad(g, rated, options, factors, HP, 1.0);
  const double gear_pitting = Wide(s.gear_contact_allowable) / Wide(s.contact_stress);
  const double pinion_pitting = Wide(s.pinion_contact_allowable) / Wide(s.contact_stress);
  EXPECT_LE(UlpsApart(gear_pitting * gear_pitting, Wide(factored.gear_pitting_hp) / HP), 4.0f);
  EXPECT_LE(UlpsApart(pinion_pitting * pinion_pitting, Wide(factored.pinion_pitting_hp) / HP), 4.0f);
  EXPECT_LE(UlpsApart(Wide(s.gear_bending_allowable) / Wide(s.gear_bending_stress), Wide(factored.gear_bending_hp) / HP),
            4.0f);
  EXPECT_LE(UlpsApart(Wide(s.pinion_bending_allowable) / Wide(s.pinion_bending_stress),
                      Wide(factored.pinion_bending_hp) / HP),
            4.0f);
  // The safety factor columns are those ratios.
  EXPECT_LE(UlpsApart(Wide(s.gear_pitting_stress_sf), gear_pitting), 1.0f);
  EXPECT_LE(UlpsApart(Wide(s.pinion_bending_stress_sf), Wide(factored.pinion_bending_hp) / HP), 4.0f);
}

// Loaded to the power a mode allows at a life, the mode's life is that life.
TEST_P(AtLoad, LifeAtTheAllowedPowerIsThatLife) {
  const double hours = 12000.0;
  FactorOptions at_life = options;
  at_life.cycles.reset();
  at_life.life_hours = hours;
  const AppliedFactors f = FactorsFor(at_life, g, rated);
  RatingResult allowed = rated;
  ApplyFactors(f, allowed);
  const double service_factor = 1.5;
  const float powers[kModeCount] = {allowed.gear_pitting_hp, allowed.pinion_pitting_hp, allowed.gear_bending_hp,
                                        allowed.pinion_bending_hp};
  for (int mode = 0; mode < kModeCount; ++mode) {
    SCOPED_TRACE(mode);
    const LoadStresses s = StressesAtLoad(g, rated, at_life, f, Wide(powers[mode]) / service_factor, service_factor);
    ASSERT_EQ(s.life[mode].note, LifeNote::kHours);
    // The allowed power went through singles on its way; the life curves are steep enough for
    // that to move the life by well under 0.01 %.
    EXPECT_NEAR(Wide(s.life[mode].hours) / hours, 1.0, 1e-4);
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, AtLoad, ::testing::ValuesIn(kAtLoadCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// The default set at 1 hp and 250 rpm on a 2 in pinion: Wt = 126000 / (250 x 2) = 252 lb, and a
// torque of 252 lb in.
TEST(AtLoadByHand, TangentialLoadAndTorque) {
  const GearSetDescription g = DefaultSet();
  const RatingResult r = RateFresh(g, FullTables());
  const LoadStresses s = StressesAtLoad(g, r, FactorOptions{}, AppliedFactors{}, 1.0, 1.0);
  EXPECT_EQ(s.tangential_load, 252.0f);
  EXPECT_EQ(s.pinion_torque, 252.0f);
  // The gear's contact allowable carries CH, the pinion's does not.
  EXPECT_EQ(s.pinion_contact_allowable, g.pinion_sac);
  EXPECT_EQ(s.gear_contact_allowable, static_cast<float>(Wide(g.gear_sac) * Wide(r.hardness_ratio_factor)));
  EXPECT_EQ(s.gear_bending_allowable, g.gear_sat);
}

TEST(AtLoadLives, NotesOfALifeWithoutHours) {
  const GearSetDescription g = DefaultSet();
  const RatingResult r = RateFresh(g, FullTables());
  const AppliedFactors none;
  // Far beyond what even the flat top of each curve allows: 0 hours.
  const LoadStresses heavy = StressesAtLoad(g, r, FactorOptions{}, none, 100.0, 1.0);
  for (const ModeLife& life : heavy.life) {
    EXPECT_EQ(life.note, LifeNote::kBelowFlatTop);
    EXPECT_EQ(life.hours, 0.0f);
  }
  // So light that the modes carry it past 1e10 cycles: no hours.
  const LoadStresses light = StressesAtLoad(g, r, FactorOptions{}, none, 0.01, 1.0);
  for (const ModeLife& life : light.life) {
    EXPECT_EQ(life.note, LifeNote::kPastCurveEnd);
    EXPECT_TRUE(std::isnan(life.hours));
  }
  // A life factor given directly: that mode follows no curve; the other still does.
  FactorOptions direct;
  direct.life_factor_pitting = 1.0;
  // Loaded to 95 % of its bending rating, the gear needs a life factor of 0.95 there.
  const LoadStresses given = StressesAtLoad(g, r, direct, none, 0.95 * Wide(r.gear_bending_hp), 1.0);
  EXPECT_EQ(given.life[static_cast<int>(RatingMode::kGearPitting)].note, LifeNote::kFactorGiven);
  EXPECT_EQ(given.life[static_cast<int>(RatingMode::kPinionPitting)].note, LifeNote::kFactorGiven);
  EXPECT_EQ(given.life[static_cast<int>(RatingMode::kGearBending)].note, LifeNote::kHours);
}

TEST(AtLoadLives, MemberWithoutCurveOrJ) {
  GearSetDescription iron = DefaultSet();
  iron.gear_hardness_kind = 3.0f;
  const RatingResult iron_rated = RateFresh(iron, FullTables());
  const LoadStresses s =
      StressesAtLoad(iron, iron_rated, FactorOptions{}, AppliedFactors{}, 0.95 * Wide(iron_rated.pinion_bending_hp), 1.0);
  EXPECT_EQ(s.life[static_cast<int>(RatingMode::kGearPitting)].note, LifeNote::kNoCurve);
  EXPECT_EQ(s.life[static_cast<int>(RatingMode::kGearBending)].note, LifeNote::kNoCurve);
  EXPECT_EQ(s.life[static_cast<int>(RatingMode::kPinionBending)].note, LifeNote::kHours);

  GearSetDescription no_j = DefaultSet();
  testing::PinionWithoutCriticalSection(no_j);
  const RatingResult r = RateFresh(no_j, FullTables());
  ASSERT_EQ(r.status, RatingStatus::kRated);
  ASSERT_FALSE(r.pinion_j_found);
  const LoadStresses t = StressesAtLoad(no_j, r, FactorOptions{}, AppliedFactors{}, 1.0, 1.0);
  EXPECT_EQ(t.life[static_cast<int>(RatingMode::kPinionBending)].note, LifeNote::kNoJ);
  EXPECT_TRUE(std::isnan(t.pinion_bending_stress));
  EXPECT_TRUE(std::isnan(t.pinion_bending_stress_sf));
  EXPECT_FALSE(std::isnan(t.gear_bending_stress));
  EXPECT_FALSE(std::isnan(t.contact_stress));
}

TEST(AtLoadUnrated, NoValueForASetWithoutRating) {
  GearSetDescription g = DefaultSet();
  g.normal_diametral_pitch = 0.0f;
  const RatingResult r = RateFresh(g, FullTables());
  ASSERT_NE(r.status, RatingStatus::kRated);
  const LoadStresses s = StressesAtLoad(g, r, FactorOptions{}, AppliedFactors{}, 1.0, 1.0);
  EXPECT_TRUE(std::isnan(s.tangential_load));
  EXPECT_TRUE(std::isnan(s.contact_stress));
  EXPECT_TRUE(std::isnan(s.gear_bending_stress_sf));
  EXPECT_TRUE(std::isnan(s.life[0].hours));
  const ContactRatios c = ContactRatiosOf(r);
  EXPECT_TRUE(std::isnan(c.transverse));
  EXPECT_TRUE(std::isnan(c.face));
}

// Against a hand computation in double: the spur defaults' length of action over the base pitch,
// [sqrt(ro^2 - rb^2) + sqrt(Ro^2 - Rb^2) - C sin phi] / (pi cos phi / Pn) = 1.6933087; a helical
// set's face contact ratio F Pn sin psi / pi = 1.3064218 with pi as 3.14159.
TEST(ContactRatiosOfRating, SpurAndHelicalByHand) {
  const ContactRatios spur = ContactRatiosOf(RateFresh(DefaultSet(), FullTables()));
  EXPECT_NEAR(spur.transverse, 1.693308734588524, 2e-6);
  EXPECT_EQ(spur.face, 0.0f);
  GearSetDescription helical = DefaultSet();
  helical.helix_angle = 20.0f;
  const ContactRatios h = ContactRatiosOf(RateFresh(helical, FullTables()));
  EXPECT_NEAR(h.face, 1.306421818221991, 2e-6);
  EXPECT_GT(h.transverse, 1.0f);
  EXPECT_LT(h.transverse, spur.transverse);  // the transverse pressure angle is larger
}

}  // namespace
}  // namespace mesher
