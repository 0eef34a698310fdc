// The program description file: its lines as the viewer shows them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace mesher {

// The most description lines kept; the rest of a longer file is not read.
constexpr int kMaxDescriptionLines = 1000;

// The longest description line kept; the viewer shows 80 columns of it, the rest is dropped.
constexpr std::size_t kMaxDescriptionLineLength = 255;

// Reads the description text from `file` into lines[1] onwards, at most kMaxDescriptionLines
// lines of at most kMaxDescriptionLineLength characters (tabs expanded to stops every 8
// columns, a carriage return before the line end dropped), and returns the number of the last
// line read: 1 for an empty file, the line being read when a read error stopped it. Reading
// stops after the last line kept, so the time and memory it takes are bounded by those limits
// and the length of the lines read, whatever the size of the file.
[[nodiscard]] int ReadDescriptionLines(std::FILE* file, std::vector<std::string>& lines);

}  // namespace mesher
