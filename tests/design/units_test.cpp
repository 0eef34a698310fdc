// SI conversions against the unit definitions, both ways, and the SI names of columns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "design/units.h"
#include "model/field_table.h"

namespace mesher {
namespace {

struct UnitCase {
  const char* name;
  Unit unit;
  double us;
  double si;  // from the definitions, worked by hand
};
void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }  // in test names

const UnitCase kUnitCases[] = {
    {"Inch", Unit::kInch, 2.0, 50.8},
    {"Psi", Unit::kPsi, 100000.0, 689.4757293168361},
    {"Horsepower", Unit::kHorsepower, 1.0, 0.74569987158227},
    {"Pound", Unit::kPound, 252.0, 1120.951847045646},
    {"PoundInch", Unit::kPoundInch, 100.0, 11.298482902761668},
    {"FeetPerMinute", Unit::kFeetPerMinute, 1000.0, 5.08},
    {"Fahrenheit", Unit::kFahrenheit, 212.0, 100.0},
    {"FahrenheitBelowZero", Unit::kFahrenheit, -40.0, -40.0},
    {"Microinch", Unit::kMicroinch, 32.0, 0.8128},
    {"PitchToModule", Unit::kDiametralPitch, 10.16, 2.5},
    {"NoUnit", Unit::kNone, 20.0, 20.0},
};

class SiConversion : public ::testing::TestWithParam<UnitCase> {};

TEST_P(SiConversion, BothWaysFromTheDefinitions) {
  const UnitCase& c = GetParam();
  EXPECT_NEAR(SiFromUs(c.unit, c.us), c.si, 1e-13 * std::fabs(c.si));
  EXPECT_NEAR(UsFromSi(c.unit, c.si), c.us, 1e-13 * std::fabs(c.us));
  EXPECT_EQ(SiSingle(c.unit, c.us), static_cast<float>(SiFromUs(c.unit, c.us)));  // rounded once
  EXPECT_EQ(UsSingle(c.unit, c.si), static_cast<float>(UsFromSi(c.unit, c.si)));
}

INSTANTIATE_TEST_SUITE_P(Units, SiConversion, ::testing::ValuesIn(kUnitCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(SiNames, SuffixReplacedOrAppended) {
  EXPECT_EQ(SiName("face_width", Unit::kInch), "face_width_mm");
  EXPECT_EQ(SiName("pinion_critical_thickness_in", Unit::kInch), "pinion_critical_thickness_mm");
  EXPECT_EQ(SiName("gear_pitting_hp", Unit::kHorsepower), "gear_pitting_kw");
  EXPECT_EQ(SiName("power", Unit::kHorsepower), "power_kw");
  EXPECT_EQ(SiName("contact_stress", Unit::kPsi), "contact_stress_mpa");
  EXPECT_EQ(SiName("tangential_load", Unit::kPound), "tangential_load_n");
  EXPECT_EQ(SiName("pinion_torque", Unit::kPoundInch), "pinion_torque_n_m");
  EXPECT_EQ(SiName("pitch_line_velocity", Unit::kFeetPerMinute), "pitch_line_velocity_m_s");
  EXPECT_EQ(SiName("pinion_surface_finish", Unit::kMicroinch), "pinion_surface_finish_um");
  EXPECT_EQ(SiName("normal_diametral_pitch", Unit::kDiametralPitch), "normal_module_mm");
  EXPECT_EQ(SiName("Kv", Unit::kNone), "Kv");
}

TEST(SiNames, FieldUnits) {
  EXPECT_EQ(FieldUnit("face_width"), Unit::kInch);
  EXPECT_EQ(FieldUnit("gear_sat"), Unit::kPsi);
  EXPECT_EQ(FieldUnit("pinion_surface_finish"), Unit::kMicroinch);
  EXPECT_EQ(FieldUnit("normal_diametral_pitch"), Unit::kDiametralPitch);
  EXPECT_EQ(FieldUnit("pinion_rpm"), Unit::kNone);
  EXPECT_EQ(FieldUnit("pinion_hob_tip_radius_factor"), Unit::kNone);  // a length x Pn
  EXPECT_EQ(FieldUnit("no_such_field"), Unit::kNone);
  EXPECT_EQ(ColumnUnit("pinion_diameter"), Unit::kInch);
  EXPECT_EQ(ColumnUnit("center_distance"), Unit::kInch);
  EXPECT_EQ(ColumnUnit("max_pitch_line_velocity"), Unit::kFeetPerMinute);
  EXPECT_EQ(ColumnUnit("rated_hp"), Unit::kHorsepower);
  EXPECT_EQ(ColumnUnit("power"), Unit::kHorsepower);
  EXPECT_EQ(ColumnUnit("gear_pitting_sf"), Unit::kNone);
  EXPECT_EQ(ColumnUnit("J_gear"), Unit::kNone);
}

// Each field's unit is spelt once, by the field table: every spelling it uses is one whose
// conversion is known (a new spelling there would leave its field unconverted under SI), and
// the chart's axes, --help and the report read that spelling.
TEST(SiNames, EveryFieldUnitSpellingIsKnown) {
  for (const FieldRow& row : kFieldTable) {
    SCOPED_TRACE(row.name);
    EXPECT_STREQ(FieldUnitText(row.name), row.unit);
    const Unit unit = FieldUnit(row.name);
    if (unit != Unit::kNone) EXPECT_STRNE(FieldUnitText(row.name, true), row.unit);
    else EXPECT_STREQ(FieldUnitText(row.name, true), row.unit);
  }
  EXPECT_STREQ(FieldUnitText("pinion_rpm"), "rev/min");
  EXPECT_STREQ(FieldUnitText("face_width", true), "mm");
  EXPECT_STREQ(FieldUnitText("no_such_field"), "");
}

}  // namespace
}  // namespace mesher
