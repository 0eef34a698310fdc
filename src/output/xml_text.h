// Text for SVG and other XML output: escaped, and valid UTF-8 whatever bytes it was given.
#pragma once

#include <string>
#include <string_view>

namespace mesher {

// `text` as XML character data or attribute value: the five special characters escaped, valid
// UTF-8 kept as it is, and every byte that is not part of a valid UTF-8 sequence of a character
// XML allows (control characters included) replaced by U+FFFD.
[[nodiscard]] std::string XmlText(std::string_view text);

// `text` in at most `most` characters (UTF-8 sequences counted as one, any other byte as one):
// as it is when it fits, else its start and its end with an ellipsis between them, cut only
// between characters.
[[nodiscard]] std::string ShortenedInTheMiddle(std::string_view text, std::size_t most);

}  // namespace mesher
