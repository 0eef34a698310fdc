// The axes of the sweep chart: ticks that end, and their texts in one format per axis.
#include "output/chart_svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace mesher {
namespace {

TEST(AxisTicks, StepUntilTheEndButNeverForever) {
  const struct {
    double first, last, step;
    std::size_t most;        // ticks at most
    std::size_t least;       // and at least
  } kCases[] = {
      {0.0, 1.0 + 1e-9, 0.2, 6, 6},                  // an ordinary axis: 0, 0.2, ..., 1
      {1e16, 1e16, 0.2, 1, 1},                        // a step lost in the value's rounding
      {1000.0, 1000.0000000000002, 5e-14, 3, 1},       // a range below the values' precision
      {0.0, 1e300, 1e-300, 64, 64},                    // a step that would take for ever
      {-3e38, 3e38, 1e38, 7, 7},                       // the ends of the single range
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
    const std::vector<double> ticks = AxisTicks(c.first, c.last, c.step);
    EXPECT_LE(ticks.size(), c.most);
    EXPECT_GE(ticks.size(), c.least);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front(), c.first);
    for (std::size_t k = 1; k < ticks.size(); ++k) EXPECT_GT(ticks[k], ticks[k - 1]);
  }
}

TEST(TickTexts, OneFormatForEveryTickOfAnAxis) {
  const struct {
    const char* name;
    double first, last, step;
    bool scientific;
  } axes[] = {
      {"rpm to 120000, once written 1e+05 beside 120000", 0, 120000, 20000, false},
      {"face widths in quarters", 0.25, 3, 0.25, false},
      {"tenths", 0, 1.2, 0.2, false},
      {"a hundred million", 0, 1e8, 2e7, true},
      {"far from zero in steps of 1", 1e16, 1e16 + 10, 2, true},
      {"a range of 2e-13", 1, 1 + 2e-13, 5e-14, true},
  };
  for (const auto& a : axes) {
    SCOPED_TRACE(a.name);
    const std::vector<double> ticks = AxisTicks(a.first, a.last + a.step * 1e-9, a.step);
    const std::vector<std::string> texts = TickTexts(ticks, a.step);
    ASSERT_EQ(texts.size(), ticks.size());
    ASSERT_GE(texts.size(), 2u);
    std::set<std::size_t> decimals;
    for (std::size_t k = 0; k < texts.size(); ++k) {
      const std::string& t = texts[k];
      EXPECT_EQ(t.find('e') != std::string::npos, a.scientific) << t;
      const std::size_t point = t.find('.');
      const std::size_t end = a.scientific ? t.find('e') : t.size();
      decimals.insert(point == std::string::npos ? 0 : end - point - 1);
      // Each reads back as its tick, to the digits the format keeps.
      EXPECT_NEAR(std::stod(t), ticks[k], std::max(a.step * 1e-6, std::fabs(ticks[k]) * 1e-9)) << t;
    }
    EXPECT_EQ(decimals.size(), 1u) << "every tick with the same number of digits";
  }
  EXPECT_EQ(TickTexts({0.0, 0.5, 1.0}, 0.5), (std::vector<std::string>{"0.0", "0.5", "1.0"}));
  EXPECT_EQ(TickTexts({-1e-17, 2000, 4000}, 2000), (std::vector<std::string>{"0", "2000", "4000"}));
}

}  // namespace
}  // namespace mesher
