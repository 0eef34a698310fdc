// The columns a designer's options add, and the text rows: every row within 80 columns, the
// factor row's values, the SI values of the columns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "design/design_rows.h"
#include "design/design_sets.h"
#include "rating/rating.h"

namespace mesher {
namespace {

using testing::DefaultSet;

std::vector<std::string> Names(const std::vector<DesignColumn>& columns, bool si) {
  std::vector<std::string> names;
  for (const DesignColumn& c : columns) names.push_back(ColumnName(c, si));
  return names;
}

TEST(DesignColumns, FactorAndLoadColumnsInTheirOrder) {
  EXPECT_EQ(Names(FactorColumns(), false),
            (std::vector<std::string>{"Ka", "Cs", "Cf", "KT", "KR", "CR", "pinion_cycles", "gear_cycles", "gear_CL",
                                      "pinion_CL", "gear_KL", "pinion_KL"}));
  const std::vector<std::string> si = Names(LoadColumns(), true);
  EXPECT_EQ(si, (std::vector<std::string>{
                    "tangential_load_n", "pinion_torque_n_m", "contact_stress_mpa", "gear_bending_stress_mpa",
                    "pinion_bending_stress_mpa", "gear_contact_allowable_mpa", "pinion_contact_allowable_mpa",
                    "gear_bending_allowable_mpa", "pinion_bending_allowable_mpa", "gear_pitting_stress_sf",
                    "pinion_pitting_stress_sf", "gear_bending_stress_sf", "pinion_bending_stress_sf",
                    "gear_pitting_life_hours", "pinion_pitting_life_hours", "gear_bending_life_hours",
                    "pinion_bending_life_hours", "transverse_contact_ratio", "face_contact_ratio"}));
  // The contact ratios close the load columns.
  const std::vector<std::string> ratios = Names(ContactRatioColumns(), false);
  EXPECT_TRUE(std::equal(ratios.begin(), ratios.end(), si.end() - 2));
}

DesignValues AtLoad(const GearSetDescription& g, const FactorOptions& o, double power) {
  const RatingResult r = RateFresh(g, FullTables());
  DesignValues v;
  v.factors = FactorsFor(o, g, r);
  v.load = StressesAtLoad(g, r, o, v.factors, power, 1.0);
  v.ratios = ContactRatiosOf(r);
  return v;
}

// Each column reads its own quantity: in US units as computed, in SI converted once.
TEST(DesignColumns, ValuesUsAndSi) {
  FactorOptions o;
  o.life_hours = 50000;
  o.application_factor = 1.25;
  const DesignValues v = AtLoad(DefaultSet(), o, 1.2);
  for (const DesignColumn& c : LoadColumns()) {
    SCOPED_TRACE(c.name);
    const float us = ColumnValue(c, v, false);
    const float si = ColumnValue(c, v, true);
    if (std::isnan(us)) {
      EXPECT_TRUE(std::isnan(si));
      continue;
    }
    EXPECT_EQ(si, static_cast<float>(SiFromUs(c.unit, us)));
  }
  EXPECT_EQ(ColumnValue(LoadColumns()[2], v, false), v.load.contact_stress);
  EXPECT_EQ(ColumnValue(LoadColumns()[14], v, false), v.load.life[1].hours);
  EXPECT_EQ(ColumnValue(FactorColumns()[0], v, true), 1.25f);
  EXPECT_EQ(ColumnValue(FactorColumns()[7], v, false), v.factors.gear_cycles);
}

TEST(FactorsRowText, ValuesInPlaceOfOnes) {
  const std::string ones = FactorsRow(AppliedFactors{});
  EXPECT_NE(ones.find("Cf=1 Cs=Ks=1 Ca=Ka=1 CT=KT=1 CR=KR=1 CL=1/1 KL=1/1"), std::string::npos);
  AppliedFactors f;
  f.Ka = 1.25f;
  f.CR = 1.25f;
  f.KR = 1.25f;
  f.gear_CL = 0.92477f;
  f.pinion_CL = 0.91f;
  const std::string row = FactorsRow(f);
  EXPECT_NE(row.find("Ca=Ka=1.25"), std::string::npos);
  EXPECT_NE(row.find("CR=KR=1.25"), std::string::npos);
  EXPECT_NE(row.find("CL=.925/.91"), std::string::npos);
}

TEST(FactorsRowText, WithinEightyColumnsWhateverTheValues) {
  AppliedFactors f;
  for (float* v : {&f.Ka, &f.Cs, &f.Cf, &f.KT, &f.KR, &f.gear_KL, &f.pinion_KL}) *v = 1.2345f;
  f.CR = 0.98765f;
  f.gear_CL = 0.91234f;
  f.pinion_CL = 0.93456f;
  const std::string row = FactorsRow(f);
  EXPECT_LE(row.size(), 80u);
  EXPECT_NE(row.find("CR=.99 KR=1.2"), std::string::npos);  // fewer digits when three do not fit
}

TEST(LoadRowText, EveryRowWithinEightyColumns) {
  GearSetDescription g = DefaultSet();
  g.pinion_rpm = 0.5f;  // huge loads and stresses
  FactorOptions o;
  for (double power : {1e-3, 1.2, 5e4}) {
    for (bool si : {false, true}) {
      const DesignValues v = AtLoad(g, o, power);
      for (const std::string& row : LoadRows(v, si)) {
        SCOPED_TRACE(row);
        EXPECT_LE(row.size(), 80u);
      }
    }
  }
}

TEST(LoadRowText, UnitsNotesAndMissingValues) {
  FactorOptions o;
  o.life_factor_bending = 1.0;
  const DesignValues v = AtLoad(DefaultSet(), o, 1.2);
  const std::vector<std::string> us = LoadRows(v, false);
  ASSERT_EQ(us.size(), 7u);
  EXPECT_NE(us[0].find("302.4 lb"), std::string::npos) << us[0];  // 126000 x 1.2 / (250 x 2)
  EXPECT_NE(us[1].find("stress psi"), std::string::npos);
  // Each life without hours says why in words, a life past the curve's end among them.
  EXPECT_EQ(us[4].substr(us[4].size() - 28), "  life factor given directly") << us[4];
  const std::vector<std::string> light = LoadRows(AtLoad(DefaultSet(), o, 0.5), false);
  EXPECT_EQ(light[2].substr(light[2].size() - 32), "  beyond the curve's 1e10 cycles") << light[2];
  const std::vector<std::string> si = LoadRows(v, true);
  EXPECT_NE(si[0].find("1345.1 N"), std::string::npos) << si[0];  // 302.4 lb
  EXPECT_NE(si[1].find("stress MPa"), std::string::npos);
  DesignValues none = v;
  none.load.gear_bending_stress = std::numeric_limits<float>::quiet_NaN();
  EXPECT_NE(LoadRows(none, false)[4].find("  -"), std::string::npos);
}

}  // namespace
}  // namespace mesher
