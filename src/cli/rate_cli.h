// mesher-rate: rates gear-set description files from the command line, one file or a sweep.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/rate_options.h"
#include "model/record.h"

namespace mesher {

// Runs the tool on its arguments (without the program name) and returns the exit status:
// 0 all rated (and, with --power, every set or point carries the load); 1 a file could not be
// read, or the output, the chart or the tooth drawing not written (this wins over 3); 2 a usage
// error; 3 with --power, a set or sweep point does not carry the load. `show_progress` allows a
// progress line on `err` for sweeps that take longer than a second.
int RunRateCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err, bool show_progress);

// The run of parsed options over their gear sets; `record`, when given, is the one set rated in
// place of reading the options' one file (a design file's record, named by that file).
int RunRecordRating(const std::vector<std::string>& args, const RateOptions& options, std::FILE* out, std::FILE* err,
                    bool show_progress, const GearSetDescription* record);

// The program and its version, as --version and the report give them.
std::string ProgramText();

}  // namespace mesher
