/*
 * Keeps the grid of cells and the cursor, colours and text window that writing acts on. Text
 * passes character by character through PutChar, and line ends and wraps meet in LineFeed, which
 * scrolls the window at its last row. WriteLineDirect and ScrollRect change cells without regard
 * to that window. Scrolls and bells are counted, so that callers can follow what has happened
 * since they last looked.
 */
#include "ui/screen.h"

#include <algorithm>

namespace mesher {

Screen::Screen() {
  for (auto& row : cells_) row.fill(Cell{});
}

void Screen::Present() {
  ++presents_;
  if (view_ != nullptr) view_->Present(*this);
}

void Screen::SetColours(int fg, int bg) {
  fg_ = std::clamp(fg, 0, 31);
  bg_ = std::clamp(bg, 0, 7);
}

void Screen::Locate(int row, int col) {
  row_ = std::clamp(row, 1, kScreenRows);
  col_ = std::clamp(col, 1, kScreenCols);
}

void Screen::LocateColumn(int col) { col_ = std::clamp(col, 1, kScreenCols); }

void Screen::LineFeed() {
  col_ = 1;
  if (row_ == bottom_) {
    // Scroll only the rows of the text window.
    for (int r = top_; r < bottom_; ++r) cells_[r - 1] = cells_[r];
    cells_[bottom_ - 1].fill(Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)});
    ++scrolls_;
  } else if (row_ < kScreenRows) {
    // A cursor below the window also moves down without scrolling, and on row 25 it stays there.
    ++row_;
  }
}

void Screen::PutChar(unsigned char ch) {
  if (ch == 7) {
    Bell();
    return;
  }
  // The pending wrap happens here, so 80 characters on the window's last row do not scroll it
  // until another follows; the bell above returns first and leaves the wrap pending.
  if (col_ > kScreenCols) LineFeed();  // the wrap waits for the next character
  cells_[row_ - 1][col_ - 1] = Cell{ch, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  ++col_;
}

void Screen::Write(std::string_view text) {
  for (char c : text) PutChar(static_cast<unsigned char>(c));
}

void Screen::NewLine() { LineFeed(); }

void Screen::WriteLine(std::string_view text) {
  Write(text);
  LineFeed();
}

void Screen::WriteRepeated(char ch, int count) {
  for (int i = 0; i < count; ++i) PutChar(static_cast<unsigned char>(ch));
}

void Screen::SetWindow(int top, int bottom) {
  top = std::clamp(top, 1, kScreenRows);
  // Clamped against the corrected top, so the window has at least one row: 20 and 5 give row 20
  // alone.
  bottom = std::clamp(bottom, top, kScreenRows);
  top_ = top;
  bottom_ = bottom;
  row_ = top_;
  col_ = 1;
}

void Screen::ResetWindow() { SetWindow(1, kScreenRows); }

void Screen::ClearWindow() {
  const Cell blank{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  for (int r = top_; r <= bottom_; ++r) cells_[r - 1].fill(blank);
  row_ = top_;
  col_ = 1;
}

void Screen::Bell() { ++bells_; }

void Screen::BellLine() {
  Bell();
  LineFeed();
}

long Screen::TakeBells() {
  const long n = bells_ - bells_taken_;
  bells_taken_ = bells_;
  return n;
}

void Screen::WriteLineDirect(std::string_view text, int row, int col) {
  if (row < 1 || row > kScreenRows) return;
  int c = std::max(col, 1);
  for (char ch : text) {
    if (c > kScreenCols) break;  // a long line is cut at column 80
    // Only the character changes; the cell keeps its colours and the cursor stays put.
    cells_[row - 1][c - 1].ch = static_cast<unsigned char>(ch);
    ++c;
  }
}

void Screen::ScrollRect(int left, int top, int right, int bottom, int lines) {
  left = std::clamp(left, 1, kScreenCols);
  right = std::clamp(right, left, kScreenCols);
  top = std::clamp(top, 1, kScreenRows);
  bottom = std::clamp(bottom, top, kScreenRows);
  // Read before the rows move, because an upward scroll overwrites this cell.
  const Cell corner = cells_[top - 1][left - 1];
  const Cell blank{' ', corner.fg, corner.bg};
  // Each step moves every row one place towards `to` and blanks the row it leaves at the far end.
  const bool up = lines > 0;
  // For rows 3 to 5, one line up copies 4 to 3 and 5 to 4, then blanks 5; one line down copies 4
  // to 5 and 3 to 4, then blanks 3. This order reads each row before it is overwritten.
  const int from = up ? top : bottom;
  const int to = up ? bottom : top;
  const int step = up ? 1 : -1;
  for (int n = 0; n < std::abs(lines); ++n) {
    for (int r = from; r != to; r += step)
      for (int c = left; c <= right; ++c) cells_[r - 1][c - 1] = cells_[r - 1 + step][c - 1];
    for (int c = left; c <= right; ++c) cells_[to - 1][c - 1] = blank;
  }
  row_ = top;
  col_ = left;
}

std::string Screen::RowText(int row) const {
  std::string s;
  s.reserve(kScreenCols);
  for (const Cell& c : cells_[row - 1]) s += static_cast<char>(c.ch);
  return s;
}

std::vector<std::string> Screen::Rows() const {
  std::vector<std::string> rows;
  for (int r = 1; r <= kScreenRows; ++r) rows.push_back(RowText(r));
  return rows;
}

std::string Screen::Dump() const {
  std::string out;
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string s = RowText(r);
    for (char& ch : s) {
      // Glyphs outside plain text: the viewer's arrows as ^ and v, anything else as '?'.
      const unsigned char u = static_cast<unsigned char>(ch);
      if (u == 24) ch = '^';
      else if (u == 25) ch = 'v';
      else if (u < 32 || u > 126) ch = '?';
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out += s;
    out += '\n';
  }
  return out;
}

}  // namespace mesher
