// Keys pressed on a real terminal under several terminal types: the cursor, editing and
// function keys the program does not use leave the main menu, the description viewer and a
// typed line as they were, whatever TERM says.
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/tmux.h"

namespace mesher {
namespace {

using namespace std::chrono_literals;
using namespace testing;

class TmuxKeys : public ::testing::TestWithParam<const char*> {};

// End, Home, Delete, Insert, F12 and Shift-Up as tmux sends them, and two sequences of other
// terminals typed as bytes: the Linux console's F1 and rxvt's Shift-Up.
void PressUnusedKeys(const TmuxProgram& tmux) {
  tmux.Keys("End Home DC IC F12 S-Up");
  tmux.Tmux("send-keys -t mesher -H 1b 5b 5b 41");  // Esc [ [ A
  tmux.Tmux("send-keys -t mesher -H 1b 5b 61");     // Esc [ a
}

// The pane after the keys have had time to act; the screen must be what it was before them.
void ExpectUnchanged(const TmuxProgram& tmux, const std::string& before, const char* where) {
  std::this_thread::sleep_for(400ms);  // well past the Esc delay: every key has been read
  EXPECT_EQ(tmux.Text(), before) << where;
}

TEST_P(TmuxKeys, UnusedKeysChangeNothingAtTheMenuInTheViewerAndAtAPrompt) {
  REQUIRE_TMUX();
  TmuxProgram tmux({GetParam(), "", std::string(MESHER_SOURCE_DIR) + "/doc"});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForRow(23, "Press any key to continue.")) << tmux.Text();
  tmux.Keys("End");  // any key goes on, and only once
  ASSERT_TRUE(tmux.WaitForRow(15, "MAIN MENU", 37)) << tmux.Text();
  ASSERT_TRUE(tmux.WaitForRow(25, "Enter the number of your choice.")) << tmux.Text();

  // The main menu: each key is refused with the bell, and the menu still answers.
  std::string before = tmux.Text();
  PressUnusedKeys(tmux);
  EXPECT_TRUE(tmux.WaitFor([&] { return tmux.Display("#{window_bell_flag}") == "1"; }));
  ExpectUnchanged(tmux, before, "main menu");
  tmux.Type("0");
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Text().find("3. QUIT.") != std::string::npos; }))
      << tmux.Text();
  tmux.Type("0");
  ASSERT_TRUE(tmux.WaitForRow(15, "MAIN MENU", 37)) << tmux.Text();

  // The viewer, on its second page so that an up arrow would scroll: the keys do nothing.
  tmux.Type("1");
  ASSERT_TRUE(tmux.WaitForRow(24, "   PgUp   PgDn")) << tmux.Text();
  const std::string first_page = tmux.Text();
  tmux.Keys("PgDn");
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Text() != first_page; })) << tmux.Text();
  std::this_thread::sleep_for(100ms);
  before = tmux.Text();
  PressUnusedKeys(tmux);
  ExpectUnchanged(tmux, before, "viewer");
  tmux.Keys("Up");  // the viewer still reads its keys
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Text() != before; })) << tmux.Text();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitForRow(15, "MAIN MENU", 37)) << tmux.Text();

  // A typed line: the keys neither clear it nor add to it, and the value entered is the one typed.
  tmux.Type("7");
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Text().find("ENTER PINION RPM") != std::string::npos; }))
      << tmux.Text();
  tmux.Type("12");
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Text().find(")12") != std::string::npos; })) << tmux.Text();
  before = tmux.Text();
  const std::string cursor = tmux.Display("#{cursor_y},#{cursor_x}");
  PressUnusedKeys(tmux);
  ExpectUnchanged(tmux, before, "prompt");
  EXPECT_EQ(tmux.Display("#{cursor_y},#{cursor_x}"), cursor);
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitForRow(15, "MAIN MENU", 37)) << tmux.Text();
  EXPECT_NE(tmux.Text().find("PINION RPM      12.00"), std::string::npos) << tmux.Text();

  tmux.Type("0");
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Text().find("3. QUIT.") != std::string::npos; }))
      << tmux.Text();
  tmux.Type("3");
  ExpectRestored(tmux, "EXIT=0");
}

// Ctrl-S and Ctrl-Q are the terminal's flow control unless the program turns it off: Ctrl-S
// would then freeze the screen until Ctrl-Q and never reach the menu. Here each is a key the
// menu refuses with the bell, and the screen goes on answering without a Ctrl-Q.
TEST(TmuxFlowControlKeys, CtrlSAndCtrlQRingTheBellAtTheMenuAndFreezeNothing) {
  REQUIRE_TMUX();
  TmuxProgram tmux({"xterm-256color", "", std::string(MESHER_SOURCE_DIR) + "/doc"});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForRow(23, "Press any key to continue.")) << tmux.Text();
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitForRow(25, "Enter the number of your choice.")) << tmux.Text();
  for (const char* key : {"C-s", "C-q"}) {
    SCOPED_TRACE(key);
    tmux.Tmux("kill-session -C -t mesher");  // clears the window's bell flag
    ASSERT_EQ(tmux.Display("#{window_bell_flag}"), "0");
    const std::string before = tmux.Text();
    tmux.Keys(key);
    EXPECT_TRUE(tmux.WaitFor([&] { return tmux.Display("#{window_bell_flag}") == "1"; }));
    ExpectUnchanged(tmux, before, key);
    // The screen still follows the keys: with flow control on, nothing would be drawn now.
    tmux.Type("0");
    ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Text().find("3. QUIT.") != std::string::npos; }))
        << tmux.Text();
    tmux.Type("0");
    ASSERT_TRUE(tmux.WaitForRow(15, "MAIN MENU", 37)) << tmux.Text();
  }
  tmux.Type("0");
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Text().find("3. QUIT.") != std::string::npos; })) << tmux.Text();
  tmux.Type("3");
  ExpectRestored(tmux, "EXIT=0");  // flow control is given back with the other modes
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, TmuxKeys,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen", "linux", "vt220"),
                         [](const auto& test_info) {
                           std::string name = test_info.param;
                           for (char& c : name) if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace mesher
