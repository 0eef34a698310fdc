// The typed line, read from keys as on a prompt of the menu window (rows 16 to 25).
// Between keys the cursor stays on the screen, and rows above the window never change; the
// text fits the line and holds only keys that type; typed again it gives the same text back,
// without its outer blanks when typed plainly, whole when typed in quotes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "ui/readers.h"
#include "ui/screen.h"

namespace mesher::fuzz {
namespace {

constexpr int kWindowTop = 16;

// A screen as an entry screen leaves it: a marked panel above, the menu window below, the
// cursor on the prompt row after some text.
void PrepareScreen(Screen& s, int column) {
  s.SetColours(kBlack, kGreen);
  for (int row = 1; row < kWindowTop; ++row) {
    s.Locate(row, 1);
    s.Write(std::string(kScreenCols - 1, static_cast<char>('A' + row)));
  }
  s.SetWindow(kWindowTop, kScreenRows);
  s.SetColours(kNormalColours);
  s.Locate(kScreenRows - 2, column);
}

std::string ReadLine(Screen& s, ByteKeyboard& keys, std::string_view prompt, bool question_mark) {
  const std::vector<std::string> above = [&] {
    std::vector<std::string> rows;
    for (int row = 1; row < kWindowTop; ++row) rows.push_back(s.RowText(row));
    return rows;
  }();
  keys.after_each = [&] { ExpectScreenSane(s, "typed line"); };
  std::string text = ReadTypedLine(s, keys, prompt, question_mark);
  ExpectScreenSane(s, "after the typed line");
  for (int row = 1; row < kWindowTop; ++row)
    FUZZ_CHECK(s.RowText(row) == above[static_cast<std::size_t>(row - 1)],
               "row " + std::to_string(row) + " above the window changed");
  return text;
}

std::string Retyped(const std::string& typed) {
  const std::vector<std::uint8_t> bytes(typed.begin(), typed.end());
  Screen s;
  PrepareScreen(s, 1);
  ByteKeyboard keys(bytes.data(), bytes.size(), 3);
  return ReadLine(s, keys, " ", false);
}

}  // namespace
}  // namespace mesher::fuzz

// Input: one byte chooses the prompt and the start column; the rest are the keys. Enter
// follows when they run out (a second and third Enter answer "Redo from start").
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mesher;
  using namespace mesher::fuzz;
  if (size < 1) return 0;
  static const char* const kPrompts[] = {" ", "", "FILE NAME", " ENTER THE PINION SPEED (RPM)"};
  const int column = 1 + data[0] % kScreenCols;
  const char* prompt = kPrompts[(data[0] >> 4) % 4];
  const bool question_mark = (data[0] & 0x80) != 0;

  Screen s;
  PrepareScreen(s, column);
  ByteKeyboard keys(data + 1, size - 1, 3);
  std::string text;
  try {
    text = ReadLine(s, keys, prompt, question_mark);
  } catch (const KeysExhausted&) {
    Fail("three Enter keys did not end the typed line");
  }

  FUZZ_CHECK(text.size() <= static_cast<std::size_t>(kMaxTypedLine), "text longer than a typed line");
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    FUZZ_CHECK(c == '\t' || (u >= 32 && u <= 126), "a key that types nothing is in the text");
  }

  // Typed again without quotes, a text without commas and quotes loses only its blanks (and
  // tabs) at the start and its blanks at the end.
  if (text.find_first_of(",\"") == std::string::npos) {
    std::string bare = text;
    bare.erase(0, bare.find_first_not_of(" \t"));
    while (!bare.empty() && bare.back() == ' ') bare.pop_back();
    FUZZ_CHECK(Retyped(text + "\r") == bare, "'" + text + "' typed again reads differently");
  }
  if (text.find('"') == std::string::npos && text.size() + 2 <= static_cast<std::size_t>(kMaxTypedLine))
    FUZZ_CHECK(Retyped("\"" + text + "\"\r") == text, "'" + text + "' typed again in quotes reads differently");
  return 0;
}
