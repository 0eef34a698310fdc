#include "rating/single_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace mesher {
namespace {

// Each wrapped function equals the double function rounded once to single, also on arguments
// where the C library's single-precision function gives another single. Those arguments are
// found here by a walk over the singles of the ranges the gear formulas use.
TEST(SingleMath, EachFunctionIsTheDoubleOneRoundedOnce) {
  struct Row {
    const char* name;
    float (*wrapped)(float);
    float (*library)(float);
    double (*exact)(double);
    float from, to;
  };
  const Row rows[] = {
      {"sine", Sin, [](float x) { return std::sin(x); }, [](double x) { return std::sin(x); }, 0.01f, 1.6f},
      {"cosine", Cos, [](float x) { return std::cos(x); }, [](double x) { return std::cos(x); }, 0.01f, 1.6f},
      {"sine, negative angles", Sin, [](float x) { return std::sin(x); }, [](double x) { return std::sin(x); }, -1.6f, -0.01f},
      {"cosine, negative angles", Cos, [](float x) { return std::cos(x); }, [](double x) { return std::cos(x); }, -1.6f, -0.01f},
      {"tangent, negative angles", Tan, [](float x) { return std::tan(x); }, [](double x) { return std::tan(x); }, -1.5f, -0.01f},
      {"tangent", Tan, [](float x) { return std::tan(x); }, [](double x) { return std::tan(x); }, 0.01f, 1.5f},
      {"arctangent", Atan, [](float x) { return std::atan(x); }, [](double x) { return std::atan(x); }, 0.01f, 4.0f},
      {"square root", Sqrt, [](float x) { return std::sqrt(x); }, [](double x) { return std::sqrt(x); }, 0.5f, 900.0f},
      {"power 0.667", [](float x) { return Pow(x, 0.667f); }, [](float x) { return std::pow(x, 0.667f); },
       [](double x) { return std::pow(x, static_cast<double>(0.667f)); }, 0.5f, 12.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int checked = 0;
    int library_differs = 0;
    // About 200000 singles spread over the range.
    const float step = (row.to - row.from) / 200000.0f;
    for (float x = row.from; x < row.to; x = std::nextafter(x + step, row.to)) {
      const float expected = static_cast<float>(row.exact(static_cast<double>(x)));
      const float got = row.wrapped(x);
      ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "at " << x;
      if (row.library(x) != expected) ++library_differs;
      ++checked;
    }
    EXPECT_GT(checked, 100000);
    // The point of the wrapping; a library that rounds correctly everywhere would make the
    // table moot, not wrong.
    if (library_differs == 0) GTEST_LOG_(INFO) << row.name << ": the library's float function agrees here";
  }
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The inline polynomials, as evaluated in double precision, stay within 2^-44 relative of sine
// and cosine over the singles they take (2^-26 to 1 and their negatives): the rounding test
// vouches for a result only with this bound inside its own of 2^-40. Measured against long
// double over every 97th single of the range.
TEST(SingleMath, InlinePolynomialsStayWithinTheirBound) {
  namespace d = single_math_detail;
  const long double bound = 0x1p-44L;
  struct Worst {
    long double error = 0.0L;
    float at = 0.0f;
    void Take(long double e, float x) {
      if (e > error) error = e, at = x;
    }
  };
  Worst sine, cosine;
  int checked = 0;
  const auto check = [&](float x) {
    const long double xl = static_cast<long double>(x);
    const long double exact_sin = std::sin(xl);
    const long double exact_cos = std::cos(xl);
    sine.Take(std::fabs((d::SinPolynomial(static_cast<double>(x)) - exact_sin) / exact_sin), x);
    cosine.Take(std::fabs((d::CosPolynomial(static_cast<double>(x)) - exact_cos) / exact_cos), x);
    ++checked;
  };
  const std::uint32_t first = std::bit_cast<std::uint32_t>(0x1p-26f);
  const std::uint32_t last = std::bit_cast<std::uint32_t>(1.0f);
  for (std::uint32_t bits = first; bits < last; bits += 97) {
    check(std::bit_cast<float>(bits));
    check(-std::bit_cast<float>(bits));
  }
  check(1.0f);
  check(-1.0f);
  EXPECT_GT(checked, 4000000);
  EXPECT_LT(sine.error, bound) << "sine at " << sine.at;
  EXPECT_LT(cosine.error, bound) << "cosine at " << cosine.at;
  GTEST_LOG_(INFO) << "largest relative errors: sine " << static_cast<double>(sine.error) << " at " << sine.at
                   << ", cosine " << static_cast<double>(cosine.error) << " at " << cosine.at;
}

// The arguments on and beyond the edges of the inline polynomials, and those where a single lies
// so near the middle between two singles that the inline result cannot vouch for it, come from
// the library's double functions: same bits, signed zeros and NaN included.
TEST(SingleMath, EdgeArgumentsAreTheDoubleFunctionsRoundedOnce) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float table[] = {0.0f, -0.0f, 1e-30f, -1e-30f, 0x1p-26f, std::nextafter(0x1p-26f, 0.0f),
                         1.0f, std::nextafter(1.0f, 2.0f), -1.0f, 1.5707963f, 3.14159f, -3.14159f,
                         100.0f, -1000.5f, 1e30f, inf, -inf};
  for (float x : table) {
    SCOPED_TRACE(x);
    const double xd = static_cast<double>(x);
    EXPECT_TRUE(SameBits(Sin(x), static_cast<float>(std::sin(xd))));
    EXPECT_TRUE(SameBits(Cos(x), static_cast<float>(std::cos(xd))));
    EXPECT_TRUE(SameBits(Tan(x), static_cast<float>(std::tan(xd))));
    EXPECT_TRUE(SameBits(Atan(x), static_cast<float>(std::atan(xd))));
    const SinCosPair both = SinCos(x);
    EXPECT_TRUE(SameBits(both.sin, Sin(x)));
    EXPECT_TRUE(SameBits(both.cos, Cos(x)));
  }
  EXPECT_TRUE(std::isnan(Sin(nan)) && std::isnan(Cos(nan)) && std::isnan(Tan(nan)));
}

// The branch-free forms either agree with the full ones or say that they may not; over the
// search's angles they vouch for almost every argument (a pass made again for each flag costs
// time, not bits). Outside their range they always flag.
TEST(SingleMath, QuickFormsAgreeOrFlag) {
  int flagged = 0;
  int checked = 0;
  for (float x = -1.0f; x <= 1.0f; x = std::nextafter(x + 1e-5f, 2.0f)) {
    bool unsure = false;
    const SinCosPair quick = SinCosQuick(x, unsure);
    const float tan_quick = TanQuick(x, unsure);
    ++checked;
    if (unsure) {
      // A flagged argument is one the full functions take from the library.
      ++flagged;
      const double xd = static_cast<double>(x);
      ASSERT_TRUE(SameBits(Sin(x), static_cast<float>(std::sin(xd)))) << x;
      ASSERT_TRUE(SameBits(Cos(x), static_cast<float>(std::cos(xd)))) << x;
      ASSERT_TRUE(SameBits(Tan(x), static_cast<float>(std::tan(xd)))) << x;
      continue;
    }
    ASSERT_TRUE(SameBits(quick.sin, Sin(x))) << x;
    ASSERT_TRUE(SameBits(quick.cos, Cos(x))) << x;
    ASSERT_TRUE(SameBits(tan_quick, Tan(x))) << x;
  }
  EXPECT_GT(flagged, 0) << "the walk meets near-midpoint results too";
  EXPECT_LT(flagged * 1000, checked) << flagged << " of " << checked;
  for (float x : {0.0f, 1.25f, -2.0f, 40.0f, std::numeric_limits<float>::quiet_NaN()}) {
    bool unsure = false;
    SinCosQuick(x, unsure);
    EXPECT_TRUE(unsure) << x;
    unsure = false;
    TanQuick(x, unsure);
    EXPECT_TRUE(unsure) << x;
  }
}

// The two-lane forms give, in each lane, the bits and the flag of the single-argument quick form
// of that lane's argument, whatever the other lane holds.
TEST(SingleMath, LaneFormsAreTheQuickFormsLaneByLane) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float others[] = {0.5f, 0.0f, -2.0f, nan, 1e-30f};
  int index = 0;
  for (float x = -1.1f; x <= 1.1f; x = std::nextafter(x + 3e-5f, 2.0f)) {
    const float y = (index % 3 == 0) ? others[(index / 3) % 5] : std::nextafter(0.7f - x * 0.5f, 2.0f);
    ++index;
    const FloatLanes lanes{x, y, x, y};
    LaneMask sure = ~LaneMask{};
    const SinCosLanes both = SinCosQuickLanes(lanes, sure);
    LaneMask sine_sure = ~LaneMask{};
    const FloatLanes sine = SinQuickLanes(lanes, sine_sure);
    LaneMask tangent_sure = ~LaneMask{};
    const FloatLanes tangent = TanQuickLanes(lanes, tangent_sure);
    for (int k = 0; k < 2; ++k) {
      const float a = lanes[k];
      SCOPED_TRACE(testing::Message() << "lane " << k << " at " << a);
      bool unsure = false;
      const SinCosPair quick = SinCosQuick(a, unsure);
      ASSERT_EQ(sure[k] == 0, unsure);
      ASSERT_EQ(sure[k + 2], sure[k]);
      if (!unsure) {
        ASSERT_TRUE(SameBits(both.sin[k], quick.sin));
        ASSERT_TRUE(SameBits(both.cos[k], quick.cos));
      }
      unsure = false;
      const float quick_sine = SinQuick(a, unsure);
      ASSERT_EQ(sine_sure[k] == 0, unsure);
      if (!unsure) {
        ASSERT_TRUE(SameBits(sine[k], quick_sine));
        ASSERT_TRUE(SameBits(sine[k], Sin(a)));
      }
      unsure = false;
      const float quick_tangent = TanQuick(a, unsure);
      ASSERT_EQ(tangent_sure[k] == 0, unsure);
      if (!unsure) {
        ASSERT_TRUE(SameBits(tangent[k], quick_tangent));
      }
    }
  }
}

}  // namespace
}  // namespace mesher
