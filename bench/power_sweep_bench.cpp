// A sweep of pinion speed with a load and factor options under SI, on one thread, into
// /dev/null: every row writes the factors', the load's and the stresses' columns under their SI
// names, which the writer builds once. At a light load (0.5 kW) each mode's life at the load is
// past the curves' end and the rows' writing dominates; at 7.5 kW the lives are searched on the
// stress cycle curves at every point.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/rate_cli.h"

namespace mesher {
namespace {

void BM_PowerSweepSi(benchmark::State& state) {
  const std::string power = state.range(0) == 0 ? "0.5" : "7.5";
  const std::vector<std::string> args = {"--defaults", "--units", "si", "--power", power, "--reliability", "0.999",
                                         "--application-factor", "1.25", "--size-factor", "1.1", "--threads", "1",
                                         "--vary", "pinion_rpm=100:20000:0.1"};
  std::FILE* out = std::fopen("/dev/null", "w");
  std::FILE* err = std::fopen("/dev/null", "w");
  if (!out || !err) {
    state.SkipWithError("no /dev/null");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(RunRateCli(args, out, err, false));
  std::fclose(out);
  std::fclose(err);
  state.SetLabel(power + " kW");
  state.SetItemsProcessed(state.iterations() * 199001);
}
BENCHMARK(BM_PowerSweepSi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace mesher
