// An SVG chart of a sweep: the four allowable horsepower curves against the varied field.
#pragma once

#include <string>
#include <vector>

#include "rating/load_check.h"
#include "cli/rate_options.h"

namespace mesher {

// The four allowable ratings of one sweep point; an unknown value (no rating, or no J for the
// member) leaves a gap in its curve.
struct PlotPoint {
  float hp[kModeCount] = {};
  bool known[kModeCount] = {};
};
PlotPoint PlotPointOf(const RatingResult& r);

// The chart as SVG text. With one swept field a single chart; with two, one chart per value of
// the slower (first) field, on a common horsepower scale. `points` are in sweep order.
std::string SweepPlotSvg(const RateOptions& options, const std::string& title, const std::vector<PlotPoint>& points);

// The unit of a record field for axis labels ("in", "rpm", ...; "" for a plain factor).
const char* FieldUnit(const FieldInfo& field);

}  // namespace mesher
