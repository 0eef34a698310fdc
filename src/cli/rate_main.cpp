#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/rate_cli.h"

namespace {

// The progress line is for a person watching a terminal: only when stderr is a terminal and
// stdout is not that same terminal (the rows themselves would then be scrolling past).
bool ShowProgress() {
  if (::isatty(STDERR_FILENO) != 1) return false;
  if (::isatty(STDOUT_FILENO) != 1) return true;
  struct stat out_stat {}, err_stat {};
  if (::fstat(STDOUT_FILENO, &out_stat) != 0 || ::fstat(STDERR_FILENO, &err_stat) != 0) return false;
  return out_stat.st_rdev != err_stat.st_rdev;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return mesher::RunRateCli(args, stdout, stderr, ShowProgress());
}
