// AGMA 908-B89's geometry factors I and J against the information sheet's own tables of
// geometry factors, and the steps in which 908 differs from the 218.01 search.
#include "rating/agma2001/geometry_factors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "model/record.h"
#include "rating/geometry.h"
#include "rating/rating.h"

namespace mesher::agma2001 {
namespace {

// A pair cut by the generating rack of 908's tables: 20 degree normal pressure angle, whole
// depth 2.25 (hob addendum 1.25), tool edge radius 0.25, tooth thinning for backlash 0.024, all
// x Pn, addenda 1 + x, at the standard center distance.
struct TablePair {
  float pinion_teeth, gear_teeth;
  float x_pinion, x_gear;
  float helix_angle;       // degrees
  float axial_ratio;       // mF of a helical pair (its face width is mF px)
};

constexpr float kPn = 10.0f;

GearSetDescription RecordOf(const TablePair& t, DerivedGeometry& geometry) {
  GearSetDescription g = DefaultGearSet();
  const double cos_psi = std::cos(static_cast<double>(t.helix_angle) * 3.14159265358979 / 180.0);
  g.normal_diametral_pitch = kPn;
  g.helix_angle = t.helix_angle;
  g.normal_pressure_angle = 20.0f;
  g.pinion_diameter = static_cast<float>(static_cast<double>(t.pinion_teeth) / (static_cast<double>(kPn) * cos_psi));
  g.gear_diameter = static_cast<float>(static_cast<double>(t.gear_teeth) / (static_cast<double>(kPn) * cos_psi));
  g.pinion_addendum_factor = 1.0f + t.x_pinion;
  g.gear_addendum_factor = 1.0f + t.x_gear;
  g.pinion_dedendum_factor = 1.25f - t.x_pinion;
  g.gear_dedendum_factor = 1.25f - t.x_gear;
  g.pinion_hob_tip_radius_factor = 0.25f;
  g.gear_hob_tip_radius_factor = 0.25f;
  g.pinion_protuberance_factor = 0.0f;
  g.gear_protuberance_factor = 0.0f;
  g.pinion_backlash_factor = 0.024f;
  g.gear_backlash_factor = 0.024f;
  g.face_width = 1.0f;
  DeriveGeometry(g, geometry);
  if (t.helix_angle > 0.0f) {
    g.face_width = t.axial_ratio * geometry.axial_pitch;
    DeriveGeometry(g, geometry);
  }
  return g;
}

struct TableRow {
  const char* name;
  TablePair pair;
  double I, J_pinion, J_gear;  // as the table prints them: I to 3 decimals, J to 2
};
void PrintTo(const TableRow& c, std::ostream* os) { *os << c.name; }  // in test names

// AGMA 908-B89, section 7: the table of spur pairs loaded at the highest point of single tooth
// contact, the table of 15 degree helical pairs of axial contact ratio 2 loaded at the tip, and
// the table of 30 degree helical pairs (x = +/-0.25, axial contact ratio 2).
const TableRow kTables[] = {
    {"Spur21x21", {21, 21, 0.0f, 0.0f, 0.0f, 0.0f}, 0.078, 0.33, 0.33},
    {"Spur21x35", {21, 35, 0.0f, 0.0f, 0.0f, 0.0f}, 0.091, 0.34, 0.37},
    {"Spur21x135", {21, 135, 0.0f, 0.0f, 0.0f, 0.0f}, 0.118, 0.35, 0.43},
    {"Spur35x135", {35, 135, 0.0f, 0.0f, 0.0f, 0.0f}, 0.120, 0.41, 0.45},
    {"Spur135x135", {135, 135, 0.0f, 0.0f, 0.0f, 0.0f}, 0.080, 0.49, 0.49},
    {"Spur21x35Shifted", {21, 35, 0.25f, -0.25f, 0.0f, 0.0f}, 0.098, 0.40, 0.32},
    {"Spur17x55Shifted", {17, 55, 0.25f, -0.25f, 0.0f, 0.0f}, 0.115, 0.38, 0.35},
    {"Spur35x135Shifted", {35, 135, 0.25f, -0.25f, 0.0f, 0.0f}, 0.129, 0.45, 0.42},
    {"Spur135x135Shifted", {135, 135, 0.25f, -0.25f, 0.0f, 0.0f}, 0.080, 0.51, 0.46},
    {"Helical15Deg21x21", {21, 21, 0.0f, 0.0f, 15.0f, 2.0f}, 0.128, 0.47, 0.47},
    {"Helical15Deg35x55", {35, 55, 0.0f, 0.0f, 15.0f, 2.0f}, 0.171, 0.56, 0.58},
    {"Helical15Deg17x135", {17, 135, 0.0f, 0.0f, 15.0f, 2.0f}, 0.244, 0.48, 0.59},
    {"Helical15Deg35x35", {35, 35, 0.0f, 0.0f, 15.0f, 2.0f}, 0.137, 0.54, 0.54},
    {"Helical30Deg21x35Shifted", {21, 35, 0.25f, -0.25f, 30.0f, 2.0f}, 0.174, 0.49, 0.44},
};

class Tables : public ::testing::TestWithParam<TableRow> {};

TEST_P(Tables, ReproduceThePrintedDigits) {
  const TableRow& row = GetParam();
  DerivedGeometry geometry;
  const GearSetDescription g = RecordOf(row.pair, geometry);
  const GeometryFactors f = Agma908GeometryFactors(g, geometry, {row.pair.x_pinion, row.pair.x_gear});
  ASSERT_TRUE(f.pinion.found && f.gear.found);
  EXPECT_NEAR(f.I, row.I, 0.0005);
  EXPECT_NEAR(f.pinion.J, row.J_pinion, 0.005);
  EXPECT_NEAR(f.gear.J, row.J_gear, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Agma908, Tables, ::testing::ValuesIn(kTables),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// A LACR member's J is bounded by its J as a conventional helical member of axial contact ratio
// just above 1: growing the face width past one axial pitch does not lower J by a step.
TEST(Agma908LowAxialRatio, JDoesNotDropWhereTheFaceReachesOneAxialPitch) {
  DerivedGeometry below_geometry;
  DerivedGeometry above_geometry;
  const GearSetDescription below = RecordOf({21, 35, 0.0f, 0.0f, 20.0f, 0.999f}, below_geometry);
  const GearSetDescription above = RecordOf({21, 35, 0.0f, 0.0f, 20.0f, 1.001f}, above_geometry);
  const GeometryFactors lacr = Agma908GeometryFactors(below, below_geometry);
  const GeometryFactors conventional = Agma908GeometryFactors(above, above_geometry);
  ASSERT_EQ(lacr.kind, ContactKind::kLowAxialRatio);
  ASSERT_EQ(conventional.kind, ContactKind::kConventional);
  for (const auto& [name, l, c] : {std::tuple{"pinion", lacr.pinion, conventional.pinion},
                                   std::tuple{"gear", lacr.gear, conventional.gear}}) {
    ASSERT_TRUE(l.found && c.found) << name;
    EXPECT_EQ(l.J, std::min(l.lacr_J, l.conventional_J)) << name;
    EXPECT_LE(static_cast<double>(l.J), static_cast<double>(c.J) * 1.001) << name;
    // Loaded at the virtual highest point of single tooth contact, below the virtual tip.
    EXPECT_LT(l.search.tW, c.search.tW) << name;
  }
}

// Where 908 and the 218.01 walk agree: I, and for a conventional helical set the load sharing
// ratio, 908's closed form of the least contact line length against the walk's sum over the
// lines, to a few units in the last place of a single.
TEST(Agma908, PittingFactorAgreesWithTheLineOfActionWalk) {
  for (const TablePair& pair : {TablePair{17, 52, 0.0f, 0.0f, 0.0f, 0.0f}, TablePair{17, 52, 0.0f, 0.0f, 30.0f, 2.387f},
                                TablePair{23, 71, 0.0f, 0.0f, 12.0f, 3.6f}, TablePair{19, 40, 0.0f, 0.0f, 25.0f, 0.7f}}) {
    DerivedGeometry geometry;
    const GearSetDescription g = RecordOf(pair, geometry);
    const GeometryFactors f = Agma908GeometryFactors(g, geometry);
    const PittingResult walk = PittingGeometry(g, geometry);
    EXPECT_NEAR(static_cast<double>(f.I), static_cast<double>(walk.pitting_geometry_factor),
                static_cast<double>(walk.pitting_geometry_factor) * 1e-6);
    EXPECT_NEAR(static_cast<double>(f.mN), static_cast<double>(walk.load_sharing_ratio), 1e-6);
  }
}

}  // namespace
}  // namespace mesher::agma2001
