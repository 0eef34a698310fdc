// The chart of a sweep as SVG: the four allowable horsepower curves against the varied field,
// one chart per value of a slower field, from the points a sweep kept for it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/record.h"
#include "rating/load_check.h"

namespace mesher {

// A field a sweep varies: `count` values from `from` by `step`.
struct ChartAxis {
  const FieldInfo* field = nullptr;
  double from = 0.0, step = 0.0;
  long count = 0;
  double At(long i) const { return from + static_cast<double>(i) * step; }
};

// One curve point to draw, in sweep order; `known` false marks a gap.
struct ChartSample {
  long position = 0;  // along the varied field
  float hp = 0.0f;
  bool known = false;
};

// Where a value passes a level between the neighbouring points at `position` and
// `position + 1`, and its values there.
struct ChartCrossing {
  long position = -1;  // -1: none
  double before = 0.0, after = 0.0;
};

// What one chart shows of its points.
struct ChartPoints {
  std::vector<ChartSample> curves[kModeCount];  // by mode
  // The stretches of positions, first and last, whose points are over the velocity limit of the
  // quality number.
  std::vector<std::pair<long, long>> over_velocity;
  // Where the least of the four curves passes the required power (HP x SF), in order.
  std::vector<ChartCrossing> required_passed;
  // Where a helical set's face contact ratio passes 1, as positions between two points.
  std::vector<double> face_contact_passes_one;
};

// Where between two neighbouring points of chart `panel`, at field values a and b, the set
// starts or stops carrying the load, as --solve finds it (not finite where it cannot say).
using BoundaryFinder = std::function<double(long panel, double a, double b)>;

struct SweepChart {
  std::string title;    // what the set is: its file name, "(defaults)", ...
  std::string caption;  // the set and the fields varied, in a line
  ChartAxis x;          // the varied field along every chart (the faster one of two)
  bool grid = false;    // two fields: one chart per value of `slow`
  ChartAxis slow;
  bool power_given = false;  // the load, HP x SF, drawn as a line with its crossings
  double power = 0.0, service_factor = 1.0;
  double highest = 0.0;              // the largest value of any curve; 0 when none has one
  std::vector<ChartPoints> panels;   // one per chart
  BoundaryFinder boundary;           // may be empty
};

// The chart as SVG text: with one swept field a single chart; with two, one per value of the
// slower field, on a common horsepower scale; under the title, the caption. A crossing of the
// required power is marked at the value `boundary` gives, else at the straight line's between
// the two points.
[[nodiscard]] std::string SweepChartSvg(const SweepChart& chart);

// The texts of an axis's ticks, `step` apart, in one format for all: fixed with the decimals
// the step needs, or, for values of a million or more or a step below 1e-4, scientific with
// the digits the step needs.
[[nodiscard]] std::vector<std::string> TickTexts(const std::vector<double>& ticks, double step);

// Ticks from `first` by `step` up to `last` (with the slack of a rounding): as many as fit, but
// never more than a chart can show, and none once a step no longer moves the value (a range
// far narrower than the values' own precision).
[[nodiscard]] std::vector<double> AxisTicks(double first, double last, double step);

// The unit of a record field for axis labels, as --help spells it ("inch", "rev/min", ...; "" for
// a plain factor or a tooth number).
[[nodiscard]] const char* FieldUnit(const FieldInfo& field);

}  // namespace mesher
