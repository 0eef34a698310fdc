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

#include "shell/flow.h"
#include "support/harness.h"

namespace mesher {
namespace {

using namespace std::chrono_literals;

constexpr auto kWaitLimit = 15s;  // a sanitized build starts slowly on a busy machine

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct CommandResult {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  std::string output;
};

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  const int raw = ::pclose(pipe);
  if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
  return result;
}

bool TmuxInstalled() { return RunCommand("command -v tmux").status == 0; }

// One cell of the pane as tmux reports it, colours in the colour-display numbering.
struct PaneCell {
  std::string ch;  // one UTF-8 character
  int fg = kWhite;  // 0..15, plus kBlink
  int bg = kBlack;
  bool operator==(const PaneCell&) const = default;
};

// Reads `capture-pane -e -N` output: UTF-8 text with SGR sequences, whose state carries on
// from line to line.
std::vector<std::vector<PaneCell>> ParseStyledCapture(const std::string& text) {
  static constexpr int kFromAnsi[8] = {kBlack, kRed, kGreen, kBrown, kBlue, kMagenta, kCyan, kWhite};
  std::vector<std::vector<PaneCell>> rows(1);
  int fg = kWhite, bg = kBlack;
  bool bold = false, blink = false, bright = false;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = text.find_first_of("m", i + 2);
      if (end == std::string::npos) break;
      std::vector<int> params;
      std::stringstream list(text.substr(i + 2, end - i - 2));
      for (std::string p; std::getline(list, p, ';');) params.push_back(p.empty() ? 0 : std::atoi(p.c_str()));
      if (params.empty()) params.push_back(0);
      for (std::size_t k = 0; k < params.size(); ++k) {
        const int p = params[k];
        if (p == 0) { fg = kWhite; bg = kBlack; bold = blink = bright = false; }
        else if (p == 1) bold = true;
        else if (p == 5) blink = true;
        else if (p == 22) bold = false;
        else if (p == 25) blink = false;
        else if (p >= 30 && p <= 37) { fg = kFromAnsi[p - 30]; bright = false; }
        else if (p == 39) { fg = kWhite; bright = false; }
        else if (p >= 40 && p <= 47) bg = kFromAnsi[p - 40];
        else if (p == 49) bg = kBlack;
        else if (p >= 90 && p <= 97) { fg = kFromAnsi[p - 90]; bright = true; }
        else if ((p == 38 || p == 48) && k + 2 < params.size() && params[k + 1] == 5) {
          const int n = params[k + 2];
          if (p == 38) { fg = kFromAnsi[n & 7]; bright = n >= 8 && n < 16; }
          else bg = kFromAnsi[n & 7];
          k += 2;
        }
      }
      i = end + 1;
    } else {
      std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      PaneCell cell{text.substr(i, len), fg + ((bold || bright) ? 8 : 0) + (blink ? kBlink : 0), bg};
      rows.back().push_back(cell);
      i += len;
    }
  }
  return rows;
}

// A tmux server of its own with one 80 x 25 window running the program through a small
// shell script that reports how the program ended and whether the terminal modes came back.
class TmuxProgram {
 public:
  struct Options {
    std::string term = "tmux-256color";
    std::string redirect;  // appended to the program's command line
  };

  explicit TmuxProgram(const Options& options) {
    static int counter = 0;
    socket_ = "mesher-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    char dir_template[] = "/tmp/mesher-tmux-XXXXXX";
    if (::mkdtemp(dir_template) == nullptr) return;
    dir_ = dir_template;
    std::ofstream script(dir_ + "/run.sh");
    script << "trap ':' INT\n"  // Ctrl-C ends the program, not this script
           << "cd " << ShellQuote(dir_) << " || exit 1\n"
           << "before=$(stty -g)\n"
           << "TERM=" << ShellQuote(options.term) << " sh -c 'echo $$ > pid; exec \"$0\"' "
           << ShellQuote(MESHER_BINARY) << " " << options.redirect << "\n"
           << "rc=$?\n"
           << "after=$(stty -g)\n"
           << "if [ \"$before\" = \"$after\" ]; then echo TTY-RESTORED; else echo TTY-CHANGED; fi\n"
           << "echo EXIT=$rc\n"
           << "exec sleep 3600\n";
    script.close();
    started_ = Tmux("new-session -d -x 80 -y 25 -s mesher " + ShellQuote("sh " + dir_ + "/run.sh")).status == 0;
    if (started_) socket_path_ = Display("#{socket_path}");
  }

  ~TmuxProgram() {
    Tmux("kill-server");
    if (!socket_path_.empty()) ::unlink(socket_path_.c_str());  // a killed server leaves it
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }

  bool Started() const { return started_; }
  const std::string& Dir() const { return dir_; }

  CommandResult Tmux(const std::string& args) const {
    return RunCommand("env -u TMUX -u LC_ALL LANG=C.UTF-8 tmux -L " + socket_ + " -f /dev/null " + args);
  }

  void Keys(const std::string& keys) const { Tmux("send-keys -t mesher " + keys); }
  void Type(const std::string& text) const { Tmux("send-keys -t mesher -l " + ShellQuote(text)); }
  void Resize(int width, int height) const {
    Tmux("resize-window -t mesher -x " + std::to_string(width) + " -y " + std::to_string(height));
  }
  std::string Display(const std::string& format) const {
    std::string out = Tmux("display-message -p -t mesher " + ShellQuote(format)).output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // The pane's rows as text, trailing blanks removed.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    std::istringstream in(Tmux("capture-pane -p -t mesher").output);
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
  }
  std::string Row(int row) const {
    const auto rows = Rows();
    return row >= 1 && row <= static_cast<int>(rows.size()) ? rows[row - 1] : std::string();
  }
  std::string StyledCapture() const { return Tmux("capture-pane -e -N -p -t mesher").output; }
  std::vector<std::vector<PaneCell>> Cells() const { return ParseStyledCapture(StyledCapture()); }

  // Polls the pane until the condition holds or the time is up.
  bool WaitFor(const std::function<bool()>& condition) const {
    const auto end = std::chrono::steady_clock::now() + kWaitLimit;
    while (std::chrono::steady_clock::now() < end) {
      if (condition()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return condition();
  }
  bool WaitForRow(int row, const std::string& text, int column = 1) const {
    return WaitFor([&] {
      const std::string r = Row(row);
      const std::size_t at = static_cast<std::size_t>(column - 1);
      return r.size() >= at + text.size() && r.compare(at, text.size(), text) == 0;
    });
  }
  // The script's lines after the program ended.
  bool WaitForEnd() const {
    return WaitFor([&] { return Text().find("EXIT=") != std::string::npos; });
  }
  std::string Text() const {
    std::string all;
    for (const auto& r : Rows()) all += r + "\n";
    return all;
  }
  std::optional<pid_t> ProgramPid() const {
    std::ifstream in(dir_ + "/pid");
    long pid = 0;
    if (in >> pid && pid > 0) return static_cast<pid_t>(pid);
    return std::nullopt;
  }

 private:
  std::string socket_;
  std::string socket_path_;
  std::string dir_;
  bool started_ = false;
};

#define REQUIRE_TMUX()                                              \
  do {                                                              \
    if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed"; \
  } while (0)

// The terminal is restored when the program has gone: the pane is back in its normal screen
// with the cursor shown and the cursor keys in their normal mode, and the terminal modes are
// what they were before it started.
void ExpectRestored(const TmuxProgram& tmux, const std::string& exit_line) {
  ASSERT_TRUE(tmux.WaitForEnd()) << tmux.Text();
  const std::string screen = tmux.Text();
  EXPECT_NE(screen.find(exit_line), std::string::npos) << screen;
  EXPECT_NE(screen.find("TTY-RESTORED"), std::string::npos) << screen;
  EXPECT_EQ(tmux.Display("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0")
      << "alternate screen, cursor shown, application cursor keys";
}

class TmuxTerminal : public ::testing::TestWithParam<const char*> {};

// Start-up to the main menu and out through the quit choice, under a 16-colour and an
// 8-colour terminal type.
TEST_P(TmuxTerminal, StartsAtTheTitleShowsTheMenuAndQuits) {
  REQUIRE_TMUX();
  TmuxProgram tmux({GetParam(), ""});
  ASSERT_TRUE(tmux.Started());
  EXPECT_EQ(tmux.Display("#{pane_width}x#{pane_height}"), "80x25");

  ASSERT_TRUE(tmux.WaitForRow(3, "MESHER", 36)) << tmux.Text();
  ASSERT_TRUE(tmux.WaitForRow(23, "Press any key to continue.")) << tmux.Text();
  {
    const auto cells = tmux.Cells();
    ASSERT_GE(cells.size(), 23u);
    ASSERT_GE(cells[2].size(), 80u);
    const PaneCell title = cells[2][35];
    EXPECT_EQ(title.ch, "M");
    EXPECT_EQ(title.fg, kBlack);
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
  EXPECT_EQ(tmux.Display("#{cursor_y},#{cursor_x}"), "24,32") << "the cursor after the prompt";

  // Every cell of the pane is the virtual screen's: the same menu reached headless.
  testing::Harness headless;
  headless.Run(ScreenId::kMainMenuRedraw);
  const auto cells = tmux.Cells();
  ASSERT_GE(cells.size(), 25u);
  std::string differences;
  for (int r = 1; r <= kScreenRows; ++r) {
    ASSERT_GE(cells[r - 1].size(), 80u) << "row " << r;
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& want = headless.screen.At(r, c);
      const PaneCell& got = cells[r - 1][c - 1];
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
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Text().find("3. QUIT.") != std::string::npos; }))
      << tmux.Text();
  tmux.Type("3");
  ExpectRestored(tmux, "EXIT=0");
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, TmuxTerminal, ::testing::Values("tmux-256color", "screen"),
                         [](const auto& info) {
                           std::string name = info.param;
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
  const std::string before = tmux.StyledCapture();
  const std::string cursor = tmux.Display("#{cursor_y},#{cursor_x}");

  tmux.Resize(70, 20);
  ASSERT_TRUE(tmux.WaitForRow(1, "MESHER needs a window of at least 80 x 25; this one is 70 x 20."))
      << tmux.Text();
  tmux.Type("0");  // nothing can be seen: the key is set aside, not acted on

  tmux.Resize(79, 30);  // wide enough in rows only
  ASSERT_TRUE(tmux.WaitForRow(1, "MESHER needs a window of at least 80 x 25; this one is 79 x 30."))
      << tmux.Text();

  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.StyledCapture() == before; }))
      << "expected\n" << before << "shown\n" << tmux.StyledCapture();
  EXPECT_EQ(tmux.Display("#{cursor_y},#{cursor_x}"), cursor);

  // A larger window shows the grid at its top-left and nothing beside or below it.
  tmux.Resize(100, 30);
  ASSERT_TRUE(tmux.WaitFor([&] {
    const auto rows = tmux.Rows();
    return rows.size() >= 25 && rows[14].find("MAIN MENU") == 36 &&
           rows[24].rfind("Enter the number of your choice.", 0) == 0;
  })) << tmux.Text();
  const auto rows = tmux.Rows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EXPECT_LE(rows[r].size(), 80u) << "row " << r + 1 << ": " << rows[r];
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
  ExpectRestored(tmux, "EXIT=130");
}

TEST(TmuxInterrupt, SigtermEndsTheProgramAndRestoresTheTerminal) {
  REQUIRE_TMUX();
  TmuxProgram tmux({});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForRow(3, "MESHER", 36)) << tmux.Text();
  const auto pid = tmux.ProgramPid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_EQ(::kill(*pid, SIGTERM), 0);
  ExpectRestored(tmux, "EXIT=143");
}

TEST(TmuxStart, AnUnknownTerminalTypeIsReportedAndTheTerminalLeftAlone) {
  REQUIRE_TMUX();
  TmuxProgram tmux({"no-such-terminal", ""});
  ASSERT_TRUE(tmux.Started());
  ExpectRestored(tmux, "EXIT=1");
  EXPECT_NE(tmux.Text().find("mesher: cannot drive this terminal (TERM=no-such-terminal)"),
            std::string::npos)
      << tmux.Text();
}

TEST(TmuxStart, OutputThatIsNotATerminalIsRefused) {
  REQUIRE_TMUX();
  TmuxProgram tmux({"tmux-256color", "> out.txt"});
  ASSERT_TRUE(tmux.Started());
  ExpectRestored(tmux, "EXIT=2");
  EXPECT_NE(tmux.Text().find("mesher: needs an interactive terminal (stdin and stdout must be a terminal)"),
            std::string::npos)
      << tmux.Text();
}

TEST(NoTerminal, InputThatIsNotATerminalIsRefused) {
  const CommandResult result = RunCommand(ShellQuote(MESHER_BINARY) + " </dev/null");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.output, "mesher: needs an interactive terminal (stdin and stdout must be a terminal)\n");
}

}  // namespace
}  // namespace mesher
