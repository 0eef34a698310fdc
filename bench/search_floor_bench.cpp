// The latency floor of the critical-section search: the bare dependency chain of one pass, with
// none of the rounding tests, flags or decisions of the real search. Theta feeds the next pass
// through the sine and cosine polynomials of theta, the two single divides of A and beta, the
// polynomials of gamma and beta, the tangent's double divide and the step f / q, as in the
// search. A full rating cannot be faster than its larger pass count times this chain.
#include <benchmark/benchmark.h>

#include "model/record.h"
#include "rating/bending.h"
#include "rating/geometry.h"
#include "rating/rating.h"
#include "rating/single_math.h"

namespace mesher {
namespace {

constexpr int kChainPasses = 64;

struct ChainConstants {
  float eta, xi, Rn, rL, rho, theta0;
};

ChainConstants ConstantsOf(const BendingDetail& d, float rho) { return {d.eta, d.xi, d.Rn, d.rL, rho, d.theta}; }

// The default set's two members, searched once, for realistic operands.
struct DefaultMembers {
  ChainConstants gear{}, pinion{};
  DefaultMembers() {
    GearSetDescription g;
    SetDefaults(g);
    CorrectionFactors factors;
    DeriveCorrectionFactors(g, factors);
    DerivedGeometry geometry;
    DeriveGeometry(g, geometry);
    const RatingResult r = RatePitting(g, factors, geometry, FullTables());
    const BendingInputPair in = BendingInputsOf(g, geometry, r);
    BendingDetail dg, dp;
    BendingGeometryPair(in.gear, in.pinion, dg, dp);
    gear = ConstantsOf(dg, in.gear.hob_tip_radius_factor);
    pinion = ConstantsOf(dp, in.pinion.hob_tip_radius_factor);
  }
};

inline float Round(double y) { return static_cast<float>(y); }

// One pass of the bare chain: the same operations on the same kinds of operand as the search.
inline float ChainPass(const ChainConstants& c, float theta) {
  namespace d = single_math_detail;
  const double th = static_cast<double>(theta);
  const float sin_t = Round(d::SinPolynomial(th));
  const float cos_t = Round(d::CosPolynomial(th));
  const float A = c.eta / sin_t;
  const float B = A - c.rho;
  const float beta = (c.xi - cos_t * A) / c.Rn;
  const float gamma = theta - beta;
  const double g = static_cast<double>(gamma);
  const double b = static_cast<double>(beta);
  const double sin_gd = d::SinPolynomial(g);
  const double cos_gd = d::CosPolynomial(g);
  const float sin_g = Round(sin_gd);
  const float cos_g = Round(cos_gd);
  const float sin_b = Round(d::SinPolynomial(b));
  const float cos_b = Round(d::CosPolynomial(b));
  const float t = cos_g * B + sin_b * c.Rn;
  const float hF = (c.rL - cos_b * c.Rn) - B * sin_g;
  const float f = Round(sin_gd / cos_gd) * hF * 2.0f - t;
  const float s = Round(d::SinPolynomial(static_cast<double>(A / (c.Rn * theta))));
  const float q = A * sin_g + (1.0f - s) * (Squared(2.0f * hF / cos_g) - B * sin_g);
  return theta - f / q;
}

// One member's chain, pass after pass.
void BM_PassFloor(benchmark::State& state) {
  const DefaultMembers m;
  for (auto _ : state) {
    float theta = m.gear.theta0;
    benchmark::DoNotOptimize(theta);
    for (int k = 0; k < kChainPasses; ++k) theta = ChainPass(m.gear, theta);
    benchmark::DoNotOptimize(theta);
  }
  state.counters["ns_per_pass"] = benchmark::Counter(static_cast<double>(state.iterations()) * kChainPasses,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PassFloor)->Unit(benchmark::kNanosecond);

// The gear's and the pinion's chains side by side, as the paired search runs them: the floor of
// one paired step.
void BM_PairedPassFloor(benchmark::State& state) {
  const DefaultMembers m;
  for (auto _ : state) {
    float a = m.gear.theta0;
    float b = m.pinion.theta0;
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    for (int k = 0; k < kChainPasses; ++k) {
      a = ChainPass(m.gear, a);
      b = ChainPass(m.pinion, b);
    }
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
  state.counters["ns_per_pass"] = benchmark::Counter(static_cast<double>(state.iterations()) * kChainPasses,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PairedPassFloor)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace mesher
