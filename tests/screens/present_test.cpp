// Screens send what they drew before work that may take a while and before the program ends:
// a view that records every frame it is sent, with the program state at that moment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/harness.h"

namespace mesher {
namespace {

using testing::Harness;

struct Frame {
  std::vector<std::string> rows;  // 1..25 at index 0..24
  int description_line_count;
  long j_computations;
};

// Copies the grid and two counters at the moment of each Present. The counters have to be copied
// then, because state_ refers to the live program state, which the run goes on changing. That
// state must outlive the view.
class RecordingView : public ScreenView {
 public:
  explicit RecordingView(const ProgramState& state) : state_(state) {}
  void Present(Screen& screen) override {
    frames.push_back({screen.Rows(), state_.description_line_count, state_.j_computations});
  }
  std::vector<Frame> frames;

 private:
  const ProgramState& state_;
};

TEST(Present, CountsWithoutAViewAndSendsTheGridToOne) {
  Screen screen;
  screen.Present();
  screen.Present();
  // The count goes up with or without a view: two calls before SetView and one after it give 3,
  // while the view holds just one frame.
  EXPECT_EQ(screen.PresentCount(), 2);
  ProgramState state;
  RecordingView view(state);
  screen.SetView(&view);
  screen.Locate(3, 5);
  screen.Write("drawn");
  screen.Present();
  ASSERT_EQ(view.frames.size(), 1u);
  // Locate counts from 1 but the vector and the string count from 0, so row 3, column 5 is rows[2]
  // from offset 4.
  EXPECT_EQ(view.frames[0].rows[2].substr(4, 5), "drawn");
  EXPECT_EQ(screen.PresentCount(), 3);
}

TEST(Present, ScreensPresentBeforeLongWorkAndAtTheEnd) {
  // The process id in the name keeps test processes that run side by side out of each other's
  // directory.
  const std::string dir = (std::filesystem::temp_directory_path() / (std::string("mesher_present_test_") + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/MESHER.DOC") << "line one\nline two\n";

  const struct {
    const char* label;
    ScreenId first;
    const char* keys;
    std::function<bool(const Frame&)> shows;  // the frame that must have been sent
  } kCases[] = {
      {"the loading line, before the description is read", ScreenId::kStartUp, "",
       [](const Frame& f) {
         return f.rows[21].substr(23, 35) == "LOADING DOCUMENT AND INITIAL VALUES" && f.description_line_count == 0;
       }},
      {"the calculating banner, before the rating is worked out", ScreenId::kCalculateRatings, "",
       [](const Frame& f) { return f.rows[14].substr(33, 15) == "  CALCULATING  " && f.j_computations == 0; }},
      {"the cleared screen at the quit", ScreenId::kSaveLoadMenu, "3",
       [](const Frame& f) {
         for (const auto& row : f.rows)
           if (row != std::string(80, ' ')) return false;
         return true;
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Harness h;
    h.state.description_file = dir + "/MESHER.DOC";
    h.state.default_gear_set_file = dir + "/NONE.ORS";
    // Starts at 0, so a frame that has the loading line and a count still at 0 was sent before the
    // two lines of MESHER.DOC were counted.
    h.state.description_line_count = 0;
    RecordingView view(h.state);
    h.screen.SetView(&view);
    h.keys.Type(c.keys);
    h.Run(c.first);
    bool seen = false;
    // One matching frame is enough; the frames before and after it are not restricted.
    for (const Frame& f : view.frames) seen = seen || c.shows(f);
    EXPECT_TRUE(seen) << view.frames.size() << " frames sent";
  }
  // remove_all returns how many entries it deleted, here at least MESHER.DOC and the directory
  // itself.
  EXPECT_EQ(std::filesystem::remove_all(dir) > 0, true);
}

}  // namespace
}  // namespace mesher
