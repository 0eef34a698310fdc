// The behaviour of the ISO 6336 rating around its published examples: refusals where the standard
// does not cover the inputs, factors given directly, the allowable powers and the life curves.
#include "rating/iso6336/rating.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "rating/iso6336/example_pairs.h"
#include "rating/iso6336/materials.h"

namespace mesher::iso6336 {
namespace {

using testing::HelicalPair;

// A spur pair of through-hardened alloy steel, the pinion harder.
Inputs ThroughHardenedSpurPair() {
  Inputs in;
  in.pair.normal_module = 4.0f;
  in.pair.face_width = 40.0f;
  in.pair.accuracy_grade = 7;
  in.pinion.teeth = 21;
  in.pinion.profile_shift = 0.2f;
  in.gear.teeth = 62;
  in.gear.profile_shift = -0.1f;
  for (MemberInputs* m : {&in.pinion, &in.gear}) {
    m->material = Material::kThroughHardenedAlloySteel;
    m->quality = Quality::kMQ;
    m->roughness_rz = 4.0f;
    m->yield_strength = 700.0f;
  }
  in.pinion.hardness_hv = 340.0f;
  in.gear.hardness_hv = 260.0f;
  in.rack = {1.0f, 1.25f, 0.38f, 0.0f};
  in.load.pinion_power = 30.0f;
  in.load.pinion_rpm = 1450.0f;
  in.load.application_factor = 1.25f;
  in.load.life_hours = 20000.0f;
  in.viscosity_40 = 150.0f;
  return in;
}

struct RefusalCase {
  const char* name;
  std::function<void(Inputs&)> change;
  RefusalKind kind;
  const char* input;  // one of the inputs the refusal names
};

TEST(Iso6336Rating, RefusesWhatTheStandardDoesNotCover) {
  const RefusalCase kCases[] = {
      {"pinion with more teeth than the gear", [](Inputs& in) { in.pinion.teeth = 110; }, RefusalKind::kInvalidInput,
       "pinion.teeth"},
      {"center distance below the teeth", [](Inputs& in) { in.pair.center_distance = 400.0f; },
       RefusalKind::kGeometry, "pair.center_distance"},
      {"center distance without a profile shift",
       [](Inputs& in) {
         in.pinion.profile_shift.reset();
         in.gear.profile_shift.reset();
       },
       RefusalKind::kInvalidInput, "pinion.profile_shift"},
      {"tips that leave no transverse contact ratio of 1",
       [](Inputs& in) {
         in.pinion.tip_diameter = 146.0f;
         in.gear.tip_diameter = 860.0f;
       },
       RefusalKind::kGeometry, "pinion.tip_diameter"},
      {"no accuracy grade and no deviations", [](Inputs& in) { in.pair.accuracy_grade.reset(); },
       RefusalKind::kInvalidInput, "pair.accuracy_grade"},
      {"accuracy grade beyond ISO 1328", [](Inputs& in) { in.pair.accuracy_grade = 13; }, RefusalKind::kNotCovered,
       "pair.accuracy_grade"},
      {"hardness below the ISO 6336-5 line", [](Inputs& in) { in.pinion.hardness_hv = 500.0f; },
       RefusalKind::kNotCovered, "pinion.hardness_hv"},
      {"hardness in the scale the line does not take",
       [](Inputs& in) {
         in.gear.hardness_hv.reset();
         in.gear.hardness_hb = 650.0f;
       },
       RefusalKind::kInvalidInput, "gear.hardness_hv"},
      {"no flank roughness", [](Inputs& in) { in.gear.roughness_ra.reset(); }, RefusalKind::kInvalidInput,
       "gear.roughness_ra"},
      {"root roughness beyond YRrelT", [](Inputs& in) { in.pinion.root_roughness_rz = 60.0f; },
       RefusalKind::kNotCovered, "pinion.root_roughness_rz"},
      {"rim thinner than half the tooth depth", [](Inputs& in) { in.gear.rim_thickness = 8.0f; },
       RefusalKind::kNotCovered, "gear.rim_thickness"},
      {"profile shift sum beyond the stiffness regression",
       [](Inputs& in) {
         in.pair.center_distance.reset();
         in.pinion.profile_shift = 0.8f;
         in.gear.profile_shift = 1.5f;
       },
       RefusalKind::kNotCovered, "gear.profile_shift"},
      {"no lubricant viscosity", [](Inputs& in) { in.viscosity_40 = 0.0f; }, RefusalKind::kInvalidInput,
       "lubricant.viscosity_40"},
  };
  for (const RefusalCase& c : kCases) {
    Inputs in = HelicalPair();
    c.change(in);
    const Rating rating = Rate(in);
    ASSERT_TRUE(rating.refusal) << c.name;
    EXPECT_FALSE(rating.result) << c.name;
    EXPECT_EQ(rating.refusal->kind, c.kind) << c.name << ": " << rating.refusal->message;
    const auto& names = rating.refusal->inputs;
    EXPECT_NE(std::find(names.begin(), names.end(), c.input), names.end()) << c.name << ": " << rating.refusal->message;
  }
}

TEST(Iso6336Rating, AFactorGivenDirectlyWinsAndCarriesThrough) {
  const Rating computed = Rate(HelicalPair());
  ASSERT_TRUE(computed.result);
  Inputs in = HelicalPair();
  in.Given(FactorId::kKv) = 1.2f;
  const Rating given = Rate(in);
  ASSERT_TRUE(given.result);
  EXPECT_EQ(given.result->factor(FactorId::kKv).value, 1.2f);
  EXPECT_EQ(given.result->factor(FactorId::kKv).source, kGiven);
  EXPECT_NE(computed.result->factor(FactorId::kKv).source, kGiven);
  // Both members of the pair run at KHalpha 1, so the contact stress goes as sqrt(Kv KHbeta),
  // and KHbeta by method C takes Kv into Fm.
  const Result& a = *computed.result;
  const Result& b = *given.result;
  const double ratio = std::sqrt(1.2 * static_cast<double>(b.factor(FactorId::kKHbeta).value) /
                                 (static_cast<double>(a.factor(FactorId::kKv).value) *
                                  static_cast<double>(a.factor(FactorId::kKHbeta).value)));
  EXPECT_NEAR(b.pinion.contact_stress, static_cast<double>(a.pinion.contact_stress) * ratio, 1e-3);
}

// At each allowable power the member's safety factor in that mode is the minimum.
TEST(Iso6336Rating, AtEachAllowablePowerTheSafetyFactorIsItsMinimum) {
  struct Mode {
    const char* name;
    std::function<float(const Result&)> power;
    std::function<float(const Result&)> safety;
    bool pitting;
  };
  const Mode kModes[] = {
      {"pinion pitting", [](const Result& r) { return r.pinion_pitting.power; },
       [](const Result& r) { return r.pinion.pitting_sf; }, true},
      {"gear pitting", [](const Result& r) { return r.gear_pitting.power; },
       [](const Result& r) { return r.gear.pitting_sf; }, true},
      {"pinion bending", [](const Result& r) { return r.pinion_bending.power; },
       [](const Result& r) { return r.pinion.bending_sf; }, false},
      {"gear bending", [](const Result& r) { return r.gear_bending.power; },
       [](const Result& r) { return r.gear.bending_sf; }, false},
  };
  for (Inputs in : {HelicalPair(), ThroughHardenedSpurPair()}) {
    in.load.min_contact_sf = 1.1f;
    in.load.min_bending_sf = 1.4f;
    const Rating rating = Rate(in);
    ASSERT_TRUE(rating.result) << rating.refusal->message;
    for (const Mode& m : kModes) {
      Inputs at = in;
      at.load.pinion_torque.reset();
      at.load.pinion_power = m.power(*rating.result);
      const Rating again = Rate(at);
      ASSERT_TRUE(again.result) << m.name;
      EXPECT_NEAR(m.safety(*again.result), m.pitting ? 1.1f : 1.4f, 2e-5) << m.name;
    }
  }
}

// The strength limits fall with the life, without a jump, through the finite life range and past
// the reference point; the factors that follow the strength go along.
TEST(Iso6336Rating, StrengthFallsSteadilyAlongTheLifeCurves) {
  struct Curve {
    const char* name;
    Inputs inputs;
  };
  Inputs limited = ThroughHardenedSpurPair();
  limited.load.limited_pitting = true;
  const Curve kCurves[] = {{"through-hardened", ThroughHardenedSpurPair()},
                           {"through-hardened, limited pitting", limited},
                           {"case-carburized", HelicalPair()}};
  for (const Curve& c : kCurves) {
    float last[4] = {INFINITY, INFINITY, INFINITY, INFINITY};
    for (int k = 0; k <= 240; ++k) {
      Inputs in = c.inputs;
      in.load.life_hours = static_cast<float>(std::pow(10.0, -3.0 + k / 30.0));  // 0.001 h to 1e5 h
      const Rating rating = Rate(in);
      ASSERT_TRUE(rating.result) << c.name;
      const Result& r = *rating.result;
      const float now[4] = {r.pinion.contact_limit, r.gear.contact_limit, r.pinion.bending_limit, r.gear.bending_limit};
      for (int i = 0; i < 4; ++i) {
        EXPECT_LE(now[i], last[i] * (1.0f + 1e-6f)) << c.name << " at " << in.load.life_hours << " h";
        if (k > 0) {
          EXPECT_GE(now[i], last[i] * 0.98f) << c.name << " at " << in.load.life_hours << " h";
        }
        last[i] = now[i];
      }
    }
  }
}

TEST(Iso6336Rating, AHardnessAboveTheLineIsHeldAtItsEnd) {
  Inputs in = ThroughHardenedSpurPair();
  in.pinion.hardness_hv = 360.0f;  // the upper end of the MQ line of alloy steel
  const Rating at_end = Rate(in);
  in.pinion.hardness_hv = 420.0f;
  const Rating above = Rate(in);
  ASSERT_TRUE(at_end.result && above.result);
  EXPECT_EQ(above.result->pinion.sigma_h_lim, at_end.result->pinion.sigma_h_lim);
  EXPECT_EQ(above.result->pinion.sigma_f_lim, at_end.result->pinion.sigma_f_lim);
  EXPECT_TRUE(at_end.result->notes.empty());
  EXPECT_FALSE(above.result->notes.empty());
}

TEST(Iso6336Rating, EveryMaterialNameReadsBack) {
  for (int i = 0; i < kMaterialCount; ++i) {
    const auto m = static_cast<Material>(i);
    EXPECT_EQ(MaterialFromName(MaterialName(m)), m) << MaterialName(m);
  }
  EXPECT_FALSE(MaterialFromName("unobtainium"));
}

}  // namespace
}  // namespace mesher::iso6336
