#include "ui/frame.h"

#include <gtest/gtest.h>

#include <string>

namespace mesher {
namespace {

// A screen with text in every row, in colours the frame must not keep.
Screen Filled() {
  Screen s;
  s.SetColours(kRed, kBlue);
  for (int r = 1; r <= kScreenRows; ++r) s.WriteLineDirect("row " + std::to_string(r), r, 1);
  return s;
}

TEST(Frame, ClearMenuWindowClearsRowsSixteenOnOnly) {
  Screen s = Filled();
  ClearMenuWindow(s);
  EXPECT_EQ(s.RowText(15).substr(0, 6), "row 15");
  for (int r = 16; r <= kScreenRows; ++r) {
    EXPECT_EQ(s.RowText(r), std::string(80, ' ')) << r;
    EXPECT_EQ(s.At(r, 1).bg, kBlack) << r;
  }
  EXPECT_EQ(s.WindowTop(), 16);
  EXPECT_EQ(s.WindowBottom(), 25);
  EXPECT_EQ(s.CursorRow(), 16);
  EXPECT_EQ(s.CursorColumn(), 1);
  EXPECT_EQ(s.Foreground(), kWhite);
}

TEST(Frame, TopBarOnRowOneInItsColoursThenTheNormalOnes) {
  Screen s = Filled();
  s.SetWindow(1, 14);
  DrawTopBar(s, kPanelTitleBar, BarText('-', 25, "GEARSET FACTORS AND DIMENSIONS"));
  EXPECT_EQ(s.RowText(1), std::string(25, '-') + "GEARSET FACTORS AND DIMENSIONS" + std::string(25, '-'));
  EXPECT_EQ(s.At(1, 1).bg, kGreen);
  EXPECT_EQ(s.At(1, 80).bg, kGreen);
  EXPECT_EQ(s.At(1, 80).fg, kBlack);
  EXPECT_EQ(s.RowText(2).substr(0, 5), "row 2");  // the bar does not wrap onto row 2
  EXPECT_EQ(s.Foreground(), kWhite);
  EXPECT_EQ(s.Background(), kBlack);
  // A bar longer than the row is cut at column 80.
  DrawTopBar(s, kEntryTitleBar, std::string(100, '='));
  EXPECT_EQ(s.RowText(1), std::string(80, '='));
  EXPECT_EQ(s.RowText(2).substr(0, 5), "row 2");
}

}  // namespace
}  // namespace mesher
