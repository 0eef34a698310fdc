// The rows of a sweep without the rating: 1024 sets of the defaults at pinion speeds 1, 2, ...
// rated once, then written as csv and json rows into a chunk, as a sweep's worker writes them,
// with the worker's text cache and without one. The speed-dependent columns (pitch line
// velocity, Kv, the four powers) change from row to row; the others repeat.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cli/rate_options.h"
#include "study/rated_point.h"
#include "cli/row_writer.h"
#include "model/record.h"
#include "model/tables.h"
#include "rating/point_rater.h"

namespace mesher {
namespace {

constexpr int kRows = 1024;

std::vector<RatedPoint> SpeedPoints(const RateOptions& options) {
  PointRater rater(FullTables());
  GearSetDescription g{};
  SetDefaults(g);
  std::vector<RatedPoint> points;
  for (int i = 1; i <= kRows; ++i) {
    g.pinion_rpm = static_cast<float>(i);
    points.push_back(RatePoint(rater, g, options.point_inputs, options));
  }
  return points;
}

// range(0): 0 csv, 1 json; range(1): 1 with the text cache.
void BM_Rows(benchmark::State& state) {
  RateOptions options;
  options.format = state.range(0) == 0 ? OutputFormat::kCsv : OutputFormat::kJson;
  const std::vector<RatedPoint> points = SpeedPoints(options);
  FieldSweep speed{};
  speed.field = FindField("pinion_rpm");
  const RowWriter writer(options, {speed});
  NumberTexts texts;
  NumberTexts* cache = state.range(1) != 0 ? &texts : nullptr;
  const std::string file = "(defaults)";
  std::string chunk;
  std::vector<double> point(1);
  long bytes = 0;
  for (auto _ : state) {
    chunk.clear();
    for (int i = 0; i < kRows; ++i) {
      point[0] = static_cast<double>(i + 1);
      writer.Row(chunk, file, point, points[static_cast<std::size_t>(i)], i == 0, i, std::string(), cache);
    }
    benchmark::DoNotOptimize(chunk.data());
    bytes += static_cast<long>(chunk.size());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.SetBytesProcessed(bytes);
  state.SetLabel(std::string(state.range(0) == 0 ? "csv" : "json") + (cache ? ", cached texts" : ", no cache"));
}
BENCHMARK(BM_Rows)->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace
}  // namespace mesher
