// The golden screen format of the harness: text rows, keys, colour legend and colour grid, and
// the diff that points to the cell that changed.
#include "support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mesher {
namespace {

using testing::GoldenDiff;
using testing::GoldenDump;
using testing::GoldenOptions;
using testing::GoldenTextRows;
using testing::KeysText;

// A small screen in the colours of a menu: a green panel bar, a magenta title bar, white on
// black below and the prompt line in black on cyan.
Screen MenuLikeScreen() {
  Screen s;
  s.SetColours(kPanelTitleBar);
  s.Locate(1, 1);
  s.WriteRepeated('-', 80);
  s.SetColours(kMainMenuBar);
  s.Locate(15, 1);
  s.WriteRepeated('-', 36);
  s.Write("MAIN MENU");
  s.WriteRepeated('-', 35);
  s.SetColours(kNormalColours);
  s.Locate(17, 5);
  s.Write("1 - PROGRAM DESCRIPTION");
  s.SetColours(kPromptColours);
  s.Locate(25, 1);
  s.Write("Enter the number of your choice.");
  return s;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::string::size_type from = 0;
  for (std::string::size_type at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    out.push_back(text.substr(from, at - from));
  }
  return out;
}

TEST(GoldenDump, TextRowsThenLegendInOrderOfFirstAppearanceThenOneLetterPerCell) {
  const Screen s = MenuLikeScreen();
  const std::vector<std::string> lines = Lines(GoldenDump(s));
  ASSERT_EQ(lines.size(), 25u + 4u + 25u);
  EXPECT_EQ(GoldenTextRows(GoldenDump(s)), s.Dump());
  EXPECT_EQ(lines[25], "colour a: black on green");
  EXPECT_EQ(lines[26], "colour b: white on black");
  EXPECT_EQ(lines[27], "colour c: black on magenta");
  EXPECT_EQ(lines[28], "colour d: black on cyan");
  EXPECT_EQ(lines[29], std::string(80, 'a'));
  EXPECT_EQ(lines[29 + 1], std::string(80, 'b'));  // rows the program never wrote keep white on black
  EXPECT_EQ(lines[29 + 14], std::string(80, 'c'));
  EXPECT_EQ(lines[29 + 24], std::string(32, 'd') + std::string(48, 'b'));
  EXPECT_EQ(GoldenDiff(GoldenDump(s), s), "");
}

// Three cells: blinking, bright, and black on a background drawn at start-up.
Screen ThreeColourScreen(int drawn) {
  Screen s;
  s.SetColours(kBanner);
  s.Write("X");
  s.SetColours(kWhite + 8, kBlue);
  s.Write("Y");
  s.SetColours(kBlack, drawn);
  s.Write("Z");
  return s;
}

TEST(GoldenDump, BrightBlinkingAndDrawnColoursAreNamed) {
  const std::string dump = GoldenDump(ThreeColourScreen(kRed), {.drawn_background = kRed});
  EXPECT_NE(dump.find("colour a: blinking black on white\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("colour b: bright white on blue\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("colour c: black on drawn\n"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("on red"), std::string::npos) << dump;

  // The same screen under another drawn background gives the same golden.
  const Screen other = ThreeColourScreen(kGreen);
  EXPECT_EQ(GoldenDiff(dump, other, {.drawn_background = kGreen}), "");
  EXPECT_NE(GoldenDiff(dump, other), "");
}

struct CellChange {
  const char* name;
  int row, col, fg, bg;
  const char* expected_colour;
  const char* actual_colour;
};
void PrintTo(const CellChange& c, std::ostream* os) { *os << c.name; }  // in test names

const CellChange kCellChanges[] = {
    {"FirstCellOfThePanelBar", 1, 1, kBlack, kBrown, "black on green", "black on brown"},
    {"LastColumnOfTheTitleBar", 15, 80, kBlack, kBlue, "black on magenta", "black on blue"},
    {"PromptLineEnd", 25, 32, kWhite, kBlack, "black on cyan", "white on black"},
    {"BlinkingInTheMenuWindow", 20, 40, kWhite + kBlink, kBlack, "white on black", "blinking white on black"},
    {"BrightOnly", 17, 5, kWhite + 8, kBlack, "white on black", "bright white on black"},
};

class GoldenColourDiff : public ::testing::TestWithParam<CellChange> {};

TEST_P(GoldenColourDiff, PointsToTheCellAndNamesBothColours) {
  const CellChange& p = GetParam();
  const Screen before = MenuLikeScreen();
  Screen after = MenuLikeScreen();
  // Rewrite the one cell with its own character in the new colours.
  after.SetColours(p.fg, p.bg);
  after.Locate(p.row, p.col);
  after.Write(std::string(1, static_cast<char>(before.At(p.row, p.col).ch)));
  ASSERT_EQ(after.Dump(), before.Dump());

  const std::string diff = GoldenDiff(GoldenDump(before), after);
  EXPECT_NE(diff.find("colours of row " + std::to_string(p.row) + "\n"), std::string::npos) << diff;
  const std::string pointer = std::string(12 + p.col - 1, ' ') + "^ column " + std::to_string(p.col) +
                              ": expected " + p.expected_colour + ", actual " + p.actual_colour + "\n";
  EXPECT_NE(diff.find("\n" + pointer), std::string::npos) << diff;
  EXPECT_EQ(diff.find("\nrow "), std::string::npos) << "no text row differs\n" << diff;
  EXPECT_EQ(diff.rfind("row ", 0), std::string::npos) << diff;
}

INSTANTIATE_TEST_SUITE_P(Table, GoldenColourDiff, ::testing::ValuesIn(kCellChanges),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(GoldenDiff, TextChangeIsReportedByRowAndColoursStayQuiet) {
  const Screen before = MenuLikeScreen();
  Screen after = MenuLikeScreen();
  after.SetColours(kNormalColours);
  after.Locate(17, 5);
  after.Write("2");
  const std::string diff = GoldenDiff(GoldenDump(before), after);
  EXPECT_NE(diff.find("row 17\n  expected |    1 - PROGRAM DESCRIPTION|\n  actual   |    2 - PROGRAM DESCRIPTION|\n"),
            std::string::npos) << diff;
  EXPECT_EQ(diff.find("colours"), std::string::npos) << diff;
}

TEST(GoldenDiff, KeysLineIsPartOfTheGolden) {
  const Screen s = MenuLikeScreen();
  const std::vector<int> typed = {' ', '7'}, other = {' ', '8'};
  const std::string golden = GoldenDump(s, {.keys = &typed});
  EXPECT_NE(golden.find("\nkeys: <Space>7\ncolour a: "), std::string::npos) << golden;
  EXPECT_EQ(GoldenDiff(golden, s, {.keys = &typed}), "");
  EXPECT_NE(GoldenDiff(golden, s, {.keys = &other}).find("keys\n  expected |<Space>7|\n  actual   |<Space>8|\n"),
            std::string::npos);
  EXPECT_NE(GoldenDiff(golden, s).find("actual   |<no keys: line>|"), std::string::npos);
}

TEST(GoldenDiff, AGoldenWithoutColoursOrWithAShortGridIsReported) {
  const Screen s = MenuLikeScreen();
  EXPECT_NE(GoldenDiff(s.Dump(), s).find("the golden has no colour grid"), std::string::npos);
  std::string dump = GoldenDump(s);
  dump.erase(dump.size() - 81);  // the last grid row
  EXPECT_NE(GoldenDiff(dump, s).find("the colour grid has 24 rows, not 25"), std::string::npos);
}

struct KeysCase {
  std::vector<int> keys;
  const char* text;
};
void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.text; }  // in test names

const KeysCase kKeysCases[] = {
    {{' ', '0'}, "<Space>0"},
    {{'2', '.', '5', kKeyEnter}, "2.5<Enter>"},
    {{kKeyEsc, kKeyBackspace}, "<Esc><Backspace>"},
    {{0, kScanPgDn, 0, kScanUp, 0, kScanF1, 0, kScanF1 + 9}, "<PgDn><Up><F1><F10>"},
    {{0, 200}, "<0x00 0xC8>"},
    {{'<', 7, 200}, "<Lt><0x07><0xC8>"},
    {{0}, "<0x00>"},  // a lone 0 at the end: the scan code was not read
};

class KeysTextTable : public ::testing::TestWithParam<KeysCase> {};

TEST_P(KeysTextTable, NamesTheKeysThatAreNotPrintable) { EXPECT_EQ(KeysText(GetParam().keys), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Table, KeysTextTable, ::testing::ValuesIn(kKeysCases));

TEST(ScriptedKeyboard, HistoryHoldsTheKeysReadNotThoseStillQueued) {
  testing::ScriptedKeyboard keys;
  keys.Type("1").Extended(kScanPgDn).Line("x");
  EXPECT_EQ(keys.ReadKey(), '1');
  EXPECT_EQ(keys.PollKey(), std::string("\0\x51", 2));
  EXPECT_EQ(KeysText(keys.History()), "1<PgDn>");
}

}  // namespace
}  // namespace mesher
