#include "rating/single_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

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

}  // namespace
}  // namespace mesher
