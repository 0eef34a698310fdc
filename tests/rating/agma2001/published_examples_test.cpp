// Published worked examples rated by AGMA 2001-D04, run through the rating with J, I and the
// elastic coefficient given where the example reads them from charts and tables, and compared
// with every figure the source prints, to the digits it prints.
//
// Source: R. G. Budynas and J. K. Nisbett, Shigley's Mechanical Engineering Design, 10th edition,
// McGraw-Hill, chapter 14: Example 14-4 (a spur pair) and Example 14-5 (the same pair helical).
// The book carries each intermediate figure rounded to the digits it prints; the rating carries
// every figure in full. Where that moves a printed figure by a unit in its last digit, the row
// says so and gives both sums; the rating follows the standard's arithmetic.
#include "rating/agma2001/rating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/record.h"
#include "rating/geometry.h"
#include "rating/agma2001/shigley_examples.h"

namespace mesher::agma2001 {
namespace {

double D(float x) { return static_cast<double>(x); }

using testing::ExampleInputs;
using testing::ExamplePair;

using testing::ExpectPrinted;

TEST(Agma2001Examples, ShigleyExample14_4Spur) {
  DerivedGeometry geometry;
  const GearSetDescription g = ExamplePair(0.0f, geometry);
  Inputs in = ExampleInputs(g, geometry, 0.121f, 0.30f, 0.40f);  // I by Eq. 14-23, J from Fig. 14-6
  const Result r = Rate(g, geometry, in);
  ASSERT_TRUE(r.Rated());
  ExpectPrinted({
      {"d_P", D(r.d), 1.7, 0.1},
      {"V", D(r.vt), 801.1, 0.1},
      {"Wt", D(r.Wt), 164.8, 0.1},
      {"Kv", D(r.Kv.value), 1.377, 0.001},
      {"Km", D(r.Km.value), 1.22, 0.01},
      {"KR", D(r.KR.value), 0.85, 0.01},
      {"YN pinion", D(r.pinion.YN.value), 0.977, 0.001},
      {"YN gear", D(r.gear.YN.value), 0.996, 0.001},
      {"ZN pinion", D(r.pinion.ZN.value), 0.948, 0.001},
      {"ZN gear", D(r.gear.ZN.value), 0.973, 0.001},
      {"St pinion", D(r.pinion.Sat.value), 31350.0, 10.0},
      {"St gear", D(r.gear.Sat.value), 28260.0, 10.0},
      {"Sc pinion", D(r.pinion.Sac.value), 106400.0, 100.0},
      {"Sc gear", D(r.gear.Sac.value), 93500.0, 100.0},
      {"CH", D(r.gear.CH.value), 1.005, 0.001},
      {"sigma gear", D(r.gear_bending.stress), 4854.0, 1.0},
      {"SF pinion", D(r.pinion_bending.safety_factor), 5.62, 0.01},
      {"sigma_c pinion", D(r.pinion_pitting.stress), 70360.0, 10.0},
      {"sigma_c gear", D(r.gear_pitting.stress), 70660.0, 10.0},
      {"SH pinion", D(r.pinion_pitting.safety_factor), 1.69, 0.01},
      {"SH gear", D(r.gear_pitting.safety_factor), 1.52, 0.01},
  });
  // Printed 6417 psi: the book's 164.8 x 1.377 x 1.043 x 10 / 1.5 x 1.22 / 0.30 = 6416.9, from
  // its rounded Wt and Km; in full, 164.772 x 1.377131 x 1.043 x 10 / 1.5 x 1.219939 / 0.30
  // = 6416.1.
  EXPECT_NEAR(D(r.pinion_bending.stress), 6416.1, 0.5);
  // Printed 6.82: the book's 28 260 x 0.996 / (0.85 x 4854) = 6.822 from its rounded YN; in full
  // YN = 0.996411 and 28 260 x 0.996411 / (0.85 x 4853.6) = 6.826.
  EXPECT_NEAR(D(r.gear_bending.safety_factor), 6.83, 0.005);
}

TEST(Agma2001Examples, ShigleyExample14_5Helical) {
  DerivedGeometry geometry;
  const GearSetDescription g = ExamplePair(30.0f, geometry);
  // I by Eq. 14-23 with mN = pN / (0.95 Z); J from Figs. 14-7 and 14-8 (0.45 x 0.94, 0.54 x 0.98).
  Inputs in = ExampleInputs(g, geometry, 0.195f, 0.423f, 0.529f);
  const Result r = Rate(g, geometry, in);
  ASSERT_TRUE(r.Rated());
  ExpectPrinted({
      {"Pt", D(r.Pd), 8.66, 0.01},
      {"d_P", D(r.d), 1.963, 0.001},
      {"V", D(r.vt), 925.0, 1.0},
      {"Wt", D(r.Wt), 142.7, 0.1},
      {"Kv", D(r.Kv.value), 1.404, 0.001},
      {"Km", D(r.Km.value), 1.208, 0.001},
      {"SF pinion", D(r.pinion_bending.safety_factor), 10.5, 0.1},
      {"SF gear", D(r.gear_bending.safety_factor), 11.9, 0.1},
      {"sigma_c pinion", D(r.pinion_pitting.stress), 48230.0, 10.0},
      {"SH pinion", D(r.pinion_pitting.safety_factor), 2.46, 0.01},
      {"SH gear", D(r.gear_pitting.safety_factor), 2.22, 0.01},
  });
  // Printed 3445 psi: the book's 142.7 x 1.404 x 1.043 x 8.660 / 1.5 x 1.208 / 0.423 = 3445.3
  // from its rounded Kv and Km; in full 142.697 x 1.404316 x 1.043 x 8.660254 / 1.5 x 1.208118
  // / 0.423 = 3446.5.
  EXPECT_NEAR(D(r.pinion_bending.stress), 3446.5, 0.5);
  // Printed 2779 psi: the book's 142.7 x 1.404 x 1.052 x 8.660 / 1.5 x 1.208 / 0.529 = 2778.6;
  // in full 2779.6.
  EXPECT_NEAR(D(r.gear_bending.stress), 2779.6, 0.5);
}

// The standard writes the exponent of B as 0.667: at the examples' quality number 6 that gives
// B = 0.825975 and, at 801.1 ft/min, Kv = ((59.745 + sqrt(801.1)) / 59.745)^0.8260 = 1.3776,
// where the book's 2/3 gives B = 0.8255 and Kv = 1.3771 (printed 1.377); at 925.0 ft/min the
// standard's Kv is 1.4048 against the book's 1.4043 (printed 1.404).
TEST(Agma2001Examples, TheStandardsDynamicFactor) {
  const DynamicFactor spur = DynamicFactorOf(6.0f, 801.1061f, Units::kUS);
  EXPECT_NEAR(D(spur.B), 0.825975, 0.000001);
  EXPECT_NEAR(D(spur.A), 59.7454, 0.00005);
  EXPECT_NEAR(D(spur.Kv), 1.37756, 0.000005);
  const DynamicFactor helical = DynamicFactorOf(6.0f, 925.0377f, Units::kUS);
  EXPECT_NEAR(D(helical.Kv), 1.40478, 0.000005);
  // The end of the Qv 6 curve, (59.7454 + 3)^2 = 3936.985 ft/min, and the example's pair rated with it.
  EXPECT_NEAR(D(spur.vt_max), 3936.985, 0.005);
  DerivedGeometry geometry;
  const GearSetDescription g = ExamplePair(0.0f, geometry);
  Inputs in = ExampleInputs(g, geometry, 0.121f, 0.30f, 0.40f);
  in.Kv.reset();
  const Result r = Rate(g, geometry, in);
  EXPECT_EQ(r.Kv.value, DynamicFactorOf(6.0f, r.vt, Units::kUS).Kv);
  EXPECT_STRNE(r.Kv.source, "given");
  EXPECT_NEAR(D(r.pinion_bending.stress) / 6416.1, 1.37756 / 1.37713, 0.00002);
}

}  // namespace
}  // namespace mesher::agma2001
