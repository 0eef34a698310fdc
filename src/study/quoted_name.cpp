#include "study/quoted_name.h"

#include <cstdio>

#include "model/utf8_text.h"

namespace mesher {

namespace {

// The length of the character at `at` when it is shown as it is; 0 when its bytes are escaped.
std::size_t PlainLength(const std::string& name, std::size_t at) {
  const auto c = static_cast<unsigned char>(name[at]);
  if (c < 0x80) return c < 0x20 || c == 0x7f || c == '"' || c == '\\' ? 0 : 1;
  const std::size_t length = Utf8Length(name, at);
  // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
  if (length == 2 && c == 0xc2 && static_cast<unsigned char>(name[at + 1]) < 0xa0) return 0;
  return length;
}

}  // namespace

std::string QuotedName(const std::string& name) {
  std::size_t at = 0;
  while (at < name.size()) {
    const std::size_t length = PlainLength(name, at);
    if (length == 0) break;
    at += length;
  }
  if (at == name.size()) return name;
  std::string out = "\"" + name.substr(0, at);
  while (at < name.size()) {
    if (const std::size_t length = PlainLength(name, at)) {
      out.append(name, at, length);
      at += length;
      continue;
    }
    const auto c = static_cast<unsigned char>(name[at++]);
    static constexpr const char kNamed[] = "abtnvfr";  // bytes 7 to 13
    if (c >= 7 && c <= 13) {
      out += '\\';
      out += kNamed[c - 7];
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else {
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    }
  }
  return out + "\"";
}

}  // namespace mesher
