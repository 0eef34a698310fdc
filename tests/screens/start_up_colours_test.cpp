/*
 * Feeds the start-up colour chooser uniform draws through a callback: first a fixed list that
 * forces redraws, then 2000 seeded random rounds.
 */
#include "screens/main_menu.h"

#include <gtest/gtest.h>

#include <random>

namespace mesher {
namespace {

TEST(StartUpColours, NeverCyanAndAlwaysDifferent) {
  // Draws that hit 3 and the screen colour again are drawn anew.
  const double draws[] = {0.30, 0.0, 0.0, 0.999999};
  int i = 0;
  auto uniform = [&] { return draws[i++]; };
  // 0.30 is dropped, 0.0 gives 1, the second 0.0 repeats it and is dropped, 0.999999 gives 7.
  const StartUpColours c = ChooseStartUpColours(uniform);
  EXPECT_EQ(c.screen_background, 1);
  EXPECT_EQ(c.loading_background, 7);
  std::mt19937 gen(42);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int n = 0; n < 2000; ++n) {
    const StartUpColours r = ChooseStartUpColours([&] { return u(gen); });
    ASSERT_NE(r.screen_background, 3);
    ASSERT_NE(r.screen_background, r.loading_background);
    ASSERT_GE(r.loading_background, 1);
    ASSERT_LE(r.loading_background, 7);
  }
}

}  // namespace
}  // namespace mesher
