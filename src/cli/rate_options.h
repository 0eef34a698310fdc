// Command-line options of mesher-rate: a study request (study/study_request.h) and the options
// of the command line alone: the output format and the files it writes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "study/study_request.h"

namespace mesher {

enum class OutputFormat { kText, kCsv, kJson };

// mesher-rate's options: a study request, and what only the command line has: the output
// format and the files it writes.
struct RateOptions : StudyRequest {
  OutputFormat format = OutputFormat::kText;
  bool format_given = false;

  std::string plot;  // an SVG chart of the sweep, when not empty
  std::string tooth;    // an SVG drawing of both teeth of one set, when not empty
  std::string report;   // an HTML design report of one set (and its sweep), when not empty
  std::string title;    // the report's title; the file name when not given
  bool title_given = false;

  bool help = false;
  bool version = false;
};

// Charts of a two-field sweep: one per value of the slower field, at most this many.
constexpr long kMaxPlotPanels = 24;

// One option of mesher-rate: how it is written, what --help and the manual say of it, and the
// handler that stores its value.
struct OptionEntry {
  const char* name;          // "--format"
  const char* alias;         // another spelling ("-h"), or nullptr
  const char* argument;      // the value as --help names it ("F"); nullptr for an option without one
  const char* man_argument;  // the value on the manual's tag line, in roff (after the name)
  // The help lines after the name, '\n' between lines; nullptr: listed on one line with the
  // other options without a help text.
  const char* help;
  const char* manual;  // the manual's paragraph, in roff
  bool (*handle)(const std::string& value, RateOptions& options, std::string& error);
};

// Every option, in the order of --help and of the manual.
std::span<const OptionEntry> RateOptionTable();

// Parses the arguments (without the program name). On an error returns false with a one-line
// message naming the offending argument.
[[nodiscard]] bool ParseRateOptions(const std::vector<std::string>& args, RateOptions& options, std::string& error);

}  // namespace mesher
