#include "output/xml_text.h"

#include <cstdint>
#include <vector>

namespace mesher {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the valid UTF-8 sequence at the start of `s` of a character that XML 1.0
// allows, or 0.
std::size_t AllowedSequence(std::string_view s) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return (lead >= 0x20 || lead == 0x09 || lead == 0x0A || lead == 0x0D) ? 1 : 0;
  std::size_t length;
  std::uint32_t code;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(k) & 0x3Fu);
  }
  const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF) return 0;             // overlong or too large
  if (code >= 0xD800 && code <= 0xDFFF) return 0;                       // a surrogate
  if (code == 0xFFFE || code == 0xFFFF) return 0;                       // not an XML character
  return length;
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
