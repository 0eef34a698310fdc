#include "study/quoted_name.h"

#include <gtest/gtest.h>

#include <string>

namespace mesher {
namespace {

// A name is shown as it is unless a terminal would act on it or it could pass for another:
// control characters (C0, DEL, C1), bytes that are no UTF-8, a quote or a backslash put it in
// double quotes with C's escapes.
TEST(QuotedName, EscapesWhatATerminalWouldActOn) {
  const struct {
    std::string name, shown;
  } kCases[] = {
      {"GEARFACT.ORS", "GEARFACT.ORS"},
      {"a b/fa\xc3\xa7" "ade \xe6\x97\xa5\xe6\x9c\xac.ors", "a b/fa\xc3\xa7" "ade \xe6\x97\xa5\xe6\x9c\xac.ors"},
      {"\xc2\xa0" "after a no-break space", "\xc2\xa0" "after a no-break space"},
      {"a\x1b]0;RETITLED\a\x1b[2J.ors", "\"a\\033]0;RETITLED\\a\\033[2J.ors\""},
      {"tab\there\nline\r\b\v\f", "\"tab\\there\\nline\\r\\b\\v\\f\""},
      {"quote\"back\\slash", "\"quote\\\"back\\\\slash\""},
      {"del\x7f nul-free \x01", "\"del\\177 nul-free \\001\""},
      {"C1 csi \xc2\x9b" "2J", "\"C1 csi \\302\\2332J\""},
      {"latin-1 \xe9 and a cut \xe6\x97", "\"latin-1 \\351 and a cut \\346\\227\""},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(QuotedName(c.name), c.shown) << c.shown;
}

}  // namespace
}  // namespace mesher
