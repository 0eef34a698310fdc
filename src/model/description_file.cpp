// Reading the program description file.
#include "model/description_file.h"

#include <algorithm>
#include <cstring>

namespace mesher {

namespace {

// The description file read a block at a time: a line's kept characters one by one, the rest of
// a long line skipped by searching whole blocks for its line end.
class DescriptionSource {
 public:
  explicit DescriptionSource(std::FILE* file) : file_(file), buffer_(64 * 1024) {}
  int Next() {
    if (pos_ == length_ && !Fill()) return EOF;
    return static_cast<unsigned char>(buffer_[pos_++]);
  }
  // Goes on to just after the next line feed; false when the file ends first.
  bool SkipLine() {
    for (;;) {
      if (pos_ == length_ && !Fill()) return false;
      const void* feed = std::memchr(buffer_.data() + pos_, '\n', length_ - pos_);
      if (feed != nullptr) {
        pos_ = static_cast<std::size_t>(static_cast<const char*>(feed) - buffer_.data()) + 1;
        return true;
      }
      pos_ = length_;
    }
  }
  bool AtEnd() { return pos_ == length_ && !Fill(); }
  bool Failed() const { return std::ferror(file_) != 0; }

 private:
  bool Fill() {
    pos_ = 0;
    length_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    return length_ > 0;
  }
  std::FILE* file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0, length_ = 0;
};

}  // namespace

int ReadDescriptionLines(std::FILE* file, std::vector<std::string>& lines) {
  DescriptionSource in(file);
  const int last = std::min(kMaxDescriptionLines, static_cast<int>(lines.size()) - 1);
  int n = 1;
  for (; n <= last; ++n) {
    std::string& line = lines[n];
    line.clear();
    bool ended = false;  // by a line feed, rather than by the end of the file
    bool cut = false;    // the rest of the line was dropped
    for (int c; (c = in.Next()) != EOF;) {
      if (c == '\n') {
        ended = true;
        break;
      }
      if (line.size() == kMaxDescriptionLineLength) {
        cut = true;
        ended = in.SkipLine();
        break;
      }
      if (c == '\t') {
        // Tab stops every 8 columns, as far as the kept length goes.
        line.append(std::min(8 - line.size() % 8, kMaxDescriptionLineLength - line.size()), ' ');
      } else {
        line += static_cast<char>(c);
      }
    }
    if (!cut && !line.empty() && line.back() == '\r') line.pop_back();
    if (in.Failed()) break;                // the lines read so far stay
    if (!ended || in.AtEnd()) break;       // the file ended within or right after this line
  }
  return std::min(n, last);
}

}  // namespace mesher
