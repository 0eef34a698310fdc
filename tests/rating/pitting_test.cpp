#include "rating/pitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

#include "rating/geometry.h"
#include "model/record.h"

namespace mesher {
namespace {

// A gear set as the program holds it after the summary panel ran: diameters snapped.
struct Snapped {
  GearSetDescription g{};
  DerivedGeometry geometry{};
};

Snapped Defaults() {
  Snapped s;
  SetDefaults(s.g);
  DeriveGeometry(s.g, s.geometry);
  return s;
}

// The record comes in by value, so the caller's copy keeps its nominal diameters and can be
// changed and derived again from them.
Snapped Derived(GearSetDescription g) {
  Snapped s;
  s.g = g;
  DeriveGeometry(s.g, s.geometry);
  return s;
}

// Helix 20 degrees, Pn 12, nominal diameters 2 and 5 (23 and 56 teeth), face width F.
Snapped Helical(float face_width) {
  // The transverse pitch is 12 cos 20 = 11.276, so diameter 2 gives 22.55, rounded to 23 teeth,
  // and diameter 5 gives 56.38, rounded to 56.
  GearSetDescription g;
  SetDefaults(g);
  g.helix_angle = 20.0f;
  g.face_width = face_width;
  return Derived(g);
}

struct WorkedValue {
  const char* name;
  float PittingResult::*member;
  float expected;
  // Half a unit in the last decimal of the expected value: 0.2460 goes with 0.00005 and 0.11478
  // with 0.000005.
  float tolerance;
};

TEST(PittingGeometry, DefaultSpurSetGivesTheWorkedValues) {
  const Snapped s = Defaults();
  ASSERT_EQ(s.geometry.pinion_teeth, 24.0f);
  ASSERT_EQ(s.geometry.gear_teeth, 60.0f);
  const PittingResult p = PittingGeometry(s.g, s.geometry);
  // The rows build on each other: R1 = 1 x sin 20 = 0.3420, xL = pb - Lp = 0.2460 - 0.1970 =
  // 0.0490, and I = 0.11478 x 0.9059 = 0.1040. When several fail, the first one is the place to
  // look.
  const WorkedValue rows[] = {
      {"pb", &PittingResult::transverse_base_pitch, 0.2460f, 0.00005f},
      {"Lp", &PittingResult::pinion_addendum_action, 0.1970f, 0.00005f},
      {"La", &PittingResult::gear_addendum_action, 0.2195f, 0.00005f},
      {"Z", &PittingResult::length_of_action, 0.4166f, 0.00005f},
      {"xL", &PittingResult::lpstc_offset, 0.0490f, 0.00005f},
      {"R1", &PittingResult::pinion_pitch_curvature, 0.3420f, 0.00005f},
      {"R2", &PittingResult::gear_pitch_curvature, 0.8550f, 0.00005f},
      {"CxL", &PittingResult::lpstc_contact_height_factor, 0.9059f, 0.00005f},
      {"pitch_point_term", &PittingResult::pitch_point_term, 0.11478f, 0.000005f},
      {"I", &PittingResult::pitting_geometry_factor, 0.1040f, 0.00005f},
  };
  for (const WorkedValue& row : rows)
    EXPECT_NEAR(p.*row.member, row.expected, row.tolerance) << row.name;
}

TEST(PittingGeometry, SpurCriticalPointIsTheLowestPointOfSingleToothContact) {
  const Snapped s = Defaults();
  const PittingResult p = PittingGeometry(s.g, s.geometry);
  EXPECT_EQ(p.face_contact_ratio, 0.0f);
  EXPECT_EQ(p.helical_overlap_factor, 1.0f);
  EXPECT_EQ(p.load_sharing_ratio, 1.0f);
  EXPECT_EQ(p.critical_point_offset, p.lpstc_offset);
  EXPECT_EQ(p.contact_height_factor, p.lpstc_contact_height_factor);
  // I worked in double with the stored pi 3.14159, C_psi = mN = 1: phi = 20 degrees, mG = 2.5,
  // pitch point term cos phi sin phi / 2 x mG / (mG + 1) = 0.1147835, CxL = 0.9058966 at
  // xL = pb - Lp, so I = 0.10398197.
  EXPECT_NEAR(p.pitting_geometry_factor, 0.10398197f, 0.10398197f * 1e-6f);
  EXPECT_EQ(p.contact_line_count, 0.0f);
  EXPECT_FALSE(p.mean_point_below_base);
  EXPECT_FALSE(p.contact_lines_out_of_range);
}

TEST(PittingGeometry, HelicalExamples) {
  struct Row {
    const char* name;
    float face_width;
    float mF;
    float n;
    float mN;
    float C_psi;
    float I;
  };
  // The axial pitch is pi / (12 sin 20) = 0.765, so face width 1 gives mF 1.306 and face width 0.5
  // gives 0.653, one on each side of the switch at 1.
  const Row rows[] = {
      // mF > 1: load shared over the summed lines of contact, overlap factor 1.
      {"F=1", 1.0f, 1.306f, 2.0f, 0.669f, 1.0f, 0.178f},
      // 0 < mF <= 1: overlap factor from the contact height factors, no load sharing.
      {"F=0.5", 0.5f, 0.653f, 0.0f, 1.0f, 1.250f, 0.163f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Snapped s = Helical(row.face_width);
    ASSERT_EQ(s.geometry.pinion_teeth, 23.0f);
    ASSERT_EQ(s.geometry.gear_teeth, 56.0f);
    const PittingResult p = PittingGeometry(s.g, s.geometry);
    EXPECT_NEAR(p.face_contact_ratio, row.mF, 0.0005f);
    EXPECT_EQ(p.contact_line_count, row.n);
    EXPECT_NEAR(p.load_sharing_ratio, row.mN, 0.0005f);
    EXPECT_NEAR(p.helical_overlap_factor, row.C_psi, 0.0005f);
    EXPECT_NEAR(p.pitting_geometry_factor, row.I, 0.0005f);
    EXPECT_FALSE(p.mean_point_below_base);
  }
}

TEST(PittingGeometry, HelicalAboveUnitFaceContactUsesTheMeanPoint) {
  const Snapped s = Helical(1.0f);
  const PittingResult p = PittingGeometry(s.g, s.geometry);
  ASSERT_GT(p.face_contact_ratio, 1.0f);
  EXPECT_EQ(p.helical_overlap_factor, 1.0f);
  EXPECT_EQ(p.critical_point_offset, p.mean_point_offset);
  EXPECT_EQ(p.contact_height_factor, p.mean_contact_height_factor);
  EXPECT_GE(p.contact_line_count, 1.0f);
  EXPECT_GT(p.min_contact_length, 0.0f);
  // Repeats the division in single precision, so the two sides must agree to the last bit.
  EXPECT_EQ(p.load_sharing_ratio, s.g.face_width / p.min_contact_length);
}

// Filled into a result that held another set's values (a helical one's, or none that are numbers),
// the pitting geometry is the one made afresh: a spur set leaves nothing of the helical terms, the
// flags or mN behind. Compared with == (every field; a NaN left over would make it false).
TEST(PittingGeometry, FilledInPlaceOverAnyOldResultIsTheFreshOne) {
  const Snapped spur = Defaults();
  const Snapped helical = Helical(3.0f);
  PittingResult not_numbers;
  for (float PittingResult::*member : {&PittingResult::mean_point_offset, &PittingResult::load_sharing_ratio,
                                       &PittingResult::helical_overlap_factor, &PittingResult::contact_line_count})
    not_numbers.*member = std::numeric_limits<float>::quiet_NaN();
  not_numbers.mean_point_below_base = true;
  not_numbers.contact_lines_out_of_range = true;
  for (const Snapped* s : {&spur, &helical}) {
    for (const PittingResult& old : {PittingGeometry(helical.g, helical.geometry), not_numbers}) {
      PittingResult out = old;
      ComputePittingGeometry(s->g, s->geometry, out);
      EXPECT_TRUE(out == PittingGeometry(s->g, s->geometry)) << "helix " << s->g.helix_angle;
    }
  }
}

TEST(PittingGeometry, EqualAddendaPutTheMeanPointOnThePitchCircle) {
  Snapped s = Helical(1.0f);
  PittingResult p = PittingGeometry(s.g, s.geometry);
  EXPECT_EQ(p.mean_point_offset, 0.0f);
  EXPECT_EQ(p.mean_contact_height_factor, 1.0f);

  // Only the addendum factors change, with their sum still 2; the geometry derived for equal
  // addenda is passed in again.
  GearSetDescription g = s.g;
  g.gear_addendum_factor = 0.8f;
  g.pinion_addendum_factor = 1.2f;
  p = PittingGeometry(g, s.geometry);
  EXPECT_NE(p.mean_point_offset, 0.0f);
  EXPECT_NE(p.mean_contact_height_factor, 1.0f);
}

TEST(PittingGeometry, FaceContactRatioOfExactlyOneIsTreatedAsAtMostOne) {
  Snapped s = Helical(1.0f);
  // Set after the derivation: mF is face width over axial pitch, and a finite number divided by
  // itself is exactly 1 in floating point.
  s.g.face_width = s.geometry.axial_pitch;
  const PittingResult p = PittingGeometry(s.g, s.geometry);
  ASSERT_EQ(p.face_contact_ratio, 1.0f);
  EXPECT_EQ(p.critical_point_offset, p.lpstc_offset);
  EXPECT_EQ(p.load_sharing_ratio, 1.0f);
  EXPECT_EQ(p.contact_line_count, 0.0f);
  // The overlap factor comes from its own formula: with mF = 1 only the overlap term remains.
  EXPECT_NE(p.helical_overlap_factor, 1.0f);
  EXPECT_GT(p.helical_overlap_factor, 0.0f);
}

TEST(PittingGeometry, SmallPinionWithLongGearAddendum) {
  // 12 teeth at Pn 12 and 20 degrees, addendum factors 0.5 and 1.5: the pinion's mean diameter
  // lies below its base circle.
  GearSetDescription g;
  SetDefaults(g);
  g.pinion_diameter = 1.0f;
  g.pinion_addendum_factor = 0.5f;
  g.gear_addendum_factor = 1.5f;

  const Snapped spur = Derived(g);
  ASSERT_EQ(spur.geometry.pinion_teeth, 12.0f);
  const PittingResult sp = PittingGeometry(spur.g, spur.geometry);
  EXPECT_FALSE(sp.mean_point_below_base);  // a spur set never needs the mean point
  EXPECT_EQ(sp.mean_point_offset, 0.0f);
  EXPECT_TRUE(std::isfinite(sp.pitting_geometry_factor));
  EXPECT_GT(sp.pitting_geometry_factor, 0.0f);

  // g still holds the nominal diameter 1, which is now snapped at the transverse pitch 11.276 to
  // 11 teeth. On a helical set the mean point is needed, so the flag that stayed false above must
  // be raised.
  g.helix_angle = 20.0f;
  const Snapped helical = Derived(g);
  const PittingResult hp = PittingGeometry(helical.g, helical.geometry);
  EXPECT_LT(hp.pinion_mean_diameter, hp.pinion_base_diameter);
  EXPECT_TRUE(hp.mean_point_below_base);
}

TEST(PittingGeometry, ContactLineCountIsBounded) {
  struct Row {
    const char* name;
    float face_width;
    bool replace_axial_pitch;
    float axial_pitch;
  };
  // A NaN compares false with any limit, so its row fails if the bound is written as a plain
  // "count above limit" test.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Row rows[] = {
      {"huge face width", 1e30f, false, 0.0f},
      {"infinite face width", inf, false, 0.0f},
      {"axial pitch not a number", 1.0f, true, nan},
      {"tiny axial pitch", 1.0f, true, 1e-30f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Snapped s = Helical(1.0f);
    // The set is derived at face width 1 and one term of mF is overwritten afterwards, so that
    // nothing but the count of contact lines goes out of range: 1 / 1e-30 and 1e30 / 0.765 are
    // both about 1e30.
    s.g.face_width = row.face_width;
    if (row.replace_axial_pitch) s.geometry.axial_pitch = row.axial_pitch;
    const PittingResult p = PittingGeometry(s.g, s.geometry);
    EXPECT_TRUE(p.contact_lines_out_of_range);
    EXPECT_EQ(p.load_sharing_ratio, 0.0f);
    EXPECT_EQ(p.pitting_geometry_factor, 0.0f);
  }
}

TEST(PittingGeometry, ContactLineCountWithinTheBoundIsSummed) {
  // A fine pitch and a wide face give many lines of contact, all summed.
  Snapped s = Helical(1.0f);
  s.g.normal_diametral_pitch = 400.0f;
  s.g.face_width = 40.0f;
  // The pitch has changed, so teeth and axial pitch must be derived again. The axial pitch becomes
  // pi / (400 sin 20) = 0.02296, and mF = 40 / 0.02296, about 1742.
  s = Derived(s.g);
  const PittingResult p = PittingGeometry(s.g, s.geometry);
  EXPECT_FALSE(p.contact_lines_out_of_range);
  EXPECT_GT(p.contact_line_count, 1000.0f);
  EXPECT_TRUE(std::isfinite(p.load_sharing_ratio));
  EXPECT_GT(p.load_sharing_ratio, 0.0f);
  EXPECT_LT(p.load_sharing_ratio, 1.0f);
}

TEST(ArcSine, KnownValues) {
  EXPECT_EQ(ArcSine(0.0f), 0.0f);
  // The ends of the range are pinned to the exact single-precision value of pi / 2, and -1 must
  // mirror +1; points in between need only agree within 2e-6.
  EXPECT_EQ(ArcSine(1.0f), 2.0f * std::atan(1.0f));
  EXPECT_NEAR(ArcSine(1.0f), 1.5707963f, 1e-6f);
  EXPECT_EQ(ArcSine(-1.0f), -ArcSine(1.0f));
  for (float s : {0.1f, 0.3f, 0.5f, 0.7071f, 0.9f, 0.99f})
    EXPECT_NEAR(ArcSine(s), std::asin(s), 2e-6f) << s;
}

}  // namespace
}  // namespace mesher
