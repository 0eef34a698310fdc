// The texts generated from mesher-rate's option table: the --help text and the manual's options.
#pragma once

#include <string>

namespace mesher {

// What --help prints: the usage, one entry per option, the exit statuses and the field names.
std::string RateUsageText();

// The body of the manual's OPTIONS section (after its heading), in roff: a tagged paragraph per
// option, in the order of the table.
std::string ManualOptionsSection();

}  // namespace mesher
