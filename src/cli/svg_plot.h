// An SVG chart of a sweep: the four allowable horsepower curves against the varied field.
#pragma once

#include <functional>
#include <limits>
#include <mutex>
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
  bool over_velocity = false;  // the pitch line velocity is above the limit of its quality number
  float face_contact_ratio = std::numeric_limits<float>::quiet_NaN();  // mF of a rated set; 0 spur
};
PlotPoint PlotPointOf(const RatingResult& r);

// What a chart keeps of a sweep. A sweep of up to kPlotExactPoints points per chart keeps every
// point. A longer one keeps, for each curve and each of kPlotBins runs of neighbouring points
// (a run is narrower than a pixel of the chart), the lowest and the highest value and where
// the curve had no value: no peak is lost, and neither the memory held nor the chart's size
// grows with the sweep's length.
constexpr long kPlotExactPoints = 2000;
constexpr long kPlotBins = 1000;

class PlotSamples {
 public:
  // For the sweep of `options`, rated by workers 0 .. workers - 1.
  PlotSamples(const RateOptions& options, unsigned workers);
  // The point of sweep index `index` (panel * points per chart + position), rated by `worker`.
  // Workers may add at the same time; each worker is on one thread at a time.
  void Add(unsigned worker, long index, const PlotPoint& p);

  // One curve point to draw, in sweep order; `known` false marks a gap.
  struct Sample {
    long position = 0;  // along the varied field
    float hp = 0.0f;
    bool known = false;
  };
  // The points of curve `mode` of chart `panel`. Only after every Add has returned.
  std::vector<Sample> Curve(long panel, int mode);
  // The largest value of any curve; 0 when none has one.
  double Highest();
  // The stretches of chart `panel`'s positions, first and last, whose points are over the
  // velocity limit (to a run of points in a long sweep). Only after every Add has returned.
  std::vector<std::pair<long, long>> OverVelocity(long panel);
  // Where along chart `panel` a helical set's face contact ratio passes 1 (where J and I change
  // their load point), as positions between two points, or a run's middle in a long sweep.
  std::vector<double> FaceContactPassesOne(long panel);

 private:
  // One curve over one run of points: its extremes and its first and last gap.
  struct Bin {
    long low_at = -1, high_at = -1;  // -1: no value in the run
    float low = 0.0f, high = 0.0f;
    long first_gap = -1, last_gap = -1;
    void Take(long position, float hp, bool known);
    void Merge(const Bin& other);
  };
  // A worker's run in progress, merged into the shared bins when the worker leaves it.
  struct Pending {
    long key = -1;  // panel * kPlotBins + bin; -1: none
    Bin bins[kModeCount];
    bool over_velocity = false;
    float contact_low = std::numeric_limits<float>::infinity();  // mF over the run
    float contact_high = -std::numeric_limits<float>::infinity();
  };
  long BinOf(long position) const { return position * kPlotBins / per_panel_; }
  void Flush(Pending& pending);
  void FlushAll();

  long per_panel_ = 1;
  long panels_ = 1;
  bool exact_ = true;
  std::vector<PlotPoint> points_;  // a short sweep: every point
  std::vector<Bin> bins_;          // a long one: [(panel * kPlotBins + bin) * kModeCount + mode]
  std::vector<unsigned char> over_bins_;  // and whether a point of [panel * kPlotBins + bin] is over
  std::vector<std::pair<float, float>> contact_bins_;  // and the least and greatest mF there
  std::vector<Pending> pending_;   // per worker
  std::mutex mutex_;
};

// The chart as SVG text. With one swept field a single chart; with two, one chart per value of
// the slower (first) field, on a common horsepower scale; under the title, `caption` says which
// set it is. Call after every point is added.
// `boundary`, when given, says where between two neighbouring points of chart `panel`, at field
// values a and b, the set starts or stops carrying the load, as --solve finds it (not finite
// where it cannot say); the chart marks that value, else the straight line's between the two.
using BoundaryFinder = std::function<double(long panel, double a, double b)>;
std::string SweepPlotSvg(const RateOptions& options, const std::string& title, const std::string& caption,
                         PlotSamples& samples, const BoundaryFinder& boundary = nullptr);

// The texts of an axis's ticks, `step` apart, in one format for all: fixed with the decimals
// the step needs, or, for values of a million or more or a step below 1e-4, scientific with
// the digits the step needs.
std::vector<std::string> TickTexts(const std::vector<double>& ticks, double step);

// Ticks from `first` by `step` up to `last` (with the slack of a rounding): as many as fit, but
// never more than a chart can show, and none once a step no longer moves the value (a range
// far narrower than the values' own precision).
std::vector<double> AxisTicks(double first, double last, double step);

// The unit of a record field for axis labels ("in", "rpm", ...; "" for a plain factor).
const char* FieldUnit(const FieldInfo& field);

}  // namespace mesher
