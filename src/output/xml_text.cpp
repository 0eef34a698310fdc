#include "output/xml_text.h"

#include <vector>

#include "model/utf8_text.h"

namespace mesher {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the valid UTF-8 sequence at the start of `s` of a character that XML 1.0
// allows, or 0.
std::size_t AllowedSequence(std::string_view s) {
  const Utf8Character c = FirstUtf8Character(s);
  if (c.code < 0x20 && c.code != 0x09 && c.code != 0x0A && c.code != 0x0D) return 0;  // a control character
  if (c.code == 0xFFFE || c.code == 0xFFFF) return 0;                                 // not an XML character
  return c.length;
}

}  // namespace

std::string XmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = AllowedSequence(text);
    if (length == 0) {
      out += kReplacement;
      text.remove_prefix(1);
      continue;
    }
    switch (text[0]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

std::string ShortenedInTheMiddle(std::string_view text, std::size_t most) {
  // Where each character starts: at the first byte and at every byte that continues no sequence.
  std::vector<std::size_t> starts;
  for (std::size_t k = 0; k < text.size(); ++k)
    if (starts.empty() || (static_cast<unsigned char>(text[k]) & 0xC0u) != 0x80u) starts.push_back(k);
  if (starts.size() <= most) return std::string(text);
  if (most == 0) return std::string();
  const std::size_t head = (most - 1) / 2;
  const std::size_t tail = most - 1 - head;
  const std::size_t tail_from = tail == 0 ? text.size() : starts[starts.size() - tail];
  return std::string(text.substr(0, starts[head])) + "\u2026" + std::string(text.substr(tail_from));
}

}  // namespace mesher
