/*
 * Drives the description viewer with scripted keys and checks the character screen it leaves
 * behind. A test fills the description lines in the program state, queues its keys and then runs
 * the program; the keys have to be queued first, because the run goes on until they are used up
 * and then returns false, with h.last naming the screen that was waiting. The helpers build the
 * text and compare rows 1 to 23 with the window that starts at a given line. The last test begins
 * at start-up instead and takes the shipped document through the same path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "terminal/key_decoder.h"
#include "support/harness.h"

namespace mesher {
namespace {

using testing::Harness;
using testing::RowHasColours;

// Description lines "line 1" .. "line n".
void FillLines(Harness& h, int n) {
  // Lines are numbered from 1, as on the screen; element 0 is left alone. The count is the number
  // of the last line, not the size of the container.
  for (int i = 1; i <= n; ++i) h.state.description_lines[i] = "line " + std::to_string(i);
  h.state.description_line_count = n;
}

// The description as start-up leaves it without a readable file.
void MissingDescription(Harness& h) {
  h.state.description_lines[10] = "            PROGRAM WAS UNABLE TO READ DOCUMENT.";
  h.state.description_line_count = 10;
}

// Rows 1 to 23 show lines first .. first + 22, empty beyond the text.
void ExpectPageFrom(const Harness& h, int first) {
  for (int row = 1; row <= 23; ++row) {
    const int line = first + row - 1;
    const std::string expected =
        line <= h.state.description_line_count ? h.state.description_lines[line] : std::string();
    EXPECT_EQ(h.Row(row), expected) << "row " << row;
  }
}

// Row 24 as the dump shows it, the arrow glyphs as v and ^.
std::string HelpBar() { return "   PgUp   PgDn   v   ^     Esc=Return to Main Menu"; }

void Press(Harness& h, std::initializer_list<int> scans) {
  for (int scan : scans) h.keys.Extended(scan);
}

TEST(DescriptionViewer, FirstPageAndHelpBar) {
  Harness h;
  FillLines(h, 100);
  EXPECT_FALSE(h.Run(ScreenId::kDescriptionViewer));
  EXPECT_EQ(h.last, ScreenId::kDescriptionViewer);
  EXPECT_EQ(h.state.velocity_warning_suppressed, 1);
  ExpectPageFrom(h, 1);
  EXPECT_EQ(h.Row(24), HelpBar());
  // The row is 80 characters wide although Row(24) matched the much shorter help text, because Row
  // leaves off the trailing blanks. The colour check below therefore covers columns 1 to 77, past
  // the end of the words.
  EXPECT_EQ(h.screen.RowText(24).size(), 80u);
  EXPECT_TRUE(RowHasColours(h.screen, 24, 1, 77, kBlack, kWhite));
  EXPECT_EQ(h.screen.At(24, 18).ch, 25);
  EXPECT_EQ(h.screen.At(24, 22).ch, 24);
  EXPECT_TRUE(RowHasColours(h.screen, 1, 1, 80, kWhite, kBlack));
  EXPECT_EQ(h.Row(25), "");
}

TEST(DescriptionViewer, PagingAndScrolling) {
  // PgDn moves 23 lines, but only if the new first line would lie before the last one. From 24, 24
  // + 23 = 47 is below 100 and the page turns; with 47 lines it equals the count and nothing
  // happens. Down moves one line while there is text below row 23, so 47 lines stop at 25, which
  // shows 25 to 47. The initializer_list members are valid only as long as kCases, so a case must
  // not be copied out and kept.
  const struct {
    const char* label;
    int lines;  // 0: the missing-description text
    std::initializer_list<int> keys;
    int first;  // the line on row 1 afterwards
  } kCases[] = {
      {"missing: PgDn does nothing", 0, {kScanPgDn}, 1},
      {"missing: down does nothing", 0, {kScanDown}, 1},
      {"missing: up does nothing", 0, {kScanUp}, 1},
      {"missing: PgUp redraws the same page", 0, {kScanPgUp}, 1},
      {"100: one PgDn", 100, {kScanPgDn}, 24},
      {"100: two PgDn", 100, {kScanPgDn, kScanPgDn}, 47},
      {"100: three PgDn", 100, {kScanPgDn, kScanPgDn, kScanPgDn}, 70},
      {"100: four PgDn, 15 empty rows", 100, {kScanPgDn, kScanPgDn, kScanPgDn, kScanPgDn}, 93},
      {"100: a fifth PgDn does nothing", 100, {kScanPgDn, kScanPgDn, kScanPgDn, kScanPgDn, kScanPgDn}, 93},
      {"100: PgUp from line 70", 100, {kScanPgDn, kScanPgDn, kScanPgDn, kScanPgUp}, 47},
      {"100: PgUp from line 24", 100, {kScanPgDn, kScanPgUp}, 1},
      {"47 at line 24: PgDn does nothing", 47, {kScanPgDn, kScanPgDn}, 24},
      {"47 at line 24: down brings 47 onto row 23", 47, {kScanPgDn, kScanDown}, 25},
      {"47: no second down past the end", 47, {kScanPgDn, kScanDown, kScanDown}, 25},
      {"47: PgUp after one down step", 47, {kScanPgDn, kScanDown, kScanPgUp}, 2},
      {"up on the first page does nothing", 100, {kScanUp}, 1},
      {"down then up", 100, {kScanDown, kScanDown, kScanUp}, 2},
      {"PgDn after a down step starts below the window", 100, {kScanDown, kScanPgDn}, 25},
      {"up after PgDn", 100, {kScanPgDn, kScanUp, kScanUp}, 22},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Harness h;
    if (c.lines == 0) {
      MissingDescription(h);
    } else {
      FillLines(h, c.lines);
    }
    for (int scan : c.keys) h.keys.Extended(scan);
    EXPECT_FALSE(h.Run(ScreenId::kDescriptionViewer));
    EXPECT_EQ(h.last, ScreenId::kDescriptionViewer);
    ExpectPageFrom(h, c.first);
    EXPECT_EQ(h.Row(24), HelpBar());
    // The colours are checked on the blank rows too, so a scroll or a short page that left part of
    // the help bar's black on white behind would fail here.
    for (int row = 1; row <= 23; ++row) EXPECT_TRUE(RowHasColours(h.screen, row, 1, 80, kWhite, kBlack));
  }
}

TEST(DescriptionViewer, MissingDescriptionPage) {
  Harness h;
  MissingDescription(h);
  EXPECT_FALSE(h.Run(ScreenId::kDescriptionViewer));
  EXPECT_GOLDEN(h, "viewer_missing");
  EXPECT_EQ(h.Row(10), "            PROGRAM WAS UNABLE TO READ DOCUMENT.");
}

TEST(DescriptionViewer, OtherKeysAreIgnored) {
  Harness h;
  FillLines(h, 100);
  h.keys.Extended(kScanDown);
  EXPECT_FALSE(h.Run(ScreenId::kDescriptionViewer));
  const std::string page = h.Text();
  // The same visit goes on: the keys that mean nothing leave the view where it was.
  Harness g;
  FillLines(g, 100);
  g.keys.Extended(kScanDown).Type("0123456789aZ -").Enter().Key(kKeyBackspace);
  Press(g, {kScanF1, kScanLeft, kScanRight, kScanHome, kScanEnd, kScanInsert, kScanDelete});
  // F11, F12, Ctrl-Up, Ctrl-PgDn, Alt-Down; Tab, Ctrl-A and a key with no code of its own.
  Press(g, {133, 134, 141, 118, 160});
  g.keys.Key('\t').Key(1).Key(kKeyUnused);
  EXPECT_FALSE(g.Run(ScreenId::kDescriptionViewer));
  EXPECT_EQ(g.last, ScreenId::kDescriptionViewer);
  EXPECT_EQ(g.Text(), page);
  // Without this the comparison could pass for the wrong reason: it shows that the viewer read
  // every key instead of leaving at one of them.
  EXPECT_EQ(g.keys.Pending(), 0u);
  EXPECT_EQ(g.screen.BellCount(), 0);
  // And paging still starts from that view.
  Harness k;
  FillLines(k, 100);
  k.keys.Extended(kScanDown).Type("5x").Extended(kScanF1).Extended(kScanUp).Extended(kScanPgDn);
  EXPECT_FALSE(k.Run(ScreenId::kDescriptionViewer));
  ExpectPageFrom(k, 24);
}

TEST(DescriptionViewer, LongLinesAreCutAtColumn80) {
  Harness h;
  FillLines(h, 30);
  std::string long_line;
  // The alphabet repeats every 26 characters, so a cut one column early or late, or a tail wrapped
  // onto the next row, shows up in the comparison.
  for (int i = 0; i < 100; ++i) long_line += static_cast<char>('A' + i % 26);
  h.state.description_lines[1] = long_line;
  h.state.description_lines[24] = long_line;
  h.keys.Extended(kScanDown);
  EXPECT_FALSE(h.Run(ScreenId::kDescriptionViewer));
  EXPECT_EQ(h.Row(23), long_line.substr(0, 80));  // line 24, scrolled in
  EXPECT_EQ(h.Row(22), "line 23");
  EXPECT_EQ(h.Row(24), HelpBar());
  Harness g;
  FillLines(g, 30);
  g.state.description_lines[1] = long_line;
  EXPECT_FALSE(g.Run(ScreenId::kDescriptionViewer));
  EXPECT_EQ(g.Row(1), long_line.substr(0, 80));
  EXPECT_EQ(g.Row(2), "line 2");
}

TEST(DescriptionViewer, EscReturnsToTheMainMenuWithoutTheOverSpeedWarning) {
  Harness h;
  FillLines(h, 100);
  h.state.gear_set.pinion_rpm = 100000.0f;  // far over the velocity limit
  h.keys.Extended(kScanPgDn).Key(kKeyEsc);
  EXPECT_FALSE(h.Run(ScreenId::kDescriptionViewer));
  EXPECT_EQ(h.last, ScreenId::kMainMenuRedraw);  // waiting at its menu
  EXPECT_EQ(h.Row(1), "-------------------------GEARSET FACTORS AND DIMENSIONS-------------------------");
  EXPECT_EQ(h.Row(15).substr(36, 9), "MAIN MENU");
  EXPECT_EQ(h.Row(17), "0. SAVE OR LOAD VALUES OR QUIT.   5. ENTER DIAMETERS AND FACE WIDTH.");
  EXPECT_EQ(h.Text().find("exceeds recommended maximum"), std::string::npos);
  // The viewer sets this flag to 1 when it opens. The menu's panel takes it as leave to skip one
  // warning and resets it, so the next panel can warn again.
  EXPECT_EQ(h.state.velocity_warning_suppressed, 0);  // used up by that panel
  EXPECT_EQ(h.screen.WindowTop(), 16);
  // The help bar went with the rest of the viewer's screen.
  EXPECT_EQ(h.Text().find("Esc=Return"), std::string::npos);
}

// The shipped description, read as start-up reads it.
TEST(DescriptionViewer, ShippedDescription) {
  const std::string doc = std::string(MESHER_SOURCE_DIR) + "/doc/MESHER.DOC";
  Harness h;
  h.state.description_file = doc;
  // The process number keeps the directory name from matching one left by another run. As the file
  // cannot be found there, no gear set on the machine can influence the test.
  h.state.default_gear_set_file =
      (std::filesystem::temp_directory_path() / (std::string("mesher_viewer_no_such_dir_") + std::to_string(::getpid())) / "GEARFACT.ORS").string();
  h.keys.Type(" 1");
  EXPECT_FALSE(h.Run(ScreenId::kStartUp));
  EXPECT_EQ(h.last, ScreenId::kDescriptionViewer);
  EXPECT_GOLDEN(h, "viewer_doc_first_page");

  const int count = h.state.description_line_count;
  EXPECT_GE(count, 150);
  EXPECT_LT(count, kMaxDescriptionLines);  // all of it fits: nothing is cut at line 1000
  for (int i = 1; i <= count; ++i) {
    const std::string& line = h.state.description_lines[i];
    EXPECT_LE(line.size(), 80u) << "line " << i;
    // Where char is signed, bytes above 127 are negative and fail the lower limit; where it is
    // unsigned, they fail the upper one.
    for (char ch : line) EXPECT_TRUE(ch >= 32 && ch <= 126) << "line " << i;
  }
  // Plain LF line ends, nothing but printable text and a final line end.
  std::ifstream in(doc, std::ios::binary);
  std::stringstream raw;
  raw << in.rdbuf();
  EXPECT_EQ(raw.str().find('\r'), std::string::npos);
  EXPECT_EQ(raw.str().find('\t'), std::string::npos);
  ASSERT_FALSE(raw.str().empty());
  EXPECT_EQ(raw.str().back(), '\n');

  // Paging reaches the last line.
  Harness end;
  end.state.description_lines = h.state.description_lines;
  end.state.description_line_count = count;
  // This presses PgDn more often than there are pages; the surplus presses do nothing, so the
  // exact number does not matter.
  for (int i = 0; i < count / 23 + 2; ++i) end.keys.Extended(kScanPgDn);
  EXPECT_FALSE(end.Run(ScreenId::kDescriptionViewer));
  const int first = ((count - 2) / 23) * 23 + 1;
  ExpectPageFrom(end, first);
}

}  // namespace
}  // namespace mesher
