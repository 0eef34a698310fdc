#include "output/xml_text.h"

#include <gtest/gtest.h>

#include <string>

#include "model/numtext.h"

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

TEST(ShortestText, ReadsBackAsTheSameSingle) {
  for (float v : {0.35572502f, 2300.0f, 1.0029601f, 1e-7f, 0.1f, 16777216.0f}) {
    const std::string text = ShortestText(v);
    EXPECT_EQ(std::stof(text), v) << text;
  }
  EXPECT_EQ(ShortestText(0.35572502f), "0.35572502");
  EXPECT_EQ(ShortestText(2300.0f), "2300");
}

}  // namespace
}  // namespace mesher
