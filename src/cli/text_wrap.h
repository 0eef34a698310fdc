// Wrapping report text at the width of the screen.
#pragma once

#include <string>

namespace mesher {

// Breaks `text` at blanks into lines of at most `width` characters (a word longer than the
// width stands alone on its line); every line ends with a line end.
std::string WrapText(const std::string& text, std::size_t width = 80);

}  // namespace mesher
