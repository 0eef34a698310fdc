// The two steps of reading a design file, between the TOML text and the description: the values
// the file gives, each checked against its name's kind and the values every method accepts, and
// the description built from them with what each method would refuse.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_file.h"
#include "design/design_names.h"

namespace mesher {

// One value the file gives.
struct GivenValue {
  const DesignName* row = nullptr;
  std::string name;  // dotted: "pinion.teeth"
  int line = 0;
  int column = 0;
  double number = std::numeric_limits<double>::quiet_NaN();  // a number, a whole number, a flag as 0 or 1
  std::string word;                                          // a word
  bool is_word = false;
};

// What the first step found: the values, the units and where each table begins.
struct GivenValues {
  std::vector<GivenValue> values;
  bool units_known = false;
  DesignUnits units = DesignUnits::kUs;
  struct TableLine {
    std::string table;  // "pair", "pinion", ...
    int line;
  };
  std::vector<TableLine> tables;

  const GivenValue* Find(std::string_view name) const;
  int TableLine(std::string_view table) const;  // 0 when the file has no such table
};

// The second step: the description of `given` (its units known) and what each method would
// refuse of it; refusals of the file itself (two names for one thing, a value a method-neutral
// rule refuses) are added to `refusals`.
DesignDescription BuildDescription(const GivenValues& given, std::vector<DesignRefusal>& refusals);

// A number as a reader reads it back: the shortest text of the double.
std::string NumberText(double value);

}  // namespace mesher
