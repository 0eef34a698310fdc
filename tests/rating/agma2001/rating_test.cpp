// The rating as a whole: the allowable powers against the safety factors they stand for, which
// factor each input moves, the precedence of given values, the faults, and the metric rating
// against the US one.
#include "rating/agma2001/rating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/record.h"
#include "rating/agma2001/metric.h"
#include "rating/geometry.h"

namespace mesher::agma2001 {
namespace {

double D(float x) { return static_cast<double>(x); }

struct Set {
  GearSetDescription g;
  DerivedGeometry geometry;
};

// The built-in default set: 24 and 60 teeth of 12 pitch, 1 in face, 250 rev/min, through-hardened
// 245 and 180 HB, commercial enclosed.
Set DefaultSet() {
  Set s{DefaultGearSet(), {}};
  DeriveGeometry(s.g, s.geometry);
  return s;
}

Inputs Loaded(float power) {
  Inputs in;
  in.power = power;
  return in;
}

TEST(Agma2001Rating, EachAllowablePowerCarriesItsLeastSafetyFactor) {
  const Set s = DefaultSet();
  Inputs in = Loaded(10.0f);
  in.SH_min = 1.3f;
  in.SF_min = 1.6f;
  const Result r = Rate(s.g, s.geometry, in);
  ASSERT_TRUE(r.Rated());
  // Rated at each mode's allowable power, that mode's safety factor is the least one asked for.
  const auto at = [&](float power) { return Rate(s.g, s.geometry, Loaded(power)); };
  EXPECT_NEAR(D(at(r.pinion_pitting.allowable_power).pinion_pitting.safety_factor), 1.3, 2e-6);
  EXPECT_NEAR(D(at(r.gear_pitting.allowable_power).gear_pitting.safety_factor), 1.3, 2e-6);
  EXPECT_NEAR(D(at(r.pinion_bending.allowable_power).pinion_bending.safety_factor), 1.6, 2e-6);
  EXPECT_NEAR(D(at(r.gear_bending.allowable_power).gear_bending.safety_factor), 1.6, 2e-6);
  // And the allowable stress is the stress there.
  EXPECT_NEAR(D(r.gear_pitting.allowable_stress), D(r.gear_pitting.stress) * D(r.gear_pitting.safety_factor) / 1.3,
              D(r.gear_pitting.allowable_stress) * 1e-6);
}

TEST(Agma2001Rating, FactorsReachOnlyTheirMember) {
  const Set s = DefaultSet();
  const Result plain = Rate(s.g, s.geometry, Loaded(10.0f));
  Inputs in = Loaded(10.0f);
  in.gear.Ks = 1.21f;
  in.pinion.rim_thickness = 0.09f;  // ht = 2.4 / 12 = 0.2 in: mB 0.45, below the curve
  Result r = Rate(s.g, s.geometry, in);
  EXPECT_EQ(r.refusal.kind, RefusalKind::kPinionRimBelowCurve);
  in.pinion.rim_thickness = 0.16f;  // mB 0.8: KB = 1.6 ln(2.242 / 0.8)
  r = Rate(s.g, s.geometry, in);
  ASSERT_TRUE(r.Rated());
  EXPECT_NEAR(D(r.pinion.KB.value), 1.6 * std::log(2.242 / 0.8), 1e-6);
  EXPECT_NEAR(D(r.pinion_bending.stress) / D(plain.pinion_bending.stress), D(r.pinion.KB.value), 1e-6);
  EXPECT_EQ(r.gear.KB.value, 1.0f);
  // A gear size factor of 1.21 puts the gear's contact stress 10 % above the pinion's.
  EXPECT_NEAR(D(r.gear_pitting.stress) / D(r.pinion_pitting.stress), 1.1, 1e-6);
  EXPECT_EQ(r.pinion_pitting.stress, plain.pinion_pitting.stress);
  EXPECT_NEAR(D(r.gear_bending.stress) / D(plain.gear_bending.stress), 1.21, 1e-6);
  // CH raises the gear's allowable contact stress only.
  EXPECT_GT(r.gear.CH.value, 1.0f);
  EXPECT_EQ(r.pinion.CH.value, 1.0f);
}

TEST(Agma2001Rating, GivenValuesWinAndSayWhereTheyComeFrom) {
  const Set s = DefaultSet();
  Inputs in = Loaded(10.0f);
  const Result record = Rate(s.g, s.geometry, in);
  EXPECT_EQ(record.pinion.Sac.value, s.g.pinion_sac);
  EXPECT_STREQ(record.pinion.Sac.source, "the record's Sac");
  in.pinion.material = SteelMaterial{SteelTreatment::kThroughHardened, 2, 245.0f, 0.0f, false};
  in.pinion.Sat = 30000.0f;
  in.I = 0.1f;
  in.gear.J = 0.4f;
  const Result r = Rate(s.g, s.geometry, in);
  EXPECT_FLOAT_EQ(r.pinion.Sac.value, 349.0f * 245.0f + 34300.0f);
  EXPECT_EQ(r.pinion.Sat.value, 30000.0f);
  EXPECT_STREQ(r.pinion.Sat.source, "given");
  EXPECT_EQ(r.I.value, 0.1f);
  EXPECT_STREQ(r.I.source, "given");
  EXPECT_EQ(r.gear.J.value, 0.4f);
  EXPECT_EQ(r.pinion.J.value, record.pinion.J.value);
  EXPECT_STREQ(r.pinion.J.source, "AGMA 908-B89: bending strength geometry factor");
}

TEST(Agma2001Rating, RefusalsNameTheFactorWithoutValue) {
  const Set s = DefaultSet();
  struct Row {
    const char* name;
    Inputs in;
    RefusalKind kind;
  };
  Inputs hot = Loaded(10.0f);
  hot.temperature = 300.0f;
  Inputs hot_given = hot;
  hot_given.KT = 1.1f;
  Inputs unreliable = Loaded(10.0f);
  unreliable.reliability = 0.99999;
  Inputs grade3 = Loaded(10.0f);
  grade3.gear.material = SteelMaterial{SteelTreatment::kThroughHardened, 3, 180.0f, 0.0f, false};
  const Row rows[] = {
      {"HotWithoutKT", hot, RefusalKind::kTemperatureFactorNeeded},
      {"HotWithKT", hot_given, RefusalKind::kNone},
      {"ReliabilityBeyondTable", unreliable, RefusalKind::kReliabilityOutsideTable},
      {"ThroughHardenedGrade3", grade3, RefusalKind::kGearNoContactStressNumber},
  };
  for (const Row& row : rows) EXPECT_EQ(Rate(s.g, s.geometry, row.in).refusal.kind, row.kind) << row.name;
  // Without a transmitted load the allowables stand, the stresses have no value.
  const Result unloaded = Rate(s.g, s.geometry, Inputs{});
  EXPECT_TRUE(unloaded.Rated());
  EXPECT_TRUE(std::isnan(unloaded.pinion_pitting.stress));
  EXPECT_TRUE(std::isnan(unloaded.gear_bending.safety_factor));
  EXPECT_EQ(unloaded.gear_bending.allowable_power, Rate(s.g, s.geometry, Loaded(10.0f)).gear_bending.allowable_power);
}

// 2101 in metric units rates the same set to the same stresses, to the rounding of 2101's
// metric constants of Cpf and Cma (a few parts in a million): the dynamic factor and the
// elastic coefficient are given here, where 2101's own (sqrt(200 vt) of vt in m/s) differ.
TEST(Agma2001Rating, MetricRatingIsTheUsRatingInMetricUnits) {
  const Set s = DefaultSet();
  Inputs us = Loaded(10.0f);
  us.Kv = 1.2f;
  us.Cp = 2290.6f;
  us.pinion.Ks = 1.05f;
  us.gear.rim_thickness = 0.2f;
  Inputs si = us;
  si.units = Units::kMetric;
  constexpr double kKilowattsPerHorsepower = 0.74569987158227;
  si.power = static_cast<float>(10.0 * kKilowattsPerHorsepower);
  si.Cp = static_cast<float>(2290.6 * std::sqrt(kMegapascalsPerPsi));
  si.gear.rim_thickness = static_cast<float>(0.2 * kMillimetresPerInch);
  const Result a = Rate(s.g, s.geometry, us);
  const Result b = Rate(s.g, s.geometry, si);
  ASSERT_TRUE(a.Rated());
  ASSERT_TRUE(b.Rated());
  const double tolerance = 2e-5;
  EXPECT_NEAR(D(b.vt) / D(a.vt), 0.00508, 0.00508 * 1e-6);
  EXPECT_NEAR(D(b.Wt) / D(a.Wt), kNewtonsPerPound, kNewtonsPerPound * 1e-6);
  EXPECT_NEAR(D(b.Km.value) / D(a.Km.value), 1.0, tolerance);
  EXPECT_NEAR(D(b.gear.KB.value), D(a.gear.KB.value), 1e-6);
  const std::pair<const Mode*, const Mode*> modes[] = {{&a.pinion_pitting, &b.pinion_pitting},
                                                       {&a.gear_pitting, &b.gear_pitting},
                                                       {&a.pinion_bending, &b.pinion_bending},
                                                       {&a.gear_bending, &b.gear_bending}};
  for (const auto& [m_us, m_si] : modes) {
    EXPECT_NEAR(D(m_si->stress) / (D(m_us->stress) * kMegapascalsPerPsi), 1.0, tolerance);
    EXPECT_NEAR(D(m_si->allowable_stress) / (D(m_us->allowable_stress) * kMegapascalsPerPsi), 1.0, tolerance);
    EXPECT_NEAR(D(m_si->allowable_power) / (D(m_us->allowable_power) * kKilowattsPerHorsepower), 1.0, tolerance);
  }
  // 2101's own dynamic factor of the same set: sqrt(200 vt) in m/s against sqrt(vt) in ft/min
  // (196.85 vt), a little higher.
  si.Kv.reset();
  us.Kv.reset();
  const float kv_si = Rate(s.g, s.geometry, si).Kv.value;
  const float kv_us = Rate(s.g, s.geometry, us).Kv.value;
  EXPECT_GT(kv_si, kv_us);
  EXPECT_LT(D(kv_si) / D(kv_us), 1.002);
}

}  // namespace
}  // namespace mesher::agma2001
