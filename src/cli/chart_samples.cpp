#include "cli/chart_samples.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mesher {

PlotPoint PlotPointOf(const RatingResult& r) {
  PlotPoint p;
  p.over_velocity = r.over_velocity_limit;
  if (r.status != RatingStatus::kRated) return p;
  p.face_contact_ratio = r.pitting.face_contact_ratio;
  const float hp[kModeCount] = {r.gear_pitting_hp, r.pinion_pitting_hp, r.gear_bending_hp, r.pinion_bending_hp};
  const bool known[kModeCount] = {true, true, r.gear_j_found, r.pinion_j_found};
  for (int m = 0; m < kModeCount; ++m) {
    p.hp[m] = hp[m];
    p.known[m] = known[m] && std::isfinite(hp[m]);
  }
  return p;
}

void PlotSamples::Bin::Take(long position, float hp, bool known) {
  if (!known) {
    if (first_gap < 0 || position < first_gap) first_gap = position;
    last_gap = std::max(last_gap, position);
    return;
  }
  // Ties go to the earlier point, so that the order in which workers merge does not matter.
  if (low_at < 0 || hp < low || (hp == low && position < low_at)) {
    low = hp;
    low_at = position;
  }
  if (high_at < 0 || hp > high || (hp == high && position < high_at)) {
    high = hp;
    high_at = position;
  }
}

void PlotSamples::Bin::Merge(const Bin& other) {
  if (other.low_at >= 0) {
    Take(other.low_at, other.low, true);
    Take(other.high_at, other.high, true);
  }
  if (other.first_gap >= 0) {
    Take(other.first_gap, 0.0f, false);
    Take(other.last_gap, 0.0f, false);
  }
}

PlotSamples::PlotSamples(const RateOptions& options, unsigned workers)
    : per_panel_(std::max(1L, options.sweeps.empty() ? 1L : options.sweeps.back().count)),
      panels_(options.sweeps.size() == 2 ? std::max(1L, options.sweeps[0].count) : 1L),
      exact_(per_panel_ <= kPlotExactPoints),
      neighbours_(options.shard_count <= 1) {
  if (options.power_given) required_ = options.power * options.service_factor;
  if (exact_) {
    points_.resize(static_cast<std::size_t>(panels_ * per_panel_));
  } else {
    bins_.resize(static_cast<std::size_t>(panels_ * kPlotBins * kModeCount));
    over_bins_.resize(static_cast<std::size_t>(panels_ * kPlotBins));
    required_bins_.resize(static_cast<std::size_t>(panels_ * kPlotBins));
    contact_bins_.resize(static_cast<std::size_t>(panels_ * kPlotBins));
    pending_.resize(std::max(1u, workers));
  }
}

PlotSamples::Edge PlotSamples::EdgeOf(const PlotPoint& p) {
  Edge e;
  e.contact = p.face_contact_ratio;
  e.least_known = true;
  e.least = std::numeric_limits<float>::infinity();
  for (int m = 0; m < kModeCount; ++m) {
    e.least_known = e.least_known && p.known[m];
    e.least = std::min(e.least, p.hp[m]);
  }
  return e;
}

void PlotSamples::Pair(long index, const Edge& a, const Edge& b, Crossing& required, Crossing& contact) const {
  const long position = index % per_panel_;
  auto keep = [position](Crossing& slot, double before, double after) {
    if (slot.position < 0 || position < slot.position) slot = Crossing{position, before, after};
  };
  const auto least_a = static_cast<double>(a.least), least_b = static_cast<double>(b.least);
  if (a.least_known && b.least_known && (least_a >= required_) != (least_b >= required_))
    keep(required, least_a, least_b);
  const auto contact_a = static_cast<double>(a.contact), contact_b = static_cast<double>(b.contact);
  if (std::isfinite(contact_a) && std::isfinite(contact_b) && (contact_a > 1.0) != (contact_b > 1.0))
    keep(contact, contact_a, contact_b);
}

void PlotSamples::Add(unsigned worker, long index, const PlotPoint& p) {
  if (exact_) {
    points_[static_cast<std::size_t>(index)] = p;
    return;
  }
  const long position = index % per_panel_;
  const long key = index / per_panel_ * kPlotBins + BinOf(position);
  Pending& pending = pending_[worker];
  if (pending.key != key) {
    Flush(pending);
    pending.key = key;
  }
  for (int m = 0; m < kModeCount; ++m) pending.bins[m].Take(position, p.hp[m], p.known[m]);
  pending.over_velocity = pending.over_velocity || p.over_velocity;
  if (!neighbours_) return;
  const Edge edge = EdgeOf(p);
  if (pending.last >= 0 && pending.last + 1 == index) {
    Pair(pending.last, pending.last_edge, edge, pending.required, pending.contact);
  } else {
    // Not the neighbour of the run's last point (the worker took another chunk): the run so far
    // ends there, and another starts.
    if (pending.first >= 0) {
      const std::lock_guard<std::mutex> lock(mutex_);
      CloseEnds(pending);
    }
    pending.first = index;
    pending.first_edge = edge;
  }
  pending.last = index;
  pending.last_edge = edge;
}

void PlotSamples::CloseEnds(Pending& pending) {
  const long total = panels_ * per_panel_;
  // The run's first point and the point before it, its last and the point after, when both are
  // in (the neighbour of a chart's first or last point is on another chart).
  if (pending.first % per_panel_ != 0) {
    const auto before = open_lasts_.find(pending.first - 1);
    if (before != open_lasts_.end()) {
      const std::size_t slot = SlotOf(before->first);
      Pair(before->first, before->second, pending.first_edge, required_bins_[slot], contact_bins_[slot]);
      open_lasts_.erase(before);
    } else {
      open_firsts_[pending.first] = pending.first_edge;
    }
  }
  if ((pending.last + 1) % per_panel_ != 0 && pending.last + 1 < total) {
    const auto after = open_firsts_.find(pending.last + 1);
    if (after != open_firsts_.end()) {
      const std::size_t slot = SlotOf(pending.last);
      Pair(pending.last, pending.last_edge, after->second, required_bins_[slot], contact_bins_[slot]);
      open_firsts_.erase(after);
    } else {
      open_lasts_[pending.last] = pending.last_edge;
    }
  }
  pending.first = pending.last = -1;
}

void PlotSamples::Flush(Pending& pending) {
  if (pending.key < 0) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (int m = 0; m < kModeCount; ++m)
      bins_[static_cast<std::size_t>(pending.key * kModeCount + m)].Merge(pending.bins[m]);
    if (pending.over_velocity) over_bins_[static_cast<std::size_t>(pending.key)] = 1;
    const auto slot = static_cast<std::size_t>(pending.key);
    for (auto [run, shared] : {std::pair{&pending.required, &required_bins_[slot]},
                               std::pair{&pending.contact, &contact_bins_[slot]}})
      if (run->position >= 0 && (shared->position < 0 || run->position < shared->position)) *shared = *run;
    if (pending.first >= 0) CloseEnds(pending);
  }
  pending = Pending{};
}

void PlotSamples::FlushAll() {
  for (Pending& pending : pending_) Flush(pending);
}

std::vector<PlotSamples::Sample> PlotSamples::Curve(long panel, int mode) {
  std::vector<Sample> curve;
  if (exact_) {
    for (long i = 0; i < per_panel_; ++i) {
      const PlotPoint& p = points_[static_cast<std::size_t>(panel * per_panel_ + i)];
      curve.push_back(Sample{i, p.hp[mode], p.known[mode]});
    }
    return curve;
  }
  FlushAll();
  for (long b = 0; b < kPlotBins; ++b) {
    const Bin& bin = bins_[static_cast<std::size_t>((panel * kPlotBins + b) * kModeCount + mode)];
    // A gap of the run between positions `after` and `before` (a gap anywhere in that stretch
    // of the run when it lies between the two extremes).
    auto gap_between = [&](long after, long before) {
      return bin.first_gap >= 0 && bin.first_gap < before && bin.last_gap > after;
    };
    long previous = -1;
    if (bin.low_at >= 0) {
      const bool low_first = bin.low_at <= bin.high_at;
      const Sample first{low_first ? bin.low_at : bin.high_at, low_first ? bin.low : bin.high, true};
      const Sample second{low_first ? bin.high_at : bin.low_at, low_first ? bin.high : bin.low, true};
      for (const Sample& s : {first, second}) {
        if (s.position == previous) continue;
        if (gap_between(previous, s.position)) curve.push_back(Sample{});
        curve.push_back(s);
        previous = s.position;
      }
    }
    if (gap_between(previous, per_panel_)) curve.push_back(Sample{});
  }
  return curve;
}

std::vector<std::pair<long, long>> PlotSamples::OverVelocity(long panel) {
  FlushAll();
  // Over or not at each of the panel's points, or at each of its runs of points.
  const long count = exact_ ? per_panel_ : kPlotBins;
  auto over = [&](long k) {
    if (exact_) return points_[static_cast<std::size_t>(panel * per_panel_ + k)].over_velocity;
    return over_bins_[static_cast<std::size_t>(panel * kPlotBins + k)] != 0;
  };
  auto first_position = [&](long k) { return exact_ ? k : (k * per_panel_ + kPlotBins - 1) / kPlotBins; };
  std::vector<std::pair<long, long>> stretches;
  for (long k = 0; k < count; ++k) {
    if (!over(k)) continue;
    long end = k;
    while (end + 1 < count && over(end + 1)) ++end;
    const long last = end + 1 < count ? first_position(end + 1) - 1 : per_panel_ - 1;
    if (last >= first_position(k)) stretches.emplace_back(first_position(k), last);
    k = end;
  }
  return stretches;
}

std::vector<PlotSamples::Crossing> PlotSamples::Crossings(long panel, bool required) {
  FlushAll();
  std::vector<Crossing> found;
  if (exact_) {
    for (long k = 0; k + 1 < per_panel_; ++k) {
      const long index = panel * per_panel_ + k;
      Crossing passed[2];
      Pair(index, EdgeOf(points_[static_cast<std::size_t>(index)]), EdgeOf(points_[static_cast<std::size_t>(index + 1)]),
           passed[0], passed[1]);
      if (const Crossing& c = passed[required ? 0 : 1]; c.position >= 0) found.push_back(c);
    }
    return found;
  }
  const std::vector<Crossing>& bins = required ? required_bins_ : contact_bins_;
  for (long b = 0; b < kPlotBins; ++b)
    if (const Crossing& c = bins[static_cast<std::size_t>(panel * kPlotBins + b)]; c.position >= 0) found.push_back(c);
  return found;
}

std::vector<PlotSamples::Crossing> PlotSamples::RequiredPassed(long panel) { return Crossings(panel, true); }

std::vector<double> PlotSamples::FaceContactPassesOne(long panel) {
  std::vector<double> at;
  for (const Crossing& c : Crossings(panel, false))
    at.push_back(static_cast<double>(c.position) + (1.0 - c.before) / (c.after - c.before));
  return at;
}

double PlotSamples::Highest() {
  FlushAll();
  double top = 0.0;
  for (const PlotPoint& p : points_)
    for (int m = 0; m < kModeCount; ++m)
      if (p.known[m]) top = std::max(top, static_cast<double>(p.hp[m]));
  for (const Bin& bin : bins_)
    if (bin.high_at >= 0) top = std::max(top, static_cast<double>(bin.high));
  return top;
}

SweepChart ChartOfSweep(const RateOptions& options, const std::string& title, const std::string& caption,
                        PlotSamples& samples, const BoundaryFinder& boundary) {
  auto axis = [](const FieldSweep& s) { return ChartAxis{s.field, s.from, s.step, s.count}; };
  SweepChart chart;
  chart.title = title;
  chart.caption = caption;
  chart.x = axis(options.sweeps.back());
  chart.grid = options.sweeps.size() == 2;
  if (chart.grid) chart.slow = axis(options.sweeps[0]);
  chart.power_given = options.power_given;
  chart.power = options.power;
  chart.service_factor = options.service_factor;
  chart.highest = samples.Highest();
  chart.panels.resize(static_cast<std::size_t>(chart.grid ? options.sweeps[0].count : 1));
  for (std::size_t panel = 0; panel < chart.panels.size(); ++panel) {
    ChartPoints& points = chart.panels[panel];
    const long k = static_cast<long>(panel);
    for (int m = 0; m < kModeCount; ++m) points.curves[m] = samples.Curve(k, m);
    points.over_velocity = samples.OverVelocity(k);
    if (options.power_given) points.required_passed = samples.RequiredPassed(k);
    points.face_contact_passes_one = samples.FaceContactPassesOne(k);
  }
  chart.boundary = boundary;
  return chart;
}

std::string SweepPlotSvg(const RateOptions& options, const std::string& title, const std::string& caption,
                         PlotSamples& samples, const BoundaryFinder& boundary) {
  return SweepChartSvg(ChartOfSweep(options, title, caption, samples, boundary));
}

}  // namespace mesher
