// The point rater against fresh ratings: every point of a sweep rated once, with the
// critical-section searches reused while J's inputs other than mN stay the same.
#include "rating/point_rater.h"

#include <gtest/gtest.h>

#include "model/record.h"
#include "model/tables.h"
#include "rating/rating.h"
#include "screen_text/refusal_text.h"

namespace mesher {
namespace {

// What the rater gives must equal a fresh rating in every field but whether J was searched.
void ExpectFresh(RatingResult rated, const GearSetDescription& g, const char* what, float x) {
  const RatingResult fresh = RateFresh(g, FullTables());
  rated.j_recomputed = fresh.j_recomputed;
  EXPECT_TRUE(rated == fresh) << what << " " << x << ": J " << rated.pinion_j_factor << " vs "
                              << fresh.pinion_j_factor << ", status " << RefusalText(rated.refusal);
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

}  // namespace
}  // namespace mesher
