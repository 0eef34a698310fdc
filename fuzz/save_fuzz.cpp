// The careful save with a failure planted at any of its steps (a full disk, a size limit, an I/O
// error, a folder that takes no file, ...) or killed before any of them: over a new file, a file
// with one link, a file with a second link, after an earlier save was killed, beside files of
// the user's named like side files. After every save the target holds a whole text (the old,
// the one before, or the new one after a save that said so), or, killed or refused with a copy
// named, a prefix of the new text beside a copy of the old; the user's files are untouched; and
// the next load and save without faults leave the new text and nothing of the program's beside it.
// Input: a byte of set-up, the step (counted over every step of the save) and the fault there, a
// byte for what a failing write puts down, the step an earlier save was killed at, the old text's
// length, then the old text and the new one.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model/file_save.h"

namespace mesher::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr int kErrors[] = {ENOSPC, EFBIG, EIO, EDQUOT, EACCES, EROFS, EPERM, EEXIST};
// Files of the user's with the shapes of side files: a save never takes them.
constexpr const char* kUsersFiles[] = {"r.html~backup", ".r.html.before", "link.html~Zz09aa", ".r.html.a1B2c3"};
constexpr const char* kTarget = "r.html";
constexpr const char* kLink = "link.html";

enum class Fault { kNone, kError, kKill, kErrorThenKill };

struct Plan {
  bool exists = false, link = false, users = false;
  long killed_before = 0;  // the step an earlier save (of a third text) was killed at; 0: none
  long step = 0;
  Fault fault = Fault::kNone;
  int error = 0;
  std::size_t partial = 0;
};

std::set<std::string> Entries() {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
  return names;
}

bool SideShaped(const std::string& entry) {
  const bool copy = entry.size() > 7 && entry[entry.size() - 7] == '~';
  const bool temporary = entry.rfind(".r.html.", 0) == 0 && entry.size() == 14;
  return copy || temporary;
}

// Plants the fault of the plan: counted over every step, at `step` the error (a write first puts
// down `partial` bytes) or a kill; with kErrorThenKill, the kill at the step after the error.
void PlantFaults(const Plan& plan, long step, Fault fault) {
  auto count = std::make_shared<long>(0);
  SetSaveFaultForTesting([count, plan, step, fault](SaveStep) {
    const long k = ++*count;
    const bool kill = (fault == Fault::kKill && k == step) || (fault == Fault::kErrorThenKill && k == step + 1);
    if (kill) ::raise(SIGKILL);
    if ((fault == Fault::kError || fault == Fault::kErrorThenKill) && k == step) return SaveFault{plan.error, plan.partial};
    return SaveFault{};
  });
}

// Saves `text` in a child that plants `fault` at `step`; false when the child ended by itself.
bool SaveKilled(const Plan& plan, long step, Fault fault, const std::string& text) {
  const pid_t child = ::fork();
  FUZZ_CHECK(child >= 0, "no fork");
  if (child == 0) {
    PlantFaults(plan, step, fault);
    (void)SaveFile(kTarget, text);  // killed or not, the parent reads what it left
    ::_exit(0);
  }
  int status = 0;
  pid_t waited = -1;
  while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  FUZZ_CHECK(waited == child, "no child to wait for");
  return WIFSIGNALED(status);
}

bool IsPrefix(const std::string& prefix, const std::string& text) {
  return prefix.size() <= text.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A side entry that holds `text`.
bool SomeCopyHolds(const std::string& text) {
  for (const std::string& entry : Entries())
    if (SideShaped(entry) && Slurp(entry) == text) return true;
  return false;
}

}  // namespace
}  // namespace mesher::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mesher::fuzz::EnterWorkingFolder("save_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mesher;
  using namespace mesher::fuzz;
  if (size < 6 || size > 20000) return -1;
  Plan plan;
  plan.exists = data[0] & 1;
  plan.link = plan.exists && (data[0] & 2);
  plan.users = data[0] & 4;
  plan.fault = static_cast<Fault>((data[0] >> 3) & 3);
  plan.step = 1 + data[1] % 64;
  plan.error = kErrors[data[2] % std::size(kErrors)];
  plan.partial = data[3] * 37u;
  plan.killed_before = data[0] & 32 ? 1 + data[4] % 64 : 0;
  const std::size_t old_length = std::min<std::size_t>(static_cast<std::size_t>(data[5]) * 41u, size - 6);
  const std::string old_text(reinterpret_cast<const char*>(data) + 6, old_length);
  const std::string new_text(reinterpret_cast<const char*>(data) + 6 + old_length, size - 6 - old_length);
  const std::string mid_text = new_text + old_text;  // what an earlier, killed save wrote

  EmptyWorkingFolder();
  SetSaveFaultForTesting(nullptr);
  if (plan.exists) std::ofstream(kTarget, std::ios::binary) << old_text;
  if (plan.link) FUZZ_CHECK(::link(kTarget, kLink) == 0, "no second link");
  if (plan.users)
    for (const char* name : kUsersFiles) std::ofstream(name, std::ios::binary) << name;
  std::set<std::string> names;
  if (plan.exists) names.insert(kTarget);
  if (plan.link) names.insert(kLink);
  if (plan.users) names.insert(std::begin(kUsersFiles), std::end(kUsersFiles));
  auto users_untouched = [&] {
    if (plan.users)
      for (const char* name : kUsersFiles) FUZZ_CHECK(Slurp(name) == name, std::string("the user's file ") + name + " changed");
  };
  auto same_file = [&] {
    if (!plan.link) return;
    struct stat a{}, b{};
    FUZZ_CHECK(::stat(kTarget, &a) == 0 && ::stat(kLink, &b) == 0 && a.st_ino == b.st_ino, "the two names were split");
  };
  if (plan.killed_before) SaveKilled(plan, plan.killed_before, Fault::kKill, mid_text);
  const bool there_before = fs::exists(kTarget);
  const std::string before = Slurp(kTarget);
  // The whole texts the target may hold once a save that did not finish has gone.
  auto whole = [&](const std::string& text, bool with_new) {
    return text == before || text == old_text || text == mid_text || (with_new && text == new_text);
  };

  // A text cut short: a save killed, or refused, before the bytes it wrote were whole.
  auto prefix_of_one = [&](const std::string& text) {
    return IsPrefix(text, new_text) || IsPrefix(text, old_text) || IsPrefix(text, mid_text);
  };
  if (plan.fault == Fault::kKill || plan.fault == Fault::kErrorThenKill) {
    SaveKilled(plan, plan.step, plan.fault, new_text);
    const std::string text = Slurp(kTarget);
    FUZZ_CHECK(whole(text, true) || (prefix_of_one(text) && (SomeCopyHolds(before) || SomeCopyHolds(old_text))),
               "a killed save leaves neither text, nor a prefix of one beside a copy of the old");
  } else {
    if (plan.fault == Fault::kError) PlantFaults(plan, plan.step, plan.fault);
    const SaveResult r = SaveFile(kTarget, new_text);
    SetSaveFaultForTesting(nullptr);
    const std::string text = Slurp(kTarget);
    if (r.ok()) {
      FUZZ_CHECK(text == new_text, "a save that says so leaves another text");
      FUZZ_CHECK(!plan.link || Slurp(kLink) == new_text, "the second link does not see the new text");
    } else if (r.backup.empty()) {
      FUZZ_CHECK(there_before ? whole(text, false) : !fs::exists(kTarget),
                 "a refused save without a copy leaves neither text: " + r.reason);
    } else {
      FUZZ_CHECK(Slurp(r.backup) == before || Slurp(r.backup) == old_text, "the copy named does not hold the old text");
      FUZZ_CHECK(prefix_of_one(text), "a refused save leaves neither text nor a prefix of one beside the copy");
    }
    for (const std::string& entry : Entries())
      FUZZ_CHECK(names.count(entry) || entry == kTarget || SideShaped(entry),
                 "an entry that is neither a name nor a side file: " + entry);
  }
  same_file();
  users_untouched();

  // The next load and save, without faults: the new text, only the names and the user's files.
  // A load puts back what a killed save kept of a file that
  // has a second link; others the next save puts back.
  PutBackKilledSave(kTarget);
  if (plan.link) FUZZ_CHECK(whole(Slurp(kTarget), true), "a load after the save finds neither text");
  const SaveResult again = SaveFile(kTarget, new_text);
  FUZZ_CHECK(again.ok(), "the next save fails: " + again.reason);
  names.insert(kTarget);
  if (Entries() != names) {
    std::string left;
    for (const std::string& entry : Entries()) left += " " + entry;
    Fail("side files stay after the next save:" + left);
  }
  FUZZ_CHECK(Slurp(kTarget) == new_text, "the next save leaves another text");
  same_file();
  users_untouched();
  return 0;
}
