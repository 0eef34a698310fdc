#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/gearset_file.h"
#include "support/harness.h"

namespace mesher {
namespace {

using testing::Harness;
using testing::RowHasColours;

namespace fs = std::filesystem;

// A fresh working folder with the files a test gives it.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("mesher_startup_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    h_.state.description_file = (dir_ / "MESHER.DOC").string();
    h_.state.default_gear_set_file = (dir_ / "GEARFACT.ORS").string();
    // Start-up fills the tables itself.
    h_.state.tables = BuiltInTables{};
    h_.state.gear_set = GearSetDescription{};
    h_.state.factors = CorrectionFactors{};
  }
  void TearDown() override { fs::remove_all(dir_); }
  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  fs::path dir_;
  Harness h_;
};

TEST_F(StartUpTest, TitleScreenWaitsForAKeyOnRow23) {
  EXPECT_FALSE(h_.Run(ScreenId::kStartUp));
  // Black on the drawn background everywhere but the prompt: the loading message was erased
  // with 40 blanks in the title colours.
  EXPECT_GOLDEN(h_, "startup_title", {.drawn_background = h_.state.screen_background});
  const int bg = h_.state.screen_background;
  EXPECT_NE(bg, kCyan);
  EXPECT_NE(h_.state.loading_background, bg);
  // Without a gear-set file: the defaults and their factors.
  GearSetDescription d{};
  SetDefaults(d);
  EXPECT_EQ(GearSetFileText(h_.state.gear_set), GearSetFileText(d));
  EXPECT_EQ(h_.state.factors.pinion_proportion_modifier, 1.0f);
  EXPECT_EQ(h_.state.tables.material_names[1], "THRU HD STL");
  EXPECT_EQ(h_.state.tables.gearset_type_names[2], "");  // filled only after the key
}

TEST_F(StartUpTest, MainMenuWithThePanelOfTheDefaults) {
  h_.keys.Type(" ");
  EXPECT_FALSE(h_.Run(ScreenId::kStartUp));
  EXPECT_GOLDEN(h_, "main_menu_defaults");
}

TEST_F(StartUpTest, SaveLoadMenuAndQuit) {
  h_.keys.Type(" 0");
  EXPECT_FALSE(h_.Run(ScreenId::kStartUp));
  EXPECT_GOLDEN(h_, "save_load_menu");
  // "0" goes back to the main menu without a new panel; "3" from there quits.
  const float snapped = h_.state.gear_set.pinion_diameter;
  h_.state.gear_set.pinion_diameter = 2.01f;  // a panel run would snap this back to 2
  h_.keys.Type("0");
  EXPECT_FALSE(h_.Run(ScreenId::kSaveLoadMenu));
  EXPECT_EQ(h_.Row(15).substr(36, 9), "MAIN MENU");
  EXPECT_EQ(h_.state.gear_set.pinion_diameter, 2.01f);
  h_.state.gear_set.pinion_diameter = snapped;
  h_.keys.Type("03");
  EXPECT_TRUE(h_.Run(ScreenId::kMainMenu));
  EXPECT_EQ(h_.Text(), std::string(25, '\n'));
  EXPECT_TRUE(RowHasColours(h_.screen, 1, 1, 80, kWhite, kBlack));
}

TEST_F(StartUpTest, GearSetFileIsReadOrAllDefaults) {
  // 36 values on several lines, 37th ignored.
  std::string text;
  for (int i = 0; i < 18; ++i) text += (i == 13 ? "3 " : "1 ");
  text += "\r\n";
  for (int i = 0; i < 10; ++i) text += "1 ";
  text += "1 2 ";
  for (int i = 0; i < 6; ++i) text += "0 ";
  text += "5\r\n";
  WriteFile("GEARFACT.ORS", text);
  EXPECT_FALSE(h_.Run(ScreenId::kStartUp));
  EXPECT_EQ(h_.state.gear_set.pinion_diameter, 3.0f);
  EXPECT_EQ(h_.state.gear_set.gearset_type, 2);
  EXPECT_EQ(h_.state.gear_set.lapped_flag, 0.0f);

  // Twenty numbers: every field takes its default, the first twenty too.
  Harness again;
  again.state.description_file = h_.state.description_file;
  again.state.default_gear_set_file = h_.state.default_gear_set_file;
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "9 ";
  WriteFile("GEARFACT.ORS", twenty);
  EXPECT_FALSE(again.Run(ScreenId::kStartUp));
  GearSetDescription d{};
  SetDefaults(d);
  EXPECT_EQ(GearSetFileText(again.state.gear_set), GearSetFileText(d));
}

// A value no single can hold makes the whole file unreadable: every field takes its default,
// the ones read before it too.
TEST_F(StartUpTest, AValueBeyondTheSingleRangeGivesAllDefaults) {
  GearSetDescription d{};
  SetDefaults(d);
  for (const char* value : {"1E+39", "-1e400", "1D39"}) {
    for (int field : {1, 18, 35}) {
      SCOPED_TRACE(std::string(value) + " in field " + kFields[field].name);
      std::string text;
      for (int k = 0; k < kFieldCount; ++k) text += (k == field ? std::string(value) : "3") + " ";
      WriteFile("GEARFACT.ORS", text + "\r\n");
      Harness h;
      h.state.description_file = h_.state.description_file;
      h.state.default_gear_set_file = h_.state.default_gear_set_file;
      h.state.gear_set = GearSetDescription{};
      EXPECT_FALSE(h.Run(ScreenId::kStartUp));
      EXPECT_EQ(GearSetFileText(h.state.gear_set), GearSetFileText(d));
    }
  }
}

TEST_F(StartUpTest, DescriptionLines) {
  // Missing: line 10 carries the message.
  EXPECT_FALSE(h_.Run(ScreenId::kStartUp));
  EXPECT_EQ(h_.state.description_line_count, 10);
  EXPECT_EQ(h_.state.description_lines[10], "            PROGRAM WAS UNABLE TO READ DOCUMENT.");
  EXPECT_EQ(h_.state.description_lines[9], "");

  const struct { const char* name; std::string text; int count; const char* last; } kCases[] = {
      {"empty", "", 1, ""},
      {"two lines CR LF", "first\r\nsecond\r\n", 2, "second"},
      {"no final line end", "first\nsecond", 2, "second"},
      {"tab", "a\tb\n", 1, "a       b"},
  };
  for (const auto& c : kCases) {
    Harness r;
    r.state.description_file = h_.state.description_file;
    r.state.default_gear_set_file = h_.state.default_gear_set_file;
    WriteFile("MESHER.DOC", c.text);
    EXPECT_FALSE(r.Run(ScreenId::kStartUp));
    EXPECT_EQ(r.state.description_line_count, c.count) << c.name;
    EXPECT_EQ(r.state.description_lines[c.count], c.last) << c.name;
  }

  std::string many;
  for (int i = 1; i <= 1200; ++i) many += "line " + std::to_string(i) + "\r\n";
  WriteFile("MESHER.DOC", many);
  Harness big;
  big.state.description_file = h_.state.description_file;
  big.state.default_gear_set_file = h_.state.default_gear_set_file;
  EXPECT_FALSE(big.Run(ScreenId::kStartUp));
  EXPECT_EQ(big.state.description_line_count, 1000);
  EXPECT_EQ(big.state.description_lines[1000], "line 1000");
}

}  // namespace
}  // namespace mesher
