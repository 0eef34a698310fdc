// The factor options' table is the one home of each option's spelling, keyword, column and
// words: mesher-rate's option table takes its entries from it (the manual is checked against that
// in option_table_test), the Python stub lists its keywords and words, and a value given either
// way lands where the table says.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/rate_options.h"
#include "design/factor_options.h"
#include "design/row_columns.h"

namespace mesher {
namespace {

std::string Stub() {
  std::ifstream in(std::string(MESHER_SOURCE_DIR) + "/src/python/mesher.pyi");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stub's comment on the factors: its lines from "# The factors" to "None leaves one out.",
// without the comment marks.
std::string StubFactorsComment() {
  const std::string stub = Stub();
  const std::size_t start = stub.find("# The factors (rate, sweep, solve):");
  const std::size_t end = stub.find("None leaves one out.", start);
  if (start == std::string::npos || end == std::string::npos) return "";
  std::string text = stub.substr(start, end - start);
  std::string plain;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) plain += (line.rfind("# ", 0) == 0 ? line.substr(2) : line) + " ";
  return plain.substr(plain.find(':') + 1);
}

TEST(FactorOptionTable, TheStubListsEveryKeywordInColumnOrderWithItsWords) {
  const std::string comment = StubFactorsComment();
  ASSERT_FALSE(comment.empty()) << "mesher.pyi has no comment on the factors";
  // "application_factor, ..., life_class ("carburized" | "nitrided"), ...;": each keyword, and
  // after a choice its two words in parentheses.
  std::vector<const FactorOptionSpec*> listed;
  std::istringstream items(comment.substr(0, comment.rfind(';')));
  for (std::string item; std::getline(items, item, ',');) {
    const std::size_t first = item.find_first_not_of(' ');
    const std::size_t end = item.find_first_not_of("abcdefghijklmnopqrstuvwxyz_", first);
    const std::string name = item.substr(first, end - first);
    const std::string rest = end == std::string::npos ? "" : item.substr(end);
    const FactorOptionSpec* entry = FactorOptionOfKeyword(name);
    ASSERT_NE(entry, nullptr) << "mesher.pyi lists '" << name << "', which is no factor option";
    listed.push_back(entry);
    const std::string words =
        entry->choice ? std::string(" (\"") + entry->choice->words[0] + "\" | \"" + entry->choice->words[1] + "\")" : "";
    EXPECT_EQ(rest.substr(0, rest.find_last_not_of(' ') + 1), words) << name;
  }
  EXPECT_EQ(listed, FactorOptionsByColumn());
}

TEST(FactorOptionTable, RowsAreWhole) {
  std::set<std::string> options, keywords;
  std::set<int> columns;
  for (const FactorOptionSpec& s : FactorOptionTable()) {
    SCOPED_TRACE(s.option);
    EXPECT_TRUE(options.insert(s.option).second);
    EXPECT_TRUE(keywords.insert(s.keyword).second);
    EXPECT_TRUE(columns.insert(s.column).second);
    // The option is the keyword spelt with '-' for '_'.
    std::string spelt = std::string("--") + s.keyword;
    for (char& c : spelt)
      if (c == '_') c = '-';
    EXPECT_EQ(spelt, s.option);
    EXPECT_NE(s.value == nullptr, s.choice == nullptr) << "a number or a choice, not both";
    EXPECT_TRUE(s.argument && s.man_argument && s.help && s.manual);
  }
  // The columns are the places 0 to n - 1.
  EXPECT_EQ(columns.size(), kFactorOptionCount);
  EXPECT_EQ(*columns.rbegin(), static_cast<int>(kFactorOptionCount) - 1);
}

// Each option given on the command line sets what its row names, in the --with-inputs column of
// its keyword (a number in US units: the temperature under SI is given in deg C).
TEST(FactorOptionTable, AnOptionGivenLandsInItsColumn) {
  for (const bool si : {false, true}) {
    for (const FactorOptionSpec& s : FactorOptionTable()) {
      SCOPED_TRACE(std::string(s.option) + (si ? " si" : ""));
      const std::string value = s.choice ? s.choice->words[1] : s.option == std::string("--reliability") ? "0.999" : "1.5";
      RateOptions o;
      std::string error;
      std::vector<std::string> args{"--defaults", s.option, value};
      if (si) args.insert(args.end(), {"--units", "si"});
      ASSERT_TRUE(ParseRateOptions(args, o, error)) << error;
      EXPECT_TRUE(o.factors.Any());
      EXPECT_TRUE(IsGiven(s, o.factors));
      for (const FactorOptionSpec& other : FactorOptionTable())
        if (&other != &s) {
          EXPECT_FALSE(IsGiven(other, o.factors)) << other.option;
        }
      if (s.choice) {
        EXPECT_STREQ(ChoiceWord(s, o.factors), s.choice->words[1]);
      } else {
        const double given = std::stod(value);
        EXPECT_EQ(*(o.factors.*s.value), si && s.unit != Unit::kNone ? UsFromSi(s.unit, given) : given);
      }
      // The --with-inputs column of the keyword, and its name in the units asked for.
      RowChoice choice;
      choice.si = si;
      choice.inputs = true;
      choice.factors = true;
      const RowLayout layout = RowLayoutOf(choice);
      std::size_t found = 0;
      for (const RowColumn& c : layout.columns)
        if (c.source == ColumnSource::kFactorOption && &FactorOptionTable()[c.at] == &s) {
          ++found;
          EXPECT_EQ(c.name, si ? SiName(s.keyword, s.unit) : std::string(s.keyword));
          EXPECT_EQ(c.kind, s.choice ? CellKind::kText : CellKind::kSingle);
        }
      EXPECT_EQ(found, 1u);
    }
  }
  RateOptions o;
  std::string error;
  EXPECT_FALSE(ParseRateOptions({"--defaults", "--life-class", "hardened"}, o, error));
  EXPECT_EQ(error, "--life-class: unknown class 'hardened' (carburized or nitrided)");
  EXPECT_FALSE(ParseRateOptions({"--defaults", "--size-factor", "big"}, o, error));
  EXPECT_EQ(error, "--size-factor big: expected a number");
}

}  // namespace
}  // namespace mesher
