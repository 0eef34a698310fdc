#include "model/utf8_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace mesher {
namespace {

TEST(FirstUtf8Character, ValidSequencesAndEveryKindOfInvalidOne) {
  const struct {
    const char* name;
    std::string text;
    std::size_t length;
    char32_t code;
  } kCases[] = {
      {"ASCII", "a.ORS", 1, U'a'},
      {"a control character is a character", "\x01z", 1, 0x01},
      {"NUL", std::string(1, '\0'), 1, 0},
      {"two bytes, the least", "\xC2\x80", 2, 0x80},
      {"two bytes", "\xC3\xA9.ORS", 2, 0xE9},
      {"three bytes, the least", "\xE0\xA0\x80", 3, 0x800},
      {"three bytes, U+FFFF", "\xEF\xBF\xBF", 3, 0xFFFF},
      {"four bytes", "\xF0\x9D\x90\xBD", 4, 0x1D43D},
      {"four bytes, U+10FFFF", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"empty", "", 0, 0},
      {"a Latin-1 byte", "\xE9", 0, 0},
      {"lone continuation byte", "\x80", 0, 0},
      {"overlong two bytes", "\xC1\xBF", 0, 0},
      {"overlong three bytes", "\xE0\x9F\xBF", 0, 0},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, 0},
      {"surrogate", "\xED\xA0\x80", 0, 0},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"no lead byte above F4", "\xF5\x80\x80\x80", 0, 0},
      {"cut short by the end", "\xE2\x9C", 0, 0},
      {"cut short by an ASCII byte", "\xE2\x9C<", 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Utf8Character got = FirstUtf8Character(c.text);
    EXPECT_EQ(got.length, c.length);
    if (c.length != 0) {
      EXPECT_EQ(static_cast<std::uint32_t>(got.code), static_cast<std::uint32_t>(c.code));
    }
  }
  // At an offset, as the writers walk a text.
  EXPECT_EQ(Utf8Length("caf\xC3\xA9", 3), 2u);
  EXPECT_EQ(Utf8Length("caf\xE9", 3), 0u);
}

}  // namespace
}  // namespace mesher
