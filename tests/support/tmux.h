// The built program in a tmux pane of 80 x 25: a tmux server of its own per use, a pinned TERM
// and locale, and a fresh working directory; the pane read back as text and as coloured cells.
#pragma once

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

#include "ui/screen.h"

namespace mesher::testing {

inline constexpr auto kWaitLimit = std::chrono::seconds(15);  // a sanitized build starts slowly on a busy machine

inline std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct CommandResult {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  std::string output;
};

inline CommandResult RunCommand(const std::string& command) {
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

inline bool TmuxInstalled() { return RunCommand("command -v tmux").status == 0; }

// One cell of the pane as tmux reports it, colours in the colour-display numbering.
struct PaneCell {
  std::string ch;  // one UTF-8 character
  int fg = kWhite;  // 0..15, plus kBlink
  int bg = kBlack;
  bool operator==(const PaneCell&) const = default;
};

// Reads `capture-pane -e -N` output: UTF-8 text with SGR sequences, whose state carries on
// from line to line.
inline std::vector<std::vector<PaneCell>> ParseStyledCapture(const std::string& text) {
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
    std::string redirect;  // arguments and redirections appended to the program's command line
    std::string files_from;  // a folder whose files are copied into the working folder
    std::string binary = MESHER_BINARY;  // the program to run
  };

  explicit TmuxProgram(const Options& options) {
    static int counter = 0;
    socket_ = "mesher-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    char dir_template[] = "/tmp/mesher-tmux-XXXXXX";
    if (::mkdtemp(dir_template) == nullptr) return;
    dir_ = dir_template;
    if (!options.files_from.empty()) {
      std::error_code ignored;
      for (const auto& entry : std::filesystem::directory_iterator(options.files_from, ignored))
        std::filesystem::copy(entry.path(), dir_ + "/" + entry.path().filename().string(), ignored);
    }
    std::ofstream script(dir_ + "/run.sh");
    script << "trap ':' INT QUIT\n"  // Ctrl-C and Ctrl-\\ end the program, not this script
           << "cd " << ShellQuote(dir_) << " || exit 1\n"
           << "before=$(stty -g)\n"
           << "TERM=" << ShellQuote(options.term) << " sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' "
           << ShellQuote(options.binary) << " " << options.redirect << "\n"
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
  // The program's working folder.
  const std::string& Folder() const { return dir_; }
  // Starts the program again in the same working folder, after it has ended.
  void Relaunch() const { Tmux("respawn-pane -k -t mesher " + ShellQuote("sh " + dir_ + "/run.sh")); }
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
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
inline void ExpectRestored(const TmuxProgram& tmux, const std::string& exit_line) {
  ASSERT_TRUE(tmux.WaitForEnd()) << tmux.Text();
  const std::string screen = tmux.Text();
  EXPECT_NE(screen.find(exit_line), std::string::npos) << screen;
  EXPECT_NE(screen.find("TTY-RESTORED"), std::string::npos) << screen;
  EXPECT_EQ(tmux.Display("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0")
      << "alternate screen, cursor shown, application cursor keys";
}

}  // namespace mesher::testing
