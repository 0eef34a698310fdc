// File names as messages and text headings show them on a terminal.
#pragma once

#include <string>

namespace mesher {

// `name` as it is, unless it holds a control character (C0, DEL or C1), a byte that is no part
// of a UTF-8 character, a double quote or a backslash: then in double quotes, with C's escapes
// (\a \b \t \n \v \f \r \" \\) and every other such byte as three octal digits, as git and GNU
// ls's c style write such names. No escape sequence of the name reaches the terminal, and two
// names never show alike.
std::string QuotedName(const std::string& name);

}  // namespace mesher
