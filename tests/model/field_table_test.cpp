/*
 * Checks the table that describes the fields of a gear set: finding a row, the range of values it
 * accepts, how that range reads as text, which fields take whole numbers, and when a pinion gets
 * the undercut note. Range checks turn a field name into its row through Row, then pass that row
 * with a gear set and the built-in tables to Contains, RangeOf or RangeText. The gear set matters
 * because some ends are taken from another of its fields or from its material numbers. The tests
 * share no changing state, but within DependentEnds each block relies on the values set before it.
 */
#include "model/field_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace mesher {
namespace {

// An unknown name is recorded as a failure and the first row is returned, so the test runs on
// without a null reference. Later failures in that test may then be about the wrong field.
const FieldRow& Row(const char* name) {
  const FieldRow* row = FindFieldRow(name);
  EXPECT_NE(row, nullptr) << name;
  return row ? *row : kFieldTable[0];
}

// Both arrays are walked by one index, so their orders must match. Comparing addresses shows that
// each way of looking up a row yields the table's own entry, not merely one with the same name.
TEST(FieldTable, OneRowPerRecordFieldInFileOrder) {
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    EXPECT_STREQ(kFieldTable[i].name, kFields[i].name);
    EXPECT_EQ(&FieldRowOf(kFields[i]), &kFieldTable[i]);
    EXPECT_EQ(FindFieldRow(kFields[i].name), &kFieldTable[i]);
    if (kFields[i].single) {
      EXPECT_EQ(&FieldRowOf(kFields[i].single), &kFieldTable[i]);
    }
    // Compared as strings, since two character pointers would be compared by address.
    EXPECT_NE(std::string(kFieldTable[i].meaning), "") << kFields[i].name;
    // A dependent row can say what its ends are without a gear set.
    EXPECT_EQ(kFieldTable[i].dependent != nullptr, std::string(kFieldTable[i].dependent_text) != "")
        << kFields[i].name;
  }
  // Names must match exactly: a misspelling or an empty name finds no row.
  EXPECT_EQ(FindFieldRow("face_widht"), nullptr);
  EXPECT_EQ(FindFieldRow(""), nullptr);
}

// The ends of the fixed ranges, open and closed, with the single-precision bounds the screens
// compare against; values that are not finite are outside every range.
TEST(FieldTable, FixedEndsOpenAndClosed) {
  const GearSetDescription g = DefaultGearSet();
  const double kInf = std::numeric_limits<double>::infinity();
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  // The float cases pin the ends to single precision. 0.01f widened to double is slightly below
  // 0.01 and 0.05f slightly above 0.05, so ends held as the double values would turn both away.
  // One float step further out must already fail.
  const struct { const char* field; double value; bool contained; } kCases[] = {
      {"face_width", static_cast<double>(0.01f), true},
      {"face_width", static_cast<double>(std::nextafter(0.01f, 0.0f)), false},
      {"face_width", 40.0, true},
      {"face_width", static_cast<double>(std::nextafter(40.0f, 41.0f)), false},
      {"pinion_backlash_factor", static_cast<double>(0.05f), true},
      {"pinion_backlash_factor", static_cast<double>(std::nextafter(0.05f, 1.0f)), false},
      {"gear_addendum_factor", 0.0, true},
      {"gear_addendum_factor", -0.0001, false},
      {"gear_dedendum_factor", 2.0, true},
      {"gear_dedendum_factor", 2.0001, false},
      {"pinion_hob_tip_radius_factor", 0.5, true},
      {"pinion_hob_tip_radius_factor", 0.50001, false},
      {"normal_pressure_angle", 14.0, true},
      {"normal_pressure_angle", 13.999, false},
      {"normal_pressure_angle", 27.5, true},
      {"normal_pressure_angle", 27.501, false},
      {"normal_diametral_pitch", 0.0, false},  // open: greater than 0
      {"normal_diametral_pitch", 1e-30, true},
      {"normal_diametral_pitch", 8.0, true},  // below 17.5 / d only brings a note
      {"normal_diametral_pitch", 1e30, true},
      {"normal_diametral_pitch", kInf, false},
      {"pinion_diameter", 0.0, false},
      {"pinion_diameter", kNaN, false},
      {"pinion_rpm", -1.0, false},
      {"pinion_rpm", 1e-3, true},
      {"helix_angle", 0.0, true},
      {"helix_angle", 45.0, true},
      {"helix_angle", 45.001, false},
      {"helix_angle", -0.001, false},
      {"quality_number", 5.0, true},
      {"quality_number", 11.0, true},
      {"quality_number", 11.5, false},
      {"quality_number", 4.0, false},
      {"pinion_surface_finish", 16.0, true},
      {"pinion_surface_finish", 15.999999, false},
      {"pinion_surface_finish", 125.0, true},
      {"gear_brinell", 180.0, true},
      {"gear_brinell", 400.5, false},
      {"pinion_rockwell", 46.0, true},
      {"pinion_rockwell", 60.5, false},
      {"gear_material", 7.0, true},
      {"gear_material", 8.0, false},
      {"gear_material", 0.0, false},
      {"gear_hardness_kind", 3.0, true},
      {"gear_hardness_kind", -1.0, false},
      {"pinion_mounting", 2.0, true},
      {"pinion_mounting", 3.0, false},
      {"gearset_type", 4.0, true},
      {"gearset_type", 0.0, false},
      {"crowned_flag", 1.0, true},
      {"lapped_flag", 2.0, false},
      {"helical_flag", kNaN, false},
  };
  // These cases concern range only: 11.5 fails for quality_number because it is past 11, not
  // because it has a fraction.
  for (const auto& c : kCases)
    EXPECT_EQ(Contains(Row(c.field), c.value, g, FullTables()), c.contained) << c.field << " " << c.value;
}

// The ends that follow another field or the material table.
TEST(FieldTable, DependentEnds) {
  GearSetDescription g = DefaultGearSet();
  const BuiltInTables& t = FullTables();
  // The two radii differ so that a mix-up shows: 0.3 is above the pinion's 0.25 but below the
  // gear's 0.4. 0.25 is exact in single precision, so it can be tested as the end itself.
  g.pinion_hob_tip_radius_factor = 0.25f;
  g.gear_hob_tip_radius_factor = 0.4f;
  EXPECT_TRUE(Contains(Row("pinion_protuberance_factor"), 0.25, g, t));
  EXPECT_FALSE(Contains(Row("pinion_protuberance_factor"), 0.3, g, t));  // the pinion's radius, not the gear's
  EXPECT_TRUE(Contains(Row("gear_protuberance_factor"), 0.3, g, t));
  EXPECT_FALSE(Contains(Row("gear_protuberance_factor"), -0.01, g, t));
  EXPECT_EQ(RangeText(Row("pinion_protuberance_factor"), g, t), "0 to 0.25");
  // With an upper end that is not a number, even 0 must be outside, although it is the lower end.
  // A test that only rejected values above the end would let it through, as comparisons with NaN
  // are false.
  g.pinion_hob_tip_radius_factor = std::numeric_limits<float>::quiet_NaN();  // from a file
  EXPECT_FALSE(Contains(Row("pinion_protuberance_factor"), 0.0, g, t));

  // The gear is at least the pinion; without a usable pinion diameter, any gear above 0.
  g.pinion_diameter = 2.0f;
  EXPECT_TRUE(Contains(Row("gear_diameter"), 2.0, g, t));
  EXPECT_FALSE(Contains(Row("gear_diameter"), 1.99, g, t));
  EXPECT_EQ(RangeText(Row("gear_diameter"), g, t), "at least 2");
  // The lower end changes kind as well as value: at 2 it is closed and 2 itself passes, while here
  // it becomes an open 0, so 0.5 passes and 0 does not.
  g.pinion_diameter = 0.0f;
  EXPECT_TRUE(Contains(Row("gear_diameter"), 0.5, g, t));
  EXPECT_FALSE(Contains(Row("gear_diameter"), 0.0, g, t));
  EXPECT_EQ(RangeText(Row("gear_diameter"), g, t), "greater than 0");

  // Sac and Sat by each member's own material.
  const struct { float gear_material, pinion_material; const char* field; double low, high; } kMaterials[] = {
      {2, 1, "gear_sac", 150000, 225000},
      {2, 1, "pinion_sac", 85000, 170000},
      {1, 3, "pinion_sat", 5000, 13000},
      {4, 1, "gear_sat", 22500, 44500},
      {6.4f, 1, "gear_sat", 23000, 23000},  // the material number rounds to its row
  };
  // Both ends are inside and one unit beyond either is outside. The first two rows use the same
  // pair of materials yet expect different limits, so reading the other member's material would
  // fail. 6.4 rounds to 6, whose limits coincide, leaving 23000 as the one accepted value.
  for (const auto& c : kMaterials) {
    g.gear_material = c.gear_material;
    g.pinion_material = c.pinion_material;
    const FieldRow& row = Row(c.field);
    EXPECT_TRUE(Contains(row, c.low, g, t)) << c.field;
    EXPECT_TRUE(Contains(row, c.high, g, t)) << c.field;
    EXPECT_FALSE(Contains(row, c.low - 1, g, t)) << c.field;
    EXPECT_FALSE(Contains(row, c.high + 1, g, t)) << c.field;
  }
  // A material outside the table gives its stress numbers no range: nothing is inside it.
  g.gear_material = 8.0f;
  // The missing range is an empty optional, and the text falls back to words. The pinion keeps its
  // range because the last pass of the loop left its material at 1.
  EXPECT_FALSE(RangeOf(Row("gear_sac"), g, t).has_value());
  EXPECT_FALSE(Contains(Row("gear_sac"), 100000, g, t));
  EXPECT_EQ(RangeText(Row("gear_sac"), g, t), "the gear material's Sac limits");
  EXPECT_TRUE(RangeOf(Row("pinion_sac"), g, t).has_value());
}

TEST(FieldTable, RangeTexts) {
  const GearSetDescription g = DefaultGearSet();
  const BuiltInTables& t = FullTables();
  // The second column depends on the default gear set, for example a pinion diameter of 2 and a
  // gear hob tip radius factor of 0.35, so changing those defaults changes these texts. The third
  // column names the source of the end instead.
  const struct { const char* field; const char* text; const char* without_set; } kCases[] = {
      {"face_width", "0.01 to 40", "0.01 to 40"},
      {"pinion_backlash_factor", "0 to 0.05", "0 to 0.05"},
      {"normal_diametral_pitch", "greater than 0", "greater than 0"},
      {"gear_diameter", "at least 2", "at least pinion_diameter"},
      {"gear_protuberance_factor", "0 to 0.35", "0 to gear_hob_tip_radius_factor"},
      {"pinion_sat", "24800 to 56000", "the pinion material's Sat limits"},
      {"normal_pressure_angle", "14 to 27.5", "14 to 27.5"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RangeText(Row(c.field), g, t), c.text) << c.field;
    EXPECT_EQ(RangeText(Row(c.field)), c.without_set) << c.field;
  }
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  // An end marked kNone ignores its number: the 0 in the next range does not appear in "less than
  // 3".
  EXPECT_EQ((AcceptedRange{1, 2, End::kOpen, End::kClosed}.Text()), "greater than 1 and at most 2");
  EXPECT_EQ((AcceptedRange{0, 3, End::kNone, End::kOpen}.Text()), "less than 3");
  EXPECT_EQ(AcceptedRange{}.Text(), "any number");
  EXPECT_TRUE(AcceptedRange{}.Contains(-1e300));
  EXPECT_FALSE((AcceptedRange{0, 3, End::kNone, End::kOpen}.Contains(3.0)));
}

TEST(FieldTable, WholeNumberFields) {
  std::vector<std::string> whole;
  for (const FieldRow& row : kFieldTable)
    if (row.whole) whole.push_back(row.name);
  // The names are gathered in table order, so a new whole-number field must be inserted here at
  // its place in the table, not simply appended.
  const std::vector<std::string> expected = {
      "gear_material", "pinion_material", "helical_flag", "pinion_hardness_kind", "gear_hardness_kind",
      "quality_number", "pinion_mounting", "gearset_type", "crowned_flag", "lapped_flag"};
  EXPECT_EQ(whole, expected);
  EXPECT_TRUE(IsWholeNumber(7.0));
  EXPECT_TRUE(IsWholeNumber(-3.0));
  EXPECT_FALSE(IsWholeNumber(7.5));
  // The next float above 6 is about 6.0000005, so no tolerance is allowed around a whole number.
  EXPECT_FALSE(IsWholeNumber(static_cast<double>(std::nextafter(6.0f, 7.0f))));
  EXPECT_FALSE(IsWholeNumber(std::numeric_limits<double>::quiet_NaN()));
}

// The note's threshold: a pinion of at most 17.5 nominal teeth.
TEST(FieldTable, UndercutNote) {
  EXPECT_EQ(UndercutPitch(2.0f), 8.75);
  EXPECT_EQ(UndercutPitch(3.0f), 17.5 / 3.0);  // in double, not rounded to a single
  // Nominal teeth are diameter times pitch: 2 x 8 = 16 gets the note, 2 x 12 = 24 does not. A
  // diameter of zero or NaN also gets it, so the comparison must come out in favour of the note
  // when no usable tooth count exists.
  const struct { float diameter, pitch; bool note; } kCases[] = {
      {2.0f, 8.0f, true},
      {2.0f, 8.75f, true},  // exactly 17.5 teeth still gets the note
      {2.0f, std::nextafter(8.75f, 9.0f), false},
      {2.0f, 12.0f, false},
      {0.0f, 12.0f, true},
      {std::numeric_limits<float>::quiet_NaN(), 12.0f, true},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(PinionMayBeUndercut(c.diameter, c.pitch), c.note) << c.diameter << " " << c.pitch;
}

}  // namespace
}  // namespace mesher
