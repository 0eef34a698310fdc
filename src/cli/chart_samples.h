// What a chart of a sweep keeps of its points as the workers rate them, and the chart of a sweep
// drawn from them.
#pragma once

#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "cli/rate_options.h"
#include "output/chart_svg.h"
#include "rating/load_check.h"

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
  using Sample = ChartSample;
  // The points of curve `mode` of chart `panel`. Only after every Add has returned.
  std::vector<Sample> Curve(long panel, int mode);
  // The largest value of any curve; 0 when none has one.
  double Highest();
  // The stretches of chart `panel`'s positions, first and last, whose points are over the
  // velocity limit (to a run of points in a long sweep). Only after every Add has returned.
  std::vector<std::pair<long, long>> OverVelocity(long panel);
  // Where a value passes a level between the neighbouring points at `position` and
  // `position + 1`, and its values there.
  using Crossing = ChartCrossing;
  // Where along chart `panel` the least of the four curves passes the required power (HP x SF)
  // between two points that have all four, in order. Without a load, none. A long sweep finds
  // them from every pair of neighbouring points, as a short one does, and keeps the first of each
  // run of points. Only after every Add has returned.
  std::vector<Crossing> RequiredPassed(long panel);
  // Where along chart `panel` a helical set's face contact ratio passes 1 (where J and I change
  // their load point), as positions between two points (the first of each run in a long sweep).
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
  // What a crossing needs of one point: the least of its four curves (when it has all four) and
  // its face contact ratio.
  struct Edge {
    float least = 0.0f;
    bool least_known = false;
    float contact = std::numeric_limits<float>::quiet_NaN();
  };
  static Edge EdgeOf(const PlotPoint& p);
  // The crossings between the points of sweep index `index` and `index + 1`, each kept in its
  // slot when it is the first there.
  void Pair(long index, const Edge& a, const Edge& b, Crossing& required, Crossing& contact) const;
  // A worker's run in progress, merged into the shared bins when the worker leaves it: its first
  // and last point of neighbouring sweep indices wait for the points either side, which other
  // workers may rate.
  struct Pending {
    long key = -1;  // panel * kPlotBins + bin; -1: none
    Bin bins[kModeCount];
    bool over_velocity = false;
    long first = -1, last = -1;  // sweep indices; -1: none
    Edge first_edge, last_edge;
    Crossing required, contact;  // the first in the run
  };
  long BinOf(long position) const { return position * kPlotBins / per_panel_; }
  // The shared slot of the run of the point of sweep index `index`.
  std::size_t SlotOf(long index) const {
    return static_cast<std::size_t>(index / per_panel_ * kPlotBins + BinOf(index % per_panel_));
  }
  void CloseEnds(Pending& pending);  // under the lock
  std::vector<Crossing> Crossings(long panel, bool required);
  void Flush(Pending& pending);
  void FlushAll();

  long per_panel_ = 1;
  long panels_ = 1;
  bool exact_ = true;
  std::vector<PlotPoint> points_;  // a short sweep: every point
  std::vector<Bin> bins_;          // a long one: [(panel * kPlotBins + bin) * kModeCount + mode]
  std::vector<unsigned char> over_bins_;  // and whether a point of [panel * kPlotBins + bin] is over
  std::vector<Crossing> required_bins_, contact_bins_;  // and the first crossings there
  // The ends of the runs added so far whose neighbour is not yet: by sweep index, a run's first
  // point waiting for the point before it, and its last one for the point after. As workers take
  // neighbouring chunks in order, only a few wait at a time.
  std::map<long, Edge> open_firsts_, open_lasts_;
  double required_ = std::numeric_limits<double>::quiet_NaN();  // HP x SF; NaN without a load
  bool neighbours_ = true;  // false for a shard, whose points are not neighbours
  std::vector<Pending> pending_;   // per worker
  std::mutex mutex_;
};

// What the chart of the sweep of `options` shows, from its samples: the axes, the load and each
// chart's curves and marks. Call after every point is added.
SweepChart ChartOfSweep(const RateOptions& options, const std::string& title, const std::string& caption,
                        PlotSamples& samples, const BoundaryFinder& boundary = nullptr);

// The chart as SVG text (SweepChartSvg of ChartOfSweep); `caption` says which set it is.
std::string SweepPlotSvg(const RateOptions& options, const std::string& title, const std::string& caption,
                         PlotSamples& samples, const BoundaryFinder& boundary = nullptr);

}  // namespace mesher
