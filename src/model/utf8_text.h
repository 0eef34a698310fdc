// UTF-8 in text of unknown bytes (file names, titles): which bytes make a valid character.
#pragma once

#include <cstddef>
#include <string_view>

namespace mesher {

// The character whose UTF-8 sequence starts a text, and that sequence's length in bytes.
struct Utf8Character {
  char32_t code = 0;
  std::size_t length = 0;  // 0: no valid sequence starts the text
};

// The character at the start of `text`: an ASCII byte is a character of one byte; a lead byte
// with its continuation bytes one of two to four. No valid sequence (length 0) for an empty
// text, a lone continuation byte, a sequence cut short, an overlong form, a surrogate or a
// code point above U+10FFFF.
Utf8Character FirstUtf8Character(std::string_view text);

// The length of the valid UTF-8 sequence starting at text[at], or 0.
inline std::size_t Utf8Length(std::string_view text, std::size_t at) {
  return FirstUtf8Character(text.substr(at)).length;
}

}  // namespace mesher
