// The engine's share of a sweep: the points of a pinion-speed sweep of the defaults, and of a
// face-width sweep, rated one after the other by one rater as a sweep's worker rates them
// (without writing a row), as the rater alone and as mesher-rate and the module rate a point
// with its options. The time per point is the reciprocal of items per second.
#include <benchmark/benchmark.h>

#include "cli/rate_options.h"
#include "study/rated_point.h"
#include "model/record.h"
#include "model/tables.h"

namespace mesher {
namespace {

constexpr int kPoints = 100000;

// range(0): 0 pinion speed 1, 2, ... rpm; 1 face width 0.5 to 3 in.
void Vary(GearSetDescription& g, int kind, int i) {
  if (kind == 0) g.pinion_rpm = static_cast<float>(i + 1);
  else g.face_width = 0.5f + 2.5f * static_cast<float>(i) / static_cast<float>(kPoints);
}

void BM_RaterPoints(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  PointRater rater(FullTables());
  GearSetDescription g{};
  SetDefaults(g);
  for (auto _ : state)
    for (int i = 0; i < kPoints; ++i) {
      Vary(g, kind, i);
      benchmark::DoNotOptimize(rater.Rate(g));
    }
  state.SetItemsProcessed(state.iterations() * kPoints);
  state.SetLabel(kind == 0 ? "pinion_rpm" : "face_width");
}
BENCHMARK(BM_RaterPoints)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RatedPoints(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  PointRater rater(FullTables());
  const RateOptions options;
  GearSetDescription g{};
  SetDefaults(g);
  for (auto _ : state)
    for (int i = 0; i < kPoints; ++i) {
      Vary(g, kind, i);
      const RatedPoint p = RatePoint(rater, g, options.point_inputs, options);
      benchmark::DoNotOptimize(p);
    }
  state.SetItemsProcessed(state.iterations() * kPoints);
  state.SetLabel(kind == 0 ? "pinion_rpm" : "face_width");
}
BENCHMARK(BM_RatedPoints)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mesher
