// A point of a sweep from its index, for mesher-rate's FROM:TO:STEP fields and the module's
// arrays alike: the last field fastest on a grid, the arrays side by side with a single value for
// every point, a whole-number field at the whole number near its step, values given in SI rounded
// once into the record, and tooth numbers into the point's inputs rather than the record.
#include <gtest/gtest.h>

#include <vector>

#include "model/record.h"
#include "study/sweep_point.h"

namespace mesher {
namespace {

GearSetDescription Defaults() {
  GearSetDescription g{};
  SetDefaults(g);
  return g;
}

TEST(PointOfSweep, AGridOfStepsTheLastFieldFastest) {
  const FieldInfo* face = FindField("face_width");
  const FieldInfo* quality = FindField("quality_number");
  const FieldInfo* mounting = FindField("pinion_mounting");
  ASSERT_TRUE(face && quality && mounting);
  ASSERT_EQ(mounting->single, nullptr);  // an integer field
  // quality 5, 6, 7 (slowest), face 1, 1.5 (fastest), mounting 0.9999999 .. 2.0000001 steps of 1.
  const std::vector<FieldSweep> sweeps = {{quality, 5, 7, 1, 3}, {face, 1, 1.5, 0.5, 2},
                                          {mounting, 0.9999999999, 2, 1.0000000001, 2}};
  const GearSetDescription base = Defaults();
  std::vector<double> stored(3);
  PointInputs inputs;
  const GearSetDescription g = PointOfSweep(base, sweeps, 2 * 4 + 0 * 2 + 1, stored.data(), inputs);
  EXPECT_EQ(g.quality_number, 7.0f);
  EXPECT_EQ(g.face_width, 1.0f);
  EXPECT_EQ(g.pinion_mounting, 2);  // the whole number near the step, not a fraction refused
  EXPECT_EQ(stored, (std::vector<double>{7.0, 1.0, 2.0}));
  EXPECT_EQ(g.pinion_rpm, base.pinion_rpm);  // a field not swept is the base's
  EXPECT_FALSE(inputs.pinion_teeth_given);
}

TEST(PointOfSweep, ArraysSideBySideOneValueForEveryPointSiRoundedOnceAndTeethAsInputs) {
  const std::vector<double> faces = {25.4, 50.8, 76.2};  // mm
  const std::vector<double> speed = {1750.0};            // one value: every point
  const std::vector<double> teeth = {18.0, 19.0, 20.0};
  SweptField face{FindField("face_width"), Unit::kInch, faces.data(), faces.size()};
  SweptField rpm{FindField("pinion_rpm"), Unit::kNone, speed.data(), speed.size()};
  SweptField pinion_teeth{&kPinionTeethField, Unit::kNone, teeth.data(), teeth.size()};
  const std::vector<SweptField> fields = {face, rpm, pinion_teeth};
  const GearSetDescription base = Defaults();
  std::vector<double> stored(3);
  PointInputs inputs;
  const GearSetDescription g =
      PointOfSweep(base, std::span<const SweptField>(fields), false, 2, stored.data(), inputs);
  EXPECT_EQ(g.face_width, ToSingle(76.2 / 25.4));  // from the double, rounded once
  EXPECT_EQ(g.pinion_rpm, 1750.0f);
  EXPECT_EQ(stored[0], static_cast<double>(ToSingle(76.2)));  // as given, in mm
  EXPECT_TRUE(inputs.pinion_teeth_given);
  EXPECT_EQ(inputs.pinion_teeth, 20.0f);
  EXPECT_EQ(g.pinion_diameter, base.pinion_diameter);  // the teeth are applied when the point is completed
}

}  // namespace
}  // namespace mesher
