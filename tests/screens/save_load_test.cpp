#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "model/gearset_file.h"
#include "support/harness.h"

namespace mesher {
namespace {

using testing::Harness;

namespace fs = std::filesystem;

// A gear set unlike the defaults in every field group, with values the panel leaves as they
// are (2.5 inch at Pn 12 is a whole 30 teeth).
GearSetDescription Distinct() {
  GearSetDescription g = DefaultGearSet();
  g.pinion_diameter = 2.5f;
  g.face_width = 1.25f;
  g.pinion_rpm = 1750.0f;
  g.gear_sat = 26000.0f;
  g.crowned_flag = 1.0f;
  g.pinion_mounting = 2;
  g.gearset_type = 3;
  g.pinion_backlash_factor = 0.03f;
  return g;
}

// Each test works in a folder of its own, which is also the current directory, so the file
// names on the screens are short and the same on every run.
class SaveLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("mesher_save_load_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "SUBDIR");
    Put("PLAIN", "not a folder\n");
    previous_ = fs::current_path();
    fs::current_path(dir_);
    h_.state.default_gear_set_file = "DEFAULT.ORS";
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  void Put(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string Get(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::set<std::string> Entries() {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) names.insert(e.path().string());
    return names;
  }
  mode_t ModeOf(const std::string& name) {
    struct stat st{};
    EXPECT_EQ(::stat((dir_ / name).c_str(), &st), 0) << name;
    return st.st_mode & 07777;
  }
  // The panel on rows 1 to 14 and the save/load menu below it, as the user sees them.
  void ShowSaveLoadMenu() {
    ASSERT_FALSE(UpdateSummaryPanel(h_.app).has_value());
  }

  fs::path dir_, previous_;
  Harness h_;
};

TEST_F(SaveLoadTest, SaveToTheDefaultFileAndLoadItBack) {
  ShowSaveLoadMenu();
  h_.keys.Type("1");
  EXPECT_FALSE(h_.Run(ScreenId::kSaveLoadMenu));
  EXPECT_EQ(h_.last, ScreenId::kSaveScreen);
  EXPECT_GOLDEN(h_, "save_menu");

  h_.keys.Type("11");
  EXPECT_FALSE(h_.Run(ScreenId::kSaveLoadMenu));
  EXPECT_GOLDEN(h_, "save_done_default");
  EXPECT_EQ(h_.Row(20), std::string(14, ' ') + "New values have been written to file 'DEFAULT.ORS'.");
  EXPECT_EQ(h_.Row(23), "Press any key to continue.");
  EXPECT_EQ(Get("DEFAULT.ORS"), GearSetFileText(DefaultGearSet()));
  EXPECT_EQ(Get("DEFAULT.ORS").size(), 495u);
  EXPECT_FALSE(fs::exists(dir_ / "GEARFACT.ORS"));  // the name on the screen is only a name
  // A key goes on to the main menu without a new panel.
  h_.keys.Type("11 ");
  EXPECT_FALSE(h_.Run(ScreenId::kSaveLoadMenu));
  EXPECT_EQ(h_.last, ScreenId::kMainMenu);
  EXPECT_EQ(h_.Row(15).substr(36, 9), "MAIN MENU");

  // Change the record and its factors, then load the saved file with a typed name.
  h_.state.gear_set = Distinct();
  DeriveCorrectionFactors(h_.state.gear_set, h_.state.factors);
  h_.state.j_cache.j_factors_current = 1;
  h_.keys.Type("2").Line("DEFAULT.ORS");
  EXPECT_FALSE(h_.Run(ScreenId::kSaveLoadMenu));
  EXPECT_GOLDEN(h_, "load_done");
  EXPECT_EQ(GearSetFileText(h_.state.gear_set), GearSetFileText(DefaultGearSet()));
  EXPECT_EQ(h_.state.factors.lead_correction_factor, 1.0f);
  EXPECT_EQ(h_.state.factors.pinion_proportion_modifier, 1.0f);
  EXPECT_EQ(h_.state.j_cache.j_factors_current, 0);
  h_.keys.Type("2").Line("DEFAULT.ORS").Type(" ");
  EXPECT_FALSE(h_.Run(ScreenId::kSaveLoadMenu));
  EXPECT_EQ(h_.last, ScreenId::kSaveLoadMenu);
  EXPECT_EQ(h_.Row(18), "1. SAVE GEAR SET DESCRIBED ABOVE.");
}

TEST_F(SaveLoadTest, SaveToATypedNameWritesTheRecordAsShown) {
  h_.state.gear_set = Distinct();
  h_.state.gear_set.face_width = 2.3456789f;  // seven digits in the file
  ShowSaveLoadMenu();
  h_.keys.Type("12").Line("SET2.ORS");
  EXPECT_FALSE(h_.Run(ScreenId::kSaveLoadMenu));
  EXPECT_GOLDEN(h_, "save_done_typed");
  const std::string text = Get("SET2.ORS");
  EXPECT_EQ(text, GearSetFileText(h_.state.gear_set));
  EXPECT_EQ(text.substr(14 * 15, 14), " 2.345679     ");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // Only the file itself is left in the folder: no temporary file.
  EXPECT_EQ(Entries().count((dir_ / "SET2.ORS").string()), 1u);
  EXPECT_EQ(Entries().size(), 3u);  // SUBDIR, PLAIN, SET2.ORS
}

TEST_F(SaveLoadTest, OverwritingReplacesTheContentAndKeepsThePermissionBits) {
  Put("OLD.ORS", "an older description that is longer than nothing\r\n");
  fs::permissions(dir_ / "OLD.ORS", fs::perms(0640), fs::perm_options::replace);
  h_.keys.Type("12").Line("OLD.ORS").Type(" ");
  EXPECT_FALSE(h_.Run(ScreenId::kSaveLoadMenu));
  EXPECT_EQ(h_.last, ScreenId::kMainMenu);
  EXPECT_EQ(Get("OLD.ORS"), GearSetFileText(DefaultGearSet()));
  EXPECT_EQ(ModeOf("OLD.ORS"), 0640u);
  EXPECT_EQ(Entries().size(), 3u);

  // A new file gets the bits of an ordinary create under the umask.
  const mode_t mask = ::umask(027);
  h_.keys.Type("12").Line("NEW.ORS").Type(" ");
  EXPECT_FALSE(h_.Run(ScreenId::kSaveLoadMenu));
  ::umask(mask);
  EXPECT_EQ(ModeOf("NEW.ORS"), 0640u);
  EXPECT_EQ(Get("NEW.ORS"), GearSetFileText(DefaultGearSet()));
}

TEST_F(SaveLoadTest, SavingThroughALinkReplacesTheFileItNames) {
  Put("REAL.ORS", "old\r\n");
  fs::create_symlink(dir_ / "REAL.ORS", dir_ / "LINK.ORS");
  h_.keys.Type("12").Line("LINK.ORS").Type(" ");
  EXPECT_FALSE(h_.Run(ScreenId::kSaveLoadMenu));
  EXPECT_TRUE(fs::is_symlink(dir_ / "LINK.ORS"));
  EXPECT_EQ(Get("REAL.ORS"), GearSetFileText(DefaultGearSet()));
}

TEST_F(SaveLoadTest, WriteFailuresShowTheMessageAndLeaveNothingBehind) {
  const struct {
    const char* label;
    std::string keys;          // after the save screen's menu is shown
    const char* default_file;  // nullptr keeps DEFAULT.ORS
    std::string shown;         // the name between the quotes
  } kCases[] = {
      {"empty typed name", "2\r", nullptr, ""},
      {"missing directory", "2NODIR/SET.ORS\r", nullptr, "NODIR/SET.ORS"},
      {"directory typed", "2SUBDIR\r", nullptr, "SUBDIR"},
      {"parent is a regular file, typed", "2PLAIN/SET.ORS\r", nullptr, "PLAIN/SET.ORS"},
      // Choice 1 goes straight to the write: the rename onto a folder and the temporary file in
      // a "folder" that is a regular file both fail, whoever runs the program.
      {"directory as the default file", "1", "SUBDIR", "SUBDIR"},
      {"default file below a regular file", "1", "PLAIN/GEARFACT.ORS", "PLAIN/GEARFACT.ORS"},
      // A named pipe is never replaced by a regular file.
      {"default file is a pipe", "1", "PIPE", "PIPE"},
  };
  ASSERT_EQ(::mkfifo((dir_ / "PIPE").c_str(), 0600), 0);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Harness h;
    h.state.default_gear_set_file = c.default_file ? c.default_file : "DEFAULT.ORS";
    const std::set<std::string> before = Entries();
    h.keys.Type("1").Type(c.keys);
    EXPECT_FALSE(h.Run(ScreenId::kSaveLoadMenu));
    EXPECT_EQ(h.Row(20), std::string(20, ' ') + "Unable to write to file '" + c.shown + "'.");
    EXPECT_EQ(h.Row(23), "Press any key to continue.");
    EXPECT_EQ(h.screen.BellCount(), 1);
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(Get("PLAIN"), "not a folder\n");
    EXPECT_TRUE(fs::is_fifo(dir_ / "PIPE"));
    h.keys.Type("1").Type(c.keys).Type(" ");
    EXPECT_FALSE(h.Run(ScreenId::kSaveLoadMenu));
    EXPECT_EQ(h.last, ScreenId::kSaveLoadMenu);
    EXPECT_EQ(h.Row(18), "1. SAVE GEAR SET DESCRIBED ABOVE.");
  }
}

TEST_F(SaveLoadTest, EmptyNameScreen) {
  ShowSaveLoadMenu();
  h_.keys.Type("12").Enter();
  EXPECT_FALSE(h_.Run(ScreenId::kSaveLoadMenu));
  EXPECT_GOLDEN(h_, "save_failed_empty_name");
}

TEST_F(SaveLoadTest, AFailedWriteKeepsTheOldFile) {
  // A file size limit stops the write part-way for any user, root included.
  const std::string old = "the previous description\r\n";
  Put("DEFAULT.ORS", old);
  const std::set<std::string> before = Entries();
  struct rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  h_.keys.Type("11");
  const bool ended = h_.Run(ScreenId::kSaveLoadMenu);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous_handler);
  EXPECT_FALSE(ended);
  EXPECT_EQ(h_.Row(20), std::string(20, ' ') + "Unable to write to file 'DEFAULT.ORS'.");
  EXPECT_EQ(Get("DEFAULT.ORS"), old);
  EXPECT_EQ(Entries(), before);
}

TEST_F(SaveLoadTest, AReadOnlyFolderStillTakesASaveOfAWritableFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  fs::create_directories(dir_ / "RO");
  Put("RO/SET.ORS", "old\r\n");
  fs::permissions(dir_ / "RO", fs::perms(0555), fs::perm_options::replace);
  h_.keys.Type("12").Line("RO/SET.ORS");
  EXPECT_FALSE(h_.Run(ScreenId::kSaveLoadMenu));
  fs::permissions(dir_ / "RO", fs::perms(0755), fs::perm_options::replace);
  // The folder takes no temporary file, so the file is emptied and written where it is.
  EXPECT_EQ(h_.Row(20), std::string(14, ' ') + "New values have been written to file 'RO/SET.ORS'.");
  EXPECT_EQ(Get("RO/SET.ORS"), GearSetFileText(DefaultGearSet()));
}

// The 36 value texts of a record, as the file writes them.
std::vector<std::string> ValueTexts(const GearSetDescription& g) {
  std::istringstream in(GearSetFileText(g));
  std::vector<std::string> values;
  for (std::string v; in >> v;) values.push_back(v);
  return values;
}

std::string Joined(const std::vector<std::string>& values, const std::string& separator) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) text += (i ? separator : "") + values[i];
  return text;
}

TEST_F(SaveLoadTest, LoadsEveryFormOfTheFile) {
  const GearSetDescription g = Distinct();
  const std::vector<std::string> values = ValueTexts(g);
  ASSERT_EQ(values.size(), 36u);
  const struct { const char* label; std::string text; } kCases[] = {
      {"as saved", GearSetFileText(g)},
      {"commas", Joined(values, ",")},
      {"one per line, LF", Joined(values, "\n") + "\n"},
      {"one per line, CR LF", Joined(values, "\r\n") + "\r\n"},
      {"no line end, a 37th value", Joined(values, " ") + " 99"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Put("IN.ORS", c.text);
    Harness h;
    h.state.j_cache.j_factors_current = 1;
    h.keys.Type("2").Line("IN.ORS");
    EXPECT_FALSE(h.Run(ScreenId::kSaveLoadMenu));
    EXPECT_EQ(GearSetFileText(h.state.gear_set), GearSetFileText(g));
    EXPECT_EQ(h.state.factors.lead_correction_factor, 0.8f);
    EXPECT_EQ(h.state.factors.alignment_correction_factor, 1.0f);
    EXPECT_EQ(h.state.factors.pinion_proportion_modifier, 1.1f);
    EXPECT_EQ(h.state.j_cache.j_factors_current, 0);
    // The panel shows the loaded set; the message stands on row 19.
    EXPECT_EQ(h.Row(12).substr(0, 32), "CROWNED OR LEAD CORRECTED? - YES");
    EXPECT_EQ(h.Row(14), "PINION IS STRADDLE MOUNT WITH S1/S >=0.175");
    EXPECT_EQ(h.Row(19), "       GEARSET DESCRIPTION HAS BEEN LOADED FROM FILE 'IN.ORS'.");
    EXPECT_EQ(h.Row(22), "Press any key to continue.");
  }
}

TEST_F(SaveLoadTest, LoadFailuresLeaveTheGearSetAsItWas) {
  Put("SHORT.ORS", Joined(std::vector<std::string>(35, "7"), " ") + "\r\n");
  std::vector<std::string> big = ValueTexts(DefaultGearSet());
  big[29] = "40000";  // gearset_type beyond 16 bits
  Put("BIGINT.ORS", Joined(big, " ") + "\r\n");
  Put("EMPTY.ORS", "");
  std::vector<std::string> huge = ValueTexts(DefaultGearSet());
  huge[19] = "1E+39";  // gear Sat beyond the single range
  Put("HUGE.ORS", Joined(huge, " ") + "\r\n");
  std::vector<std::string> far = ValueTexts(DefaultGearSet());
  far[35] = "-1e400";  // the last value, far beyond it
  Put("FAR.ORS", Joined(far, " ") + "\r\n");
  const struct { const char* label; std::string typed; bool name_failure; } kCases[] = {
      {"empty name", "", true},
      {"missing file", "NOFILE.ORS", true},
      {"directory", "SUBDIR", true},
      {"missing directory", "NODIR/X.ORS", true},
      {"35 values", "SHORT.ORS", false},
      {"integer out of range", "BIGINT.ORS", false},
      {"empty file", "EMPTY.ORS", false},
      {"value too large for a single", "HUGE.ORS", false},
      {"last value too large for a single", "FAR.ORS", false},
      {"a device without end", "/dev/zero", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Harness h;
    h.state.gear_set = Distinct();
    ASSERT_FALSE(UpdateSummaryPanel(h.app).has_value());
    h.state.factors = CorrectionFactors{0.25f, 0.5f, 0.75f};  // not what the record derives
    h.state.j_cache.j_factors_current = 1;
    const GearSetDescription before = h.state.gear_set;
    std::vector<std::string> panel;
    for (int r = 1; r <= 14; ++r) panel.push_back(h.Row(r));

    h.keys.Type("2").Line(c.typed);
    EXPECT_FALSE(h.Run(ScreenId::kSaveLoadMenu));
    if (c.name_failure) {
      EXPECT_EQ(h.Row(20), std::string(20, ' ') + "Unable to read file '" + c.typed + "'.");
      EXPECT_EQ(h.state.j_cache.j_factors_current, 1);
    } else {
      EXPECT_EQ(h.Row(18), std::string(13, ' ') + "Unable to read file '" + c.typed + "'.");
      EXPECT_EQ(h.state.j_cache.j_factors_current, 0);
    }
    EXPECT_EQ(h.screen.BellCount(), 1);
    EXPECT_EQ(GearSetFileText(h.state.gear_set), GearSetFileText(before));
    EXPECT_EQ(h.state.factors.lead_correction_factor, 0.25f);
    EXPECT_EQ(h.state.factors.alignment_correction_factor, 0.5f);
    EXPECT_EQ(h.state.factors.pinion_proportion_modifier, 0.75f);
    for (int r = 1; r <= 14; ++r) EXPECT_EQ(h.Row(r), panel[r - 1]) << "row " << r;
    h.keys.Type("2").Line(c.typed).Type(" ");
    EXPECT_FALSE(h.Run(ScreenId::kSaveLoadMenu));
    EXPECT_EQ(h.last, ScreenId::kSaveLoadMenu);
    EXPECT_EQ(h.Row(18), "1. SAVE GEAR SET DESCRIBED ABOVE.");
  }
}

TEST_F(SaveLoadTest, LoadFailureScreens) {
  Put("SHORT.ORS", Joined(std::vector<std::string>(35, "7"), " ") + "\r\n");
  ShowSaveLoadMenu();
  h_.keys.Type("2").Line("SHORT.ORS");
  EXPECT_FALSE(h_.Run(ScreenId::kSaveLoadMenu));
  EXPECT_GOLDEN(h_, "load_failed_short_file");

  Harness h;
  ASSERT_FALSE(UpdateSummaryPanel(h.app).has_value());
  h.keys.Type("2").Line("NOFILE.ORS");
  EXPECT_FALSE(h.Run(ScreenId::kSaveLoadMenu));
  EXPECT_GOLDEN(h, "load_failed_missing_file");
}

TEST_F(SaveLoadTest, AnOverSpeedLoadHandsOverToTheEntryScreen) {
  GearSetDescription fast = DefaultGearSet();
  fast.pinion_rpm = 100000.0f;  // 52360 ft/min, far above the limit of quality number 6
  Put("FAST.ORS", GearSetFileText(fast));
  h_.screen.SetWindow(16, 25);
  h_.keys.Line("FAST.ORS").Type("1");  // the warning's choice 1: a different pinion speed
  EXPECT_EQ(LoadScreen(h_.app), ScreenId::kPinionSpeedEntry);
  EXPECT_EQ(h_.state.gear_set.pinion_rpm, 100000.0f);
  EXPECT_EQ(h_.keys.Pending(), 0u);
  EXPECT_EQ(h_.Text().find("HAS BEEN LOADED"), std::string::npos);
}

TEST_F(SaveLoadTest, NamesAreTypedAfterTheirPrompts) {
  h_.keys.Type("12NEW");
  EXPECT_FALSE(h_.Run(ScreenId::kSaveLoadMenu));
  EXPECT_EQ(h_.Row(17), " ENTER THE NAME OF THE FILE FOR SAVING THE ABOVE DESCRIPTION. NEW");
  for (int r = 18; r <= 25; ++r) EXPECT_EQ(h_.Row(r), "") << "row " << r;
  h_.keys.Type("2OLD");
  EXPECT_FALSE(h_.Run(ScreenId::kSaveLoadMenu));
  EXPECT_EQ(h_.Row(19), "ENTER THE THE NAME OF THE FILE FROM WHICH TO LOAD GEARSET DESC. OLD");
  for (int r = 16; r <= 18; ++r) EXPECT_EQ(h_.Row(r), "") << "row " << r;
}

}  // namespace
}  // namespace mesher

namespace mesher {
namespace {

// A pipe with no writer passes the name check but is no gear-set file: the load answers at
// once with the read failure, and start-up falls back to the defaults instead of waiting.
TEST(LoadScreenPipe, APipeWithoutWriterIsRefusedAtOnce) {
  const auto fifo = std::filesystem::temp_directory_path() / (std::string("mesher_load_fifo_") + std::to_string(::getpid()));
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  testing::Harness h;
  const std::string before = GearSetFileText(h.state.gear_set);
  h.keys.Line(fifo.string());
  EXPECT_FALSE(h.Run(ScreenId::kLoadScreen));
  EXPECT_TRUE(h.Has("Unable to read file '" + fifo.string() + "'."));
  EXPECT_EQ(GearSetFileText(h.state.gear_set), before);

  testing::Harness start;
  start.state.default_gear_set_file = fifo.string();
  start.state.description_file = fifo.string();
  EXPECT_FALSE(start.Run(ScreenId::kStartUp));
  EXPECT_EQ(GearSetFileText(start.state.gear_set), before);
  EXPECT_EQ(start.state.description_line_count, 0);  // opened by the probe, not readable as a file
  std::filesystem::remove(fifo);
}

}  // namespace
}  // namespace mesher
