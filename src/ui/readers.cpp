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

// A line being typed at the cursor, and where its characters stand on the screen, which may
// scroll while it is typed.
class TypedLine {
 public:
  explicit TypedLine(Screen& screen)
      : screen_(screen),
        start_row_(screen.CursorRow()),
        start_col_(screen.WriteColumn()),
        start_scrolls_(screen.ScrollCount()) {}

  // Adds a character, echoed as `echo`; rings the bell instead when the line is full.
  void Add(char c, std::string_view echo) {
    if (line_.size() >= kMaxTypedLine) {
      screen_.Bell();
      return;
    }
    line_ += c;
    screen_.Write(echo);
  }

  // Removes the last character, blanking it where it still shows.
  void EraseLast() {
    if (line_.empty()) return;
    int row = 0, col = 0;
    PositionOf(line_.size() - 1, row, col);
    line_.pop_back();
    if (row >= screen_.WindowTop() && row <= kScreenRows) {
      screen_.Locate(row, col);
      screen_.Write(" ");
      screen_.Locate(row, col);
    }
  }

  void EraseAll() {
    while (!line_.empty()) EraseLast();
  }

  const std::string& Text() const { return line_; }

 private:
  // Where character i of the line stands now, accounting for the scrolls since the start.
  void PositionOf(std::size_t i, int& row, int& col) const {
    const long offset = static_cast<long>(start_col_ - 1) + static_cast<long>(i);
    row = start_row_ - static_cast<int>(screen_.ScrollCount() - start_scrolls_) +
          static_cast<int>(offset / kScreenCols);
    col = static_cast<int>(offset % kScreenCols) + 1;
  }

  Screen& screen_;
  const int start_row_;
  const int start_col_;
  const long start_scrolls_;
  std::string line_;
};

// Line editing at the cursor: typed characters echo, Backspace removes the last one, Esc the
// whole line; keys of two characters (arrows, function keys) are ignored. Tab is kept as a
// character of the line but echoed as a blank.
std::string EditLine(Screen& screen, Keyboard& keys) {
  TypedLine line(screen);
  for (;;) {
    const int key = keys.ReadKey();
    if (key == kKeyEnter) break;
    if (key == 0) {  // the second character of an extended key follows
      keys.ReadKey();
    } else if (key == kKeyBackspace || key == 127) {
      line.EraseLast();
    } else if (key == kKeyEsc) {
      line.EraseAll();
    } else if (key == '\t') {
      line.Add('\t', " ");
    } else if (key >= 32 && key <= 126) {
      const char c = static_cast<char>(key);
      line.Add(c, std::string_view(&c, 1));
    }
  }
  screen.NewLine();
  return line.Text();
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
