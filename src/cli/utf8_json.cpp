#include "cli/utf8_json.h"

#include <cstdio>

#include "model/utf8_text.h"

namespace mesher {

namespace {

void AppendEscape(std::string& out, unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", c);
  out += buf;
}

}  // namespace

void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20) AppendEscape(out, c);
          else out += static_cast<char>(c);
      }
      ++at;
      continue;
    }
    if (const std::size_t length = Utf8Length(text, at)) {
      out.append(text, at, length);
      at += length;
    } else {
      AppendEscape(out, c);  // the byte's Latin-1 reading
      ++at;
    }
  }
  out += '"';
}

}  // namespace mesher
