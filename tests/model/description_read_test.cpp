// Reading the program description: the line and length limits, and reading that stops at them
// whatever the size of the file.
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "model/description_file.h"
#include "screens/state.h"

namespace mesher {
namespace {

// A stream made up as it is read: `head`, then `filler` bytes of 'x' (an endless run when
// `endless`), then `tail`. It counts the bytes handed out.
struct MadeStream {
  std::string head;
  std::size_t filler = 0;
  bool endless = false;
  std::string tail;
  std::size_t handed = 0;

  static ssize_t Read(void* cookie, char* buffer, std::size_t size) {
    auto* s = static_cast<MadeStream*>(cookie);
    std::size_t n = 0;
    while (n < size) {
      const std::size_t at = s->handed;
      if (at < s->head.size()) {
        buffer[n++] = s->head[at];
      } else if (s->endless || at < s->head.size() + s->filler) {
        const std::size_t run = s->endless ? size - n : std::min(size - n, s->head.size() + s->filler - at);
        std::memset(buffer + n, 'x', run);
        n += run;
        s->handed += run;
        continue;
      } else if (at < s->head.size() + s->filler + s->tail.size()) {
        buffer[n++] = s->tail[at - s->head.size() - s->filler];
      } else {
        break;
      }
      ++s->handed;
    }
    return static_cast<ssize_t>(n);
  }
  std::FILE* Open() {
    cookie_io_functions_t io{};
    io.read = &MadeStream::Read;
    return ::fopencookie(this, "r", io);
  }
};

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

std::vector<std::string> FreshLines() { return std::vector<std::string>(kMaxDescriptionLines + 1); }

TEST(ReadDescriptionLines, KeepsLinesToTheirFirst255Characters) {
  const std::string k255(255, 'a');
  const struct {
    const char* label;
    std::string text;
    int count;
    std::vector<std::string> lines;  // lines 1.. as kept
  } kCases[] = {
      {"a long line is cut and the next one follows", std::string(300, 'a') + "\nnext\n", 2, {k255, "next"}},
      {"exactly 255 characters", k255 + "\r\nnext", 2, {k255, "next"}},
      {"256 characters", k255 + "b\nnext", 2, {k255, "next"}},
      {"a carriage return past the limit is dropped with the rest", std::string(254, 'a') + "b\r\n", 1,
       {std::string(254, 'a') + "b"}},
      {"a carriage return within it ends the line as before", std::string(254, 'a') + "\r\n", 1,
       {std::string(254, 'a')}},
      {"a tab near the end fills only up to the limit", std::string(250, 'a') + "\tzzz\n", 1,
       {std::string(250, 'a') + std::string(5, ' ')}},
      {"a tab expands to the next stop", "ab\tc\n", 1, {"ab      c"}},
      {"a long last line without a line end", "first\n" + std::string(1000, 'q'), 2,
       {"first", std::string(255, 'q')}},
      {"an empty file is one empty line", "", 1, {""}},
      {"a line end at the very end adds no line", "one\ntwo\n", 2, {"one", "two"}},
      {"an empty last line counts", "one\n\n", 2, {"one", ""}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    MadeStream made;
    made.head = c.text;
    std::FILE* file = made.Open();
    ASSERT_NE(file, nullptr);
    auto lines = FreshLines();
    EXPECT_EQ(ReadDescriptionLines(file, lines), c.count);
    std::fclose(file);
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(lines[i + 1], c.lines[i]) << "line " << i + 1;
    for (std::size_t i = c.lines.size() + 1; i < lines.size(); ++i) ASSERT_EQ(lines[i], "") << "line " << i;
  }
}

// After the 1000th line nothing more is read: an endless rest of the file ends nothing here.
TEST(ReadDescriptionLines, StopsReadingAfterTheThousandthLine) {
  MadeStream made;
  for (int i = 1; i <= 1000; ++i) made.head += "line " + std::to_string(i) + "\n";
  made.endless = true;
  std::FILE* file = made.Open();
  ASSERT_NE(file, nullptr);
  auto lines = FreshLines();
  EXPECT_EQ(ReadDescriptionLines(file, lines), 1000);
  std::fclose(file);
  EXPECT_EQ(lines[1], "line 1");
  EXPECT_EQ(lines[1000], "line 1000");
  // The text of the 1000 lines and at most one block of read-ahead.
  EXPECT_LE(made.handed, made.head.size() + 2 * 64 * 1024);
}

// A 300 MB line costs no more memory than a short one, and its reading takes well under a
// second in an optimised build.
TEST(ReadDescriptionLines, AHugeLineIsReadInBoundedMemoryAndTime) {
  constexpr std::size_t kHuge = 300u * 1024 * 1024;
  MadeStream made;
  made.head = "MESHER ";
  made.filler = kHuge;
  made.tail = "\nsecond line\n";
  std::FILE* file = made.Open();
  ASSERT_NE(file, nullptr);
  auto lines = FreshLines();
  const long peak_before = PeakResidentKb();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadDescriptionLines(file, lines), 2);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long peak_after = PeakResidentKb();
  std::fclose(file);
  EXPECT_EQ(lines[1], "MESHER " + std::string(248, 'x'));
  EXPECT_EQ(lines[2], "second line");
  EXPECT_EQ(made.handed, 7 + kHuge + 13) << "the whole line is passed over to find the next one";
  ASSERT_GT(peak_before, 0);
  EXPECT_LT(peak_after - peak_before, 4 * 1024) << "kB of peak memory grown while reading";
  EXPECT_LT(seconds, 5.0) << "even sanitized on a busy machine";
  RecordProperty("huge_line_read_ms", static_cast<int>(seconds * 1000));
}

}  // namespace
}  // namespace mesher
