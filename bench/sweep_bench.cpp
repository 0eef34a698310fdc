// Whole sweeps as mesher-rate runs them, into /dev/null: a million points of pinion speed and of
// face width, on one thread and on one per processor. The speed-up is the ratio of the real
// times; a face-width sweep should cost about what a speed sweep does, as J is computed once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "cli/rate_cli.h"

namespace mesher {
namespace {

void BM_Sweep(benchmark::State& state) {
  const char* vary = state.range(0) == 0 ? "pinion_rpm=1:1000000:1" : "face_width=0.00004:40:0.00004";
  const unsigned threads = state.range(1) > 0 ? static_cast<unsigned>(state.range(1))
                                              : std::max(1u, std::thread::hardware_concurrency());
  const std::vector<std::string> args = {"--defaults", "--threads", std::to_string(threads), "--vary", vary};
  std::FILE* out = std::fopen("/dev/null", "w");
  std::FILE* err = std::fopen("/dev/null", "w");
  if (!out || !err) {
    state.SkipWithError("no /dev/null");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(RunRateCli(args, out, err, false));
  std::fclose(out);
  std::fclose(err);
  state.SetLabel(std::string(state.range(0) == 0 ? "pinion_rpm" : "face_width") + ", " + std::to_string(threads) +
                 " threads");
  state.SetItemsProcessed(state.iterations() * 1000000);
}
// range(1) 0: one thread per processor.
BENCHMARK(BM_Sweep)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace mesher
