// The program on a real terminal: the built binary runs in a tmux pane of 80 x 25 and the test
// reads the pane back as a user would see it, colours included. Every test has its own tmux
// server, a pinned TERM and locale, and a fresh working directory.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "screens/flow.h"
#include "support/harness.h"
#include "support/tmux.h"

namespace mesher {
namespace {

using namespace std::chrono_literals;
using namespace testing;

// The parameter is the TERM value handed to TmuxProgram. The fixture holds no state, because each
// test builds its own program and pane.
class TmuxTerminal : public ::testing::TestWithParam<const char*> {};

// Start-up to the main menu and out through the quit choice, under a 16-colour and an
// 8-colour terminal type.
TEST_P(TmuxTerminal, StartsAtTheTitleShowsTheMenuAndQuits) {
  REQUIRE_TMUX();
  TmuxProgram tmux({GetParam(), "", ""});
  ASSERT_TRUE(tmux.Started());
  EXPECT_EQ(tmux.Display("#{pane_width}x#{pane_height}"), "80x25");

  ASSERT_TRUE(tmux.WaitForRow(3, "MESHER", 36)) << tmux.Text();
  ASSERT_TRUE(tmux.WaitForRow(23, "Press any key to continue.")) << tmux.Text();
  {
    const auto cells = tmux.Cells();
    // These sizes are asserted first because the indexing below is unchecked. Cells count from 0,
    // so cells[2][35] is row 3, column 36, where the wait above found the title.
    ASSERT_GE(cells.size(), 23u);
    ASSERT_GE(cells[2].size(), 80u);
    const PaneCell title = cells[2][35];
    EXPECT_EQ(title.ch, "M");
    EXPECT_EQ(title.fg, kBlack);
    // The title background may differ between starts, so six colours are accepted here; row 1 must
    // then match whichever one was drawn across all 80 columns.
    EXPECT_TRUE(title.bg == kBlue || title.bg == kGreen || title.bg == kRed || title.bg == kMagenta ||
                title.bg == kBrown || title.bg == kWhite)
        << "the title background is one of the start-up colours, not " << title.bg;
    for (int c = 0; c < 80; ++c) EXPECT_EQ(cells[0][c].bg, title.bg) << "row 1 column " << c + 1;
    EXPECT_EQ(cells[22][0].fg, kBlack);
    EXPECT_EQ(cells[22][0].bg, kCyan) << "the prompt is black on cyan";
  }

  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitForRow(15, "MAIN MENU", 37)) << tmux.Text();
  ASSERT_TRUE(tmux.WaitForRow(25, "Enter the number of your choice.")) << tmux.Text();
  // tmux counts the cursor from 0: 24,32 is row 25, column 33, just after the 32 characters of the
  // prompt.
  EXPECT_EQ(tmux.Display("#{cursor_y},#{cursor_x}"), "24,32") << "the cursor after the prompt";

  // Every cell of the pane is the virtual screen's: the same menu reached headless.
  testing::Harness headless;
  // Starting at the menu redraw with no keys scripted skips the title, and the run stops where the
  // menu waits for its first key.
  headless.Run(ScreenId::kMainMenuRedraw);
  const auto cells = tmux.Cells();
  ASSERT_GE(cells.size(), 25u);
  // Mismatches are gathered into one string so that a single failure lists every wrong cell with
  // its shown and expected colours.
  std::string differences;
  for (int r = 1; r <= kScreenRows; ++r) {
    ASSERT_GE(cells[r - 1].size(), 80u) << "row " << r;
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& want = headless.screen.At(r, c);
      const PaneCell& got = cells[r - 1][c - 1];
      // The virtual screen stores one character code per cell while the pane gives a string, so
      // the code is made a one-character string before comparing.
      const std::string want_ch(1, static_cast<char>(want.ch));
      if (got.ch != want_ch || got.fg != want.fg || got.bg != want.bg) {
        differences += "row " + std::to_string(r) + " col " + std::to_string(c) + ": shown '" + got.ch +
                       "' " + std::to_string(got.fg) + "/" + std::to_string(got.bg) + ", screen '" +
                       want_ch + "' " + std::to_string(want.fg) + "/" + std::to_string(want.bg) + "\n";
      }
    }
  }
  EXPECT_EQ(differences, "") << tmux.StyledCapture();

  tmux.Type("a");  // refused with the bell
  EXPECT_TRUE(tmux.WaitFor([&] { return tmux.Display("#{window_bell_flag}") == "1"; }));

  tmux.Type("0");
  // Wait for the save/load menu before typing 3: at the main menu the same key opens the materials
  // menu instead of quitting.
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Text().find("3. QUIT.") != std::string::npos; }))
      << tmux.Text();
  tmux.Type("3");
  ExpectRestored(tmux, "EXIT=0");
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, TmuxTerminal, ::testing::Values("tmux-256color", "screen"),
                         [](const auto& test_info) {
                           std::string name = test_info.param;
                           // GoogleTest names allow only letters, digits and underscores, so
                           // "tmux-256color" becomes "tmux_256color".
                           for (char& c : name) if (c == '-') c = '_';
                           return name;
                         });

TEST(TmuxResize, ASmallWindowShowsANoticeAndTheSameScreenComesBack) {
  REQUIRE_TMUX();
  TmuxProgram tmux({});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForRow(3, "MESHER", 36)) << tmux.Text();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitForRow(25, "Enter the number of your choice.")) << tmux.Text();
  // Taken with styling, so the later comparisons catch lost colours as well as lost text. The
  // cursor is read separately and compared after the first return to 80 x 25.
  const std::string before = tmux.StyledCapture();
  const std::string cursor = tmux.Display("#{cursor_y},#{cursor_x}");

  tmux.Resize(70, 20);
  ASSERT_TRUE(tmux.WaitForRow(1, "MESHER needs a window of at least 80 x 25; this one is 70 x 20."))
      << tmux.Text();
  // At the main menu 0 opens the save/load menu, so if this key were acted on, the comparison with
  // the earlier capture would fail.
  tmux.Type("0");  // nothing can be seen: the key is set aside, not acted on

  tmux.Resize(79, 30);  // wide enough in rows only
  // The notice quotes the current size, so this wait cannot be satisfied by the 70 x 20 notice
  // still on the pane.
  ASSERT_TRUE(tmux.WaitForRow(1, "MESHER needs a window of at least 80 x 25; this one is 79 x 30."))
      << tmux.Text();

  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.StyledCapture() == before; }))
      << "expected\n" << before << "shown\n" << tmux.StyledCapture();
  EXPECT_EQ(tmux.Display("#{cursor_y},#{cursor_x}"), cursor);

  // A larger window shows the grid at its top-left and nothing beside or below it.
  tmux.Resize(100, 30);
  ASSERT_TRUE(tmux.WaitFor([&] {
    // The row count is tested before indexing because the pane may be read in mid-resize. Position
    // 36 counts from 0, meaning column 37, and rfind with 0 matches only at the start of the row.
    const auto rows = tmux.Rows();
    return rows.size() >= 25 && rows[14].find("MAIN MENU") == 36 &&
           rows[24].rfind("Enter the number of your choice.", 0) == 0;
  })) << tmux.Text();
  const auto rows = tmux.Rows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EXPECT_LE(rows[r].size(), 80u) << "row " << r + 1 << ": " << rows[r];
    // Index 25 is row 26, the first below the 25-row grid.
    if (r >= 25) {
      EXPECT_EQ(rows[r], "") << "row " << r + 1;
    }
  }

  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.StyledCapture() == before; }))
      << "expected\n" << before << "shown\n" << tmux.StyledCapture();
  tmux.Type("0");
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Text().find("3. QUIT.") != std::string::npos; }))
      << "the menu still answers: " << tmux.Text();
  tmux.Type("3");
  ExpectRestored(tmux, "EXIT=0");
}

TEST(TmuxInterrupt, CtrlCAtAMenuEndsTheProgramAndRestoresTheTerminal) {
  REQUIRE_TMUX();
  TmuxProgram tmux({});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForRow(3, "MESHER", 36)) << tmux.Text();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitForRow(15, "MAIN MENU", 37)) << tmux.Text();
  tmux.Keys("C-c");
  // 130 is 128 plus 2, the number of SIGINT, following the shell convention for a program ended by
  // a signal.
  ExpectRestored(tmux, "EXIT=130");
}

TEST(TmuxInterrupt, SigtermEndsTheProgramAndRestoresTheTerminal) {
  REQUIRE_TMUX();
  TmuxProgram tmux({});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForRow(3, "MESHER", 36)) << tmux.Text();
  const auto pid = tmux.ProgramPid();
  // Checked before the dereference, so that kill is called only with a process id that was found.
  ASSERT_TRUE(pid.has_value());
  ASSERT_EQ(::kill(*pid, SIGTERM), 0);
  // 143 is 128 plus 15, the number of SIGTERM.
  ExpectRestored(tmux, "EXIT=143");
}

TEST(TmuxStart, AnUnknownTerminalTypeIsReportedAndTheTerminalLeftAlone) {
  REQUIRE_TMUX();
  TmuxProgram tmux({"no-such-terminal", "", ""});
  ASSERT_TRUE(tmux.Started());
  // Status 1 marks a terminal type that cannot be driven; a stream that is not a terminal gives 2
  // in the tests below.
  ExpectRestored(tmux, "EXIT=1");
  EXPECT_NE(tmux.Text().find("mesher: cannot drive this terminal (TERM=no-such-terminal)"),
            std::string::npos)
      << tmux.Text();
}

TEST(TmuxStart, OutputThatIsNotATerminalIsRefused) {
  REQUIRE_TMUX();
  // The second field is a shell redirection: stdout goes to a file, yet the message is expected on
  // the pane, so it has to be written to stderr.
  TmuxProgram tmux({"tmux-256color", "> out.txt", ""});
  ASSERT_TRUE(tmux.Started());
  ExpectRestored(tmux, "EXIT=2");
  EXPECT_NE(tmux.Text().find("mesher: needs an interactive terminal (stdin and stdout must be a terminal)"),
            std::string::npos)
      << tmux.Text();
}

// Needs no tmux, so it has no REQUIRE_TMUX. The whole output is compared, so one extra byte, such
// as a screen control sequence, would fail it.
TEST(NoTerminal, InputThatIsNotATerminalIsRefused) {
  const CommandResult result = RunCommand(ShellQuote(MESHER_BINARY) + " </dev/null");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.output, "mesher: needs an interactive terminal (stdin and stdout must be a terminal)\n");
}

}  // namespace
}  // namespace mesher
