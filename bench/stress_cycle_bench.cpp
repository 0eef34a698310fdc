// The inverse of the stress cycle curves, as the life columns and every bin of a duty cycle use
// it: the cycles at which a member's factor falls to a needed value, over needed values spread
// along each curve (through-hardened pitting across the knee's step, bending blended between
// the 250 and 400 HB lines, nitrided pitting on its flattest line).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "design/stress_cycle.h"

namespace mesher {
namespace {

// Needed factors at 1000 counts spread evenly in log N from the flat top to the curve's end.
template <typename Factor>
std::vector<double> NeededAlong(const Factor& factor, double flat_top) {
  std::vector<double> needed;
  for (int i = 0; i < 1000; ++i)
    needed.push_back(factor(flat_top * std::pow(kLifeCurveEndCycles / flat_top, (i + 0.5) / 1000.0)));
  return needed;
}

void BM_PittingCyclesTo(benchmark::State& state) {
  const LifeLines lines = state.range(0) == 0 ? LifeLines::kThroughHardened : LifeLines::kNitrided;
  const std::vector<double> needed =
      NeededAlong([&](double n) { return PittingCycleFactor(lines, LifeCurve::kGeneral, n); }, kPittingFlatTopCycles);
  for (auto _ : state)
    for (double v : needed) benchmark::DoNotOptimize(PittingCyclesTo(lines, LifeCurve::kGeneral, v));
  state.SetLabel(state.range(0) == 0 ? "through-hardened" : "nitrided");
  state.SetItemsProcessed(state.iterations() * static_cast<long>(needed.size()));
}
BENCHMARK(BM_PittingCyclesTo)->Arg(0)->Arg(1);

void BM_BendingCyclesTo(benchmark::State& state) {
  const double brinell = 321.0;
  const std::vector<double> needed = NeededAlong(
      [&](double n) { return BendingCycleFactor(LifeLines::kThroughHardened, LifeCurve::kGeneral, brinell, n); },
      kBendingFlatTopCycles);
  for (auto _ : state)
    for (double v : needed)
      benchmark::DoNotOptimize(BendingCyclesTo(LifeLines::kThroughHardened, LifeCurve::kGeneral, brinell, v));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(needed.size()));
}
BENCHMARK(BM_BendingCyclesTo);

}  // namespace
}  // namespace mesher
