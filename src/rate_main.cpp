/*
 * Passes the arguments after the program name to RunRateCli and returns its result.
 */
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/rate_cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return mesher::RunRateCli(args, stdout, stderr, ::isatty(STDERR_FILENO) == 1);
}
