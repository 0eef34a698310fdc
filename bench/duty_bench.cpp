// Miner's rule over a 10-bin spectrum, the core alone (`RateDuty`: each mode's damage and its
// spectrum SF, with the set already rated at the bins' speeds): the defaults at 500 to 1625 rpm,
// 500 to 1400 h a bin, each bin's power 0.6 to 1.2 times the gear's pitting power at the bin's
// speed: in pitting 8 of the gear's bins and 2 of the pinion's lie on the curve, the rest and
// every bending bin past its end. Most of the time is the curves' inverse.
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
  std::vector<DutyBinAtSpeed> bins;
  std::vector<RatingResult> at_bins;
  for (int i = 0; i < 10; ++i) {
    DutyBinAtSpeed bin;
    bin.pinion_rpm = 500.0f + 125.0f * static_cast<float>(i);
    bin.hours = 500.0 + 100.0 * i;
    bin.pinion_cycles = 60.0 * bin.hours * static_cast<double>(bin.pinion_rpm);
    GearSetDescription at = g;
    at.pinion_rpm = bin.pinion_rpm;
    at_bins.push_back(RateFresh(at, FullTables()));
    bin.power = static_cast<double>(at_bins.back().gear_pitting_hp) * (0.6 + 0.6 * i / 9.0);
    bins.push_back(bin);
  }
  const AppliedFactors factors = FactorsFor(options, g, at_set);
  const DutyInputs inputs = DutyInputsFor(bins, at_bins, at_set, g, options, factors, 1.0);
  for (auto _ : state) benchmark::DoNotOptimize(RateDuty(inputs));
}
BENCHMARK(BM_RateDuty10Bins)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mesher
