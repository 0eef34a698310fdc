#include "ui/readers.h"

#include "model/numtext.h"

namespace mesher {

namespace {
constexpr std::string_view kChoicePrompt = "Enter the number of your choice.";

int ReadChoice(Screen& screen, Keyboard& keys, int highest, bool zero_allowed, ChoiceStyle style) {
  if (style.prompt_on_last_row) {
    screen.Locate(kScreenRows, 1);
    screen.SetColours(kPromptColours);
    screen.Write(kChoicePrompt);
    screen.SetColours(kNormalColours);
  }
  for (;;) {
    const int key = keys.ReadKey();
    if (style.enter_chooses && key == kKeyEnter) return kEnterChoice;
    if (zero_allowed && key == '0') return 0;
    const char ch = static_cast<char>(key);
    const double value = key == 0 ? 0.0 : LeadingNumber(std::string_view(&ch, 1));
    if (value > 0.0 && value <= highest) return static_cast<int>(value);
    if (style.bell_line) {
      screen.BellLine();
    } else {
      screen.Bell();
    }
  }
}
}  // namespace

int MenuChoice(Screen& screen, Keyboard& keys, int highest, ChoiceStyle style) {
  return ReadChoice(screen, keys, highest, true, style);
}

int NumberedChoice(Screen& screen, Keyboard& keys, int highest, ChoiceStyle style) {
  return ReadChoice(screen, keys, highest, false, style);
}

void PressAnyKey(Screen& screen, Keyboard& keys) {
  const int r = screen.CursorRow();
  screen.Locate(r <= 22 ? r + 2 : r, 1);
  screen.SetColours(kPromptColours);
  screen.Write("Press any key to continue.");
  screen.SetColours(kNormalColours);
  // The whole key is taken: the scan code of a cursor or function key is not left behind
  // for the next screen to read as a character.
  if (keys.ReadKey() == 0) keys.ReadKey();
}

namespace {

// Line editing at the cursor: typed characters echo, Backspace removes the last one, Esc the
// whole line; keys of two characters (arrows, function keys) are ignored.
std::string EditLine(Screen& screen, Keyboard& keys) {
  std::string line;
  const int start_row = screen.CursorRow();
  const int start_col = screen.WriteColumn();
  const long start_scrolls = screen.ScrollCount();
  // Where character i of the line stands now, accounting for the scrolls since the start.
  auto position_of = [&](std::size_t i, int& row, int& col) {
    const long offset = static_cast<long>(start_col - 1) + static_cast<long>(i);
    row = start_row - static_cast<int>(screen.ScrollCount() - start_scrolls) +
          static_cast<int>(offset / kScreenCols);
    col = static_cast<int>(offset % kScreenCols) + 1;
  };
  auto erase_last = [&] {
    int row = 0, col = 0;
    position_of(line.size() - 1, row, col);
    line.pop_back();
    if (row >= screen.WindowTop() && row <= kScreenRows) {
      screen.Locate(row, col);
      screen.Write(" ");
      screen.Locate(row, col);
    }
  };
  for (;;) {
    const int key = keys.ReadKey();
    if (key == kKeyEnter) break;
    if (key == 0) {  // the second character of an extended key follows
      keys.ReadKey();
      continue;
    }
    if (key == kKeyBackspace || key == 127) {
      if (!line.empty()) erase_last();
      continue;
    }
    if (key == kKeyEsc) {
      while (!line.empty()) erase_last();
      continue;
    }
    if (key == '\t') {
      // Tab is kept as a character of the line but echoed as a blank.
      if (line.size() >= kMaxTypedLine) {
        screen.Bell();
        continue;
      }
      line += '\t';
      screen.Write(" ");
      continue;
    }
    if (key < 32 || key > 126) continue;
    if (line.size() >= kMaxTypedLine) {
      screen.Bell();  // the line is full
      continue;
    }
    line += static_cast<char>(key);
    screen.Write(std::string(1, static_cast<char>(key)));
  }
  screen.NewLine();
  return line;
}

bool IsLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Takes the value text of a typed line; false when a comma remains outside quotes or
// something other than blanks follows a closing quote.
bool TakeText(const std::string& line, std::string& text) {
  std::size_t i = 0;
  while (i < line.size() && IsLeadingBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string::npos) {
      text = line.substr(i + 1);
      return true;
    }
    text = line.substr(i + 1, close - i - 1);
    for (std::size_t k = close + 1; k < line.size(); ++k)
      if (line[k] != ' ') return false;
    return true;
  }
  const std::size_t comma = line.find(',', i);
  text = line.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return comma == std::string::npos;
}

}  // namespace

std::string ReadTypedLine(Screen& screen, Keyboard& keys, std::string_view prompt, bool question_mark) {
  for (;;) {
    screen.SetColours(kNormalColours);
    screen.Write(prompt);
    if (question_mark) screen.Write("? ");
    const std::string line = EditLine(screen, keys);
    std::string text;
    if (TakeText(line, text)) return text;
    screen.NewLine();
    screen.WriteLine("Redo from start");
  }
}

TypedNumber NumberOfLine(const std::string& line) {
  TypedNumber n;
  n.typed = LeadingNumber(line);
  n.value = ToSingle(n.typed);
  if (line.empty()) {
    n.kind = TypedNumber::Kind::kEmpty;
  } else if (TooLargeForSingle(n.typed)) {
    n.kind = TypedNumber::Kind::kTooLarge;
  } else {
    n.kind = TypedNumber::Kind::kValue;
  }
  return n;
}

TypedNumber ReadNumber(Screen& screen, Keyboard& keys, std::string_view prompt, bool question_mark) {
  return NumberOfLine(ReadTypedLine(screen, keys, prompt, question_mark));
}

}  // namespace mesher
