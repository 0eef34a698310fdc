// The rule by which a save writes over a file: replacement by rename, writing in place, links
// followed, and files the user may not write left alone. The cases that depend on permission
// bits need an ordinary user; run as root, they are run again as "nobody" where it exists.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "model/file_save.h"
#include "support/tmux.h"

namespace mesher {
namespace {

namespace fs = std::filesystem;

const std::string kOld = "the previous description\r\n";
const std::string kNew = "a new description, longer than the previous one\r\n";

class SaveRule : public ::testing::Test {
 public:
  void SetUp() override {
    char dir_template[] = "/tmp/mesher-save-rule-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
  }
  void TearDown() override {
    std::error_code ignored;
    for (const auto& e : fs::recursive_directory_iterator(dir_, ignored))
      if (e.is_directory(ignored) && !e.is_symlink(ignored)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }

  std::string P(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, const std::string& text, mode_t mode = 0644) const {
    std::ofstream(P(name), std::ios::binary) << text;
    ::chmod(P(name).c_str(), mode);
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(P(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  struct stat Stat(const std::string& name) const {
    struct stat st{};
    EXPECT_EQ(::stat(P(name).c_str(), &st), 0) << name;
    return st;
  }
  // Every entry below the folder, relative to it.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& e : fs::recursive_directory_iterator(dir_, ignored))
      names.insert(e.path().lexically_relative(dir_).string());
    return names;
  }

  std::string dir_;
};

struct SaveCase {
  const char* label;
  std::function<void(const SaveRule&)> setup;
  const char* name;      // saved to, below the test folder
  SaveWay way;
  int error;             // the errno when refused
  const char* written;   // the file that must hold the new text, "" when refused
  std::function<void(const SaveRule&)> check;  // anything else that must hold afterwards
};

void RunCases(SaveRule& t, const SaveCase* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const SaveCase& c = cases[i];
    SCOPED_TRACE(c.label);
    t.TearDown();
    t.SetUp();
    c.setup(t);
    const std::set<std::string> before = t.Entries();
    const SaveResult result = SaveFile(t.P(c.name), kNew);
    EXPECT_EQ(static_cast<int>(result.way), static_cast<int>(c.way));
    if (c.way == SaveWay::kRefused) {
      EXPECT_EQ(result.error, c.error) << std::strerror(result.error);
      EXPECT_EQ(t.Entries(), before) << "a refused save creates and removes nothing";
    } else {
      EXPECT_EQ(t.Get(c.written), kNew);
      EXPECT_EQ(result.target, t.P(c.written));
      // Only the written file may be new: no temporary file is left.
      std::set<std::string> after = t.Entries();
      after.erase(c.written);
      std::set<std::string> expected = before;
      expected.erase(c.written);
      EXPECT_EQ(after, expected);
    }
    if (c.check) c.check(t);
  }
}

// Links, kinds of file and missing folders: the same for every user.
TEST_F(SaveRule, FollowsLinksAndRefusesWhatIsNoRegularFile) {
  auto none = [](const SaveRule&) {};
  const SaveCase kCases[] = {
      {"a new file", none, "NEW.ORS", SaveWay::kReplaced, 0, "NEW.ORS",
       [](const SaveRule& t) { EXPECT_EQ(t.Stat("NEW.ORS").st_mode & 07777, 0640u) << "0666 under umask 027"; }},
      {"a file with one link keeps its bits",
       [](const SaveRule& t) { t.Put("OLD.ORS", kOld, 0604); }, "OLD.ORS", SaveWay::kReplaced, 0, "OLD.ORS",
       [](const SaveRule& t) { EXPECT_EQ(t.Stat("OLD.ORS").st_mode & 07777, 0604u); }},
      {"a hard link is written in place and both names see it",
       [](const SaveRule& t) {
         t.Put("ONE.ORS", kOld, 0640);
         ASSERT_EQ(::link(t.P("ONE.ORS").c_str(), t.P("TWO.ORS").c_str()), 0);
       },
       "ONE.ORS", SaveWay::kInPlace, 0, "ONE.ORS",
       [](const SaveRule& t) {
         EXPECT_EQ(t.Get("TWO.ORS"), kNew);
         EXPECT_EQ(t.Stat("ONE.ORS").st_nlink, 2u);
         EXPECT_EQ(t.Stat("ONE.ORS").st_ino, t.Stat("TWO.ORS").st_ino);
         EXPECT_EQ(t.Stat("ONE.ORS").st_mode & 07777, 0640u);
       }},
      {"a link to a file writes the file and stays a link",
       [](const SaveRule& t) {
         t.Put("REAL.ORS", kOld);
         fs::create_symlink("REAL.ORS", t.P("LINK.ORS"));
       },
       "LINK.ORS", SaveWay::kReplaced, 0, "REAL.ORS",
       [](const SaveRule& t) { EXPECT_TRUE(fs::is_symlink(t.P("LINK.ORS"))); }},
      {"a chain of relative links across folders",
       [](const SaveRule& t) {
         fs::create_directories(t.P("A/B"));
         t.Put("A/B/END.ORS", kOld);
         fs::create_symlink("B/END.ORS", t.P("A/MID"));
         fs::create_symlink("A/MID", t.P("START"));
       },
       "START", SaveWay::kReplaced, 0, "A/B/END.ORS",
       [](const SaveRule& t) {
         EXPECT_TRUE(fs::is_symlink(t.P("START")));
         EXPECT_TRUE(fs::is_symlink(t.P("A/MID")));
       }},
      {"a dangling link creates the file it names, beside the link",
       [](const SaveRule& t) {
         fs::create_directories(t.P("SUB"));
         fs::create_symlink("MADE.ORS", t.P("SUB/LINK.ORS"));
       },
       "SUB/LINK.ORS", SaveWay::kReplaced, 0, "SUB/MADE.ORS",
       [](const SaveRule& t) { EXPECT_TRUE(fs::is_symlink(t.P("SUB/LINK.ORS"))); }},
      {"an absolute dangling link",
       [](const SaveRule& t) { fs::create_symlink(t.P("ABS.ORS"), t.P("LINK.ORS")); }, "LINK.ORS",
       SaveWay::kReplaced, 0, "ABS.ORS", nullptr},
      {"a loop of two links",
       [](const SaveRule& t) {
         fs::create_symlink("B", t.P("A"));
         fs::create_symlink("A", t.P("B"));
       },
       "A", SaveWay::kRefused, ELOOP, "", nullptr},
      {"a link to itself", [](const SaveRule& t) { fs::create_symlink("SELF", t.P("SELF")); }, "SELF",
       SaveWay::kRefused, ELOOP, "", nullptr},
      {"a folder", [](const SaveRule& t) { fs::create_directories(t.P("DIR")); }, "DIR", SaveWay::kRefused,
       EISDIR, "", nullptr},
      {"a link to a folder",
       [](const SaveRule& t) {
         fs::create_directories(t.P("DIR"));
         fs::create_symlink("DIR", t.P("LINK"));
       },
       "LINK", SaveWay::kRefused, EISDIR, "", nullptr},
      {"a named pipe", [](const SaveRule& t) { ASSERT_EQ(::mkfifo(t.P("PIPE").c_str(), 0600), 0); }, "PIPE",
       SaveWay::kRefused, EINVAL, "",
       [](const SaveRule& t) { EXPECT_TRUE(fs::is_fifo(t.P("PIPE"))); }},
      {"a missing folder", none, "NODIR/SET.ORS", SaveWay::kRefused, ENOENT, "", nullptr},
      {"a regular file as the folder", [](const SaveRule& t) { t.Put("PLAIN", kOld); }, "PLAIN/SET.ORS",
       SaveWay::kRefused, ENOTDIR, "", [](const SaveRule& t) { EXPECT_EQ(t.Get("PLAIN"), kOld); }},
  };
  const mode_t mask = ::umask(027);
  RunCases(*this, kCases, std::size(kCases));
  ::umask(mask);
}

// Cases where the permission bits decide; root is not bound by them.
TEST_F(SaveRule, PermissionCases) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root; run again as nobody below";
  const SaveCase kCases[] = {
      {"a write-protected file in the user's own folder",
       [](const SaveRule& t) { t.Put("RO.ORS", kOld, 0444); }, "RO.ORS", SaveWay::kRefused, EACCES, "",
       [](const SaveRule& t) {
         EXPECT_EQ(t.Get("RO.ORS"), kOld);
         EXPECT_EQ(t.Stat("RO.ORS").st_mode & 07777, 0444u);
       }},
      {"a link to a write-protected file",
       [](const SaveRule& t) {
         t.Put("RO.ORS", kOld, 0444);
         fs::create_symlink("RO.ORS", t.P("LINK"));
       },
       "LINK", SaveWay::kRefused, EACCES, "", [](const SaveRule& t) { EXPECT_EQ(t.Get("RO.ORS"), kOld); }},
      {"a writable file in a folder that takes no new file is written in place",
       [](const SaveRule& t) {
         fs::create_directories(t.P("RO"));
         t.Put("RO/SET.ORS", kOld, 0620);
         ::chmod(t.P("RO").c_str(), 0555);
       },
       "RO/SET.ORS", SaveWay::kInPlace, 0, "RO/SET.ORS",
       [](const SaveRule& t) { EXPECT_EQ(t.Stat("RO/SET.ORS").st_mode & 07777, 0620u); }},
      {"a write-protected file in a folder that takes no new file",
       [](const SaveRule& t) {
         fs::create_directories(t.P("RO"));
         t.Put("RO/SET.ORS", kOld, 0444);
         ::chmod(t.P("RO").c_str(), 0555);
       },
       "RO/SET.ORS", SaveWay::kRefused, EACCES, "",
       [](const SaveRule& t) { EXPECT_EQ(t.Get("RO/SET.ORS"), kOld); }},
      {"a new file in a folder that takes no new file",
       [](const SaveRule& t) {
         fs::create_directories(t.P("RO"));
         ::chmod(t.P("RO").c_str(), 0555);
       },
       "RO/NEW.ORS", SaveWay::kRefused, EACCES, "", nullptr},
      {"a dangling link into a folder that takes no new file",
       [](const SaveRule& t) {
         fs::create_directories(t.P("RO"));
         ::chmod(t.P("RO").c_str(), 0555);
         fs::create_symlink("RO/NEW.ORS", t.P("LINK"));
       },
       "LINK", SaveWay::kRefused, EACCES, "", nullptr},
      {"a file that may be written but not read",
       [](const SaveRule& t) { t.Put("WO.ORS", kOld, 0200); }, "WO.ORS", SaveWay::kReplaced, 0, "",
       nullptr},
  };
  // The last row cannot be read back by its owner: check it by its size and bits instead.
  RunCases(*this, kCases, std::size(kCases) - 1);
  const SaveCase& last = kCases[std::size(kCases) - 1];
  SCOPED_TRACE(last.label);
  TearDown();
  SetUp();
  last.setup(*this);
  EXPECT_EQ(SaveFile(P(last.name), kNew).way, SaveWay::kReplaced);
  EXPECT_EQ(static_cast<std::size_t>(Stat("WO.ORS").st_size), kNew.size());
  EXPECT_EQ(Stat("WO.ORS").st_mode & 07777, 0200u);
  EXPECT_EQ(Entries(), (std::set<std::string>{"WO.ORS"}));
}

// Root runs the permission cases again as the unprivileged user, so that they are never only
// skipped on a machine whose tests run as root.
TEST(SaveRuleAsUser, PermissionCasesPassForAnUnprivilegedUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "already unprivileged: the permission cases ran directly";
  if (testing::RunCommand("command -v setpriv && id nobody").status != 0) GTEST_SKIP() << "no setpriv or no nobody";
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const testing::CommandResult run = testing::RunCommand(
      "cd /tmp && setpriv --reuid=nobody --regid=nogroup --clear-groups " + testing::ShellQuote(self) +
      " --gtest_filter=SaveRule.*:SaveScreenRule.*:SaveLoadTest.*");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("[       OK ] SaveRule.PermissionCases"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("SKIPPED"), std::string::npos) << run.output;
}

TEST(TemporaryNameFor, NamesTheTemporaryFileAfterItsTarget) {
  const struct {
    std::string target, temporary;
  } kCases[] = {
      {"GEARFACT.ORS", ".GEARFACT.ORS.XXXXXX"},
      {"SUB/SET.ORS", "SUB/.SET.ORS.XXXXXX"},
      {"/abs/dir/x", "/abs/dir/.x.XXXXXX"},
      {"/top", "/.top.XXXXXX"},
      {std::string(255, 'n'), "." + std::string(247, 'n') + ".XXXXXX"},
      {"d/" + std::string(250, 'n'), "d/." + std::string(247, 'n') + ".XXXXXX"},
      {std::string(247, 'n'), "." + std::string(247, 'n') + ".XXXXXX"},
  };
  for (const auto& c : kCases) EXPECT_EQ(TemporaryNameFor(c.target), c.temporary) << c.target;
}

TEST_F(SaveRule, ANameAsLongAsTheFolderAllowsIsReplacedToo) {
  const std::string name(255, 'L');
  Put(name, kOld);
  EXPECT_EQ(SaveFile(P(name), kNew).way, SaveWay::kReplaced);
  EXPECT_EQ(Get(name), kNew);
  EXPECT_EQ(Entries(), (std::set<std::string>{name}));
}

// Under a file size limit every write past it fails (with the signal ignored, as the program
// ignores it): the old file stays whole and no temporary file is left; in place, the failure
// is still reported.
TEST_F(SaveRule, AWriteThatFailsIsReported) {
  Put("ONE.ORS", kOld);
  Put("HARD.ORS", kOld);
  ASSERT_EQ(::link(P("HARD.ORS").c_str(), P("HARD2.ORS").c_str()), 0);
  const std::set<std::string> before = Entries();
  struct rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const SaveResult replaced = SaveFile(P("ONE.ORS"), kNew);
  const SaveResult in_place = SaveFile(P("HARD.ORS"), kNew);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous_handler);
  EXPECT_EQ(replaced.way, SaveWay::kRefused);
  EXPECT_EQ(replaced.error, EFBIG);
  EXPECT_EQ(Get("ONE.ORS"), kOld);
  EXPECT_EQ(in_place.way, SaveWay::kRefused);
  EXPECT_EQ(in_place.error, EFBIG);
  EXPECT_EQ(Entries(), before);
}

// A save killed at any moment leaves the old text or the new one, never a mixture, and at most
// a temporary file whose name says which file it belongs to.
TEST_F(SaveRule, AKillDuringASaveLeavesAWholeFileAndARecognisableTemporary) {
  // ".GEARFACT.ORS." and six letters or digits.
  auto is_temporary = [](const std::string& entry) {
    const std::string head = ".GEARFACT.ORS.";
    if (entry.size() != head.size() + 6 || entry.compare(0, head.size(), head) != 0) return false;
    for (std::size_t i = head.size(); i < entry.size(); ++i)
      if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
  };
  int left_over = 0;
  constexpr int kRuns = 40;
  for (int run = 0; run < kRuns; ++run) {
    Put("GEARFACT.ORS", kOld);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves the two texts by turns until killed.
      for (long k = 0;; ++k) SaveFile(P("GEARFACT.ORS"), k % 2 ? kOld : kNew);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + 997 * run % 9000));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string text = Get("GEARFACT.ORS");
    EXPECT_TRUE(text == kOld || text == kNew) << "run " << run << ": " << text;
    for (const std::string& entry : Entries()) {
      if (entry == "GEARFACT.ORS") continue;
      EXPECT_TRUE(is_temporary(entry)) << entry;
      ++left_over;
      fs::remove(P(entry));
    }
  }
  // With the sync inside every save, most kills land while a temporary file is open.
  EXPECT_GT(left_over, 0) << "no kill met a save with its temporary file: the name was never seen";
  RecordProperty("left_over_temporaries", left_over);
}

}  // namespace
}  // namespace mesher
