// The factor options, one row each: how mesher-rate spells it, the Python keyword (also its
// --with-inputs column), where FactorOptions keeps it, its unit, its lines in --help and the
// manual, and the design report's source text when it is not given. mesher-rate's option table,
// its --with-inputs columns, the module's keywords and the report read these rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "design/factors.h"
#include "design/units.h"

namespace mesher {

// An option that takes one of two words (--life-class, --life-curve).
struct FactorChoice {
  const char* words[2];  // the first is the default
  const char* noun;      // in the refusal of another word: "unknown class 'x'"
  bool FactorOptions::*given;
  int (*chosen)(const FactorOptions&);  // 0 or 1
  void (*choose)(FactorOptions&, int);
};

struct FactorOptionSpec {
  const char* option;   // "--application-factor"
  const char* keyword;  // "application_factor": the Python keyword and the --with-inputs column
  // Its place among the --with-inputs columns and in the module's list of keywords (the rows
  // themselves are in the order of --help and the manual).
  std::uint8_t column;
  Unit unit;  // of the number as given in US units (SI: its SI unit)
  std::optional<double> FactorOptions::*value;  // the number; nullptr for a choice
  const FactorChoice* choice;                    // the two words; nullptr for a number
  const char* argument;      // as --help names the value ("KA")
  const char* man_argument;  // on the manual's tag line, in roff
  const char* help;          // --help's lines, '\n' between them
  const char* manual;        // the manual's paragraph, in roff
  // The report's source of a factor given directly when it is not ("1: not given"); nullptr for
  // an option the report words itself (a rule's input, a life, a choice).
  const char* not_given;
};

inline constexpr std::size_t kFactorOptionCount = 13;

// Every factor option, in the order of --help and the manual.
std::span<const FactorOptionSpec> FactorOptionTable();
// The same rows in the order of their `column`.
const std::vector<const FactorOptionSpec*>& FactorOptionsByColumn();

// The row of a keyword ("life_hours") or an option ("--life-hours"); nullptr for another text.
const FactorOptionSpec* FactorOptionOfKeyword(const std::string& keyword);
const FactorOptionSpec* FactorOptionOf(std::optional<double> FactorOptions::*value);

// The keywords in column order, ", " between them.
std::string FactorKeywordsText();

// Whether the option is given in `o`.
bool IsGiven(const FactorOptionSpec& entry, const FactorOptions& o);

// Stores the value of the option as given on the command line or as a keyword's text: a number
// (`ParseNumber` reads it) or one of the choice's words. False with a one-line message naming the
// option when the value is not one.
[[nodiscard]] bool TakeFactorOption(const FactorOptionSpec& entry, const std::string& text,
                                    bool (*parse_number)(const std::string&, double&), FactorOptions& o,
                                    std::string& error);

// The options' numbers given in SI (the temperature in deg C) in US units.
void FactorOptionsFromSi(FactorOptions& o);

// The report's source of a factor given directly: "given (--size-factor)", or the row's
// not_given text.
std::string GivenSource(const FactorOptionSpec& entry, const FactorOptions& o);

// The --with-inputs cell of a choice: its word.
const char* ChoiceWord(const FactorOptionSpec& entry, const FactorOptions& o);

}  // namespace mesher
