// Cost of the tooth drawing of the default gear set, spur and at a helix angle of 20 degrees:
// both members' outlines and marks (each with its J search), and the SVG of both.
#include <benchmark/benchmark.h>

#include "model/record.h"
#include "model/tables.h"
#include "output/tooth_svg.h"
#include "rating/bending.h"
#include "rating/rating.h"
#include "rating/tooth_outline.h"

namespace mesher {
namespace {

struct RatedSet {
  GearSetDescription g{};
  RatingResult r{};
  explicit RatedSet(float helix_angle) {
    SetDefaults(g);
    g.helix_angle = helix_angle;
    r = RateFresh(g, FullTables());
  }
};

void BM_ToothOutlines(benchmark::State& state, float helix_angle) {
  const RatedSet set(helix_angle);
  const BendingInputPair in = BendingInputsOf(set.g, set.r.geometry, set.r);
  for (auto _ : state) {
    ToothOutline pinion = ToothOutlineOf(in.pinion);
    ToothOutline gear = ToothOutlineOf(in.gear);
    benchmark::DoNotOptimize(pinion);
    benchmark::DoNotOptimize(gear);
  }
}
BENCHMARK_CAPTURE(BM_ToothOutlines, spur, 0.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ToothOutlines, helical_20_degrees, 20.0f)->Unit(benchmark::kMicrosecond);

void BM_ToothSvg(benchmark::State& state, float helix_angle) {
  const RatedSet set(helix_angle);
  const BendingInputPair in = BendingInputsOf(set.g, set.r.geometry, set.r);
  const ToothDrawing drawing{"(defaults)", "", set.g.normal_diametral_pitch, ToothOutlineOf(in.pinion),
                             ToothOutlineOf(in.gear)};
  for (auto _ : state) {
    std::string svg = ToothSvg(drawing);
    benchmark::DoNotOptimize(svg);
  }
}
BENCHMARK_CAPTURE(BM_ToothSvg, spur, 0.0f)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mesher
