// One point as mesher-rate rates it with a designer's options: the point completed (stress
// numbers that follow its hardness, tooth numbers), rated, the factors applied to its powers,
// and the values of the columns those options add.
#pragma once

#include "cli/rate_options.h"
#include "design/design_rows.h"
#include "rating/point_rater.h"
#include "rating/rating.h"

namespace mesher {

struct RatedPoint {
  GearSetDescription set{};  // the record as rated, before the geometry's snap
  RatingResult rating;       // with the factors applied to the four allowable powers
  DesignValues design;
};

// Completes `g` with `inputs`, rates it and applies the factor options. With no factor option
// given the rating is the engine's, every bit.
RatedPoint RatePoint(PointRater& rater, GearSetDescription g, const PointInputs& inputs, const RateOptions& options);

}  // namespace mesher
