#include "cli/rated_point.h"

namespace mesher {

RatedPoint RatePoint(PointRater& rater, GearSetDescription g, const PointInputs& inputs, const RateOptions& options) {
  RatedPoint p;
  CompletePoint(g, inputs);
  p.set = g;
  p.rating = rater.Rate(g);
  if (!options.factors.Any() && !options.power_given && !options.with_inputs) return p;
  p.design = DesignValuesOf(g, p.rating, options.factors, options.power_given, options.power, options.service_factor);
  if (options.factors.Any()) ApplyFactors(p.design.factors, p.rating);
  return p;
}

}  // namespace mesher
