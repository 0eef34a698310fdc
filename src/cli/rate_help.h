// The texts generated from mesher-rate's option table: the --help text and the manual's options.
#pragma once

#include <string>

namespace mesher {

// What --help prints: the usage, one entry per option, the exit statuses and the record fields
// with their units and accepted values.
std::string RateUsageText();

// The body of the manual's OPTIONS section (after its heading), in roff: a tagged paragraph per
// option, in the order of the table.
std::string ManualOptionsSection();

// The body of the manual's FIELDS section: a tagged paragraph per record field, in file order,
// with its unit, the values its entry screen accepts and its meaning.
std::string ManualFieldsSection();

}  // namespace mesher
