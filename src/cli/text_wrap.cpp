#include "cli/text_wrap.h"

namespace mesher {

std::string WrapText(const std::string& text, std::size_t width) {
  std::string out, line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t blank = text.find(' ', at);
    const std::size_t end = blank == std::string::npos ? text.size() : blank;
    const std::string word = text.substr(at, end - at);
    at = end + (blank == std::string::npos ? 0 : 1);
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty() || out.empty()) out += line + "\n";
  return out;
}

}  // namespace mesher
