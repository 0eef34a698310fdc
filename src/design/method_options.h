// The options of a rating method beyond AGMA 218.01's factor options, one row each: how
// mesher-rate spells it, the Python keyword, where MethodOptions keeps it, its unit, its range,
// its lines in --help and the manual, and the method it needs. mesher-rate's option table and
// the module's keywords read these rows; the study builds the method's inputs from them.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "design/units.h"
#include "rating/method.h"

namespace mesher {

// The method options as given; none given leaves the method's default.
struct MethodOptions {
  std::optional<double> pinion_size_factor;    // Ks of the pinion (over --size-factor)
  std::optional<double> gear_size_factor;      // Ks of the gear
  std::optional<double> pinion_rim_thickness;  // tR below the root, in (mm under SI)
  std::optional<double> gear_rim_thickness;
  std::optional<double> grade;                 // metallurgical grade 1, 2 or 3 of both members
  std::optional<double> pinion_grade;          // of one member, over --grade
  std::optional<double> gear_grade;
  std::optional<double> reliability_factor;    // KR of both modes, directly
  std::optional<double> pinion_j;              // J given, over AGMA 908's
  std::optional<double> gear_j;
  std::optional<double> geometry_i;            // I given
  std::optional<double> min_pitting_sf;        // SH of the allowable powers (default 1)
  std::optional<double> min_bending_sf;        // SF of the allowable powers (default 1)

  bool Any() const;
};

struct MethodOptionSpec {
  const char* option;   // "--pinion-j"
  const char* keyword;  // "pinion_j": the Python keyword
  Unit unit;            // of the number as given in US units (SI: its SI unit), for its words
  std::optional<double> MethodOptions::*value;
  double low, high;     // the range taken (inclusive)
  bool whole;           // a whole number (the grades)
  bool low_open;        // the low end itself refused (a length, a geometry factor above 0)
  const char* argument;      // as --help names the value
  const char* man_argument;  // on the manual's tag line, in roff
  const char* help;          // --help's lines, '\n' between them
  const char* manual;        // the manual's paragraph, in roff
  MethodId needs;            // the method it needs; kAgma218 for an option of every method
};

inline constexpr std::size_t kMethodOptionCount = 13;

// Every method option, in the order of --help and the manual.
std::span<const MethodOptionSpec> MethodOptionTable();
// The row of a keyword ("pinion_j"); nullptr for another text.
const MethodOptionSpec* MethodOptionOfKeyword(const std::string& keyword);

// Stores the value as given on the command line or as a keyword's text; false with a one-line
// message naming the option when it is not a number within the row's range.
[[nodiscard]] bool TakeMethodOption(const MethodOptionSpec& entry, const std::string& text,
                                    bool (*parse_number)(const std::string&, double&), MethodOptions& o,
                                    std::string& error);

// The first option given that the method does not take, as a usage message naming the method it
// needs; empty when every option given is the method's.
std::string MethodOptionsFault(const MethodOptions& o, MethodId method);

// The report's source of a value given by a method option: "given (--pinion-j)".
std::string MethodOptionSource(std::optional<double> MethodOptions::*value);

}  // namespace mesher
