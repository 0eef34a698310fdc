/*
 * Drives a Screen through cursor moves, writes, window changes and rectangle scrolls, then reads
 * back cells, row text, cursor position and counters. Each test builds its own Screen, so no state
 * passes between them. Rows and columns count from 1, while the strings from RowText are indexed
 * from 0, so column 75 is substr(74).
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mesher {
namespace {

TEST(Screen, WindowScrollLeavesRowsOutsideItUntouched) {
  Screen s;
  s.Locate(1, 1);
  s.Write("panel row one");
  s.Locate(25, 1);
  s.Write("row twenty-five");
  s.SetWindow(16, 24);
  for (int i = 0; i < 12; ++i) s.WriteLine("line " + std::to_string(i));
  EXPECT_EQ(s.RowText(1).substr(0, 13), "panel row one");
  EXPECT_EQ(s.RowText(25).substr(0, 15), "row twenty-five");
  EXPECT_EQ(s.RowText(15), std::string(80, ' '));
  // Twelve lines in a nine-row window: the last eight stay, the bottom row is blank.
  EXPECT_EQ(s.RowText(16).substr(0, 6), "line 4");
  EXPECT_EQ(s.RowText(23).substr(0, 7), "line 11");
  EXPECT_EQ(s.RowText(24), std::string(80, ' '));
  EXPECT_EQ(s.CursorRow(), 24);
}

TEST(Screen, EightyColumnsThenLineEndLeavesNoEmptyRow) {
  Screen s;
  s.WriteRepeated('-', 80);
  // The wrap is held back after the 80th character. If the cursor moved on at once, the NewLine
  // below would end on row 3 and leave row 2 empty.
  EXPECT_EQ(s.CursorRow(), 1);
  s.NewLine();
  EXPECT_EQ(s.CursorRow(), 2);
  EXPECT_EQ(s.CursorColumn(), 1);
}

TEST(Screen, TextPastColumnEightyContinuesOnTheNextRow) {
  Screen s;
  s.Locate(3, 75);
  s.Write("0123456789");
  // Columns 75 to 80 take six characters, so "6789" goes to row 4.
  EXPECT_EQ(s.RowText(3).substr(74), "012345");
  EXPECT_EQ(s.RowText(4).substr(0, 4), "6789");
}

TEST(Screen, WritingAtTheLastCellDoesNotScrollAWindowEndingAbove) {
  Screen s;
  s.SetWindow(1, 14);
  s.Locate(1, 1);
  s.Write("top");
  s.Locate(25, 80);
  s.Write("X");
  EXPECT_EQ(s.At(25, 80).ch, 'X');
  EXPECT_EQ(s.RowText(1).substr(0, 3), "top");
  EXPECT_EQ(s.ScrollCount(), 0);
}

TEST(Screen, ClearWindowUsesCurrentColoursAndHomesCursor) {
  Screen s;
  s.SetWindow(16, 25);
  s.SetColours(kBlack, kBlue);
  s.ClearWindow();
  EXPECT_EQ(s.At(16, 1).bg, kBlue);
  EXPECT_EQ(s.At(25, 80).bg, kBlue);
  EXPECT_EQ(s.At(15, 1).bg, kBlack);
  EXPECT_EQ(s.CursorRow(), 16);
  EXPECT_EQ(s.CursorColumn(), 1);
}

TEST(Screen, BellMovesNothingAndBellLineEndsTheLine) {
  Screen s;
  s.Locate(5, 10);
  s.Bell();
  EXPECT_EQ(s.CursorRow(), 5);
  EXPECT_EQ(s.CursorColumn(), 10);
  s.Write("\a");
  EXPECT_EQ(s.At(5, 10).ch, ' ');
  s.BellLine();
  EXPECT_EQ(s.CursorRow(), 6);
  // Bell, the "\a" inside Write and BellLine count one each.
  EXPECT_EQ(s.BellCount(), 3);
}

TEST(Screen, DirectWritesKeepColoursAndCursorAndCutAtColumnEighty) {
  Screen s;
  s.SetColours(kBlack, kWhite);
  s.Locate(2, 1);
  s.WriteRepeated(' ', 80);
  s.Locate(10, 10);
  s.WriteLineDirect(std::string(90, 'x'), 2, 5);
  // Only 76 of the 90 characters fit from column 5; the other 14 are dropped and row 3 stays
  // blank.
  EXPECT_EQ(s.RowText(2), std::string(4, ' ') + std::string(76, 'x'));
  EXPECT_EQ(s.At(2, 5).bg, kWhite);
  EXPECT_EQ(s.RowText(3), std::string(80, ' '));
  EXPECT_EQ(s.CursorRow(), 10);
}

TEST(Screen, RectangleScrollsFillFreedRowWithTopLeftColours) {
  Screen s;
  s.SetColours(kWhite, kBlack);
  for (int r = 1; r <= 23; ++r) s.WriteLineDirect("line " + std::to_string(r), r, 1);
  // The arguments run left, top, right, bottom, lines; a positive count moves text up, a negative
  // one down.
  s.ScrollRect(1, 1, 80, 23, 1);
  EXPECT_EQ(s.RowText(1).substr(0, 6), "line 2");
  EXPECT_EQ(s.RowText(22).substr(0, 7), "line 23");
  EXPECT_EQ(s.RowText(23), std::string(80, ' '));
  s.ScrollRect(1, 1, 80, 23, -1);
  EXPECT_EQ(s.RowText(1), std::string(80, ' '));
  EXPECT_EQ(s.RowText(2).substr(0, 6), "line 2");
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.RowText(24), std::string(80, ' '));
}

// Rows 3 to 6, columns 2 to 4 only, by two rows each way; the cells around stay.
TEST(Screen, RectangleScrollsByTwoRowsBothWays) {
  const struct { int lines; std::vector<std::string> rows; } kCases[] = {
      {2, {"a", "b", "ceee", "dfff", "e", "f", "g"}},
      {-2, {"a", "b", "c", "d", "eccc", "fddd", "g"}},
      {0, {"a", "b", "cccc", "dddd", "eeee", "ffff", "g"}},
  };
  for (const auto& c : kCases) {
    Screen s;
    for (int r = 1; r <= 7; ++r) {
      const char letter = static_cast<char>('a' + r - 1);
      // Column 1 lies outside the rectangle, so its letter must stay while columns 2 to 4 move:
      // with 2 lines, row 3 turns from "cccc" into "ceee".
      s.WriteLineDirect(r >= 3 && r <= 6 ? std::string(4, letter) : std::string(1, letter), r, 1);
    }
    s.ScrollRect(2, 3, 4, 6, c.lines);
    for (int r = 1; r <= 7; ++r) {
      std::string text = s.RowText(r);
      text.erase(text.find_last_not_of(' ') + 1);
      EXPECT_EQ(text, c.rows[static_cast<std::size_t>(r - 1)]) << "lines " << c.lines << " row " << r;
    }
    // The cursor ends at the rectangle's top left corner, even when the count is 0.
    EXPECT_EQ(s.CursorRow(), 3);
    EXPECT_EQ(s.CursorColumn(), 2);
  }
}

}  // namespace
}  // namespace mesher
