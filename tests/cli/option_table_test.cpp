// The option table is the one home of mesher-rate's options: the manual documents exactly its
// options with its paragraphs, and the parser knows every spelling the table gives.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/cli_run.h"
#include "cli/rate_help.h"
#include "cli/rate_options.h"
#include "model/field_table.h"

namespace mesher {
namespace {

std::string ManPage() {
  std::ifstream in(std::string(MESHER_SOURCE_DIR) + "/doc/mesher-rate.1");
  std::stringstream page;
  page << in.rdbuf();
  return page.str();
}

// The text between a section's heading line and the next heading.
std::string Section(const std::string& page, const std::string& heading) {
  const std::size_t start = page.find(heading + "\n");
  if (start == std::string::npos) return "";
  const std::size_t body = start + heading.size() + 1;
  return page.substr(body, page.find("\n.SH ", body) + 1 - body);
}

TEST(OptionTable, TheManualDocumentsExactlyTheTablesOptions) {
  const std::string options = Section(ManPage(), ".SH OPTIONS");
  ASSERT_FALSE(options.empty());
  EXPECT_EQ(options, ManualOptionsSection()) << "doc/mesher-rate.1's OPTIONS section should read:\n"
                                             << ManualOptionsSection();
}

TEST(OptionTable, TheManualListsTheFieldTable) {
  const std::string fields = Section(ManPage(), ".SH FIELDS");
  ASSERT_FALSE(fields.empty());
  EXPECT_EQ(fields, ManualFieldsSection()) << "doc/mesher-rate.1's FIELDS section should read:\n"
                                           << ManualFieldsSection();
  // Every field once, each with its unit where it has one.
  for (const FieldRow& row : kFieldTable) {
    SCOPED_TRACE(row.name);
    const std::size_t tag = fields.find(std::string(".B ") + row.name + "\n");
    ASSERT_NE(tag, std::string::npos);
    EXPECT_EQ(fields.find(std::string(".B ") + row.name + "\n", tag + 1), std::string::npos);
    if (*row.unit) {
      EXPECT_EQ(fields.compare(tag + std::strlen(row.name) + 4, 3, "In "), 0);
    }
  }
}

TEST(OptionTable, EverySpellingIsParsedAndEveryOptionListedInHelp) {
  const std::string help = RateUsageText();
  for (const OptionEntry& o : RateOptionTable()) {
    SCOPED_TRACE(o.name);
    // At the start of an entry, or after another option listed on the same line.
    EXPECT_TRUE(help.find(std::string("\n  ") + o.name) != std::string::npos ||
                help.find(std::string(", ") + o.name + "\n") != std::string::npos);
    for (const char* spelling : {o.name, o.alias}) {
      if (!spelling) continue;
      // Alone, and with "=x" after it: an option with a value misses it alone and takes the
      // "=x" (which it may refuse); an option without one is known alone and unknown with it.
      auto error_of = [](const std::string& arg) {
        RateOptions parsed;
        std::string error;
        (void)ParseRateOptions({"--defaults", arg}, parsed, error);  // the error is empty when it parses
        return error;
      };
      const std::string alone = error_of(spelling), joined = error_of(std::string(spelling) + "=x");
      if (o.argument) {
        EXPECT_EQ(alone, std::string(spelling) + ": missing value") << alone;
        EXPECT_EQ(joined.find("unknown option"), std::string::npos) << joined;
      } else {
        EXPECT_EQ(alone.find("unknown option"), std::string::npos) << alone;
        EXPECT_EQ(joined, std::string(spelling) + "=x: unknown option (see --help)") << joined;
      }
    }
  }
}

}  // namespace
}  // namespace mesher
