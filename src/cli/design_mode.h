// mesher-rate on a design file (a file whose name ends in .toml): the file read whole or refused
// whole, then rated by its method (or --method's): AGMA 218.01 and AGMA 2001 as the record it
// builds with its design factors, load and 2001 inputs, through the same run as a gear-set file
// under that --method; ISO 6336 as its own row and
// text, and its own section of the design report.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/rate_options.h"

namespace mesher {

// Whether the run names a design file among its gear sets.
[[nodiscard]] bool NamesDesignFile(const RateOptions& options);

// Rates the one design file the run names, as RunRateCli rates a file, and returns the exit
// status: 2 for a refused file (each refusal on `err`, nothing rated) or an option that does not
// fit the file's method, 1 for a file that cannot be read, 3 for a set that does not carry its
// load.
int RunDesignFile(const std::vector<std::string>& args, const RateOptions& options, std::FILE* out, std::FILE* err,
                  bool show_progress);

}  // namespace mesher
