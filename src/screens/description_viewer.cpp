// The program description viewer: the lines of the description on rows 1 to 23, a help bar
// on row 24, paged with PgUp and PgDn and scrolled line by line with the arrow keys.
#include <string>

#include "screens/flow.h"

namespace mesher {

namespace {

constexpr int kPageRows = 23;

// Line i of the description; a line number outside the text is an empty row.
const std::string& DescriptionLine(const ProgramState& st, int i) {
  static const std::string kEmpty;
  if (i < 1 || i > st.description_line_count || i > kMaxDescriptionLines) return kEmpty;
  if (static_cast<std::size_t>(i) >= st.description_lines.size()) return kEmpty;
  return st.description_lines[static_cast<std::size_t>(i)];
}

// Shows lines top .. top + 22 on rows 1 to 23; returns the number of the line below them.
int ShowPage(Screen& s, const ProgramState& st, int top) {
  s.ClearWindow();
  for (int i = top; i < top + kPageRows; ++i) s.WriteLineDirect(DescriptionLine(st, i), i - top + 1, 1);
  return top + kPageRows;
}

// Moves the page one line towards the end of the description (direction 1) or its start (-1),
// bringing in the line that comes into view; nothing when the page is already at that end.
void ScrollOneLine(Screen& s, const ProgramState& st, int& next_line, int direction) {
  const bool forward = direction > 0;
  if (forward ? next_line > st.description_line_count : next_line <= kPageRows + 1) return;
  s.ScrollRect(1, 1, kScreenCols, kPageRows, direction);
  if (forward) {
    s.WriteLineDirect(DescriptionLine(st, next_line), kPageRows, 1);
  } else {
    s.WriteLineDirect(DescriptionLine(st, next_line - kPageRows - 1), 1, 1);
  }
  next_line += direction;
}

}  // namespace

ScreenId DescriptionViewer(App& app) {
  Screen& s = app.screen;
  const ProgramState& st = app.state;
  // The panel drawn on the way back shows no over-speed warning.
  app.state.velocity_warning_suppressed = 1;

  s.Locate(24, 1);
  s.SetColours(kHelpBar);
  s.Write("   PgUp   PgDn   ");
  s.Write(std::string(1, static_cast<char>(25)));  // down arrow
  s.Write("   ");
  s.Write(std::string(1, static_cast<char>(24)));  // up arrow
  s.Write("     Esc=Return to Main Menu                           ");

  s.SetColours(kNormalColours);
  s.SetWindow(1, kPageRows);
  s.ClearWindow();

  int next_line = ShowPage(s, st, 1);
  for (;;) {
    const std::string key = app.keys.PollKey();
    if (key.empty()) continue;  // nothing waiting yet
    if (key[0] == kKeyEsc) {
      s.ResetWindow();
      s.ClearWindow();
      return ScreenId::kMainMenuRedraw;
    }
    if (key[0] != 0 || key.size() < 2) continue;  // any other single character
    switch (static_cast<unsigned char>(key[1])) {
      case kScanPgDn:
        if (next_line <= st.description_line_count - 1) next_line = ShowPage(s, st, next_line);
        break;
      case kScanPgUp:
        next_line = ShowPage(s, st, next_line < 47 ? 1 : next_line - 46);
        break;
      case kScanUp:
        ScrollOneLine(s, st, next_line, -1);
        break;
      case kScanDown:
        ScrollOneLine(s, st, next_line, 1);
        break;
      default:
        break;
    }
  }
}

}  // namespace mesher
