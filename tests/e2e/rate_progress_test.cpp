// mesher-rate's progress line is for a person watching a terminal: it shows on stderr while a
// long sweep runs with stdout sent elsewhere, and never when stderr is not a terminal.
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/tmux.h"

namespace mesher {
namespace {

using namespace testing;

// Long enough (well over a second) for the progress line to appear.
constexpr const char* kLongSweep = "--defaults --threads 1 --vary pinion_rpm=1:800000:1";

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RateProgress, ShownOnATerminalWhileTheRowsGoToAFile) {
  REQUIRE_TMUX();
  TmuxProgram tmux({"tmux-256color", std::string(kLongSweep) + " > rows.csv", "", MESHER_RATE_BINARY});
  ASSERT_TRUE(tmux.Started());
  EXPECT_TRUE(tmux.WaitFor([&] { return tmux.Text().find("of 800000 points") != std::string::npos; }))
      << tmux.Text();
  ASSERT_TRUE(tmux.WaitForEnd()) << tmux.Text();
  EXPECT_NE(tmux.Text().find("EXIT=0"), std::string::npos) << tmux.Text();
  // The line is cleared at the end.
  EXPECT_EQ(tmux.Text().find("points"), std::string::npos) << tmux.Text();
}

TEST(RateProgress, NeverWhenStderrIsAFile) {
  REQUIRE_TMUX();
  {
    TmuxProgram tmux({"tmux-256color", std::string(kLongSweep) + " > rows.csv 2> err.txt", "", MESHER_RATE_BINARY});
    ASSERT_TRUE(tmux.Started());
    ASSERT_TRUE(tmux.WaitForEnd()) << tmux.Text();
    EXPECT_EQ(Slurp(tmux.Folder() + "/err.txt"), "");
  }
}

}  // namespace
}  // namespace mesher
