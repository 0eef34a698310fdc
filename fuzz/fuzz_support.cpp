#include "fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace mesher::fuzz {

namespace fs = std::filesystem;

namespace {
fs::path working_folder;
void RemoveWorkingFolder() {
  std::error_code ec;
  fs::current_path(fs::temp_directory_path(), ec);
  fs::remove_all(working_folder, ec);
}
}  // namespace

std::string EnterWorkingFolder(const char* target) {
  const fs::path dir = fs::temp_directory_path() / (std::string("mesher_") + target + "_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  working_folder = dir;
  std::atexit(RemoveWorkingFolder);
  return dir.string();
}

void EmptyWorkingFolder(const char* keep) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(".", ec)) {
    if (keep && e.path().filename() == keep) continue;
    fs::remove_all(e.path(), ec);
  }
}

}  // namespace mesher::fuzz
