// The rule by which a save writes over a file: replacement by rename, writing in place, links
// followed, and files the user may not write left alone. The cases that depend on permission
// bits need an ordinary user; run as root, they are run again as "nobody" where it exists.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sys/syscall.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/file_save.h"
#include "model/gearset_file.h"
#include "model/record.h"
#include "support/harness.h"
#include "support/syscall_kill.h"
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
      {"a file with one link keeps its set-id bits",
       [](const SaveRule& t) { t.Put("SID.ORS", kOld, 06750); }, "SID.ORS", SaveWay::kReplaced, 0, "SID.ORS",
       [](const SaveRule& t) { EXPECT_EQ(t.Stat("SID.ORS").st_mode & 07777, 06750u); }},
      {"a hard link keeps its set-id bits",
       [](const SaveRule& t) {
         t.Put("SID.ORS", kOld, 06750);
         ASSERT_EQ(::link(t.P("SID.ORS").c_str(), t.P("SID2.ORS").c_str()), 0);
       },
       "SID.ORS", SaveWay::kInPlace, 0, "SID.ORS",
       [](const SaveRule& t) { EXPECT_EQ(t.Stat("SID2.ORS").st_mode & 07777, 06750u); }},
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

TEST(SideFileNames, NameTheTemporaryFileAndTheBackupAfterTheirTarget) {
  const struct {
    std::string target, temporary, backup;
  } kCases[] = {
      {"GEARFACT.ORS", ".GEARFACT.ORS.XXXXXX", "GEARFACT.ORS~XXXXXX"},
      {"SUB/SET.ORS", "SUB/.SET.ORS.XXXXXX", "SUB/SET.ORS~XXXXXX"},
      {"/abs/dir/x", "/abs/dir/.x.XXXXXX", "/abs/dir/x~XXXXXX"},
      {"/top", "/.top.XXXXXX", "/top~XXXXXX"},
      {std::string(255, 'n'), "." + std::string(247, 'n') + ".XXXXXX", std::string(248, 'n') + "~XXXXXX"},
      {"d/" + std::string(250, 'n'), "d/." + std::string(247, 'n') + ".XXXXXX", "d/" + std::string(248, 'n') + "~XXXXXX"},
      {std::string(247, 'n'), "." + std::string(247, 'n') + ".XXXXXX", std::string(247, 'n') + "~XXXXXX"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(TemporaryNameFor(c.target), c.temporary) << c.target;
    EXPECT_EQ(BackupNameFor(c.target), c.backup) << c.target;
  }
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
// a temporary file whose name says which file it belongs to, which the next save removes. (The
// temporary file has a name only between its sync and its rename, so few kills leave one; the
// kills at each call below reach that moment every time.)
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
      for (long k = 0;; ++k) (void)SaveFile(P("GEARFACT.ORS"), k % 2 ? kOld : kNew);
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
    }
    ASSERT_TRUE(SaveFile(P("GEARFACT.ORS"), kOld).ok());
    EXPECT_EQ(Entries(), (std::set<std::string>{"GEARFACT.ORS"})) << "run " << run;
  }
  RecordProperty("left_over_temporaries", left_over);
}

// ---------------------------------------------------------------------------------------------
// Helpers for the cases below: another user, and the names side files have.

// The user "nobody", or none where the system has no such user.
const struct passwd* Nobody() { return ::getpwnam("nobody"); }

// Runs `work` in a child that has become `uid`/`gid` (when root) and returns what it returned,
// or -1 when the child did not end by itself.
int AsUser(uid_t uid, gid_t gid, const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(125);
    ::_exit(work());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// What a save returns, as one exit status: 0 saved, 1 refused as the caller may not, 2 refused
// otherwise.
int Packed(const SaveResult& r) { return r.ok() ? 0 : r.error == EACCES ? 1 : 2; }

// A temporary file or backup of `own`: the patterns the save fills with six letters or digits.
bool IsSideFileOf(const std::string& entry, const std::string& own) {
  for (const std::string& pattern : {TemporaryNameFor(own), BackupNameFor(own)}) {
    const std::size_t fixed = pattern.size() - 6;
    if (entry.size() != pattern.size() || entry.compare(0, fixed, pattern, 0, fixed) != 0) continue;
    bool drawn = true;
    for (std::size_t i = fixed; i < entry.size(); ++i) drawn = drawn && std::isalnum(static_cast<unsigned char>(entry[i]));
    if (drawn) return true;
  }
  return false;
}

// A folder, a named pipe, a device and a socket are refused unopened, each with its reason;
// nothing is created beside them.
TEST_F(SaveRule, WhatIsNoRegularFileIsRefusedWithItsReason) {
  fs::create_directories(P("DIR"));
  ASSERT_EQ(::mkfifo(P("PIPE").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", P("DEVICE"));
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", P("SOCKET").c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const std::set<std::string> before = Entries();
  const struct {
    const char* name;
    int error;
    const char* reason;
  } kCases[] = {
      {"DIR", EISDIR, "is a folder"},
      {"DIR/", EISDIR, "is a folder"},
      {"PIPE", EINVAL, "is a named pipe"},
      {"DEVICE", EINVAL, "is a device"},
      {"SOCKET", EINVAL, "is a socket"},
  };
  for (const auto& c : kCases) {
    const SaveResult r = SaveFile(P(c.name), kNew);
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error, c.error) << c.name;
    EXPECT_EQ(r.reason, c.reason) << c.name;
    EXPECT_TRUE(r.backup.empty()) << c.name;
  }
  ::close(sock);
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(SaveFile(P("NODIR/X"), kNew).reason, std::strerror(ENOENT)) << "other refusals say the system's words";
}

// The next save of a target removes the side files that saves killed at work left (a temporary
// file killed before its rename, a copy of the old text killed at the cut) and nothing else: not
// a file of the user's that is merely named like one (the old fault: `r.html~backup` and
// `.GEARFACT.ORS.before` were deleted), nor one a save at work holds, another user's, a folder.
TEST_F(SaveRule, TheNextSaveRemovesOnlyWhatKilledSavesLeft) {
  Put("SET.ORS", kOld);
  const char* kUsersFiles[] = {
      ".SET.ORS.before", "SET.ORS~backup",  // six letters, as a side file's name has
      ".SET.ORS.a1B2c3", "SET.ORS~Zz09aa",  // six letters and digits
      ".SET.ORS.a1B2c",  "SET.ORS~a1B2c3d", ".SET.ORS.a1-2c3", ".OTHER.ORS.a1B2c3", "SET.ORS.bak",
  };
  for (const char* entry : kUsersFiles) Put(entry, kOld);
  fs::create_directories(P(".SET.ORS.FOLDER"));
  const std::set<std::string> users = Entries();
  auto names = [](std::initializer_list<long> numbers) {
    return [numbers](long number) { return std::find(numbers.begin(), numbers.end(), number) != numbers.end(); };
  };
  // A replacement killed at its rename, then an in-place save (over a second link) at its cut.
  const auto killed = testing::RunKilledAtCall(1, [&] { (void)SaveFile(P("SET.ORS"), kNew); ::_exit(0); },
                                               names({SYS_rename, SYS_renameat, SYS_renameat2}));
  if (killed == testing::KillOutcome::kUnavailable) GTEST_SKIP() << "no ptrace here: the child cannot be traced";
  ASSERT_EQ(killed, testing::KillOutcome::kKilled);
  ASSERT_EQ(::link(P("SET.ORS").c_str(), P("HARD.ORS").c_str()), 0);
  ASSERT_EQ(testing::RunKilledAtCall(1, [&] { (void)SaveFile(P("SET.ORS"), kNew); ::_exit(0); }, names({SYS_ftruncate})),
            testing::KillOutcome::kKilled);
  std::set<std::string> left = Entries();
  for (const std::string& entry : users) left.erase(entry);
  left.erase("HARD.ORS");
  EXPECT_EQ(left.size(), 2u) << "a temporary file and a copy of the old text are left";
  for (const std::string& entry : left) EXPECT_TRUE(IsSideFileOf(entry, "SET.ORS")) << entry;

  const int held = ::open(P(".SET.ORS.a1B2c3").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const passwd* other = Nobody();
  const bool foreign = ::geteuid() == 0 && other != nullptr;
  if (foreign) {
    Put(".SET.ORS.N0b0dy", kOld);
    ASSERT_EQ(::chown(P(".SET.ORS.N0b0dy").c_str(), other->pw_uid, other->pw_gid), 0);
  }
  ASSERT_TRUE(SaveFile(P("SET.ORS"), kNew).ok());
  ::close(held);
  std::set<std::string> expected = users;
  expected.insert("HARD.ORS");
  if (foreign) expected.insert(".SET.ORS.N0b0dy");
  EXPECT_EQ(Entries(), expected) << "only the killed saves' side files are removed";
  for (const char* entry : kUsersFiles) EXPECT_EQ(Get(entry), kOld) << entry;
  EXPECT_EQ(Get("SET.ORS"), kNew);
  EXPECT_EQ(Get("HARD.ORS"), kNew);
}

// In place: the size limit and a text that one write cannot put down whole (in a folder that
// takes no copy) are refused before the first byte: the file keeps its old text and is not
// even touched (its time of change stays).
TEST_F(SaveRule, AnInPlaceSaveThatCannotFinishIsRefusedUntouched) {
  const passwd* other = Nobody();
  if (::geteuid() == 0 && other == nullptr) GTEST_SKIP() << "root ignores a folder's bits and there is no nobody";
  ::chmod(dir_.c_str(), 0755);  // nobody passes through the test's folder
  fs::create_directories(P("RO"));
  Put("RO/SET.ORS", kOld, 0666);
  Put("RO/HARD.ORS", kOld, 0666);
  ASSERT_EQ(::link(P("RO/HARD.ORS").c_str(), P("RO/HARD2.ORS").c_str()), 0);
  fs::create_directories(P("RW"));
  Put("RW/HARD.ORS", kOld, 0666);
  ASSERT_EQ(::link(P("RW/HARD.ORS").c_str(), P("RW/HARD2.ORS").c_str()), 0);
  ::chmod(P("RW").c_str(), 0777);
  const struct timespec kLongAgo[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const char* name : {"RO/SET.ORS", "RO/HARD.ORS", "RW/HARD.ORS"})
    ASSERT_EQ(::utimensat(AT_FDCWD, P(name).c_str(), kLongAgo, 0), 0);
  ::chmod(P("RO").c_str(), 0555);
  const std::string long_text(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + 1, 'x');
  const uid_t uid = other != nullptr && ::geteuid() == 0 ? other->pw_uid : ::geteuid();
  const gid_t gid = other != nullptr && ::geteuid() == 0 ? other->pw_gid : ::getegid();
  const struct {
    const char* label;
    const char* name;
    std::string text;
    rlim_t limit;
    int error;
  } kCases[] = {
      {"longer than a page, no copy possible", "RO/SET.ORS", long_text, RLIM_INFINITY, EFBIG},
      {"over the size limit", "RO/SET.ORS", kNew, 16, EFBIG},
      {"a hard link over the size limit", "RO/HARD.ORS", kNew, 16, EFBIG},
      {"a hard link over the size limit, in a folder that takes a copy", "RW/HARD.ORS", kNew, 30, EFBIG},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const int got = AsUser(uid, gid, [&] {
      std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit{c.limit, c.limit};
      if (c.limit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 124;
      const SaveResult r = SaveFile(P(c.name), c.text);
      return r.ok() ? 123 : r.error == c.error && r.backup.empty() ? 0 : 122;
    });
    EXPECT_EQ(got, 0);
    EXPECT_EQ(Get(c.name), kOld);
    EXPECT_EQ(Stat(c.name).st_mtim.tv_sec, kLongAgo[1].tv_sec) << "the file was written and put back";
  }
  EXPECT_EQ(Entries(), (std::set<std::string>{"RO", "RO/SET.ORS", "RO/HARD.ORS", "RO/HARD2.ORS", "RW",
                                              "RW/HARD.ORS", "RW/HARD2.ORS"}));
  // A text within one page is written there in place.
  EXPECT_EQ(AsUser(uid, gid, [&] { return SaveFile(P("RO/SET.ORS"), kNew).way == SaveWay::kInPlace ? 0 : 1; }), 0);
  EXPECT_EQ(Get("RO/SET.ORS"), kNew);
}

// An in-place write that fails after part of the new text: where the folder takes a copy, the
// copy of the old text stays and the result names it; the screen says so under its message.
TEST_F(SaveRule, AFailedInPlaceWriteKeepsAndNamesACopyOfTheOldText) {
  Put("SET.ORS", kOld, 0640);
  ASSERT_EQ(::link(P("SET.ORS").c_str(), P("HARD.ORS").c_str()), 0);
  // Every write into the target fails after 10 bytes: the new text's, and the old one's put back.
  SetSaveFaultForTesting([](SaveStep step) {
    return step == SaveStep::kWriteTarget ? SaveFault{EIO, 10} : SaveFault{};
  });
  const SaveResult r = SaveFile(P("SET.ORS"), kNew);
  SetSaveFaultForTesting(nullptr);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error, EIO);
  ASSERT_FALSE(r.backup.empty());
  EXPECT_EQ(r.backup.rfind(dir_ + "/SET.ORS~", 0), 0u) << r.backup;
  const std::string backup = r.backup.substr(dir_.size() + 1);
  EXPECT_TRUE(IsSideFileOf(backup, "SET.ORS")) << backup;
  EXPECT_EQ(Get(backup), kOld);
  EXPECT_EQ(Stat(backup).st_mode & 0077, 0u) << "the copy is the caller's alone";
  EXPECT_EQ(Entries(), (std::set<std::string>{"SET.ORS", "HARD.ORS", backup}));
  // The next save of that name that succeeds writes both names and removes the copy.
  EXPECT_EQ(SaveFile(P("SET.ORS"), kNew).way, SaveWay::kInPlace);
  EXPECT_EQ(Get("HARD.ORS"), kNew);
  EXPECT_EQ(Get("SET.ORS"), kNew);
  EXPECT_EQ(Entries(), (std::set<std::string>{"SET.ORS", "HARD.ORS"}));
}

TEST_F(SaveRule, TheSaveScreenNamesTheCopyItHadToKeep) {
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);
  Put("SET.ORS", kOld);
  ASSERT_EQ(::link(P("SET.ORS").c_str(), P("HARD.ORS").c_str()), 0);
  testing::Harness h;
  h.state.default_gear_set_file = "SET.ORS";
  h.keys.Type("11");
  SetSaveFaultForTesting([](SaveStep step) { return step == SaveStep::kWriteTarget ? SaveFault{EIO, 0} : SaveFault{}; });
  EXPECT_FALSE(h.Run(ScreenId::kSaveLoadMenu));
  SetSaveFaultForTesting(nullptr);
  fs::current_path(previous);
  std::string backup;
  for (const std::string& e : Entries())
    if (IsSideFileOf(e, "SET.ORS")) backup = e;
  ASSERT_FALSE(backup.empty());
  EXPECT_EQ(h.Row(20), std::string(20, ' ') + "Unable to write to file 'SET.ORS'.");
  EXPECT_EQ(h.Row(21), std::string(20, ' ') + "Old file kept as '" + backup + "'.");
  EXPECT_EQ(h.Row(24), "Press any key to continue.");
  EXPECT_EQ(Get(backup), kOld);
}

// A copy of the old text that finds no room refuses the in-place save before the target is
// touched, with the disk's own reason (the old fault: "too long to write in place"); and the
// save screen leaves a file of the user's named like a side file where it is.
TEST_F(SaveRule, ACopyWithoutRoomRefusesWithTheDisksReason) {
  Put("SET.ORS", kOld);
  ASSERT_EQ(::link(P("SET.ORS").c_str(), P("HARD.ORS").c_str()), 0);
  const std::string long_text(3 * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), 'n');
  const std::set<std::string> before = Entries();
  for (const SaveStep step : {SaveStep::kWriteSide, SaveStep::kSyncSide}) {
    SetSaveFaultForTesting([step](SaveStep s) { return s == step ? SaveFault{ENOSPC, 4} : SaveFault{}; });
    const SaveResult r = SaveFile(P("SET.ORS"), long_text);
    SetSaveFaultForTesting(nullptr);
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_EQ(r.reason, std::strerror(ENOSPC));
    EXPECT_TRUE(r.backup.empty());
    EXPECT_EQ(Get("HARD.ORS"), kOld);
    EXPECT_EQ(Entries(), before);
  }
}

TEST_F(SaveRule, TheSaveScreenLeavesTheUsersFilesNamedLikeSideFiles) {
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);
  Put("GEARFACT.ORS", kOld);
  Put("GEARFACT.ORS~before", kOld);
  Put(".GEARFACT.ORS.backup", kOld);
  testing::Harness h;
  h.state.default_gear_set_file = "GEARFACT.ORS";
  h.keys.Type("11");
  h.Run(ScreenId::kSaveLoadMenu);
  fs::current_path(previous);
  EXPECT_NE(Get("GEARFACT.ORS"), kOld) << "the screen saved the set";
  EXPECT_EQ(Get("GEARFACT.ORS~before"), kOld);
  EXPECT_EQ(Get(".GEARFACT.ORS.backup"), kOld);
}

// A save keeps the file's mode exactly, its access list and its extended attributes, whether it
// replaces the file or writes it in place; no permission bit is widened. (The old fault: the
// access list's mask became the group bits, so the owning group gained write access.)
TEST_F(SaveRule, KeepsModeAccessListAndAttributes) {
  if (testing::RunCommand("command -v setfacl && command -v getfacl").status != 0)
    GTEST_SKIP() << "setfacl and getfacl (Debian's acl) are not installed";
  const passwd* other = Nobody();
  struct Row {
    const char* label;
    bool hard_link;
    bool other_owner;  // root saves a file that belongs to nobody
    SaveWay way;
  };
  std::vector<Row> rows = {{"one link: replaced", false, false, SaveWay::kReplaced},
                           {"two links: in place", true, false, SaveWay::kInPlace}};
  if (::geteuid() == 0 && other != nullptr) rows.push_back({"another user's file: replaced", false, true, SaveWay::kReplaced});
  constexpr char kAttribute[] = "user.mesher.note";
  constexpr char kValue[] = "kept\0binary";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TearDown();
    SetUp();
    Put("SET.ORS", kOld, 0640);
    if (row.hard_link) { ASSERT_EQ(::link(P("SET.ORS").c_str(), P("HARD.ORS").c_str()), 0); }
    if (row.other_owner) { ASSERT_EQ(::chown(P("SET.ORS").c_str(), other->pw_uid, other->pw_gid), 0); }
    // A named user may write; the owning group may only read, though the mask shows rw.
    const testing::CommandResult set = testing::RunCommand("setfacl -m u:1:rw,g::r " + testing::ShellQuote(P("SET.ORS")));
    if (set.status != 0) GTEST_SKIP() << "the file system refuses access lists: " << set.output;
    if (::setxattr(P("SET.ORS").c_str(), kAttribute, kValue, sizeof kValue, 0) != 0)
      GTEST_SKIP() << "the file system refuses user attributes: " << std::strerror(errno);
    const std::string list = "getfacl -n " + testing::ShellQuote(P("SET.ORS"));
    const std::string acl_before = testing::RunCommand(list).output;
    ASSERT_NE(acl_before.find("user:"), std::string::npos) << acl_before;
    const struct stat before = Stat("SET.ORS");

    const SaveResult r = SaveFile(P("SET.ORS"), kNew);
    EXPECT_EQ(static_cast<int>(r.way), static_cast<int>(row.way)) << r.reason;
    EXPECT_EQ(Get("SET.ORS"), kNew);
    const struct stat after = Stat("SET.ORS");
    EXPECT_EQ(after.st_mode, before.st_mode) << std::oct << after.st_mode << " was " << before.st_mode;
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(testing::RunCommand(list).output, acl_before);
    char value[sizeof kValue] = {};
    EXPECT_EQ(::getxattr(P("SET.ORS").c_str(), kAttribute, value, sizeof value), static_cast<ssize_t>(sizeof kValue));
    EXPECT_EQ(std::string(value, sizeof value), std::string(kValue, sizeof kValue));
    EXPECT_EQ(Entries().size(), row.hard_link ? 2u : 1u) << "no temporary file or copy is left";
  }
}

// Links in a sticky folder that others may write are followed only when the caller or the
// folder's owner owns them, as the kernel's protected-symlinks rule has it, whatever the
// kernel's own setting; anywhere else any link is followed. Root and nobody both save.
TEST(SharedFolderLinks, AreFollowedOnlyAsProtectedSymlinksAllows) {
  if (::geteuid() != 0) GTEST_SKIP() << "links owned by other users can only be made by root";
  // Copied at once: each look-up overwrites the one record the system keeps.
  const passwd* found = Nobody();
  if (found == nullptr) GTEST_SKIP() << "no user nobody";
  const passwd nobody_entry = *found;
  found = ::getpwnam("daemon");
  if (found == nullptr) GTEST_SKIP() << "no user daemon";
  const passwd daemon_entry = *found;
  const passwd* nobody = &nobody_entry;
  const passwd* daemon_user = &daemon_entry;
  char dir_template[] = "/tmp/mesher-shared-XXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  const std::string top = dir_template;
  ::chmod(top.c_str(), 0755);
  const uid_t root = 0;
  const struct {
    const char* label;
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t link_owner;
    uid_t caller;
    bool followed;
    bool folder_link = false;  // the link leads to the target's folder, not to the target
  } kCases[] = {
      {"root, another user's link in a sticky shared folder", 01777, root, nobody->pw_uid, root, false},
      {"root, its own link", 01777, root, root, root, true},
      {"nobody, its own link", 01777, root, nobody->pw_uid, nobody->pw_uid, true},
      {"nobody, the folder owner's link", 01777, root, root, nobody->pw_uid, true},
      {"nobody, a third user's link", 01777, root, daemon_user->pw_uid, nobody->pw_uid, false},
      {"nobody, a link of the folder's owner who is not root", 01777, daemon_user->pw_uid, daemon_user->pw_uid,
       nobody->pw_uid, true},
      {"root, another user's link, folder not sticky", 0777, root, nobody->pw_uid, root, true},
      {"root, another user's link, sticky folder others may not write", 01775, root, nobody->pw_uid, root, true},
      {"root, another user's link to a folder on the way", 01777, root, nobody->pw_uid, root, false, true},
      {"root, its own link to a folder on the way", 01777, root, root, root, true, true},
      {"nobody, a third user's link to a folder on the way", 01777, root, daemon_user->pw_uid, nobody->pw_uid, false,
       true},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const std::string shared = top + "/shared" + std::to_string(n++);
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    // The file the link leads to lies outside the shared folder, writable by the caller only,
    // in a folder of the caller's.
    const std::string outside = shared + ".outside", target = outside + "/GEARFACT.ORS";
    ASSERT_EQ(::mkdir(outside.c_str(), 0700), 0);
    ASSERT_EQ(::chown(outside.c_str(), c.caller, 0), 0);
    std::ofstream(target, std::ios::binary) << kOld;
    ASSERT_EQ(::chown(target.c_str(), c.caller, 0), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    const std::string link = shared + (c.folder_link ? "/DIR" : "/GEARFACT.ORS");
    const std::string saved = c.folder_link ? link + "/GEARFACT.ORS" : link;
    ASSERT_EQ(::symlink(c.folder_link ? outside.c_str() : target.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), c.link_owner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.folder_owner, 0), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
    const gid_t group = c.caller == root ? 0 : nobody->pw_gid;
    const int got = AsUser(c.caller, group, [&] { return Packed(SaveFile(saved, kNew)); });
    EXPECT_EQ(got, c.followed ? 0 : 1);
    std::ifstream in(target, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), c.followed ? kNew : kOld);
    EXPECT_TRUE(fs::is_symlink(link)) << "the link itself stays";
  }
  // The refusal gives its own reason, for a link at the end or on the way.
  for (const char* refused : {"/shared0/GEARFACT.ORS", "/shared8/DIR/GEARFACT.ORS"})
    EXPECT_EQ(SaveFile(top + refused, kNew).reason, "is a link another user owns in a shared folder") << refused;
  std::error_code ignored;
  fs::remove_all(top, ignored);
}

// A full disk: a replacement that cannot be written leaves the old file whole and no temporary
// file; an in-place save is refused untouched when the disk has no room for the copy of the old
// text and the new one, with the disk's own reason (the old fault: "too long to write in place").
// The disk is a small file system of a private mount namespace.
TEST(FullDisk, LeavesTheOldFileWholeOrWritesWhatFits) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  char dir_template[] = "/tmp/mesher-full-XXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  const std::string longer = kNew + std::string(8000, 'n') + "\r\n";
  const std::string shorter = "short\r\n";
  const std::string big_old(12000, 'o'), big_new(9000, 'n');  // both longer than a page
  struct Check {
    const char* label;
    std::function<bool()> holds;
  };
  const std::vector<Check> checks = {
      {"one link: the replacement is refused for want of room", [&] {
         const SaveResult r = SaveFile(dir + "/ONE.ORS", longer);
         return !r.ok() && r.error == ENOSPC;
       }},
      {"two links: refused before any byte for want of room", [&] {
         const SaveResult r = SaveFile(dir + "/HARD.ORS", longer);
         return !r.ok() && r.error == ENOSPC && r.backup.empty();
       }},
      {"the old texts are whole", [&] {
         std::ifstream a(dir + "/ONE.ORS", std::ios::binary), b(dir + "/HARD2.ORS", std::ios::binary);
         std::stringstream ta, tb;
         ta << a.rdbuf();
         tb << b.rdbuf();
         return ta.str() == kOld && tb.str() == kOld;
       }},
      {"no temporary file or copy is left", [&] {
         std::set<std::string> names;
         for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
         return names == std::set<std::string>{"ONE.ORS", "HARD.ORS", "HARD2.ORS", "BIG.ORS", "BIG2.ORS", "FILL"};
       }},
      {"two links, a shorter text over a page: refused for want of room for the copy, not as too long", [&] {
         const SaveResult r = SaveFile(dir + "/BIG.ORS", big_new);
         std::ifstream b(dir + "/BIG2.ORS", std::ios::binary);
         std::stringstream tb;
         tb << b.rdbuf();
         return !r.ok() && r.error == ENOSPC && r.reason == std::strerror(ENOSPC) && tb.str() == big_old;
       }},
      {"two links, a shorter text: refused, as the copy of the old text has no room", [&] {
         const SaveResult r = SaveFile(dir + "/HARD.ORS", shorter);
         std::ifstream b(dir + "/HARD2.ORS", std::ios::binary);
         std::stringstream tb;
         tb << b.rdbuf();
         return !r.ok() && r.error == ENOSPC && r.reason == std::strerror(ENOSPC) && tb.str() == kOld;
       }},
  };
  const int failed = AsUser(0, 0, [&] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
      return 100;
    for (const char* name : {"ONE.ORS", "HARD.ORS"}) std::ofstream(dir + "/" + name, std::ios::binary) << kOld;
    std::ofstream(dir + "/BIG.ORS", std::ios::binary) << big_old;
    if (::link((dir + "/HARD.ORS").c_str(), (dir + "/HARD2.ORS").c_str()) != 0 ||
        ::link((dir + "/BIG.ORS").c_str(), (dir + "/BIG2.ORS").c_str()) != 0)
      return 101;
    {
      std::ofstream fill(dir + "/FILL", std::ios::binary);
      const std::string block(4096, 'f');
      while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
      }
    }
    for (std::size_t i = 0; i < checks.size(); ++i)
      if (!checks[i].holds()) return static_cast<int>(i) + 1;
    return 0;
  });
  if (failed == 100) GTEST_SKIP() << "no private mount of a small file system here";
  EXPECT_EQ(failed, 0) << (failed > 0 && failed <= static_cast<int>(checks.size()) ? checks[failed - 1].label : "set-up");
  ::rmdir(dir.c_str());
}

// Saves killed on entering each of their system calls in turn, over every way a save takes: a
// new file, a replacement, and in place over a second link (a shorter and a longer text, and in
// a folder that takes no copy, run as nobody when the tests run as root). After each kill the
// target holds its old text or its new one; only an in-place save cut before its new text is
// whole may leave a prefix of the new text, and then a copy of the old text beside it. No kill
// leaves a prefix of one text followed by the rest of the other (the old fault: killed after the
// write and before the cut, a shorter report kept the longer one's tail), and the next save of
// the name writes it whole and leaves nothing beside it.
TEST(SaveKilledAtEachCall, LeavesTheOldTextTheNewOneOrAPrefixWithACopyOfTheOld) {
  const passwd* nobody = Nobody();
  const bool root = ::geteuid() == 0;
  const std::string old_long(9000, 'o'), new_short = "short new text\n", new_long(9000, 'n');
  const std::string one_page_old = "old\n", one_page_new = "a new text, longer than the old\n";
  struct Case {
    const char* label;
    bool exists, hard_link, locked_folder;
    std::string old_text, new_text;
  } cases[] = {
      {"a new file", false, false, false, "", new_long},
      {"one link, replaced", true, false, false, old_long, new_short},
      {"two links, a shorter text", true, true, false, old_long + "\n</html>\n", new_short + "</html>\n"},
      {"two links, a longer text", true, true, false, one_page_old, new_long},
      {"two links in a folder that takes no copy", true, true, true, one_page_old, one_page_new},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.locked_folder && root && nobody == nullptr) continue;
    char dir_template[] = "/tmp/mesher-call-kill-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template, file = dir + "/r.html", link = dir + "/link.html";
    const uid_t uid = c.locked_folder && root ? nobody->pw_uid : ::geteuid();
    const gid_t gid = c.locked_folder && root ? nobody->pw_gid : ::getegid();
    auto set_up = [&] {
      ::chmod(dir.c_str(), 0755);
      for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
      if (c.exists) {
        std::ofstream(file, std::ios::binary) << c.old_text;
        ASSERT_EQ(::chown(file.c_str(), uid, gid), 0);
      }
      if (c.hard_link) {
        ASSERT_EQ(::link(file.c_str(), link.c_str()), 0);
      }
      ASSERT_EQ(::chown(dir.c_str(), uid, gid), 0);
      ASSERT_EQ(::chmod(dir.c_str(), c.locked_folder ? 0555 : 0755), 0);
    };
    auto save = [&] {
      if (root && uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(125);
      ::_exit(SaveFile(file, c.new_text).ok() ? 0 : 1);
    };
    int prefixes = 0;
    long calls = 0;
    for (long k = 1;; ++k) {
      SCOPED_TRACE("killed on entering call " + std::to_string(k));
      set_up();
      const testing::KillOutcome outcome = testing::RunKilledAtCall(k, save);
      if (outcome == testing::KillOutcome::kUnavailable) GTEST_SKIP() << "no ptrace here: the child cannot be traced";
      if (outcome == testing::KillOutcome::kFinished) break;
      calls = k;
      std::string text;
      const bool there = fs::exists(file);
      if (there) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
      }
      std::vector<std::string> copies_of_old;
      for (const auto& e : fs::directory_iterator(dir)) {
        const std::string entry = e.path().filename().string();
        if (entry == "r.html" || entry == "link.html") continue;
        EXPECT_TRUE(IsSideFileOf(entry, "r.html")) << entry;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        if (entry.find('~') != std::string::npos && s.str() == c.old_text) copies_of_old.push_back(entry);
      }
      if (!c.exists) {
        EXPECT_TRUE(!there || text == c.new_text) << text.size() << " bytes";
      } else if (text != c.old_text && text != c.new_text) {
        EXPECT_TRUE(c.new_text.compare(0, text.size(), text) == 0)
            << "neither text, nor a prefix of the new one: " << text.size() << " bytes, "
            << std::count(text.begin(), text.end(), '\n') << " lines";
        EXPECT_EQ(copies_of_old.size(), 1u) << "a prefix of the new text without a copy of the old";
        ++prefixes;
        // The copy goes back before anything else: by turns before a read, and at the start of a
        // save whose own new text then fails to be written (it puts back what it found: the old).
        const int put_back = AsUser(uid, gid, [&] {
          if (prefixes % 2 == 1) {
            PutBackKilledSave(file);
            return 0;
          }
          int writes = 0;
          SetSaveFaultForTesting([&writes](SaveStep step) {
            return step == SaveStep::kWriteTarget && ++writes == 2 ? SaveFault{EIO, 3} : SaveFault{};
          });
          return SaveFile(file, c.new_text).ok() ? 1 : 0;
        });
        EXPECT_EQ(put_back, 0);
        std::ifstream in(file, std::ios::binary);
        std::stringstream back;
        back << in.rdbuf();
        EXPECT_EQ(back.str(), c.old_text) << (prefixes % 2 == 1 ? "before a read" : "by a failed save");
        EXPECT_FALSE(fs::exists(dir + "/" + copies_of_old.front())) << "the copy stays once put back";
      }
      if (c.hard_link) {
        struct stat a{}, b{};
        ASSERT_EQ(::stat(file.c_str(), &a), 0);
        ASSERT_EQ(::stat(link.c_str(), &b), 0);
        EXPECT_EQ(a.st_ino, b.st_ino) << "the two names were split";
      }
      // The next save of the name, by the same user, writes it whole and leaves only its names.
      EXPECT_EQ(AsUser(uid, gid, [&] { return SaveFile(file, c.new_text).ok() ? 0 : 1; }), 0);
      std::set<std::string> left;
      for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
      const std::set<std::string> names =
          c.hard_link ? std::set<std::string>{"r.html", "link.html"} : std::set<std::string>{"r.html"};
      EXPECT_EQ(left, names);
    }
    EXPECT_GT(calls, 10) << "the save made fewer calls than it has steps";
    ::testing::Test::RecordProperty(std::string("calls: ") + c.label, static_cast<int>(calls));
    ::testing::Test::RecordProperty(std::string("prefixes: ") + c.label, prefixes);
    ::chmod(dir.c_str(), 0755);
    fs::remove_all(dir);
  }
}

// In-place saves killed at random moments: a hard link in a folder that takes a copy, and a
// hard link in a folder that takes no new file (run as nobody when the tests run as root, as
// root ignores a folder's bits). After every kill the file loads as the old gear set or the new
// one (a load puts back the old text a save killed before its new one was whole), both names
// still lead to it, anything else left is a recognisable side file, and the next save removes it.
TEST(InPlaceSaveKills, LeaveAFileThatLoadsAsTheOldOrTheNewSet) {
  GearSetDescription old_set{}, new_set{};
  SetDefaults(old_set);
  SetDefaults(new_set);
  new_set.face_width = 2.75f;
  new_set.pinion_rpm = 1234.5f;
  const std::string old_text = GearSetFileText(old_set), new_text = GearSetFileText(new_set);
  ASSERT_NE(old_text, new_text);
  const passwd* nobody = Nobody();
  const bool root = ::geteuid() == 0;
  if (root && nobody == nullptr) GTEST_SKIP() << "root ignores a folder's bits and there is no nobody";
  // As the program loads a file: the old bytes of a save killed in place go back first.
  auto loads_as = [](const std::string& file, const GearSetDescription& expected) {
    GearSetDescription read{};
    return ReadGearSetFileNamed(file, read).Read() && GearSetFileText(read) == GearSetFileText(expected);
  };
  constexpr int kKillsPerCase = 100;
  std::mt19937 moments(20261224);
  for (const bool locked_folder : {false, true}) {
    SCOPED_TRACE(locked_folder ? "a folder that takes no new file" : "a folder that takes a copy");
    char dir_template[] = "/tmp/mesher-kill-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template, file = dir + "/GEARFACT.ORS", hard = dir + "/HARD.ORS";
    {
      std::ofstream(file, std::ios::binary) << old_text;
    }
    ASSERT_EQ(::link(file.c_str(), hard.c_str()), 0);
    const uid_t uid = locked_folder && root ? nobody->pw_uid : ::geteuid();
    const gid_t gid = locked_folder && root ? nobody->pw_gid : ::getegid();
    ASSERT_EQ(::chown(file.c_str(), uid, gid), 0);
    ASSERT_EQ(::chown(dir.c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(dir.c_str(), locked_folder ? 0555 : 0755), 0);
    int side_files_seen = 0;
    for (int kill = 0; kill < kKillsPerCase; ++kill) {
      int ready[2];
      ASSERT_EQ(::pipe(ready), 0);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        if (root && uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(125);
        ::close(ready[0]);
        (void)!::write(ready[1], "r", 1);
        for (long k = 0;; ++k) (void)SaveFile(k % 2 ? file : hard, k % 2 ? old_text : new_text);
      }
      ::close(ready[1]);
      char byte = 0;
      ASSERT_EQ(::read(ready[0], &byte, 1), 1);
      ::close(ready[0]);
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(moments)));
      ASSERT_EQ(::kill(child, SIGKILL), 0);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;

      for (const auto& e : fs::directory_iterator(dir)) {
        const std::string entry = e.path().filename().string();
        if (entry == "GEARFACT.ORS" || entry == "HARD.ORS") continue;
        EXPECT_TRUE(IsSideFileOf(entry, "GEARFACT.ORS") || IsSideFileOf(entry, "HARD.ORS")) << entry;
        ++side_files_seen;
      }
      EXPECT_TRUE(loads_as(file, old_set) || loads_as(file, new_set)) << "kill " << kill;
      struct stat a{}, b{};
      ASSERT_EQ(::stat(file.c_str(), &a), 0);
      ASSERT_EQ(::stat(hard.c_str(), &b), 0);
      EXPECT_EQ(a.st_ino, b.st_ino) << "kill " << kill << ": the two names were split";
      // The next saves of the two names, by the same user, leave only the two names.
      EXPECT_EQ(AsUser(uid, gid, [&] { return SaveFile(file, old_text).ok() && SaveFile(hard, old_text).ok() ? 0 : 1; }), 0);
      std::set<std::string> left;
      for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
      EXPECT_EQ(left, (std::set<std::string>{"GEARFACT.ORS", "HARD.ORS"})) << "kill " << kill;
    }
    if (!locked_folder) { EXPECT_GT(side_files_seen, 0) << "no kill met a save while its copy was there"; }
    ::testing::Test::RecordProperty(locked_folder ? "side_files_locked_folder" : "side_files_copy_folder", side_files_seen);
    ::chmod(dir.c_str(), 0755);
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace mesher
