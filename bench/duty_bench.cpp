// Miner's rule over a 10-bin spectrum, the core alone (`RateDuty`: each mode's damage and its
// spectrum SF, with the set already rated at the bins' speeds): the defaults at 500 to 1625 rpm,
// 500 to 1400 h a bin, each bin's power 0.1 to 0.9 of the gear's pitting power at the set's speed
// so that every mode's bins lie on the curves. Most of the time is the curves' inverse.
#include <benchmark/benchmark.h>

#include <vector>

#include "design/duty_cycle.h"
#include "design/factors.h"
#include "model/record.h"
#include "model/tables.h"
#include "rating/rating.h"

namespace mesher {
namespace {

void BM_RateDuty10Bins(benchmark::State& state) {
  GearSetDescription g{};
  SetDefaults(g);
  const FactorOptions options{};
  const RatingResult at_set = RateFresh(g, FullTables());
  const double rated = static_cast<double>(at_set.gear_pitting_hp);
  std::vector<DutyBinAtSpeed> bins;
  std::vector<RatingResult> at_bins;
  for (int i = 0; i < 10; ++i) {
    DutyBinAtSpeed bin;
    bin.pinion_rpm = 500.0f + 125.0f * static_cast<float>(i);
    bin.hours = 500.0 + 100.0 * i;
    bin.pinion_cycles = 60.0 * bin.hours * static_cast<double>(bin.pinion_rpm);
    bin.power = rated * (0.1 + 0.8 * i / 9.0);
    bins.push_back(bin);
    GearSetDescription at = g;
    at.pinion_rpm = bin.pinion_rpm;
    at_bins.push_back(RateFresh(at, FullTables()));
  }
  const AppliedFactors factors = FactorsFor(options, g, at_set);
  const DutyInputs inputs = DutyInputsFor(bins, at_bins, at_set, g, options, factors, 1.0);
  for (auto _ : state) benchmark::DoNotOptimize(RateDuty(inputs));
}
BENCHMARK(BM_RateDuty10Bins)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mesher
