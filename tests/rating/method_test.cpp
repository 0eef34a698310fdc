// The rating-method interface with AGMA 218.01 behind it: what a method's result says agrees with
// the rating it was made from, its columns read as mesher-rate's, and a method is found by name.
#include "rating/method.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "model/record.h"
#include "model/tables.h"
#include "rating/agma218.h"
#include "rating/members_without_j.h"
#include "rating/result_columns.h"

namespace mesher {
namespace {

TEST(MethodName, EachMethodIsFoundByItsName) {
  for (const MethodId id : {MethodId::kAgma218, MethodId::kAgma2001, MethodId::kIso6336})
    EXPECT_EQ(MethodNamed(MethodName(id)), id) << MethodName(id);
  EXPECT_STREQ(MethodName(MethodId::kAgma218), "agma218");
  EXPECT_FALSE(MethodNamed("AGMA218").has_value());
  EXPECT_FALSE(MethodNamed("").has_value());
}

// The column of that name among the method's, or nullptr.
const MethodColumn* ColumnNamed(const RatingMethod& method, const std::string& name) {
  for (const MethodColumn& c : method.Columns())
    if (name == c.name) return &c;
  return nullptr;
}

TEST(Agma218Method, ItsResultSaysWhatTheRatingSays) {
  const struct {
    const char* name;
    void (*change)(GearSetDescription&);
  } kSets[] = {
      {"defaults", [](GearSetDescription&) {}},
      {"helical 20 degrees", [](GearSetDescription& g) { g.helix_angle = 20.0f; }},
      {"a pinion without a critical section", testing::PinionWithoutCriticalSection},
      {"a pinion of no teeth", [](GearSetDescription& g) { g.pinion_diameter = 0.01f; }},
      {"a Brinell hardness of 0", [](GearSetDescription& g) { g.gear_brinell = 0.0f; }},
  };
  MethodInputs inputs;
  inputs.tables = &FullTables();
  Agma218Method method;
  for (const auto& set : kSets) {
    SCOPED_TRACE(set.name);
    GearSetDescription g = DefaultGearSet();
    set.change(g);
    const RatingResult fresh = RateFresh(g, FullTables());
    const MethodResult m = method.Rate(g, DerivePairGeometry(g), inputs);
    EXPECT_EQ(m.status, fresh.status);
    EXPECT_EQ(m.refusal, fresh.refusal);
    const bool rated = fresh.status == RatingStatus::kRated;
    const struct {
      RatingMode mode;
      const char* column;
      bool known;
    } kModeColumns[] = {
        {RatingMode::kGearPitting, "gear_pitting_hp", rated},
        {RatingMode::kPinionPitting, "pinion_pitting_hp", rated},
        {RatingMode::kGearBending, "gear_bending_hp", rated && fresh.gear_j_found},
        {RatingMode::kPinionBending, "pinion_bending_hp", rated && fresh.pinion_j_found},
    };
    for (const auto& mc : kModeColumns) {
      const ModeResult& mode = m.mode(mc.mode);
      const MethodColumn* column = ColumnNamed(method, mc.column);
      ASSERT_NE(column, nullptr) << mc.column;
      EXPECT_EQ(mode.has_value, mc.known) << ModeName(mc.mode);
      EXPECT_EQ(column->has_value(m), mc.known) << mc.column;
      if (mc.known) {
        EXPECT_EQ(static_cast<double>(mode.allowable_power), column->value(m)) << ModeName(mc.mode);
      }
      EXPECT_TRUE(std::isnan(mode.stress)) << "no load was given";
    }
    // The method's columns are mesher-rate's, in their order, with the same values.
    ASSERT_EQ(method.Columns().size(), ResultColumns().size());
    for (std::size_t k = 0; k < ResultColumns().size(); ++k) {
      const ResultColumn& expected = ResultColumns()[k];
      const MethodColumn& column = method.Columns()[k];
      EXPECT_STREQ(column.name, expected.name);
      EXPECT_EQ(column.has_value(m), HasValue(expected, fresh)) << expected.name;
      if (HasValue(expected, fresh)) {
        EXPECT_EQ(column.value(m), expected.value(fresh)) << expected.name;
      }
      EXPECT_EQ(column.limit_follows, expected.limit_follows) << expected.name;
    }
    // A factor that is also a column has the column's value; each has its own symbol and a source.
    std::set<std::string> symbols;
    for (std::size_t k = 0; k < m.factors.size(); ++k) {
      const MethodFactor f = m.factors[k];
      EXPECT_TRUE(symbols.insert(std::string(f.symbol)).second) << f.symbol;
      EXPECT_FALSE(f.source.empty()) << f.symbol;
      if (!rated) continue;
      const MethodColumn* column = ColumnNamed(method, std::string(f.symbol));
      if (column != nullptr && column->has_value(m)) {
        EXPECT_EQ(static_cast<double>(f.value), column->value(m)) << f.symbol;
      }
    }
  }
}

// The gear's allowable contact stress is its stress number with the hardness ratio factor, the
// pinion's its own; bending takes Sat as it is.
TEST(Agma218Method, AllowableStressesAreTheStressNumbersAsThePowersTakeThem) {
  GearSetDescription g = DefaultGearSet();
  g.pinion_brinell = 360.0f;
  g.gear_brinell = 200.0f;
  g.gear_sac = 80000.0f;
  g.pinion_sac = 95000.0f;
  g.gear_sat = 24000.0f;
  g.pinion_sat = 30000.0f;
  MethodInputs inputs;
  inputs.tables = &FullTables();
  Agma218Method method;
  const MethodResult m = method.Rate(g, DerivePairGeometry(g), inputs);
  ASSERT_EQ(m.status, RatingStatus::kRated);
  const RatingResult& r = method.Last();
  ASSERT_GT(r.hardness_ratio_factor, 1.0f);
  EXPECT_EQ(m.mode(RatingMode::kGearPitting).allowable_stress, g.gear_sac * r.hardness_ratio_factor);
  EXPECT_EQ(m.mode(RatingMode::kPinionPitting).allowable_stress, g.pinion_sac);
  EXPECT_EQ(m.mode(RatingMode::kGearBending).allowable_stress, g.gear_sat);
  EXPECT_EQ(m.mode(RatingMode::kPinionBending).allowable_stress, g.pinion_sat);
}

}  // namespace
}  // namespace mesher
