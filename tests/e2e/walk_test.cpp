// A walk through every main-menu choice of the real program in tmux with the default gear set:
// each screen is compared with its golden dump (the same dump the headless screens give for the
// same keys), ending with a save, a restart that reads the saved file, and a rating whose report
// matches the one before the restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/gearset_file.h"
#include "support/harness.h"
#include "support/tmux.h"

namespace mesher {
namespace {

namespace fs = std::filesystem;
using testing::Harness;
using testing::TmuxProgram;

struct Step {
  const char* keys;    // typed after the previous step's screen was seen
  const char* golden;  // the screen they lead to
};

// "\r" is Enter and "\x1b" Esc.
const Step kWalk[] = {
    {"", "walk_title"},
    {" ", "walk_main_menu"},
    {"1", "walk_description"},
    {"\x1b", "walk_main_menu"},
    {"2", "walk_report"},
    {" ", "walk_main_menu_after_report"},
    {"3", "walk_materials_menu"},
    {"0", "walk_main_menu_after_materials"},
    {"4", "walk_tooth_geometry"},
    {"0", "walk_main_menu"},
    {"5", "walk_diameters"},
    {"\r\r\r", "walk_main_menu"},
    {"6", "walk_pitch"},
    {"\r", "walk_main_menu"},
    {"7", "walk_speed"},
    {"\r", "walk_main_menu"},
    {"8", "walk_helix"},
    {"\r", "walk_main_menu"},
    {"9", "walk_quality_menu"},
    {"0", "walk_main_menu_after_quality"},
    {"0", "walk_save_load_menu"},
    {"1", "walk_save_menu"},
    {"1", "walk_saved"},
    {" ", "walk_main_menu_after_save"},
    {"0", "walk_save_load_menu"},
};

// The text rows of a golden: the pane is compared by its text.
std::string Golden(const std::string& name) { return testing::GoldenText(name); }

// The pane as the dumps write a screen: 25 rows, the arrows of the help bar as v and ^.
std::string PaneDump(const TmuxProgram& tmux) {
  std::vector<std::string> rows = tmux.Rows();
  rows.resize(kScreenRows);
  std::string out;
  for (std::string row : rows) {
    for (const auto& [glyph, ascii] : {std::pair<std::string, char>{"\u2193", 'v'}, {"\u2191", '^'}}) {
      for (std::size_t at; (at = row.find(glyph)) != std::string::npos;) row.replace(at, glyph.size(), 1, ascii);
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + "\n";
  }
  return out;
}

std::string Diff(const std::string& want, const std::string& got) {
  std::istringstream w(want), g(got);
  std::string wl, gl, diff;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (!std::getline(w, wl)) wl = "<none>";
    if (!std::getline(g, gl)) gl = "<none>";
    if (wl != gl) diff += "row " + std::to_string(row) + "\n  golden |" + wl + "|\n  pane   |" + gl + "|\n";
  }
  return diff;
}

class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_ = fs::temp_directory_path() / ("mesher_walk_files_" + std::to_string(::getpid()));
    headless_dir_ = fs::temp_directory_path() / ("mesher_walk_headless_" + std::to_string(::getpid()));
    fs::create_directories(files_);
    fs::create_directories(headless_dir_);
    fs::copy_file(std::string(MESHER_SOURCE_DIR) + "/doc/MESHER.DOC", files_ / "MESHER.DOC",
                  fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    fs::remove_all(files_);
    fs::remove_all(headless_dir_);
  }
  // The headless program after the keys of the first `count` steps, as a fresh start.
  std::string HeadlessScreen(std::size_t count) {
    // In a folder of its own under the program's own file names, as in the pane.
    fs::remove(headless_dir_ / "GEARFACT.ORS");
    fs::copy_file(files_ / "MESHER.DOC", headless_dir_ / "MESHER.DOC", fs::copy_options::overwrite_existing);
    const fs::path previous = fs::current_path();
    fs::current_path(headless_dir_);
    Harness h;
    for (std::size_t i = 0; i < count; ++i) h.keys.Type(kWalk[i].keys);
    h.Run(ScreenId::kStartUp);
    fs::current_path(previous);
    // Goldens reached by several roads carry no keys; the title still shows the drawn background.
    testing::GoldenOptions options;
    if (count == 1) options.drawn_background = h.state.screen_background;
    EXPECT_GOLDEN(h.screen, kWalk[count - 1].golden, options);
    return h.Text();
  }
  fs::path files_, headless_dir_;
};

TEST_F(WalkTest, EveryMainMenuChoiceThenSaveRestartAndRate) {
  if (!testing::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  TmuxProgram tmux({"tmux-256color", "", files_.string()});
  ASSERT_TRUE(tmux.Started());

  for (std::size_t i = 0; i < std::size(kWalk); ++i) {
    const std::string want = HeadlessScreen(i + 1);
    ASSERT_EQ(want, Golden(kWalk[i].golden)) << kWalk[i].golden;
    if (*kWalk[i].keys) tmux.Type(kWalk[i].keys);
    const bool seen = tmux.WaitFor([&] { return PaneDump(tmux) == want; });
    ASSERT_TRUE(seen) << "step " << i + 1 << " (" << kWalk[i].golden << ")\n" << Diff(want, PaneDump(tmux));
  }
  tmux.Type("3");
  ASSERT_TRUE(tmux.WaitForEnd()) << tmux.Text();
  ASSERT_NE(tmux.Text().find("EXIT=0"), std::string::npos);

  // The saved file is the default gear set; a restart reads it and rates it the same way.
  std::ifstream saved(tmux.Dir() + "/GEARFACT.ORS", std::ios::binary);
  std::stringstream text;
  text << saved.rdbuf();
  GearSetDescription d{};
  SetDefaults(d);
  EXPECT_EQ(text.str(), GearSetFileText(d));

  tmux.Relaunch();
  ASSERT_TRUE(tmux.WaitForRow(23, "Press any key to continue.")) << tmux.Text();
  tmux.Type(" ");
  ASSERT_TRUE(tmux.WaitForRow(25, "Enter the number of your choice.")) << tmux.Text();
  tmux.Type("2");
  const std::string report = Golden("walk_report");
  ASSERT_TRUE(tmux.WaitFor([&] { return PaneDump(tmux) == report; })) << Diff(report, PaneDump(tmux));
  tmux.Type(" 03");
  ASSERT_TRUE(tmux.WaitForEnd()) << tmux.Text();
}

}  // namespace
}  // namespace mesher

namespace mesher {
namespace {

// Many menu round trips in one session: the pane ends exactly as the main menu's golden dump,
// with no stray output left anywhere on it.
TEST_F(WalkTest, ALongSessionOfMenuRoundTripsLeavesNoStrayOutput) {
  if (!testing::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  TmuxProgram tmux({"tmux-256color", "", files_.string()});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForRow(23, "Press any key to continue.")) << tmux.Text();
  tmux.Type(" ");
  const std::string menu = Golden("walk_main_menu");
  ASSERT_TRUE(tmux.WaitFor([&] { return PaneDump(tmux) == menu; })) << Diff(menu, PaneDump(tmux));
  // Save/load menu and back, the speed screen kept, the tooth display and back, the viewer
  // paged and left, a refused key: sixty times over.
  for (int round = 0; round < 60; ++round) tmux.Type("007\r401\x1bx");
  tmux.Type("\x1b");
  ASSERT_TRUE(tmux.WaitFor([&] { return PaneDump(tmux) == menu; })) << Diff(menu, PaneDump(tmux));
  tmux.Type("03");
  ASSERT_TRUE(tmux.WaitForEnd()) << tmux.Text();
  EXPECT_NE(tmux.Text().find("EXIT=0"), std::string::npos);
}

}  // namespace
}  // namespace mesher

namespace mesher {
namespace {

// The typical road: a new pinion speed, the panel recomputed, the rating; then a save, a
// restart that reads the saved gear set at start-up, and the same rating again.
TEST_F(WalkTest, NewSpeedRatedSavedAndReadAtTheNextStart) {
  if (!testing::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  TmuxProgram tmux({"tmux-256color", "", files_.string()});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForRow(23, "Press any key to continue.")) << tmux.Text();
  tmux.Type(" ");
  ASSERT_TRUE(tmux.WaitForRow(25, "Enter the number of your choice.")) << tmux.Text();
  tmux.Type("7");
  ASSERT_TRUE(tmux.WaitForRow(17, "ENTER PINION RPM (250)")) << tmux.Text();
  tmux.Type("1750\r");
  ASSERT_TRUE(tmux.WaitForRow(9, "PINION RPM    1750.00", 46)) << tmux.Text();
  EXPECT_TRUE(tmux.WaitForRow(12, "PITCH LINE VELOCITY    916 FPM.", 46)) << tmux.Text();

  // The same keys headless give the report the pane must show.
  Harness h;
  h.keys.Type(" 71750\r2");
  const fs::path previous = fs::current_path();
  fs::current_path(headless_dir_);
  h.Run(ScreenId::kStartUp);
  fs::current_path(previous);
  ASSERT_EQ(h.last, ScreenId::kCalculateRatings);
  const std::string report = h.Text();
  tmux.Type("2");
  ASSERT_TRUE(tmux.WaitFor([&] { return PaneDump(tmux) == report; })) << Diff(report, PaneDump(tmux));

  tmux.Type(" 011");  // save to GEARFACT.ORS
  ASSERT_TRUE(tmux.WaitForRow(20, "New values have been written to file 'GEARFACT.ORS'.", 15)) << tmux.Text();
  tmux.Type(" 03");
  ASSERT_TRUE(tmux.WaitForEnd()) << tmux.Text();

  tmux.Relaunch();
  ASSERT_TRUE(tmux.WaitForRow(23, "Press any key to continue.")) << tmux.Text();
  tmux.Type(" ");
  ASSERT_TRUE(tmux.WaitForRow(9, "PINION RPM    1750.00", 46)) << tmux.Text();
  tmux.Type("2");
  ASSERT_TRUE(tmux.WaitFor([&] { return PaneDump(tmux) == report; })) << Diff(report, PaneDump(tmux));
  tmux.Type(" 03");
  ASSERT_TRUE(tmux.WaitForEnd()) << tmux.Text();
}

}  // namespace
}  // namespace mesher
