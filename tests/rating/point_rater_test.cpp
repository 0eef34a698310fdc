// The point rater against fresh ratings: every point of a sweep rated once, with the
// critical-section searches reused while J's inputs other than mN stay the same, and every other
// stage kept for its inputs.
#include "rating/point_rater.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/field_table.h"
#include "model/record.h"
#include "model/tables.h"
#include "rating/quantities.h"
#include "rating/rating.h"
#include "design/refusal_text.h"

namespace mesher {
namespace {

// The bits of every single of a result, so that a quantity without a finite value is equal to
// the same one.
std::vector<std::uint32_t> SinglesOf(const RatingResult& r) {
  std::vector<std::uint32_t> bits;
  for (const RatingQuantity& q : RatingQuantities()) bits.push_back(std::bit_cast<std::uint32_t>(q.In(r)));
  const auto geometry = std::bit_cast<std::array<std::uint32_t, sizeof(DerivedGeometry) / 4>>(r.geometry);
  bits.insert(bits.end(), geometry.begin(), geometry.end());
  for (const float v : {r.pinion_diameter, r.gear_diameter, r.quality_number, r.max_pitch_line_velocity})
    bits.push_back(std::bit_cast<std::uint32_t>(v));
  return bits;
}

// What the rater gives must equal a fresh rating in every field, bit for bit, but whether J was
// searched.
void ExpectFresh(RatingResult rated, const GearSetDescription& g, const char* what, float x) {
  const RatingResult fresh = RateFresh(g, FullTables());
  rated.j_recomputed = fresh.j_recomputed;
  const bool same = rated == fresh || (SinglesOf(rated) == SinglesOf(fresh) && rated.status == fresh.status &&
                                       rated.refusal == fresh.refusal && rated.gear_j_found == fresh.gear_j_found &&
                                       rated.pinion_j_found == fresh.pinion_j_found &&
                                       rated.over_velocity_limit == fresh.over_velocity_limit &&
                                       rated.pitting.mean_point_below_base == fresh.pitting.mean_point_below_base &&
                                       rated.pitting.contact_lines_out_of_range ==
                                           fresh.pitting.contact_lines_out_of_range);
  EXPECT_TRUE(same) << what << " " << x << ": J " << rated.pinion_j_factor << " vs " << fresh.pinion_j_factor
                    << ", status " << RefusalText(rated.refusal);
}

double ValueOf(const GearSetDescription& g, const FieldInfo& f) {
  return f.single != nullptr ? static_cast<double>(g.*f.single) : static_cast<double>(g.*f.integer);
}

void SetValue(GearSetDescription& g, const FieldInfo& f, double v) {
  if (f.single != nullptr) g.*f.single = static_cast<float>(v);
  else g.*f.integer = static_cast<std::int16_t>(v);
}

// A value the field's entry accepts in `g` other than the one it holds: another whole number of
// its range, a point inside a closed range, or more than it holds where the range has no top.
double OtherValue(const GearSetDescription& g, const FieldInfo& f) {
  const FieldRow& row = FieldRowOf(f);
  const double now = ValueOf(g, f);
  const std::optional<AcceptedRange> range = RangeOf(row, g, FullTables());
  if (!range || range->high_end == End::kNone) return now * 1.37 + 0.1;
  if (row.whole) return now != range->low ? range->low : range->low + 1.0;
  const double inside = range->low + 0.37 * (range->high - range->low);
  if (static_cast<float>(inside) != static_cast<float>(now)) return inside;
  return range->low + 0.61 * (range->high - range->low);
}

TEST(PointRater, EveryPointOfASweepEqualsAFreshRating) {
  const struct {
    const char* name;
    float GearSetDescription::*field;
    float from, step;
    int points;
    float helix;       // of the set swept
    long searches_at_most;  // the searches the sweep needs
  } kCases[] = {
      // The tooth numbers and radii move with the helix angle: nearly every point searches.
      {"helix angle", &GearSetDescription::helix_angle, 0.0f, 0.37f, 80, 0.0f, 80},
      // No input of a search moves with the face width: one search serves the sweep, for a spur
      // set, for a helical one whose face contact ratio stays at most 1 (px = 3.59 in at 5
      // degrees), and at 20 degrees (px = 0.765 in), where mN falls below 1 beyond a face of
      // 0.75 in but enters J only in its last division.
      {"face width, spur", &GearSetDescription::face_width, 0.25f, 0.25f, 12, 0.0f, 1},
      {"face width, helical 5", &GearSetDescription::face_width, 0.25f, 0.25f, 12, 5.0f, 1},
      {"face width, helical 20", &GearSetDescription::face_width, 0.25f, 0.05f, 80, 20.0f, 1},
      // Speed and material allowables are no inputs of J at all.
      {"pinion speed", &GearSetDescription::pinion_rpm, 100.0f, 97.0f, 40, 15.0f, 1},
      // Through unratable points (no critical section at a sharp, long dedendum) and back.
      {"pinion dedendum", &GearSetDescription::pinion_dedendum_factor, 1.0f, 0.1f, 20, 0.0f, 20},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    GearSetDescription g{};
    SetDefaults(g);
    g.helix_angle = c.helix;
    g.helical_flag = c.helix != 0.0f ? 1.0f : 0.0f;
    PointRater rater(FullTables());
    for (int i = 0; i < c.points; ++i) {
      g.*c.field = c.from + c.step * static_cast<float>(i);
      g.helical_flag = g.helix_angle != 0.0f ? 1.0f : 0.0f;
      ExpectFresh(rater.Rate(g), g, c.name, g.*c.field);
      // The same set again: the search is reused and the result is the same.
      const long searches = rater.j_computations();
      ExpectFresh(rater.Rate(g), g, c.name, g.*c.field);
      EXPECT_EQ(rater.j_computations(), searches);
    }
    EXPECT_LE(rater.j_computations(), c.searches_at_most);
    EXPECT_GE(rater.j_computations(), 1);
  }
}

// Any one field moved, alone or with the pinion speed, then back: each rating equals a fresh one,
// whatever stage the rater kept from the set before. A stage kept for inputs that leave out one
// it reads would give the rating of the set before at some of these points.
TEST(PointRater, MovingAnyOneFieldAndBackGivesFreshRatings) {
  const struct {
    const char* name;
    void (*change)(GearSetDescription&);
  } kSets[] = {
      {"spur defaults", [](GearSetDescription&) {}},
      {"helical 20 degrees, face contact ratio above 1",
       [](GearSetDescription& g) {
         g.helix_angle = 20.0f;
         g.helical_flag = 1.0f;
         g.pinion_diameter = 2.0f;
         g.gear_diameter = 5.0f;
         g.face_width = 1.0f;
       }},
      {"surface-hardened pinion", [](GearSetDescription& g) {
         g.pinion_hardness_kind = 2.0f;
         g.pinion_surface_finish = 32.0f;
       }},
  };
  for (const auto& set : kSets) {
    GearSetDescription base = DefaultGearSet();
    set.change(base);
    PointRater rater(FullTables());
    for (const FieldInfo& field : kFields) {
      SCOPED_TRACE(std::string(set.name) + ", " + field.name);
      const double other = OtherValue(base, field);
      GearSetDescription g = base;
      ExpectFresh(rater.Rate(g), g, field.name, static_cast<float>(ValueOf(base, field)));
      SetValue(g, field, other);
      ExpectFresh(rater.Rate(g), g, field.name, static_cast<float>(other));
      g.pinion_rpm *= 1.5f;
      ExpectFresh(rater.Rate(g), g, field.name, static_cast<float>(other));
      SetValue(g, field, ValueOf(base, field));
      ExpectFresh(rater.Rate(g), g, field.name, static_cast<float>(ValueOf(base, field)));
    }
  }
}

// The values only the dynamic factor and the powers read, moved through values the rating
// refuses and back: the rater takes the rest of the set rated last only from a set rated
// through, and a refusal is the one a fresh rating gives.
TEST(PointRater, LoadTermsThroughRefusalsGiveFreshRatings) {
  const float kNaN = std::nanf("");
  const struct {
    const char* name;
    float GearSetDescription::*field;
    float values[5];
  } kCases[] = {
      {"pinion speed", &GearSetDescription::pinion_rpm, {900.0f, 0.0f, 1200.0f, kNaN, -5.0f}},
      {"quality number", &GearSetDescription::quality_number, {7.0f, 13.0f, 9.5f, kNaN, 11.0f}},
      {"gear contact stress number", &GearSetDescription::gear_sac, {90000.0f, kNaN, 95000.0f, -1.0f, 1e30f}},
      {"pinion bending stress number", &GearSetDescription::pinion_sat, {30000.0f, kNaN, 1e38f, 0.0f, 28000.0f}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    PointRater rater(FullTables());
    GearSetDescription g = DefaultGearSet();
    for (const float v : c.values) {
      g.*c.field = v;
      ExpectFresh(rater.Rate(g), g, c.name, v);
    }
  }
}

// A speed sweep works out the stages once: the tooth numbers, diameters, I, Cm, CH and J of the
// first point serve all; a point the rating refuses, and the one after it, go through them again.
TEST(PointRater, ASpeedSweepGoesThroughTheStagesOnce) {
  PointRater rater(FullTables());
  GearSetDescription g = DefaultGearSet();
  for (int i = 1; i <= 50; ++i) {
    g.pinion_rpm = 37.0f * static_cast<float>(i);
    ExpectFresh(rater.Rate(g), g, "pinion speed", g.pinion_rpm);
  }
  EXPECT_EQ(rater.staged_ratings(), 1);
  EXPECT_EQ(rater.j_computations(), 1);
  g.pinion_rpm = 0.0f;
  ExpectFresh(rater.Rate(g), g, "pinion speed", g.pinion_rpm);
  g.pinion_rpm = 400.0f;
  ExpectFresh(rater.Rate(g), g, "pinion speed", g.pinion_rpm);
  EXPECT_EQ(rater.staged_ratings(), 3);
  EXPECT_EQ(rater.j_computations(), 1);
}

}  // namespace
}  // namespace mesher
