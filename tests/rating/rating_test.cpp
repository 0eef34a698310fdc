#include "rating/rating.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "rating/bending.h"
#include "rating/geometry.h"
#include "rating/quantities.h"
#include "model/gearset_file.h"
#include "model/record.h"
#include "model/tables.h"
#include "rating/members_without_j.h"
#include "design/refusal_text.h"

namespace mesher {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The program's state around one gear set: record snapped, factors derived, J cache.
struct Session {
  GearSetDescription g{};
  CorrectionFactors factors{};
  DerivedGeometry geometry{};
  JFactorCache cache{};

  explicit Session(const GearSetDescription& set) : g(set) {
    DeriveCorrectionFactors(g, factors);
    DeriveGeometry(g, geometry);
  }
  RatingResult Rate() {
    DeriveGeometry(g, geometry);
    return ComputeRating(g, factors, geometry, FullTables(), cache);
  }
};

// The horsepower as the report shows it, two decimals.
std::string Hp(float hp) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(hp));
  return text;
}

// Every single-precision number a rating hands on, for the checks that none is NaN or inf.
std::vector<std::pair<const char*, float>> AllValues(const RatingResult& r) {
  std::vector<std::pair<const char*, float>> values;
  for (const RatingQuantity& q : RatingQuantities()) values.emplace_back(q.name, q.In(r));
  return values;
}

TEST(ComputeRating, DefaultGearSetFactors) {
  Session s(DefaultGearSet());
  const RatingResult r = s.Rate();
  ASSERT_EQ(r.status, RatingStatus::kRated) << RefusalText(r.refusal);
  EXPECT_EQ(r.refusal.kind, RefusalKind::kNone);
  EXPECT_EQ(r.elastic_coefficient, 2300.0f);
  EXPECT_NEAR(r.brinell_ratio, 1.3611f, 0.00005f);
  EXPECT_NEAR(r.hardness_ratio_factor, 1.0059f, 0.00005f);
  EXPECT_NEAR(r.mesh_alignment_factor, 0.14269f, 0.000005f);
  EXPECT_EQ(r.pinion_proportion_ratio, 0.05f);
  EXPECT_EQ(r.pinion_proportion_factor, 0.025f);
  EXPECT_NEAR(r.load_distribution_factor, 1.16769f, 0.000005f);
  EXPECT_NEAR(r.dynamic_factor, 0.86526f, 0.000005f);
  EXPECT_NEAR(r.pitting.pitting_geometry_factor, 0.1040f, 0.00005f);
  EXPECT_NEAR(r.gear_j_factor, 0.415f, 0.0005f);
  EXPECT_NEAR(r.pinion_j_factor, 0.356f, 0.0005f);
  EXPECT_EQ(r.gear_outside_radius_n, 31.0f);
  EXPECT_EQ(r.pinion_outside_radius_n, 13.0f);
  EXPECT_EQ(r.center_distance_n, 42.0f);
  EXPECT_EQ(r.gear_ratio, 2.5f);
  EXPECT_EQ(r.center_distance, 3.5f);
}

TEST(ComputeRating, DefaultGearSetHorsepowerAsReported) {
  const RatingResult r = RateFresh(DefaultGearSet(), FullTables());
  ASSERT_EQ(r.status, RatingStatus::kRated) << RefusalText(r.refusal);
  EXPECT_EQ(Hp(r.gear_pitting_hp), "1.00");
  EXPECT_EQ(Hp(r.pinion_pitting_hp), "1.51");
  EXPECT_EQ(Hp(r.gear_bending_hp), "2.52");
  EXPECT_EQ(Hp(r.pinion_bending_hp), "2.70");
  // W = np d Kv F / 126000 worked in double: np 250 rpm, d 2 in, F 1 in, and at Qv 6
  // B = 6^0.667 / 4, A = 56 (1 - B) + 50, vt = 0.2618 x 250 x 2 = 130.9 ft/min,
  // Kv = (A / (A + sqrt vt))^B = 0.86526408, so W = 0.0034335876.
  EXPECT_NEAR(r.dynamic_factor, 0.86526408f, 0.86526408f * 1e-6f);
  EXPECT_NEAR(r.bending_load_term, 0.0034335876f, 0.0034335876f * 1e-6f);
}

TEST(ComputeRating, ElasticCoefficientByMaterials) {
  struct Row {
    const char* name;
    float pinion_material, gear_material;
    float Cp;
  };
  const Row rows[] = {
      {"steel on steel", 1.0f, 1.0f, 2300.0f},
      {"steel on cast iron", 1.0f, 3.0f, 2100.0f},
      {"cast iron on steel", 3.0f, 1.0f, 2100.0f},
      {"cast iron on cast iron", 3.0f, 3.0f, 2000.0f},
      {"aluminium bronze pair", 6.0f, 6.0f, 1700.0f},  // 1749.5 rounds down
      {"tin bronze pair", 7.0f, 7.0f, 1700.0f},
  };
  for (const Row& row : rows) {
    GearSetDescription g = DefaultGearSet();
    g.pinion_material = row.pinion_material;
    g.gear_material = row.gear_material;
    const RatingResult r = RateFresh(g, FullTables());
    ASSERT_EQ(r.status, RatingStatus::kRated) << row.name;
    EXPECT_EQ(r.elastic_coefficient, row.Cp) << row.name;
  }
}

TEST(ComputeRating, MeshAlignmentFactorByGearsetType) {
  struct Row {
    std::int16_t type;
    float Cma;  // A + B + C at a face width of 1
  };
  const Row rows[] = {
      {1, 0.2636235f}, {2, 0.1426907f}, {3, 0.0802074f}, {4, 0.0481178f},
  };
  for (const Row& row : rows) {
    GearSetDescription g = DefaultGearSet();
    g.gearset_type = row.type;
    const RatingResult r = RateFresh(g, FullTables());
    ASSERT_EQ(r.status, RatingStatus::kRated);
    EXPECT_NEAR(r.mesh_alignment_factor, row.Cma, 1e-7f) << row.type;
  }
}

TEST(ComputeRating, PinionProportionFactorByFaceWidth) {
  struct Row {
    const char* name;
    float face_width;
    float ratio;
    float Cpf;
    float tolerance;
  };
  const Row rows[] = {
      {"narrow face: ratio held at 0.05", 0.5f, 0.05f, 0.025f, 0.0f},
      // At exactly 1 the first rule (ratio - 0.025) applies; the second would give a value one
      // unit in the last place lower.
      {"face width exactly 1", 1.0f, 0.05f, 0.025f, 0.0f},
      {"face width 10", 10.0f, 0.5f, 0.5875f, 1e-6f},
      // At exactly 17 the second rule applies; the third would give 1.025108.
      {"face width exactly 17", 17.0f, 0.85f, 1.025f, 2e-6f},
      {"face width 17.5", 17.5f, 0.875f, 1.056525f, 2e-6f},
      {"face width 40", 40.0f, 2.0f, 2.3523f, 2e-6f},
  };
  for (const Row& row : rows) {
    GearSetDescription g = DefaultGearSet();
    g.face_width = row.face_width;
    const RatingResult r = RateFresh(g, FullTables());
    ASSERT_EQ(r.status, RatingStatus::kRated) << row.name;
    EXPECT_NEAR(r.pinion_proportion_ratio, row.ratio, 1e-7f) << row.name;
    if (row.tolerance == 0.0f) {
      EXPECT_EQ(r.pinion_proportion_factor, row.Cpf) << row.name;
    } else {
      EXPECT_NEAR(r.pinion_proportion_factor, row.Cpf, row.tolerance) << row.name;
    }
  }
}

TEST(ComputeRating, LoadDistributionFactorCorrections) {
  struct Row {
    const char* name;
    float crowned, lapped;
    std::int16_t mounting;
    float Cm;  // 1 + (Cpf Cpm + Cma Ce) Cmc with Cpf 0.025, Cma 0.1426907
  };
  const Row rows[] = {
      {"none", 0.0f, 0.0f, 1, 1.1676907f},
      {"crowned", 1.0f, 0.0f, 1, 1.1341526f},
      {"lapped", 0.0f, 1.0f, 1, 1.1391526f},
      {"S1/S at least 0.175", 0.0f, 0.0f, 2, 1.1701907f},
      {"crowned, lapped, S1/S at least 0.175", 1.0f, 1.0f, 2, 1.1133221f},
  };
  for (const Row& row : rows) {
    GearSetDescription g = DefaultGearSet();
    g.crowned_flag = row.crowned;
    g.lapped_flag = row.lapped;
    g.pinion_mounting = row.mounting;
    const RatingResult r = RateFresh(g, FullTables());
    ASSERT_EQ(r.status, RatingStatus::kRated) << row.name;
    EXPECT_NEAR(r.load_distribution_factor, row.Cm, 2e-7f) << row.name;
  }
}

TEST(ComputeRating, HardnessRatioFactorByHardnessKinds) {
  struct Row {
    const char* name;
    float pinion_kind, gear_kind;
    float pinion_brinell, gear_brinell;
    float CH;
    float tolerance;
  };
  const Row rows[] = {
      {"pinion of no hardness", 3.0f, 0.0f, 245.0f, 180.0f, 1.0f, 0.0f},
      {"surface-hardened gear", 0.0f, 2.0f, 245.0f, 180.0f, 1.0f, 0.0f},
      {"gear of no hardness", 0.0f, 3.0f, 245.0f, 180.0f, 1.0f, 0.0f},
      {"both surface-hardened", 2.0f, 2.0f, 245.0f, 180.0f, 1.0f, 0.0f},
      {"through-hardened pair", 0.0f, 0.0f, 245.0f, 180.0f, 1.005899f, 1e-6f},
      {"typed stress numbers", 1.0f, 1.0f, 245.0f, 180.0f, 1.005899f, 1e-6f},
      {"mixed Brinell kinds", 0.0f, 1.0f, 245.0f, 180.0f, 1.005899f, 1e-6f},
      {"ratio below 1.2", 0.0f, 0.0f, 200.0f, 180.0f, 1.0f, 0.0f},
      {"ratio exactly 1.2", 0.0f, 0.0f, 216.0f, 180.0f, 1.003729f, 1e-6f},
      {"ratio 1.7", 0.0f, 0.0f, 306.0f, 180.0f, 1.010464f, 1e-6f},
      // finish 64: 1 + 270 x 0.00075 x 2.71828^(-0.7168)
      {"surface-hardened pinion", 2.0f, 0.0f, 245.0f, 180.0f, 1.098883f, 1e-6f},
      {"surface-hardened pinion, typed gear", 2.0f, 1.0f, 245.0f, 180.0f, 1.098883f, 1e-6f},
  };
  for (const Row& row : rows) {
    GearSetDescription g = DefaultGearSet();
    g.pinion_hardness_kind = row.pinion_kind;
    g.gear_hardness_kind = row.gear_kind;
    g.pinion_brinell = row.pinion_brinell;
    g.gear_brinell = row.gear_brinell;
    const RatingResult r = RateFresh(g, FullTables());
    ASSERT_EQ(r.status, RatingStatus::kRated) << row.name;
    if (row.tolerance == 0.0f) {
      EXPECT_EQ(r.hardness_ratio_factor, row.CH) << row.name;
    } else {
      EXPECT_NEAR(r.hardness_ratio_factor, row.CH, row.tolerance) << row.name;
    }
  }
}

TEST(ComputeRating, HardnessRatioAboveTheCapActsAsTheCap) {
  GearSetDescription g = DefaultGearSet();
  g.pinion_brinell = 306.0f;  // ratio 1.7
  const RatingResult at_cap = RateFresh(g, FullTables());
  g.pinion_brinell = 360.0f;  // ratio 2.0
  const RatingResult above = RateFresh(g, FullTables());
  ASSERT_EQ(above.status, RatingStatus::kRated);
  EXPECT_EQ(above.brinell_ratio, 1.7f);
  EXPECT_EQ(above.hardness_ratio_factor, at_cap.hardness_ratio_factor);
  EXPECT_EQ(above.gear_pitting_hp, at_cap.gear_pitting_hp);
  EXPECT_GT(above.hardness_ratio_factor, 1.0f);
}

TEST(ComputeRating, SurfaceHardenedPinionTrends) {
  GearSetDescription g = DefaultGearSet();
  g.pinion_hardness_kind = 2.0f;
  float previous = 0.0f;
  for (float finish : {125.0f, 64.0f, 32.0f, 16.0f}) {  // smoother and smoother
    g.pinion_surface_finish = finish;
    const RatingResult r = RateFresh(g, FullTables());
    ASSERT_EQ(r.status, RatingStatus::kRated);
    EXPECT_GT(r.hardness_ratio_factor, previous) << finish;
    previous = r.hardness_ratio_factor;
  }
  g.pinion_surface_finish = 64.0f;
  previous = 0.0f;
  for (float gear_brinell : {450.0f, 400.0f, 300.0f, 180.0f}) {  // softer and softer gear
    g.gear_brinell = gear_brinell;
    const RatingResult r = RateFresh(g, FullTables());
    ASSERT_EQ(r.status, RatingStatus::kRated);
    if (gear_brinell == 450.0f) {
      EXPECT_EQ(r.hardness_ratio_factor, 1.0f);
    }
    EXPECT_GT(r.hardness_ratio_factor, previous) << gear_brinell;
    previous = r.hardness_ratio_factor;
  }
}

TEST(ComputeRating, ReusesCachedJWhileCurrent) {
  Session s(DefaultGearSet());
  const RatingResult first = s.Rate();
  ASSERT_EQ(first.status, RatingStatus::kRated);
  EXPECT_TRUE(first.j_recomputed);
  EXPECT_TRUE(s.cache.j_factors_current);
  EXPECT_EQ(s.cache.gear_j_factor, first.gear_j_factor);
  EXPECT_EQ(s.cache.pinion_j_factor, first.pinion_j_factor);

  // Only the pinion speed changes: J is reused, the ratings follow the speed.
  s.g.pinion_rpm = 500.0f;
  const RatingResult second = s.Rate();
  ASSERT_EQ(second.status, RatingStatus::kRated);
  EXPECT_FALSE(second.j_recomputed);
  EXPECT_EQ(second.gear_j_factor, first.gear_j_factor);
  EXPECT_EQ(second.pinion_j_factor, first.pinion_j_factor);
  EXPECT_GT(second.gear_bending_hp, first.gear_bending_hp);
  EXPECT_GT(second.pinion_pitting_hp, first.pinion_pitting_hp);

  // What is in a current cache is used as it stands.
  s.cache.gear_j_factor = 0.5f;
  s.cache.pinion_j_factor = 0.25f;
  const RatingResult planted = s.Rate();
  EXPECT_FALSE(planted.j_recomputed);
  EXPECT_EQ(planted.gear_j_factor, 0.5f);
  EXPECT_EQ(planted.pinion_j_factor, 0.25f);
  EXPECT_NEAR(planted.pinion_bending_hp / planted.gear_bending_hp,
              (0.25f * 31000.0f) / (0.5f * 24800.0f), 1e-6f);

  // A new helix angle clears the flag, as its entry screen does: J is computed afresh.
  s.g.helix_angle = 20.0f;
  s.cache.MarkStale();
  const RatingResult helical = s.Rate();
  ASSERT_EQ(helical.status, RatingStatus::kRated);
  EXPECT_TRUE(helical.j_recomputed);
  EXPECT_TRUE(s.cache.j_factors_current);
  EXPECT_NE(helical.gear_j_factor, 0.5f);
  EXPECT_NE(helical.pinion_j_factor, first.pinion_j_factor);
}

TEST(ComputeRating, StaleCacheRecomputesWhateverItHolds) {
  Session s(DefaultGearSet());
  s.cache.gear_j_factor = 0.5f;
  s.cache.pinion_j_factor = 0.25f;
  s.cache.j_factors_current = true;
  s.cache.MarkStale();
  const RatingResult r = s.Rate();
  EXPECT_TRUE(r.j_recomputed);
  EXPECT_NEAR(r.pinion_j_factor, 0.356f, 0.0005f);
  EXPECT_NEAR(s.cache.gear_j_factor, 0.415f, 0.0005f);
  EXPECT_TRUE(s.cache.j_factors_current);
}

TEST(ComputeRating, HelicalGearSet) {
  GearSetDescription g = DefaultGearSet();
  g.helix_angle = 20.0f;
  const RatingResult r = RateFresh(g, FullTables());
  ASSERT_EQ(r.status, RatingStatus::kRated) << RefusalText(r.refusal);
  EXPECT_NEAR(r.pitting.pitting_geometry_factor, 0.178f, 0.0005f);
  EXPECT_NEAR(r.pitting.load_sharing_ratio, 0.669f, 0.0005f);
  EXPECT_TRUE(r.gear_j_found);
  EXPECT_TRUE(r.pinion_j_found);
  EXPECT_EQ(r.geometry.pinion_teeth, 23.0f);
  EXPECT_EQ(r.geometry.gear_teeth, 56.0f);
  EXPECT_EQ(r.gear_ratio, 56.0f / 23.0f);
  EXPECT_EQ(r.center_distance, (r.pinion_diameter + r.gear_diameter) / 2.0f);
}

TEST(ComputeRating, RateFreshIsAFreshStartThatLoadsTheSet) {
  GearSetDescription g = DefaultGearSet();
  g.pinion_diameter = 2.1f;  // nominal: snapped to 25 teeth
  g.crowned_flag = 1.0f;
  const RatingResult fresh = RateFresh(g, FullTables());
  Session s(g);
  const RatingResult by_hand = s.Rate();
  ASSERT_EQ(fresh.status, RatingStatus::kRated);
  EXPECT_EQ(fresh.pinion_diameter, 25.0f / 12.0f);
  EXPECT_EQ(fresh.pinion_diameter, by_hand.pinion_diameter);
  EXPECT_TRUE(fresh.j_recomputed);
  for (const auto& [name, value] : AllValues(fresh)) {
    bool found = false;
    for (const auto& [other_name, other] : AllValues(by_hand))
      if (std::string(name) == other_name) {
        EXPECT_EQ(value, other) << name;
        found = true;
      }
    EXPECT_TRUE(found) << name;
  }
}

// The derived geometry keeps nothing of an earlier set: a spur set rated after a helical one
// (its axial pitch) and a set at Qv 5 after one at Qv 6 (its B and A) equal fresh ratings.
TEST(ComputeRating, NothingOfAnEarlierSetIsLeftBehind) {
  GearSetDescription helical = DefaultGearSet();
  helical.helix_angle = 20.0f;
  helical.helical_flag = 1.0f;
  GearSetDescription quality_5 = DefaultGearSet();
  quality_5.quality_number = 5.0f;
  const std::pair<GearSetDescription, GearSetDescription> cases[] = {{helical, DefaultGearSet()},
                                                                     {DefaultGearSet(), quality_5}};
  for (const auto& [earlier, later] : cases) {
    Session s(earlier);
    ASSERT_EQ(s.Rate().status, RatingStatus::kRated);
    s.g = later;
    s.cache.MarkStale();
    const RatingResult after = s.Rate();
    const RatingResult fresh = RateFresh(later, FullTables());
    ASSERT_EQ(fresh.status, RatingStatus::kRated);
    EXPECT_TRUE(after == fresh) << "axial pitch " << after.geometry.axial_pitch << " B "
                                << after.geometry.dynamic_factor_exponent;
  }
}

// The list of quantities: each named once, each check of a finished rating in a place of its
// own, the pitting quantities left to the pitting stage's own check.
TEST(RatingQuantities, NamesAndChecksAreEachGivenOnce) {
  std::vector<int> orders;
  std::vector<std::string> names;
  for (const RatingQuantity& q : RatingQuantities()) {
    SCOPED_TRACE(q.name);
    EXPECT_NE(q.of_result == nullptr, q.of_pitting == nullptr);
    if (q.of_pitting != nullptr) {
      EXPECT_EQ(q.check_order, 0);
    }
    if (q.check_order > 0) orders.push_back(q.check_order);
    EXPECT_EQ(std::count(names.begin(), names.end(), q.name), 0);
    names.emplace_back(q.name);
  }
  std::sort(orders.begin(), orders.end());
  for (std::size_t k = 0; k < orders.size(); ++k) EXPECT_EQ(orders[k], static_cast<int>(k) + 1);
  EXPECT_FALSE(orders.empty());
}

TEST(ComputeRating, BrinellHardnessZeroGivesNoRating) {
  struct Row {
    const char* name;
    float pinion_kind, gear_kind;
    float pinion_brinell, gear_brinell;
    const char* message;
  };
  const Row rows[] = {
      {"pinion", 0.0f, 0.0f, 0.0f, 180.0f,
       "PINION BRINELL HARDNESS IS 0: SET IT ON MATERIALS SCREEN (MAIN MENU CHOICE 3)."},
      {"gear", 0.0f, 0.0f, 245.0f, 0.0f,
       "GEAR BRINELL HARDNESS IS 0: SET IT ON MATERIALS SCREEN (MAIN MENU CHOICE 3)."},
      {"both", 1.0f, 1.0f, 0.0f, 0.0f,
       "PINION AND GEAR BRINELL ARE 0: SET ON MATERIALS SCREEN (MAIN MENU CHOICE 3)."},
      {"gear, typed stress numbers", 1.0f, 0.0f, 245.0f, 0.0f,
       "GEAR BRINELL HARDNESS IS 0: SET IT ON MATERIALS SCREEN (MAIN MENU CHOICE 3)."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GearSetDescription g = DefaultGearSet();
    g.pinion_hardness_kind = row.pinion_kind;
    g.gear_hardness_kind = row.gear_kind;
    g.pinion_brinell = row.pinion_brinell;
    g.gear_brinell = row.gear_brinell;
    Session s(g);
    const RatingResult r = s.Rate();
    EXPECT_EQ(r.status, RatingStatus::kBrinellZero);
    EXPECT_EQ(RefusalText(r.refusal), row.message);
    EXPECT_LE(RefusalText(r.refusal).size(), 80u);
    EXPECT_FALSE(s.cache.j_factors_current);
    EXPECT_EQ(r.gear_pitting_hp, 0.0f);
    EXPECT_EQ(r.pinion_bending_hp, 0.0f);
  }
}

TEST(ComputeRating, BrinellHardnessZeroOffTheThroughHardenedPathRates) {
  struct Row {
    const char* name;
    float pinion_kind, gear_kind;
    float pinion_brinell, gear_brinell;
  };
  const Row rows[] = {
      {"surface-hardened pinion without Brinell", 2.0f, 0.0f, 0.0f, 180.0f},
      {"surface-hardened pinion, gear Brinell 0", 2.0f, 0.0f, 245.0f, 0.0f},
      {"gear of no hardness", 0.0f, 3.0f, 245.0f, 0.0f},
      {"pinion of no hardness", 3.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const Row& row : rows) {
    GearSetDescription g = DefaultGearSet();
    g.pinion_hardness_kind = row.pinion_kind;
    g.gear_hardness_kind = row.gear_kind;
    g.pinion_brinell = row.pinion_brinell;
    g.gear_brinell = row.gear_brinell;
    const RatingResult r = RateFresh(g, FullTables());
    EXPECT_EQ(r.status, RatingStatus::kRated) << row.name << ": " << RefusalText(r.refusal);
  }
}

using Change = void (*)(GearSetDescription&);

// The dynamic factor's exponent B = (12 - Qv)^0.667 / 4 and Kv = (A / (A + sqrt vt))^B, each
// power the double one rounded once, at every whole quality number an entry screen takes and
// between them; one after another, at velocities that change and that stay.
TEST(DynamicFactor, ExponentAndFactorAtEachQualityNumber) {
  for (float Qv : {6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 6.5f, 10.25f, 5.0001f, 11.5f})
    for (float vt : {1234.5f, 1234.5f, 10.0f}) {
      SCOPED_TRACE(::testing::Message() << Qv << " at " << vt);
      const float B = static_cast<float>(std::pow(static_cast<double>(12.0f - Qv), static_cast<double>(0.667f))) / 4.0f;
      const float A = (1.0f - B) * 56.0f + 50.0f;
      const float root = static_cast<float>(std::sqrt(static_cast<double>(vt)));
      const float Kv = static_cast<float>(std::pow(static_cast<double>(A / (A + root)), static_cast<double>(B)));
      const DynamicFactorTerms terms = DynamicFactorAt(Qv, vt);
      EXPECT_EQ(terms.exponent, B);
      EXPECT_EQ(terms.constant, A);
      EXPECT_EQ(terms.dynamic_factor, Kv);
    }
}

TEST(ComputeRating, UnratableSetsAreRefusedWithAReason) {
  struct Row {
    const char* name;
    Change change;
    const char* message;
    bool before_bending = true;  // refused before J and the horsepower values are worked out
  };
  const char* const kPinionTeeth = "CANNOT RATE: PINION HAS 0 TEETH OR FEWER (MAIN MENU CHOICE 5).";
  const char* const kGearTeeth = "CANNOT RATE: GEAR HAS 0 TEETH OR FEWER (MAIN MENU CHOICE 5).";
  const char* const kPitch = "CANNOT RATE: NORMAL DIAMETRAL PITCH IS NOT ABOVE 0 (MAIN MENU CHOICE 6).";
  const char* const kGearMaterial = "CANNOT RATE: GEAR MATERIAL IS NOT 1 TO 7 (MAIN MENU CHOICE 3).";
  const char* const kPinionMaterial =
      "CANNOT RATE: PINION MATERIAL IS NOT 1 TO 7 (MAIN MENU CHOICE 3).";
  const char* const kType = "CANNOT RATE: GEARSET TYPE IS NOT 1 TO 4 (MAIN MENU CHOICE 9).";
  const char* const kMeanPointOffLine =
      "CANNOT RATE: MEAN POINT OF CONTACT OFF THE LINE OF ACTION (MAIN MENU CHOICE 4).";
  const char* const kCrowned = "CANNOT RATE: CROWNED FLAG IS NOT 0 OR 1 (MAIN MENU CHOICE 9).";
  const char* const kLapped = "CANNOT RATE: LAPPED FLAG IS NOT 0 OR 1 (MAIN MENU CHOICE 9).";
  const char* const kMounting = "CANNOT RATE: PINION MOUNTING IS NOT 1 OR 2 (MAIN MENU CHOICE 9).";
  const char* const kGearKind = "CANNOT RATE: GEAR HARDNESS KIND IS NOT 0 TO 3 (MAIN MENU CHOICE 3).";
  const char* const kPinionKind = "CANNOT RATE: PINION HARDNESS KIND IS NOT 0 TO 3 (MAIN MENU CHOICE 3).";
  const Row rows[] = {
      {"pinion rounds to 0 teeth", [](GearSetDescription& g) { g.pinion_diameter = 0.01f; },
       kPinionTeeth},
      {"negative pinion diameter", [](GearSetDescription& g) { g.pinion_diameter = -2.0f; },
       kPinionTeeth},
      {"gear rounds to 0 teeth", [](GearSetDescription& g) { g.gear_diameter = 0.01f; }, kGearTeeth},
      {"negative gear diameter", [](GearSetDescription& g) { g.gear_diameter = -5.0f; }, kGearTeeth},
      {"pitch 0", [](GearSetDescription& g) { g.normal_diametral_pitch = 0.0f; }, kPitch},
      {"negative pitch", [](GearSetDescription& g) { g.normal_diametral_pitch = -12.0f; }, kPitch},
      {"pitch NaN", [](GearSetDescription& g) { g.normal_diametral_pitch = kNaN; }, kPitch},
      {"pitch inf", [](GearSetDescription& g) { g.normal_diametral_pitch = kInf; }, kPitch},
      {"gear material 0", [](GearSetDescription& g) { g.gear_material = 0.0f; }, kGearMaterial},
      {"gear material 8", [](GearSetDescription& g) { g.gear_material = 8.0f; }, kGearMaterial},
      {"gear material 7.6 rounds to 8", [](GearSetDescription& g) { g.gear_material = 7.6f; },
       kGearMaterial},
      {"gear material NaN", [](GearSetDescription& g) { g.gear_material = kNaN; }, kGearMaterial},
      {"pinion material 0.4 rounds to 0",
       [](GearSetDescription& g) { g.pinion_material = 0.4f; }, kPinionMaterial},
      {"pinion material -1", [](GearSetDescription& g) { g.pinion_material = -1.0f; },
       kPinionMaterial},
      {"gearset type 0", [](GearSetDescription& g) { g.gearset_type = 0; }, kType},
      {"gearset type 5", [](GearSetDescription& g) { g.gearset_type = 5; }, kType},
      {"gearset type -32768", [](GearSetDescription& g) { g.gearset_type = -32768; }, kType},
      {"face width NaN", [](GearSetDescription& g) { g.face_width = kNaN; },
       "CANNOT RATE: FACE WIDTH IS NOT A FINITE NUMBER."},
      {"pinion speed inf", [](GearSetDescription& g) { g.pinion_rpm = kInf; },
       "CANNOT RATE: PINION RPM IS NOT A FINITE NUMBER."},
      {"hob tip radius -inf", [](GearSetDescription& g) { g.pinion_hob_tip_radius_factor = -kInf; },
       "CANNOT RATE: PINION HOB TIP RADIUS FACTOR IS NOT A FINITE NUMBER."},
      {"hardness kind NaN", [](GearSetDescription& g) { g.gear_hardness_kind = kNaN; },
       "CANNOT RATE: GEAR HARDNESS KIND IS NOT 0 TO 3 (MAIN MENU CHOICE 3)."},
      // A finite input whose products overflow: the first quantity of the pitting geometry
      // without a finite value is named.
      {"gear addendum 1e38", [](GearSetDescription& g) { g.gear_addendum_factor = 1e38f; },
       "CANNOT RATE: LENGTH OF ACTION IN GEAR ADDENDUM HAS NO FINITE VALUE."},
      // Overflow in the finished rating: the first factor or horsepower without a finite value
      // in the order of the checks is named.
      {"face width 1e38", [](GearSetDescription& g) { g.face_width = 1e38f; },
       "CANNOT RATE: MESH ALIGNMENT FACTOR Cma HAS NO FINITE VALUE.", false},
      {"pinion Sac 1e30", [](GearSetDescription& g) { g.pinion_sac = 1e30f; },
       "CANNOT RATE: PINION PITTING HORSEPOWER HAS NO FINITE VALUE.", false},
      {"both Sac 1e30",
       [](GearSetDescription& g) {
         g.pinion_sac = 1e30f;
         g.gear_sac = 1e30f;
       },
       "CANNOT RATE: GEAR PITTING HORSEPOWER HAS NO FINITE VALUE.", false},
      {"pinion Brinell NaN", [](GearSetDescription& g) { g.pinion_brinell = kNaN; },
       "CANNOT RATE: PINION BRINELL IS NOT A FINITE NUMBER."},
      {"finish NaN on a surface-hardened pinion",
       [](GearSetDescription& g) {
         g.pinion_hardness_kind = 2.0f;
         g.pinion_surface_finish = kNaN;
       },
       "CANNOT RATE: PINION SURFACE FINISH IS NOT A FINITE NUMBER."},
      {"negative helix angle", [](GearSetDescription& g) { g.helix_angle = -10.0f; },
       "CANNOT RATE: HELIX ANGLE IS BELOW 0 DEGREES (MAIN MENU CHOICE 8)."},
      {"quality number without a dynamic factor",
       [](GearSetDescription& g) { g.quality_number = 13.0f; },
       "CANNOT RATE: NO DYNAMIC FACTOR AT THIS QUALITY NUMBER (MAIN MENU CHOICE 9)."},
      {"helical pinion mean diameter below its base circle",
       [](GearSetDescription& g) {
         g.pinion_diameter = 1.0f;
         g.pinion_addendum_factor = 0.5f;
         g.gear_addendum_factor = 1.5f;
         g.helix_angle = 20.0f;
       },
       "CANNOT RATE: PINION MEAN DIAMETER BELOW ITS BASE CIRCLE (MAIN MENU CHOICE 4)."},
      // Pinion addendum far above the gear's: the mean point lies past the end of the line of
      // action (CxM below 0), for the overlap factor of mF <= 1 and for I of mF > 1.
      {"helical, face contact ratio 0.83, mean point off the line of action",
       [](GearSetDescription& g) {
         g.normal_pressure_angle = 17.3787384f;
         g.helix_angle = 9.26604939f;
         g.pinion_addendum_factor = 1.62431717f;
         g.gear_addendum_factor = 0.155326337f;
         g.normal_diametral_pitch = 4.62247133f;
         g.pinion_diameter = 1.47393179f;
         g.gear_diameter = 1.68378162f;
         g.face_width = 3.52156997f;
       },
       kMeanPointOffLine},
      {"helical, face contact ratio 11, mean point off the line of action",
       [](GearSetDescription& g) {
         g.normal_pressure_angle = 18.6624203f;
         g.helix_angle = 35.5415802f;
         g.pinion_addendum_factor = 1.85940444f;
         g.gear_addendum_factor = 0.81090796f;
         g.normal_diametral_pitch = 1.88153255f;
         g.pinion_diameter = 0.34257412f;
         g.gear_diameter = 0.747367263f;
         g.face_width = 32.7649155f;
       },
       kMeanPointOffLine},
      // A value of an enumerated field that is not one of its choices (only a file or a field set
      // by name brings one), naming the field and the main menu choice that enters it. Before, a
      // crowned flag of 2 left Cmc at its start value 0 (Cm 1.000, the pitting rating 17 % high),
      // a material of 1.4 was rounded to a table row, a hardness kind of 1.5 taken as
      // through-hardened.
      {"crowned flag 2", [](GearSetDescription& g) { g.crowned_flag = 2.0f; }, kCrowned},
      {"crowned flag 0.5", [](GearSetDescription& g) { g.crowned_flag = 0.5f; }, kCrowned},
      {"crowned flag NaN", [](GearSetDescription& g) { g.crowned_flag = kNaN; }, kCrowned},
      {"lapped flag -1", [](GearSetDescription& g) { g.lapped_flag = -1.0f; }, kLapped},
      {"lapped flag 1e6", [](GearSetDescription& g) { g.lapped_flag = 1e6f; }, kLapped},
      {"pinion mounting 0", [](GearSetDescription& g) { g.pinion_mounting = 0; }, kMounting},
      {"pinion mounting 3, which left Cpm at 0", [](GearSetDescription& g) { g.pinion_mounting = 3; }, kMounting},
      {"gear material 1.4, once rounded to row 1", [](GearSetDescription& g) { g.gear_material = 1.4f; },
       "CANNOT RATE: GEAR MATERIAL IS NOT 1 TO 7 (MAIN MENU CHOICE 3)."},
      {"pinion material 2.6, once rounded to row 3", [](GearSetDescription& g) { g.pinion_material = 2.6f; },
       "CANNOT RATE: PINION MATERIAL IS NOT 1 TO 7 (MAIN MENU CHOICE 3)."},
      {"gear hardness kind 1.5, once through-hardened", [](GearSetDescription& g) { g.gear_hardness_kind = 1.5f; },
       kGearKind},
      {"gear hardness kind -1", [](GearSetDescription& g) { g.gear_hardness_kind = -1.0f; }, kGearKind},
      {"pinion hardness kind 1.5", [](GearSetDescription& g) { g.pinion_hardness_kind = 1.5f; }, kPinionKind},
      {"pinion hardness kind 2.5", [](GearSetDescription& g) { g.pinion_hardness_kind = 2.5f; }, kPinionKind},
      {"pinion hardness kind 4", [](GearSetDescription& g) { g.pinion_hardness_kind = 4.0f; }, kPinionKind},
      {"gear kind before pinion kind",
       [](GearSetDescription& g) {
         g.pinion_hardness_kind = 7.0f;
         g.gear_hardness_kind = 0.25f;
       },
       kGearKind},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GearSetDescription g = DefaultGearSet();
    row.change(g);
    Session s(g);
    const RatingResult r = s.Rate();
    EXPECT_EQ(r.status, RatingStatus::kUnratable);
    EXPECT_EQ(RefusalText(r.refusal), row.message);
    EXPECT_LE(RefusalText(r.refusal).size(), 80u);
    if (!row.before_bending) continue;
    EXPECT_FALSE(s.cache.j_factors_current);
    EXPECT_EQ(r.gear_pitting_hp, 0.0f);
    EXPECT_EQ(r.pinion_pitting_hp, 0.0f);
    EXPECT_EQ(r.gear_bending_hp, 0.0f);
    EXPECT_EQ(r.pinion_bending_hp, 0.0f);
  }
}

// A gear-set file holding a value of an enumerated field that is not one of its choices still
// loads, and its rating refuses (the refusals of such values are among the unratable sets above).
TEST(ComputeRating, FileWithAValueThatIsNotAChoiceLoadsAndIsRefused) {
  GearSetDescription written = DefaultGearSet();
  written.crowned_flag = 2.0f;
  GearSetDescription loaded = DefaultGearSet();
  ASSERT_TRUE(ReadGearSetText(GearSetFileText(written), loaded));
  EXPECT_EQ(loaded.crowned_flag, 2.0f);
  EXPECT_EQ(RefusalText(RateFresh(loaded, FullTables()).refusal), "CANNOT RATE: CROWNED FLAG IS NOT 0 OR 1 (MAIN MENU CHOICE 9).");
}

// Every choice of every enumerated field rates: the flags, the mountings and gearset types, and
// each hardness kind with the materials the materials screen stores it for.
TEST(ComputeRating, EveryChoiceOfTheEnumeratedFieldsRates) {
  for (float crowned : {0.0f, 1.0f})
    for (float lapped : {0.0f, 1.0f})
      for (std::int16_t mounting : {1, 2})
        for (std::int16_t type : {1, 2, 3, 4}) {
          GearSetDescription g = DefaultGearSet();
          g.crowned_flag = crowned;
          g.lapped_flag = lapped;
          g.pinion_mounting = mounting;
          g.gearset_type = type;
          const RatingResult r = RateFresh(g, FullTables());
          EXPECT_EQ(r.status, RatingStatus::kRated) << crowned << lapped << mounting << type << ": " << RefusalText(r.refusal);
        }
  struct Kind {
    float material, kind;
  };
  const Kind kinds[] = {{1, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}};
  for (const Kind& gear : kinds)
    for (const Kind& pinion : kinds) {
      GearSetDescription g = DefaultGearSet();
      g.gear_material = gear.material;
      g.gear_hardness_kind = gear.kind;
      g.pinion_material = pinion.material;
      g.pinion_hardness_kind = pinion.kind;
      const RatingResult r = RateFresh(g, FullTables());
      EXPECT_EQ(r.status, RatingStatus::kRated)
          << gear.material << "/" << gear.kind << " " << pinion.material << "/" << pinion.kind << ": " << RefusalText(r.refusal);
    }
}

// The pinion's lowest point of single tooth contact inside its base circle: the refusal names a
// profile contact ratio Z / pb below 1 as the cause when it is one.
TEST(ComputeRating, SingleContactInsideBaseCircleNamesAProfileContactRatioBelowOne) {
  struct Row {
    const char* name;
    Change change;
    bool ratio_below_one;
  };
  const Row rows[] = {
      {"12-tooth pinion, addenda 0.3 and 0.5", [](GearSetDescription& g) {
         g.pinion_diameter = 1.0f;
         g.pinion_addendum_factor = 0.3f;
         g.gear_addendum_factor = 0.5f;
       }, true},
      {"6-tooth pinion, full addenda", [](GearSetDescription& g) { g.pinion_diameter = 0.5f; }, false},
      {"6-tooth pinion, addenda 0.5", [](GearSetDescription& g) {
         g.pinion_diameter = 0.5f;
         g.pinion_addendum_factor = 0.5f;
         g.gear_addendum_factor = 0.5f;
       }, true},
      {"helical 12-tooth pinion, face contact ratio below 1, addenda 0.3", [](GearSetDescription& g) {
         g.pinion_diameter = 1.0f;
         g.helix_angle = 10.0f;
         g.face_width = 0.5f;
         g.pinion_addendum_factor = 0.3f;
         g.gear_addendum_factor = 0.3f;
       }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GearSetDescription g = DefaultGearSet();
    row.change(g);
    const RatingResult r = RateFresh(g, FullTables());
    // The premise: Z against pb of the walk along the line of action.
    EXPECT_EQ(r.pitting.length_of_action < r.pitting.transverse_base_pitch, row.ratio_below_one);
    EXPECT_EQ(r.status, RatingStatus::kUnratable);
    EXPECT_EQ(RefusalText(r.refusal), row.ratio_below_one
                             ? "CANNOT RATE: PROFILE CONTACT RATIO BELOW 1 (MAIN MENU CHOICE 4 OR 5)."
                             : "CANNOT RATE: PINION SINGLE CONTACT INSIDE BASE CIRCLE (MAIN MENU CHOICE 4 OR 5).");
    EXPECT_LE(RefusalText(r.refusal).size(), 80u);
  }
}

TEST(ComputeRating, FieldsNoRatingReadsDoNotBlockIt) {
  const Change changes[] = {
      [](GearSetDescription& g) { g.helical_flag = kNaN; },
      [](GearSetDescription& g) { g.gear_rockwell = kInf; },
      [](GearSetDescription& g) { g.pinion_rockwell = kNaN; },
      [](GearSetDescription& g) { g.pinion_surface_finish = kNaN; },  // Brinell pinion
      [](GearSetDescription& g) {
        g.gear_hardness_kind = 3.0f;
        g.gear_brinell = kNaN;
        g.pinion_brinell = kNaN;
      },
  };
  for (Change change : changes) {
    GearSetDescription g = DefaultGearSet();
    change(g);
    Session s(DefaultGearSet());
    s.g = g;  // factors derived from the defaults, as before a load
    const RatingResult r = s.Rate();
    EXPECT_EQ(r.status, RatingStatus::kRated) << RefusalText(r.refusal);
  }
}

// The critical-section searches that single precision cannot finish below 1e-6: a stall and a
// two-pass cycle still find J when the residual is below 1e-4; a search that runs off to a huge
// residual finds none, and the member's bending rating then has no value.
TEST(ComputeRating, CriticalSectionSearchEndings) {
  struct Row {
    const char* name;
    Change change;
    bool pinion_found;
    float pinion_j;  // the method's J where it is found
  };
  const Row rows[] = {
      {"12-tooth helical pinion, long addendum: a stall at 1.01e-6",
       [](GearSetDescription& g) {
         g.pinion_diameter = 1.0f;
         g.helix_angle = 5.0f;
         g.pinion_addendum_factor = 1.5f;
       },
       true, 0.201f},
      {"27-tooth pinion at 27.5 degrees: a two-pass cycle",
       [](GearSetDescription& g) {
         g.normal_pressure_angle = 27.5f;
         g.pinion_diameter = 2.25f;
         g.helix_angle = 1.0f;
         g.pinion_addendum_factor = 0.85f;
         g.pinion_dedendum_factor = 1.9f;
         g.pinion_hob_tip_radius_factor = 0.1f;
       },
       true, 0.411f},
      {"5-tooth spur pinion: theta runs off, no critical section", testing::PinionWithoutCriticalSection, false,
       0.0f},
      {"6-tooth spur pinion at 14 degrees, sharp hob: a section with no thickness, J not finite",
       testing::PinionSectionWithoutThickness, false, 0.0f},
      // Shown before with J 2.163 and four times the gear's bending rating.
      {"6-tooth spur pinion on 72 teeth, dedendum 0.02 under a hob tip radius of 0.37: a root off the fillet",
       testing::PinionRootOffTheFillet, false, 0.0f},
      // Refused before: its J from that root was below 0.
      {"6-tooth spur pinion at 27.5 degrees, dedendum 0.04: a root off the fillet that gave J below 0",
       [](GearSetDescription& g) {
         g.normal_pressure_angle = 27.5f;
         g.pinion_diameter = 0.5f;
         g.gear_diameter = 6.0f;
         g.pinion_addendum_factor = 1.4f;
         g.gear_addendum_factor = 0.5f;
         g.pinion_dedendum_factor = 0.04f;
         g.pinion_hob_tip_radius_factor = 0.48f;
       },
       false, 0.0f},
      {"6-tooth spur pinion at 25 degrees, dedendum 0.2: the section's own root two turns back",
       testing::PinionSectionWholeTurnsAway, true, 0.950f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GearSetDescription g = DefaultGearSet();
    row.change(g);
    Session s(g);
    const RatingResult r = s.Rate();
    ASSERT_EQ(r.status, RatingStatus::kRated) << RefusalText(r.refusal);
    EXPECT_EQ(r.pinion_j_found, row.pinion_found);
    EXPECT_TRUE(r.gear_j_found);
    EXPECT_GT(r.gear_bending_hp, 0.0f);
    EXPECT_GT(r.gear_pitting_hp, 0.0f);
    EXPECT_GT(r.pinion_pitting_hp, 0.0f);
    if (row.pinion_found) {
      EXPECT_NEAR(r.pinion_j_factor, row.pinion_j, 0.0005f);
      EXPECT_GT(r.pinion_bending_hp, 0.0f);
    }
    // Reused from the cache, the outcome of the search stays what it was.
    s.g.pinion_rpm = 300.0f;
    const RatingResult again = s.Rate();
    EXPECT_FALSE(again.j_recomputed);
    EXPECT_EQ(again.pinion_j_found, row.pinion_found);
    EXPECT_EQ(again.pinion_j_factor, r.pinion_j_factor);
  }
  // The 12-tooth pinion's bending rating, as the report shows it.
  GearSetDescription g = DefaultGearSet();
  rows[0].change(g);
  EXPECT_EQ(Hp(RateFresh(g, FullTables()).pinion_bending_hp), "0.77");
}

// Any value a file can bring, in any field, on a spur and on a helical set: either a rating of
// finite numbers or a refusal with a one-line reason.
TEST(ComputeRating, NoFieldValueGivesANonFiniteRating) {
  const float singles[] = {kNaN, kInf, -kInf, 3e38f, -3e38f, 1e-38f, 0.0f, -1.0f, 1e6f};
  const std::int16_t integers[] = {-32768, -1, 0, 3, 32767};
  int rated = 0;
  int refused = 0;
  for (float helix : {0.0f, 20.0f}) {
    for (const FieldInfo& field : kFields) {
      auto check = [&](const GearSetDescription& g, const std::string& what) {
        const RatingResult r = RateFresh(g, FullTables());
        SCOPED_TRACE(std::string(field.name) + " = " + what + ", helix " + std::to_string(helix));
        if (r.status == RatingStatus::kRated) {
          ++rated;
          EXPECT_EQ(r.refusal.kind, RefusalKind::kNone);
          for (const auto& [name, value] : AllValues(r)) EXPECT_TRUE(std::isfinite(value)) << name;
        } else {
          ++refused;
          EXPECT_NE(r.refusal.kind, RefusalKind::kNone);
          EXPECT_LE(RefusalText(r.refusal).size(), 80u) << RefusalText(r.refusal);
        }
      };
      GearSetDescription g = DefaultGearSet();
      g.helix_angle = helix;
      if (field.single != nullptr) {
        for (float value : singles) {
          GearSetDescription h = g;
          h.*field.single = value;
          check(h, std::to_string(value));
        }
      } else {
        for (std::int16_t value : integers) {
          GearSetDescription h = g;
          h.*field.integer = value;
          check(h, std::to_string(value));
        }
      }
    }
  }
  // The sweep reaches both outcomes.
  EXPECT_GT(rated, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace mesher
