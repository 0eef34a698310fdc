// Cost of one rating of the default gear set, spur and at a helix angle of 20 degrees: with both
// bending geometry factors computed, and with them taken from the cache.
#include <benchmark/benchmark.h>

#include "rating/bending.h"
#include "rating/geometry.h"
#include "rating/pitting.h"
#include "rating/rating.h"
#include "model/record.h"
#include "model/tables.h"

namespace mesher {
namespace {

struct Prepared {
  GearSetDescription g{};
  CorrectionFactors factors{};
  DerivedGeometry geometry{};
  explicit Prepared(float helix_angle = 0.0f) {
    SetDefaults(g);
    g.helix_angle = helix_angle;
    DeriveCorrectionFactors(g, factors);
    DeriveGeometry(g, geometry);
  }
};

// Both J computed on every rating.
void BM_RatingWithJ(benchmark::State& state, float helix_angle) {
  const Prepared p(helix_angle);
  const BuiltInTables& tables = FullTables();
  for (auto _ : state) {
    JFactorCache cache;  // not current: both J are computed
    RatingResult r = ComputeRating(p.g, p.factors, p.geometry, tables, cache);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
  // The passes of each search, for the floor: the larger count times one paired pass.
  const RatingResult pitting = RatePitting(p.g, p.factors, p.geometry, tables);
  const BendingInputPair in = BendingInputsOf(p.g, p.geometry, pitting);
  state.counters["gear_passes"] = static_cast<double>(BendingGeometryDetail(in.gear).passes);
  state.counters["pinion_passes"] = static_cast<double>(BendingGeometryDetail(in.pinion).passes);
}
BENCHMARK_CAPTURE(BM_RatingWithJ, spur, 0.0f);
BENCHMARK_CAPTURE(BM_RatingWithJ, helical_20_degrees, 20.0f);

// J taken from the cache (the common case of a speed or material change).
void BM_RatingWithCachedJ(benchmark::State& state, float helix_angle) {
  const Prepared p(helix_angle);
  const BuiltInTables& tables = FullTables();
  JFactorCache cache;
  const RatingResult warm = ComputeRating(p.g, p.factors, p.geometry, tables, cache);  // fills the cache
  benchmark::DoNotOptimize(warm);
  for (auto _ : state) {
    RatingResult r = ComputeRating(p.g, p.factors, p.geometry, tables, cache);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_RatingWithCachedJ, spur, 0.0f);
BENCHMARK_CAPTURE(BM_RatingWithCachedJ, helical_20_degrees, 20.0f);

// A start-to-finish rating as a command-line tool makes it: factors, geometry, rating.
void BM_RateFresh(benchmark::State& state) {
  GearSetDescription g;
  SetDefaults(g);
  const BuiltInTables& tables = FullTables();
  for (auto _ : state) {
    RatingResult r = RateFresh(g, tables);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RateFresh);

// The parts on their own.
void BM_PittingGeometry(benchmark::State& state) {
  const Prepared p;
  for (auto _ : state) {
    PittingResult r = PittingGeometry(p.g, p.geometry);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_PittingGeometry);

void BM_PinionJ(benchmark::State& state) {
  for (auto _ : state) {
    const BendingInputs in{24.0f, 60.0f, 20.0f, 0.0f, 42.0f, 1.0f, 13.0f, 31.0f, 1.4f, 0.35f, 0.0f, 0.024f};
    float J = BendingGeometryDetail(in).J;
    benchmark::DoNotOptimize(J);
  }
}
BENCHMARK(BM_PinionJ);

}  // namespace
}  // namespace mesher
