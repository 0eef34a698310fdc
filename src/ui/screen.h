// The virtual 80 x 25 colour text screen every screen of the program draws on. The real
// terminal is only a view of this grid.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mesher {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// Colour numbers of the colour text display.
enum Colour : int {
  kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6, kWhite = 7,
};
constexpr int kBlink = 16;  // added to a foreground colour: blinking text

struct Cell {
  unsigned char ch = ' ';
  std::uint8_t fg = kWhite;  // 0..15, plus kBlink
  std::uint8_t bg = kBlack;  // 0..7
  bool operator==(const Cell&) const = default;
};

// Colour pairs named by what they are for.
struct Colours { int fg; int bg; };
constexpr Colours kNormalColours{kWhite, kBlack};
constexpr Colours kPromptColours{kBlack, kCyan};
constexpr Colours kMainMenuBar{kBlack, kMagenta};
constexpr Colours kPlainBar{kBlack, kBlue};
constexpr Colours kEntryTitleBar{kBlack, kBrown};
constexpr Colours kPanelTitleBar{kBlack, kGreen};
constexpr Colours kHelpBar{kBlack, kWhite};
constexpr Colours kBanner{kBlack + kBlink, kWhite};

class Screen;

// What shows the virtual screen to the user: the real terminal when the program runs on one.
// Without a view the screen is headless and only counts the times it was presented.
class ScreenView {
 public:
  virtual ~ScreenView() = default;
  virtual void Present(Screen& screen) = 0;
};

class Screen {
 public:
  Screen();

  // ---- Presenting ----
  // The view catches up with the grid whenever a key is read. Present() sends the grid at once:
  // before work that may take noticeable time, so the user sees what it is doing, and before
  // the program ends, so its last screen is not lost.
  void SetView(ScreenView* view) { view_ = view; }
  void Present();
  long PresentCount() const { return presents_; }

  // ---- Text-window primitives; each acts at the cursor in the current colours ----
  void SetColours(int fg, int bg);
  void SetColours(Colours c) { SetColours(c.fg, c.bg); }
  void Locate(int row, int col);
  void LocateColumn(int col);                 // keeps the row
  void Write(std::string_view text);          // no line end
  void WriteLine(std::string_view text = {}); // text, then a line end
  void WriteRepeated(char ch, int count);
  void NewLine();
  void SetWindow(int top, int bottom);        // cursor to column 1 of the window's first row
  void ResetWindow();                         // the whole screen
  void ClearWindow();                         // blanks in the current colours, cursor top-left
  void Bell();                                // sounds, moves nothing
  void BellLine();                            // the bell written with a line end

  // ---- Direct cell access used by the description viewer ----
  void WriteLineDirect(std::string_view text, int row, int col);
  // Moves the cells of the rectangle `lines` rows up (a negative count: down), filling the rows
  // it uncovers with blanks in the colours of its top-left cell; the cursor goes to that cell.
  void ScrollRect(int left, int top, int right, int bottom, int lines);

  // ---- Queries ----
  int CursorRow() const { return row_; }
  // The column the cursor is shown in: after a write into column 80 the cursor waits there
  // until the next character wraps it to the next row.
  int CursorColumn() const { return col_ > kScreenCols ? kScreenCols : col_; }
  // The raw write column: 81 while a wrap is pending after a write into column 80.
  int WriteColumn() const { return col_; }
  int WindowTop() const { return top_; }
  int WindowBottom() const { return bottom_; }
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }
  const Cell& At(int row, int col) const { return cells_[row - 1][col - 1]; }
  std::string RowText(int row) const;          // 80 characters
  std::vector<std::string> Rows() const;       // the 25 rows
  std::string Dump() const;                    // 25 rows, trailing blanks removed, one per line

  long BellCount() const { return bells_; }
  long ScrollCount() const { return scrolls_; }
  // Changes since the last call, for a renderer.
  long TakeBells();

 private:
  void PutChar(unsigned char ch);
  void LineFeed();

  std::array<std::array<Cell, kScreenCols>, kScreenRows> cells_{};
  int row_ = 1, col_ = 1;
  int fg_ = kWhite, bg_ = kBlack;
  int top_ = 1, bottom_ = kScreenRows;
  long bells_ = 0, bells_taken_ = 0, scrolls_ = 0;
  ScreenView* view_ = nullptr;
  long presents_ = 0;
};

}  // namespace mesher
