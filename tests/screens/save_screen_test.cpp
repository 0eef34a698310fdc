// The save screen over files a careful save must respect: what the user sees and what is left
// on the disk. Run as root, the permission rows are run again as "nobody" by the save-rule tests.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "model/gearset_file.h"
#include "support/harness.h"

namespace mesher {
namespace {

using testing::Harness;
namespace fs = std::filesystem;

std::string Get(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Put(const std::string& name, const std::string& text, fs::perms mode) {
  std::ofstream(name, std::ios::binary) << text;
  fs::permissions(name, mode, fs::perm_options::replace);
}

// Each test works in a folder of its own, which is also the current directory.
class SaveScreenRule : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir_template[] = "/tmp/mesher-save-screen-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_, previous_;
};

struct ScreenCase {
  const char* label;
  std::function<void()> setup;
  const char* default_file;
  const char* keys;  // after the save/load menu's "1"
  bool saved;        // "New values have been written" rather than "Unable to write"
  const char* holds_new;  // the file that then holds the record, or the file left as it was
};

// The cases run one after another in the same folder, each after the ones before it.
void RunScreenCases(const ScreenCase* cases, std::size_t count) {
  GearSetDescription defaults{};
  SetDefaults(defaults);
  for (std::size_t i = 0; i < count; ++i) {
    const ScreenCase& c = cases[i];
    SCOPED_TRACE(c.label);
    c.setup();
    Harness h;
    h.state.default_gear_set_file = c.default_file;
    h.keys.Type("1").Type(c.keys);
    EXPECT_FALSE(h.Run(ScreenId::kSaveLoadMenu));
    const std::string shown = std::string(c.keys) == "1" ? c.default_file : std::string(c.keys + 1, std::strlen(c.keys) - 2);
    if (c.saved) {
      EXPECT_EQ(h.Row(20), std::string(14, ' ') + "New values have been written to file '" + shown + "'.");
      EXPECT_EQ(Get(c.holds_new), GearSetFileText(defaults));
    } else {
      EXPECT_EQ(h.Row(20), std::string(20, ' ') + "Unable to write to file '" + shown + "'.");
      EXPECT_EQ(h.screen.BellCount(), 1);
      EXPECT_EQ(Get(c.holds_new), "old\r\n") << "the file is left as it was";
    }
  }
}

TEST_F(SaveScreenRule, LinksAreFollowedAndLoopsRefusedUnderEitherChoice) {
  const ScreenCase kCases[] = {
      {"a dangling link as the default file creates the file it names",
       [] { fs::create_symlink("MADE.ORS", "DANGLING.ORS"); }, "DANGLING.ORS", "1", true, "MADE.ORS"},
      {"a loop as the default file",
       [] {
         fs::create_symlink("LOOP2", "LOOP1");
         fs::create_symlink("LOOP1", "LOOP2");
         Put("OTHER", "old\r\n", fs::perms(0644));
       },
       "LOOP1", "1", false, "OTHER"},
      {"a typed loop", [] {}, "DEFAULT.ORS", "2LOOP2\r", false, "OTHER"},
      {"a hard link typed: both names get the record",
       [] {
         Put("HARD1", "old\r\n", fs::perms(0644));
         fs::create_hard_link("HARD1", "HARD2");
       },
       "DEFAULT.ORS", "2HARD1\r", true, "HARD2"},
  };
  RunScreenCases(kCases, std::size(kCases));
  EXPECT_TRUE(fs::is_symlink("DANGLING.ORS"));
}

TEST_F(SaveScreenRule, AFileTheUserMayNotWriteIsRefusedAndLeftAlone) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  const ScreenCase kCases[] = {
      {"a write-protected default file", [] { Put("GUARDED.ORS", "old\r\n", fs::perms(0444)); }, "GUARDED.ORS",
       "1", false, "GUARDED.ORS"},
      {"a write-protected file typed", [] {}, "DEFAULT.ORS", "2GUARDED.ORS\r", false, "GUARDED.ORS"},
      {"a link to a write-protected file",
       [] { fs::create_symlink("GUARDED.ORS", "TO_GUARDED"); }, "TO_GUARDED", "1", false, "GUARDED.ORS"},
  };
  RunScreenCases(kCases, std::size(kCases));
  EXPECT_EQ(fs::status("GUARDED.ORS").permissions(), fs::perms(0444));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 2u) << "GUARDED.ORS and the link, no temporary file";
}

}  // namespace
}  // namespace mesher
