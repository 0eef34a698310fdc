// JSON string text of a file name or message that may or may not be UTF-8.
#pragma once

#include <string>

namespace mesher {

// Appends `text` as a JSON string: valid UTF-8 as it is, escaping only what JSON requires
// (the quote, the backslash and control characters); a byte that is not part of a valid UTF-8
// sequence as \u00XX, its Latin-1 reading.
void AppendJsonString(std::string& out, const std::string& text);

}  // namespace mesher
