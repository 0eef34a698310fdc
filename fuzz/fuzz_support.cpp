#include "fuzz_support.h"

#include "cli/rate_cli.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace mesher::fuzz {

namespace fs = std::filesystem;

namespace {
fs::path working_folder;

// Folders of earlier runs of the target whose process is gone (a crash, a timeout or a kill
// ends a run without its exit handlers): mesher_<target>_<pid> with no process <pid>.
void RemoveFoldersOfEndedRuns(const std::string& prefix) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::temp_directory_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string pid = name.substr(prefix.size());
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code missing;
    if (!fs::exists(fs::path("/proc") / pid, missing) && !missing) fs::remove_all(e.path(), ec);
  }
}
}  // namespace

namespace {
std::string ReadBack(std::FILE* f) {
  std::string s;
  std::rewind(f);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}
}  // namespace

int RunRate(const std::vector<std::string>& args, std::string& out, std::string& err) {
  std::FILE* o = std::tmpfile();
  std::FILE* e = std::tmpfile();
  FUZZ_CHECK(o && e, "no temporary file");
  const int status = RunRateCli(args, o, e, false);
  out = ReadBack(o);
  err = ReadBack(e);
  std::fclose(o);
  std::fclose(e);
  return status;
}

void RemoveWorkingFolder() {
  if (working_folder.empty()) return;
  std::error_code ec;
  fs::current_path(fs::temp_directory_path(), ec);
  fs::remove_all(working_folder, ec);
}

std::string EnterWorkingFolder(const char* target) {
  const std::string prefix = std::string("mesher_") + target + "_";
  RemoveFoldersOfEndedRuns(prefix);
  const fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  working_folder = dir;
  std::atexit(RemoveWorkingFolder);
  return dir.string();
}

void EmptyWorkingFolder(std::initializer_list<const char*> keep) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(".", ec)) {
    bool kept = false;
    for (const char* name : keep) kept = kept || e.path().filename() == name;
    if (!kept) fs::remove_all(e.path(), ec);
  }
}

}  // namespace mesher::fuzz
