#include "ui/readers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"
#include "support/harness.h"

namespace mesher {
namespace {

using testing::KeysExhausted;
using testing::ScriptedKeyboard;

TEST(MenuChoice, RefusesKeysOutsideTheRangeWithTheBell) {
  Screen s;
  ScriptedKeyboard k;
  k.Type("a- 9");
  EXPECT_EQ(MenuChoice(s, k, 9), 9);
  EXPECT_EQ(s.BellCount(), 3);
  EXPECT_EQ(s.RowText(25).substr(0, 32), "Enter the number of your choice.");
  EXPECT_EQ(s.At(25, 1).bg, kCyan);
  EXPECT_EQ(s.At(25, 1).fg, kBlack);
  EXPECT_EQ(s.Foreground(), kWhite);
  EXPECT_EQ(s.Background(), kBlack);
}

TEST(MenuChoice, ZeroIsAChoiceButNotForNumberedChoice) {
  Screen s;
  ScriptedKeyboard k;
  k.Type("40");
  EXPECT_EQ(MenuChoice(s, k, 3), 0);
  EXPECT_EQ(s.BellCount(), 1);
  k.Type("04");
  EXPECT_EQ(NumberedChoice(s, k, 4), 4);
  EXPECT_EQ(s.BellCount(), 2);
}

TEST(MenuChoice, ArrowKeyGivesTwoRefusedCharacters) {
  Screen s;
  ScriptedKeyboard k;
  k.Extended(kScanDown).Type("2");
  EXPECT_EQ(MenuChoice(s, k, 3), 2);
  EXPECT_EQ(s.BellCount(), 2);
}

// Keys that choose nothing are refused with one bell per character: Tab, Ctrl letters, Enter,
// Esc, Backspace and the code of keys with no code of their own; a two-character key rings twice.
TEST(MenuChoice, EveryKeyOutsideTheChoicesRingsTheBell) {
  const struct { const char* name; std::vector<int> codes; long bells; } kCases[] = {
      {"Tab", {'\t'}, 1},
      {"Ctrl-A", {1}, 1},
      {"Ctrl-Z", {26}, 1},
      {"Enter", {kKeyEnter}, 1},
      {"Esc", {kKeyEsc}, 1},
      {"Backspace", {kKeyBackspace}, 1},
      {"a key with no code of its own", {kKeyUnused}, 1},
      {"F12", {0, 134}, 2},
      {"Ctrl-Up", {0, 141}, 2},
      {"End", {0, kScanEnd}, 2},
  };
  for (const auto& c : kCases) {
    Screen s;
    ScriptedKeyboard k;
    for (int code : c.codes) k.Key(code);
    k.Type("3");
    EXPECT_EQ(MenuChoice(s, k, 9), 3) << c.name;
    EXPECT_EQ(s.BellCount(), c.bells) << c.name;
  }
}

// A cursor or function key at the pause is taken whole: its scan code is not left for the next
// reader, where it would be a letter of a typed line ("H" for the up arrow).
// A choice after the caller's own prompt: no prompt on row 25, Enter an answer of its own, and
// a bell line (the cursor a row lower) for each refused key.
TEST(MenuChoice, AtTheCursorWithEnterAndBellLines) {
  const ChoiceStyle kAtCursor{.prompt_on_last_row = false, .enter_chooses = true, .bell_line = true};
  const struct { const char* keys; int highest; int choice; long bells; } kCases[] = {
      {"\r", 7, kEnterChoice, 0},
      {"0", 7, 0, 0},
      {"8x3", 7, 3, 2},
      {"97", 7, 7, 1},
  };
  for (const auto& c : kCases) {
    Screen s;
    ScriptedKeyboard k;
    s.Locate(18, 5);
    k.Type(c.keys);
    EXPECT_EQ(MenuChoice(s, k, c.highest, kAtCursor), c.choice) << c.keys;
    EXPECT_EQ(s.BellCount(), c.bells) << c.keys;
    EXPECT_EQ(s.CursorRow(), 18 + c.bells) << c.keys;
    EXPECT_EQ(s.RowText(25), std::string(80, ' ')) << c.keys;
  }
  // Enter is refused like any other key unless the style takes it.
  Screen s;
  ScriptedKeyboard k;
  k.Type("\r2");
  EXPECT_EQ(NumberedChoice(s, k, 2), 2);
  EXPECT_EQ(s.BellCount(), 1);
  EXPECT_EQ(s.CursorRow(), 25);
}

// The typed number as every entry screen takes it: nothing, too large for a single, or a value
// with its double and its single.
TEST(ReadNumber, EmptyTooLargeOrAValue) {
  using Kind = TypedNumber::Kind;
  const struct { const char* typed; Kind kind; double value; float single; } kCases[] = {
      {"", Kind::kEmpty, 0.0, 0.0f},
      {"12.5", Kind::kValue, 12.5, 12.5f},
      {"0.1", Kind::kValue, 0.1, 0.1f},
      {"abc", Kind::kValue, 0.0, 0.0f},  // no number: the value 0
      {"  7E1x", Kind::kValue, 70.0, 70.0f},
      {"\"16\"", Kind::kValue, 16.0, 16.0f},
      {"3.4028235e38", Kind::kValue, 3.4028235e38, 3.4028235e38f},
      {"1e39", Kind::kTooLarge, 0.0, 0.0f},
      {"-1D400", Kind::kTooLarge, 0.0, 0.0f},
      {"1e-50", Kind::kValue, 1e-50, 0.0f},
  };
  for (const auto& c : kCases) {
    Screen s;
    ScriptedKeyboard k;
    k.Line(c.typed);
    const TypedNumber n = ReadNumber(s, k, "PROMPT ");
    EXPECT_EQ(n.kind, c.kind) << c.typed;
    if (c.kind != Kind::kTooLarge) {
      EXPECT_EQ(n.typed, c.value) << c.typed;
      EXPECT_EQ(n.value, c.single) << c.typed;
    }
    EXPECT_EQ(n.Empty(), c.kind == Kind::kEmpty);
    EXPECT_EQ(n.TooLarge(), c.kind == Kind::kTooLarge);
    EXPECT_EQ(s.RowText(1).substr(0, 7 + std::string(c.typed).size()), std::string("PROMPT ") + c.typed);
  }
}

TEST(PressAnyKey, TakesATwoCharacterKeyWhole) {
  Screen s;
  ScriptedKeyboard k;
  k.Extended(kScanUp).Line("5");
  PressAnyKey(s, k);
  EXPECT_EQ(k.Pending(), 2u);
  EXPECT_EQ(ReadTypedLine(s, k, " ", false), "5");
}

TEST(PressAnyKey, PromptRowFollowsTheCursorRow) {
  const struct { int cursor_row, prompt_row; } kCases[] = {{20, 22}, {22, 24}, {23, 23}, {25, 25}};
  for (const auto& c : kCases) {
    Screen s;
    ScriptedKeyboard k;
    k.Type("x");
    s.Locate(c.cursor_row, 5);
    PressAnyKey(s, k);
    EXPECT_EQ(s.RowText(c.prompt_row).substr(0, 26), "Press any key to continue.") << c.cursor_row;
    EXPECT_EQ(k.Pending(), 0u);
  }
}

std::string Typed(ScriptedKeyboard& k, Screen& s, const std::string& keys, bool question = false) {
  k.Type(keys);
  return ReadTypedLine(s, k, " ", question);
}

TEST(ReadTypedLine, TextRules) {
  const struct { const char* keys; const char* text; } kCases[] = {
      {"  12.5  \r", "12.5"},
      {"\r", ""},
      {"abc\b\bx\r", "ax"},
      {"\"a, b\"  \r", "a, b"},
      {"\"open\r", "open"},
      {"\t 7\r", "7"},
  };
  for (const auto& c : kCases) {
    Screen s;
    ScriptedKeyboard k;
    EXPECT_EQ(Typed(k, s, c.keys), c.text) << c.keys;
  }
}

TEST(ReadTypedLine, CommaOutsideQuotesAsksAgain) {
  Screen s;
  ScriptedKeyboard k;
  s.SetWindow(16, 25);
  EXPECT_EQ(Typed(k, s, "1,2\r\"x\" y\r5\r"), "5");
  EXPECT_EQ(s.RowText(16).substr(0, 5), " 1,2 ");
  EXPECT_EQ(s.RowText(18).substr(0, 15), "Redo from start");
  EXPECT_EQ(s.RowText(21).substr(0, 15), "Redo from start");
  EXPECT_EQ(s.RowText(22).substr(0, 3), " 5 ");
}

TEST(ReadTypedLine, EchoesAtTheCursorAndEndsTheLine) {
  Screen s;
  ScriptedKeyboard k;
  s.Locate(17, 1);
  s.Write("ENTER PINION RPM (250)");
  k.Type("1750\r");
  EXPECT_EQ(ReadTypedLine(s, k, "", false), "1750");
  EXPECT_EQ(s.RowText(17).substr(0, 26), "ENTER PINION RPM (250)1750");
  EXPECT_EQ(s.CursorRow(), 18);
  k.Type("x\r");
  s.Locate(19, 1);
  EXPECT_EQ(ReadTypedLine(s, k, " ", true), "x");
  EXPECT_EQ(s.RowText(19).substr(0, 4), " ? x");
}

TEST(ReadTypedLine, RefusesTypingPastTheLimitWithTheBell) {
  Screen s;
  ScriptedKeyboard k;
  s.SetWindow(16, 25);
  k.Type(std::string(300, '7')).Enter();
  const std::string text = ReadTypedLine(s, k, "", false);
  EXPECT_EQ(text, std::string(kMaxTypedLine, '7'));
  EXPECT_EQ(s.BellCount(), 300 - kMaxTypedLine);
}

TEST(ReadTypedLine, BackspaceAcrossAWrappedRowErasesTheEcho) {
  Screen s;
  ScriptedKeyboard k;
  s.SetWindow(16, 25);
  s.Locate(25, 70);
  k.Type(std::string(15, 'z')).Key(kKeyBackspace).Key(kKeyBackspace).Key(kKeyBackspace).Key(kKeyBackspace)
      .Key(kKeyBackspace).Key(kKeyBackspace).Enter();
  EXPECT_EQ(ReadTypedLine(s, k, "", false), std::string(9, 'z'));
  // The window scrolled once when the echo wrapped; the line now stands on row 24.
  EXPECT_EQ(s.RowText(24).substr(69), std::string(9, 'z') + "  ");
  EXPECT_EQ(s.RowText(25).substr(0, 5), "     ");
}


}  // namespace
}  // namespace mesher
