#include "output/xml_text.h"

#include <gtest/gtest.h>

#include <string>

namespace mesher {
namespace {

TEST(XmlText, EscapesAndReplacesWhatXmlCannotHold) {
  const struct {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "gear set 7.ORS", "gear set 7.ORS"},
      {"the five special characters", "a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&apos;"},
      {"two-, three- and four-byte characters kept", "ρ φ 30° ✓ 𝐽", "ρ φ 30° ✓ 𝐽"},
      {"tab, line feed and return kept", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"other control characters", std::string("a\x01" "b\x1F" "c\0d", 7), "a\uFFFDb\uFFFDc\uFFFDd"},
      {"Latin-1 byte", "caf\xE9.ORS", "caf\uFFFD.ORS"},
      {"lone continuation byte", "a\x80z", "a\uFFFDz"},
      {"overlong slash", "a\xC0\xAFz", "a\uFFFD\uFFFDz"},
      {"overlong three-byte", "\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"not a character: U+FFFE", "\xEF\xBF\xBE", "\uFFFD\uFFFD\uFFFD"},
      {"sequence cut off at the end", "ab\xE2\x9C", "ab\uFFFD\uFFFD"},
      {"sequence cut off by an ASCII byte", "\xE2\x9C<", "\uFFFD\uFFFD&lt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(XmlText(c.in), c.out) << c.name;
}

TEST(XmlText, ShortenedInTheMiddleCutsBetweenCharacters) {
  const struct {
    std::string in;
    std::size_t most;
    std::string out;
  } cases[] = {
      {"short.ORS", 9, "short.ORS"},
      {"/a/long/path/to/set.ORS", 9, "/a/l\u2026.ORS"},
      {"/a/long/path/to/set.ORS", 10, "/a/l\u2026t.ORS"},
      {"ρρρρρρρρρρ", 5, "ρρ\u2026ρρ"},     // two-byte characters stay whole
      {"𝐽𝐽𝐽𝐽𝐽𝐽", 4, "𝐽\u2026𝐽𝐽"},         // and four-byte ones
      {"abcdef", 1, "\u2026"},
      {"abcdef", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortenedInTheMiddle(c.in, c.most), c.out) << c.in << " in " << c.most;
}

}  // namespace
}  // namespace mesher
