// The program on a real terminal as it ends and as files around it misbehave: every ending
// signal gives the terminal back, the cursor survives a resize, the last screen is sent, a save
// under a file size limit is refused cleanly, and a huge description costs no memory.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/tmux.h"

namespace mesher {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Starts the program and goes on to the main menu.
void ToMainMenu(const TmuxProgram& tmux) {
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForRow(23, "Press any key to continue.")) << tmux.Text();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitForRow(25, "Enter the number of your choice.")) << tmux.Text();
  ASSERT_TRUE(tmux.WaitForRow(15, "MAIN MENU", 37)) << tmux.Text();
}

struct SignalCase {
  const char* name;
  int number;
  bool exact_exit;  // false where the sanitizer's own crash report ends the program instead
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }  // in test names

class TmuxSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(TmuxSignal, EndsTheProgramByThatSignalWithTheTerminalGivenBack) {
  REQUIRE_TMUX();
  const SignalCase& c = GetParam();
  TmuxProgram tmux({});
  ToMainMenu(tmux);
  const auto pid = tmux.ProgramPid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_EQ(::kill(*pid, c.number), 0);
  // The shell reports a death by signal N as 128 + N; ExpectRestored compares `stty -g` from
  // before the start with the modes after the end.
  ExpectRestored(tmux, c.exact_exit ? "EXIT=" + std::to_string(128 + c.number) : "EXIT=");
}

INSTANTIATE_TEST_SUITE_P(
    EndingSignals, TmuxSignal,
    ::testing::Values(SignalCase{"QUIT", SIGQUIT, true}, SignalCase{"USR1", SIGUSR1, true},
                      SignalCase{"USR2", SIGUSR2, true}, SignalCase{"ALRM", SIGALRM, true},
                      SignalCase{"TERM", SIGTERM, true}, SignalCase{"HUP", SIGHUP, true},
                      SignalCase{"INT", SIGINT, true}, SignalCase{"VTALRM", SIGVTALRM, true},
                      SignalCase{"PROF", SIGPROF, true}, SignalCase{"XCPU", SIGXCPU, true},
                      SignalCase{"IO", SIGIO, true}, SignalCase{"PWR", SIGPWR, true},
                      SignalCase{"RTMIN", SIGRTMIN, true}, SignalCase{"RTMAX", SIGRTMAX, true},
                      SignalCase{"ABRT", SIGABRT, true}, SignalCase{"ILL", SIGILL, true},
                      SignalCase{"TRAP", SIGTRAP, true}, SignalCase{"SYS", SIGSYS, true},
                      SignalCase{"SEGV", SIGSEGV, false}, SignalCase{"BUS", SIGBUS, false},
                      SignalCase{"FPE", SIGFPE, false}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(TmuxQuitKey, CtrlBackslashEndsTheProgramWithTheTerminalGivenBack) {
  REQUIRE_TMUX();
  TmuxProgram tmux({});
  ToMainMenu(tmux);
  tmux.Tmux("send-keys -t mesher -H 1c");  // the byte Ctrl-\\ sends
  ExpectRestored(tmux, "EXIT=" + std::to_string(128 + SIGQUIT));
}

// A broken pipe or a file size limit never ends the program: it goes on and quits as usual.
TEST(TmuxIgnoredSignals, PipeAndFileSizeSignalsAreIgnored) {
  REQUIRE_TMUX();
  TmuxProgram tmux({});
  ToMainMenu(tmux);
  const auto pid = tmux.ProgramPid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_EQ(::kill(*pid, SIGPIPE), 0);
  ASSERT_EQ(::kill(*pid, SIGXFSZ), 0);
  tmux.Type("0");
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Text().find("3. QUIT.") != std::string::npos; })) << tmux.Text();
  tmux.Type("3");
  ExpectRestored(tmux, "EXIT=0");
}

// Saved under a file size limit too small for the record: the write fails, the screen says so,
// the old file is whole and no temporary file is left.
TEST(TmuxSaveUnderALimit, TheSaveIsRefusedAndTheOldFileKept) {
  REQUIRE_TMUX();
  if (RunCommand("command -v prlimit").status != 0) GTEST_SKIP() << "no prlimit";
  TmuxProgram tmux({});
  ToMainMenu(tmux);
  const std::string old = "an old description\r\n";
  std::ofstream(tmux.Dir() + "/GEARFACT.ORS", std::ios::binary) << old;
  const auto pid = tmux.ProgramPid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_EQ(RunCommand("prlimit --pid " + std::to_string(*pid) + " --fsize=64").status, 0);
  tmux.Type("0");
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Text().find("1. SAVE GEAR SET DESCRIBED ABOVE.") != std::string::npos; }));
  tmux.Type("11");
  ASSERT_TRUE(tmux.WaitForRow(20, "Unable to write to file 'GEARFACT.ORS'.", 21)) << tmux.Text();
  std::ifstream in(tmux.Dir() + "/GEARFACT.ORS", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
  for (const auto& e : fs::directory_iterator(tmux.Dir()))
    EXPECT_NE(e.path().filename().string().rfind(".GEARFACT.ORS.", 0), 0u) << e.path();
  tmux.Type(" 3");
  ExpectRestored(tmux, "EXIT=0");
}

TEST(TmuxResizeCursor, TheCursorIsShownAgainAfterTheWindowIsLargeEnough) {
  REQUIRE_TMUX();
  TmuxProgram tmux({});
  ToMainMenu(tmux);
  EXPECT_EQ(tmux.Display("#{cursor_flag}"), "1");
  tmux.Resize(70, 20);
  ASSERT_TRUE(tmux.WaitForRow(1, "MESHER needs a window of at least 80 x 25")) << tmux.Text();
  EXPECT_TRUE(tmux.WaitFor([&] { return tmux.Display("#{cursor_flag}") == "0"; })) << "hidden beside the notice";
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForRow(15, "MAIN MENU", 37)) << tmux.Text();
  EXPECT_TRUE(tmux.WaitFor([&] { return tmux.Display("#{cursor_flag}") == "1"; })) << "shown with the grid";
  // And on the next screen, at its prompt.
  tmux.Type("7");
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Text().find("RPM") != std::string::npos; })) << tmux.Text();
  EXPECT_EQ(tmux.Display("#{cursor_flag}"), "1");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitForRow(15, "MAIN MENU", 37)) << tmux.Text();
  tmux.Type("03");
  ExpectRestored(tmux, "EXIT=0");
}

// A terminal without a second screen keeps what the program showed last: the cleared screen.
TEST(TmuxQuitScreen, ATerminalWithoutAnAlternateScreenIsLeftCleared) {
  REQUIRE_TMUX();
  TmuxProgram tmux({"linux", "", ""});
  ToMainMenu(tmux);
  tmux.Type("0");
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Text().find("3. QUIT.") != std::string::npos; })) << tmux.Text();
  tmux.Type("3");
  ASSERT_TRUE(tmux.WaitForEnd()) << tmux.Text();
  const std::string shown = tmux.Text();
  for (const char* gone : {"3. QUIT.", "MAIN MENU", "GEAR", "Enter the number of your choice."})
    EXPECT_EQ(shown.find(gone), std::string::npos) << gone << " is still shown:\n" << shown;
  EXPECT_NE(shown.find("EXIT=0"), std::string::npos) << shown;
}

long PeakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// A 300 MB description of one line: start-up takes no more memory than without it, and the
// viewer shows the line's start.
TEST(TmuxHugeDescription, StartsInBoundedMemory) {
  REQUIRE_TMUX();
  TmuxProgram tmux({});
  ToMainMenu(tmux);
  const auto small_pid = tmux.ProgramPid();
  ASSERT_TRUE(small_pid.has_value());
  const long small_peak = PeakResidentKb(*small_pid);
  tmux.Type("03");
  ASSERT_TRUE(tmux.WaitForEnd()) << tmux.Text();

  {
    // Sparse: no disk is spent on it, but every byte is read as a byte of the line.
    std::ofstream(tmux.Dir() + "/MESHER.DOC", std::ios::binary) << "THE FIRST LINE OF A VERY LONG DESCRIPTION ";
    fs::resize_file(tmux.Dir() + "/MESHER.DOC", 300u * 1024 * 1024);
  }
  fs::remove(tmux.Dir() + "/pid");
  const auto start = std::chrono::steady_clock::now();
  tmux.Relaunch();
  ASSERT_TRUE(tmux.WaitForRow(23, "Press any key to continue.")) << tmux.Text();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.ProgramPid().has_value(); }));
  const long huge_peak = PeakResidentKb(*tmux.ProgramPid());
  ASSERT_GT(small_peak, 0);
  ASSERT_GT(huge_peak, 0);
  EXPECT_LT(huge_peak - small_peak, 8 * 1024) << "kB: " << small_peak << " without, " << huge_peak << " with";
  EXPECT_LT(seconds, 10.0) << "to the title's prompt, sanitized, on a busy machine";
  RecordProperty("peak_kb_small", static_cast<int>(small_peak));
  RecordProperty("peak_kb_huge", static_cast<int>(huge_peak));
  RecordProperty("start_ms_huge", static_cast<int>(seconds * 1000));

  tmux.Type("x1");
  ASSERT_TRUE(tmux.WaitForRow(1, "THE FIRST LINE OF A VERY LONG DESCRIPTION")) << tmux.Text();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitForRow(15, "MAIN MENU", 37)) << tmux.Text();
  tmux.Type("03");
  ExpectRestored(tmux, "EXIT=0");
}

}  // namespace
}  // namespace mesher
