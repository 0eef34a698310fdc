// The terminal backend: key decoding against the terminal descriptions, glyphs and colours, then the backend
// itself on a pseudo-terminal (keys typed as the terminal sends them, the wait of a poll,
// resizing, and the terminal modes given back).
#include "terminal/terminal.h"

// Has to come before the curses header is read: the header looks at it to decide whether to
// declare the wide-character functions.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>  // the key sequences of the terminal descriptions
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace mesher {
namespace {

using namespace std::chrono_literals;

// The braces keep the leading NUL, which would end a C string: Ext(72) is the two bytes 0 and 72.
std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }
std::string Char(int code) { return std::string(1, static_cast<char>(code)); }

// Writes codes as decimal numbers, so that a failure shows NUL, Esc and scan codes that would
// otherwise be invisible. Ext(72) becomes "{0 72}" and no codes at all "{}".
std::string Printable(const std::string& codes) {
  std::string out;
  for (unsigned char c : codes) out += (out.empty() ? "" : " ") + std::to_string(c);
  return "{" + out + "}";
}

// ---- Key decoding against the terminal descriptions ------------------------------------------

// Every key sequence that the installed description of a terminal type names for a key decodes
// to that key, whatever the description was meant for.
struct CapabilityCase {
  // The terminfo name under which the sequence is looked up.
  const char* capability;
  Key key;
  // The label of a second reading that is accepted too; null when only the key itself will do.
  const char* also = nullptr;  // what some descriptions name instead, read just as well
};

TEST(KeyDecoder, ReadsTheKeySequencesOfEveryTerminalDescription) {
  // Shift-Up is listed both as kri and as kUP, and Shift-Down as kind and kDN, because
  // descriptions differ in the name they use. A name that a description lacks is passed over, so
  // extra rows do no harm.
  const CapabilityCase kCases[] = {
      {"kcuu1", {KeyKind::kUp, 0, 0}},          {"kcud1", {KeyKind::kDown, 0, 0}},
      {"kcuf1", {KeyKind::kRight, 0, 0}},       {"kcub1", {KeyKind::kLeft, 0, 0}},
      {"khome", {KeyKind::kHome, 0, 0}},        {"kend", {KeyKind::kEnd, 0, 0}},
      {"kich1", {KeyKind::kInsert, 0, 0}},      {"kdch1", {KeyKind::kDelete, 0, 0}},
      {"kpp", {KeyKind::kPgUp, 0, 0}},          {"knp", {KeyKind::kPgDn, 0, 0}},
      // The keypad's middle key in its application mode is its digit; the Linux console's
      // Shift-Tab is Esc and Tab, as Alt with a key.
      {"kb2", {KeyKind::kBegin, 0, 0}, "5"},    {"kcbt", {KeyKind::kBackTab, 0, 0}, "Esc Tab"},
      {"kent", {KeyKind::kCharacter, 13, 0}},
      {"kri", {KeyKind::kUp, 0, kModShift}},    {"kind", {KeyKind::kDown, 0, kModShift}},
      {"kRIT", {KeyKind::kRight, 0, kModShift}}, {"kLFT", {KeyKind::kLeft, 0, kModShift}},
      {"kHOM", {KeyKind::kHome, 0, kModShift}}, {"kEND", {KeyKind::kEnd, 0, kModShift}},
      {"kIC", {KeyKind::kInsert, 0, kModShift}}, {"kDC", {KeyKind::kDelete, 0, kModShift}},
      {"kPRV", {KeyKind::kPgUp, 0, kModShift}}, {"kNXT", {KeyKind::kPgDn, 0, kModShift}},
      {"kUP", {KeyKind::kUp, 0, kModShift}},    {"kDN", {KeyKind::kDown, 0, kModShift}},
      {"kUP3", {KeyKind::kUp, 0, kModAlt}},     {"kUP5", {KeyKind::kUp, 0, kModCtrl}},
      {"kDN5", {KeyKind::kDown, 0, kModCtrl}},  {"kRIT5", {KeyKind::kRight, 0, kModCtrl}},
      {"kHOM5", {KeyKind::kHome, 0, kModCtrl}}, {"kEND5", {KeyKind::kEnd, 0, kModCtrl}},
      {"kDC5", {KeyKind::kDelete, 0, kModCtrl}}, {"kNXT5", {KeyKind::kPgDn, 0, kModCtrl}},
      {"kf1", {KeyKind::kFunction, 1, 0}},      {"kf2", {KeyKind::kFunction, 2, 0}},
      {"kf3", {KeyKind::kFunction, 3, 0}},      {"kf4", {KeyKind::kFunction, 4, 0}},
      {"kf5", {KeyKind::kFunction, 5, 0}},      {"kf6", {KeyKind::kFunction, 6, 0}},
      {"kf7", {KeyKind::kFunction, 7, 0}},      {"kf8", {KeyKind::kFunction, 8, 0}},
      {"kf9", {KeyKind::kFunction, 9, 0}},      {"kf10", {KeyKind::kFunction, 10, 0}},
      {"kf11", {KeyKind::kFunction, 11, 0}},    {"kf12", {KeyKind::kFunction, 12, 0}},
  };
  const char* kTypes[] = {"xterm-256color", "xterm", "tmux-256color", "screen", "screen-256color",
                          "linux", "vt220", "rxvt", "rxvt-unicode"};
  int types_found = 0;
  for (const char* type : kTypes) {
    int error = 0;
    // With a place to store the error, setupterm returns a failure; given a null pointer it would
    // print a message and end the whole test program.
    if (setupterm(type, 1, &error) != OK) continue;  // not installed here
    ++types_found;
    int named = 0;
    for (const CapabilityCase& c : kCases) {
      const char* text = tigetstr(c.capability);
      // tigetstr answers null for a capability the description lacks and -1 for a name that is not
      // a string capability; neither may be read as text.
      if (text == nullptr || text == reinterpret_cast<const char*>(-1) || *text == '\0') continue;
      ++named;
      KeyDecoder decoder;
      std::vector<Key> keys;
      for (const char* p = text; *p != '\0'; ++p) decoder.Feed(static_cast<unsigned char>(*p), keys);
      // Ends whatever is still open, so a sequence the decoder did not recognise as complete shows
      // up in the result.
      decoder.Pause(keys);
      std::string got;
      for (const Key& k : keys) got += (got.empty() ? "" : " ") + KeyLabel(k);
      // The row has already been counted as named, so an accepted second reading still helps to
      // reach the minimum below.
      if (c.also != nullptr && got == c.also) continue;
      EXPECT_EQ(got, KeyLabel(c.key)) << type << " " << c.capability;
    }
    // Rows without a sequence are skipped silently. This minimum keeps a nearly empty description
    // from passing without having tested anything.
    EXPECT_GE(named, 10) << type << " names the cursor, editing and function keys";
    // Frees the description that setupterm made current before the next type replaces it.
    del_curterm(cur_term);
  }
  // Types that are not installed are skipped as well, so at least five of the nine must have been
  // found for the test to mean something.
  EXPECT_GE(types_found, 5) << "the terminal descriptions are installed";
}

// ---- Glyphs and colours --------------------------------------------------------------------

struct GlyphCase {
  // One byte of the display with the character expected for it in each of the two modes: unicode
  // when the second argument of DisplayGlyph is true, ascii when it is false.
  const char* name;
  unsigned char ch;
  wchar_t unicode;
  wchar_t ascii;
};

// The control codes and DEL come out blank in both modes, apart from the two arrows at 24 and 25.
// Bytes from 128 up have a Unicode character but only a question mark in ASCII.
TEST(DisplayGlyph, ShowsTheDisplayCharacterSet) {
  const GlyphCase kCases[] = {
      {"up arrow of the help bar", 24, L'\u2191', L'^'},
      {"down arrow of the help bar", 25, L'\u2193', L'v'},
      {"letter", 'M', L'M', L'M'},
      {"blank", ' ', L' ', L' '},
      {"tilde", '~', L'~', L'~'},
      {"NUL", 0, L' ', L' '},
      {"bell", 7, L' ', L' '},
      {"tab", 9, L' ', L' '},
      {"line feed", 10, L' ', L' '},
      {"carriage return", 13, L' ', L' '},
      {"Esc", 27, L' ', L' '},
      {"unit separator", 31, L' ', L' '},
      {"DEL", 127, L' ', L' '},
      {"C cedilla, first of the upper half", 128, L'\u00C7', L'?'},
      {"single vertical line", 179, L'\u2502', L'?'},
      {"double top-left corner", 201, L'\u2554', L'?'},
      {"full block", 219, L'\u2588', L'?'},
      {"degree sign", 248, L'\u00B0', L'?'},
      {"plus-minus", 241, L'\u00B1', L'?'},
      {"no-break space, the last", 255, L'\u00A0', L'?'},
  };
  for (const GlyphCase& c : kCases) {
    // Cast to int so that a mismatch is printed as character numbers, whatever the locale can
    // show.
    EXPECT_EQ(static_cast<int>(DisplayGlyph(c.ch, true)), static_cast<int>(c.unicode)) << c.name;
    EXPECT_EQ(static_cast<int>(DisplayGlyph(c.ch, false)), static_cast<int>(c.ascii)) << c.name;
  }
}

// The two sides are paired by colour name because curses has its own numbering, in which red is 1
// and blue is 4. Curses has no brown, so yellow stands in for it.
TEST(CursesColour, FollowsTheColourDisplayNumbers) {
  const struct { const char* name; int colour; int curses; } kCases[] = {
      {"black", kBlack, COLOR_BLACK},     {"blue", kBlue, COLOR_BLUE},
      {"green", kGreen, COLOR_GREEN},     {"cyan", kCyan, COLOR_CYAN},
      {"red", kRed, COLOR_RED},           {"magenta", kMagenta, COLOR_MAGENTA},
      {"brown", kBrown, COLOR_YELLOW},    {"white", kWhite, COLOR_WHITE},
  };
  for (const auto& c : kCases) EXPECT_EQ(CursesColour(c.colour), c.curses) << c.name;
}

// The width comes first, then the height. The second case is wide enough but one row too low:
// being short in one direction is enough for the notice.
TEST(SizeNotice, NamesTheWindowSize) {
  EXPECT_EQ(SizeNotice(70, 20), "MESHER needs a window of at least 80 x 25; this one is 70 x 20.");
  EXPECT_EQ(SizeNotice(132, 24), "MESHER needs a window of at least 80 x 25; this one is 132 x 24.");
}

// The longest wording that fits is chosen, then broken at blanks. At 30 columns the first line
// stops after "at", 27 characters, because "least" would make it 33. In 26 x 1 the 25 characters
// of "Needs 80 x 25, not 26 x 1" just fit, while 20 x 1 has to fall back to the 13 of "Needs 80 x
// 25".
TEST(SizeNotice, FitsTheWindowItIsShownIn) {
  const struct {
    int width, height;
    std::vector<std::string> expected;
  } kCases[] = {
      {70, 20, {"MESHER needs a window of at least 80 x 25; this one is 70 x 20."}},
      {30, 10, {"MESHER needs a window of at", "least 80 x 25; this one is 30", "x 10."}},
      {20, 2, {"MESHER needs 80 x", "25; this is 20 x 2."}},  // too long for 2 rows whole
      {26, 1, {"Needs 80 x 25, not 26 x 1"}},
      {20, 1, {"Needs 80 x 25"}},
      {14, 1, {"Needs 80 x 25"}},
      {5, 1, {"80x25"}},
      {3, 2, {"80x", "25"}},  // not even the shortest form: cut at the edge
      {2, 1, {"80"}},
      {0, 0, {}},
  };
  for (const auto& c : kCases) {
    // Adds the window size to every failure reported in this round, since the checks below do not
    // name it themselves.
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::vector<std::string> shown = SizeNoticeLines(c.width, c.height);
    EXPECT_EQ(shown, c.expected);
    // The limits are checked apart from the expected lines, so a new row with a wrong expectation
    // cannot allow text past the edge. A negative height is raised to 0 before the cast, which
    // would make it huge.
    EXPECT_LE(shown.size(), static_cast<std::size_t>(std::max(c.height, 0)));
    for (const std::string& line : shown) EXPECT_LE(line.size(), static_cast<std::size_t>(c.width)) << line;
  }
}

// ---- The backend on a pseudo-terminal ------------------------------------------------------

// A pseudo-terminal whose output is collected by a thread, as a terminal would show it.
class PseudoTerminal {
 public:
  // The window starts at the full screen size, so no notice appears unless a test shrinks it. When
  // the pair cannot be opened, both streams stay null and Ok reports it; each test has to ask
  // before going on.
  PseudoTerminal() {
    struct winsize size {};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenCols;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    // This stream takes over the descriptor, and closing the stream closes it. The output stream
    // gets a duplicate, so the two can be closed one after the other without closing the same
    // descriptor twice.
    in_ = ::fdopen(slave_, "r");
    out_ = ::fdopen(::dup(slave_), "w");
    // Started last, when the descriptor it reads and the members it shares are ready.
    reader_ = std::thread([this] { Collect(); });
  }
  ~PseudoTerminal() {
    // The collector must be stopped and joined before anything is closed, or it could poll a
    // descriptor that is gone. Tests declare this object before the Terminal, so the Terminal is
    // destroyed first, with its streams still open and its last output still being read.
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (out_) std::fclose(out_);
    if (in_) std::fclose(in_);
    if (master_ >= 0) ::close(master_);
  }
  bool Ok() const { return in_ != nullptr && out_ != nullptr; }
  // The far end goes away, as when a terminal window is closed.
  void Hangup() {
    // Stops the collector first, for the same reason as in the destructor; output that arrives
    // later is not collected.
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    ::close(master_);
    // Tells the destructor that this end is already closed. Closing the number twice could hit
    // another file that has been given it since.
    master_ = -1;
  }
  std::FILE* In() const { return in_; }
  std::FILE* Out() const { return out_; }
  // For reading and setting the terminal modes; the descriptor still belongs to the input stream
  // and must not be closed by the caller.
  int Slave() const { return slave_; }

  // Writes to the terminal's end, so the bytes arrive as input at the other. A short write counts
  // as a failure, but the assertion leaves only this function and the calling test goes on.
  void Type(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void Resize(int cols, int rows) {
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &size);
    std::raise(SIGWINCH);  // this process does not own the pseudo-terminal: tell it directly
  }
  // Waits until the terminal output holds the text; then forgets the output up to it.
  bool SawOutput(const std::string& text, std::chrono::milliseconds limit = 3000ms) {
    // A steady clock, so that setting the system time cannot shorten or stretch the wait.
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
      {
        // The lock is held only for the search and released before the sleep, so the collector can
        // add output in the meantime.
        std::lock_guard lock(mutex_);
        const auto at = output_.find(text);
        if (at != std::string::npos) {
          // What came before the text goes too, so a later call finds only newer output. Checks
          // must therefore follow the order in which the output appears. When the time runs out,
          // nothing is removed.
          output_.erase(0, at + text.size());
          return true;
        }
      }
      std::this_thread::sleep_for(5ms);
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }

 private:
  void Collect() {
    char buffer[4096];
    while (!stop_) {
      struct pollfd p {master_, POLLIN, 0};
      // Waits at most 10 ms at a time, so a request to stop is noticed soon even when no output
      // comes.
      if (::poll(&p, 1, 10) <= 0) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      // An empty or failed read does not end the thread; it goes on until it is told to stop.
      if (n <= 0) continue;
      // Taken after the read, so a test looking for text never has to wait for the terminal.
      std::lock_guard lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // -1 stands for a descriptor that is not open, and a null stream for one that was never made.
  int master_ = -1, slave_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::thread reader_;
  // Set by the test's thread and read by the collector without the mutex, so it has to be atomic.
  std::atomic<bool> stop_{false};
  // Guards the collected output, which both threads change.
  std::mutex mutex_;
  std::string output_;
};

// Polls until a key comes or the time is up.
std::string PollWithin(Keyboard& keys, std::chrono::milliseconds limit = 2000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  std::string key;
  // The body is empty because PollKey itself rests when there is no key. At least one poll is made
  // even with no time left, and the result is empty if nothing came. An extended key arrives here
  // as its two characters together.
  while ((key = keys.PollKey()).empty() && std::chrono::steady_clock::now() < end) {
  }
  return key;
}

// Adds user and system time of the whole process, the collector thread included.
double ProcessCpuSeconds() {
  struct rusage use {};
  ::getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// The length of the expected codes also tells the test how many characters to wait for.
struct TypedCase {
  const char* name;
  std::string bytes;  // as the terminal sends the key or keys
  std::string codes;  // all the program codes they give, in order
};

// Polls until `count` characters of program codes have come or the time is up.
std::string PollCodes(Keyboard& keys, std::size_t count) {
  // The codes may come over several polls, one key at a time. The last poll can bring two
  // characters, so the result may be longer than the count.
  std::string codes;
  const auto end = std::chrono::steady_clock::now() + 2000ms;
  while (codes.size() < count && std::chrono::steady_clock::now() < end) codes += keys.PollKey();
  return codes;
}

// The parameter is the terminal type handed to the backend.
class TerminalKeys : public ::testing::TestWithParam<const char*> {};

// The same bytes give the same keys whatever the terminal type says; a sequence never leaves
// a character of its own behind.
TEST_P(TerminalKeys, DecodesKeysAsTheTerminalSendsThem) {
  // The order matters at the end of the test: the keyboard goes first, then the Terminal it refers
  // to, then the pseudo-terminal under both.
  PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  Terminal terminal(pty.In(), pty.Out(), GetParam());
  Screen screen;
  TerminalKeyboard keys(terminal, screen);

  // The scan codes are written as numbers, so a changed constant in the program is noticed here
  // too. Where a letter follows a sequence, it shows that the sequence ended just before it:
  // "\x1b[Iz" must give z alone.
  const TypedCase kCases[] = {
      {"letter", "x", "x"},
      {"digit", "7", "7"},
      {"Enter", "\r", Char(13)},
      {"Backspace", "\x7f", Char(8)},
      {"Ctrl-H", "\x08", Char(8)},
      {"Esc alone", "\x1b", Char(27)},
      {"Alt-x is Esc and x", "\x1bx", Char(27) + "x"},
      {"PgUp", "\x1b[5~", Ext(73)},
      {"PgDn", "\x1b[6~", Ext(81)},
      {"up", "\x1bOA", Ext(72)},
      {"up, normal cursor mode", "\x1b[A", Ext(72)},
      {"down", "\x1bOB", Ext(80)},
      {"left", "\x1bOD", Ext(75)},
      {"right", "\x1bOC", Ext(77)},
      {"Home", "\x1bOH", Ext(71)},
      {"Home as tmux sends it", "\x1b[1~", Ext(71)},
      {"End", "\x1bOF", Ext(79)},
      {"End as tmux sends it", "\x1b[4~", Ext(79)},
      {"Ins", "\x1b[2~", Ext(82)},
      {"Del", "\x1b[3~", Ext(83)},
      {"F1", "\x1bOP", Ext(59)},
      {"F1 of the Linux console", "\x1b[[A", Ext(59)},
      {"F10", "\x1b[21~", Ext(68)},
      {"F12, then a letter", "\x1b[24~z", Ext(134) + "z"},
      {"Shift-Up, then a letter", "\x1b[1;2Az", Char(kKeyUnused) + "z"},
      {"Ctrl-Up", "\x1b[1;5A", Ext(141)},
      {"a focus report is dropped whole", "\x1b[Iz", "z"},
      {"a letter outside ASCII is one key", "\xc3\xa9z", Char(kKeyUnused) + "z"},
      {"Ctrl-A", "\x01z", Char(1) + "z"},
      {"Tab", "\t", "\t"},
  };
  // One keyboard serves all the cases in turn, as in a real session, so each must leave it empty
  // for the next.
  for (const TypedCase& c : kCases) {
    pty.Type(c.bytes);
    EXPECT_EQ(Printable(PollCodes(keys, c.codes.size())), Printable(c.codes)) << c.name;
    // The poll above stops as soon as enough codes have come; this one catches any that are too
    // many.
    EXPECT_EQ(Printable(keys.PollKey()), Printable("")) << c.name << ": nothing left over";
  }
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, TerminalKeys,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen", "linux", "vt220"),
                         [](const auto& test_info) {
                           // GoogleTest allows only letters, digits and underscores in the name of
                           // a parameter, so "tmux-256color" becomes tmux_256color.
                           std::string name = test_info.param;
                           for (char& c : name) if (c == '-') c = '_';
                           return name;
                         });

TEST(TerminalOnPseudoTerminal, ReadKeyDeliversATwoCharacterKeyInTwoReads) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  Terminal terminal(pty.In(), pty.Out(), "xterm-256color");
  Screen screen;
  TerminalKeyboard keys(terminal, screen);

  // Everything is typed ahead, so the reads below also show that keys waiting in line are neither
  // lost nor reordered.
  pty.Type("\x1b[6~a\x1bOAbbbb");
  // An extended key is announced by a 0; the next read then gives its scan code.
  EXPECT_EQ(keys.ReadKey(), 0);
  EXPECT_EQ(keys.ReadKey(), kScanPgDn);
  EXPECT_EQ(keys.ReadKey(), 'a');
  EXPECT_EQ(keys.ReadKey(), 0);
  // The 0 of Up has already been taken, so the poll must return the one character left over and
  // not run on into the letters.
  EXPECT_EQ(Printable(keys.PollKey()), Printable(Char(kScanUp))) << "the scan code left by ReadKey";
  EXPECT_EQ(keys.ReadKey(), 'b');
}

TEST(TerminalOnPseudoTerminal, AnIdlePollWaitsBrieflyWithoutSpinning) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  Terminal terminal(pty.In(), pty.Out(), "xterm-256color");
  Screen screen;
  TerminalKeyboard keys(terminal, screen);
  keys.PollKey();  // the first poll draws the whole screen

  constexpr int kPolls = 20;
  // Read before the wall clock starts, so both figures cover the twenty polls.
  const double cpu_before = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kPolls; ++i) EXPECT_EQ(keys.PollKey(), "");
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  const double cpu = ProcessCpuSeconds() - cpu_before;

  // One fifth is allowed for waits that end a little early. The upper limit of 0.2 s a poll, 4 s
  // in all, leaves room for a busy machine.
  EXPECT_GE(wall.count(), kPolls * kPollWaitMs * 0.8 / 1000.0) << "each empty poll rests a moment";
  EXPECT_LE(wall.count(), kPolls * 0.2) << "an empty poll answers within a fraction of a second";
  // The collector's own wake-ups count in this figure, so the limit is a quarter of the time and
  // not close to zero.
  EXPECT_LT(cpu, wall.count() * 0.25) << "polling must leave the processor idle";

  // A key that is waiting is answered at once.
  pty.Type("k");
  // Gives the key time to arrive, so that what is measured is the answer to a waiting key and not
  // its journey.
  std::this_thread::sleep_for(20ms);
  const auto key_start = std::chrono::steady_clock::now();
  EXPECT_EQ(keys.PollKey(), "k");
  EXPECT_LT(std::chrono::steady_clock::now() - key_start, std::chrono::milliseconds(kPollWaitMs));
}

// Runs a test body under a locale, and puts the earlier one back.
class ScopedLocale {
 public:
  // A null name only asks for the current locale. The answer is copied at once, because the next
  // call to setlocale may overwrite the text it points to.
  explicit ScopedLocale(const char* name) : before_(std::setlocale(LC_ALL, nullptr)) {
    // A locale that is not installed leaves the current one in force, and Ok then returns false.
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, before_.c_str()); }
  bool Ok() const { return ok_; }

 private:
  std::string before_;
  bool ok_ = false;
};

TEST(TerminalOnPseudoTerminal, DrawsTheScreenWithItsGlyphsAndSoundsItsBells) {
  // Curses writes wide characters in the encoding of the locale, so the arrows need a UTF-8 one.
  // Being declared first, it is put back only after the Terminal is gone.
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.Ok());
  PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  Terminal terminal(pty.In(), pty.Out(), "xterm-256color");
  Screen screen;
  screen.SetColours(kMainMenuBar);
  screen.Locate(15, 37);
  screen.Write("MAIN MENU");
  terminal.Show(screen);
  EXPECT_TRUE(pty.SawOutput("MAIN MENU"));

  screen.SetColours(kHelpBar);
  screen.Locate(24, 1);
  // 0x19 and 0x18 are 25 and 24, the two arrow codes of the display character set.
  screen.Write("PgDn \x19 PgUp \x18");
  terminal.Show(screen);
  EXPECT_TRUE(pty.SawOutput("PgDn \u2193 PgUp \u2191")) << "the arrows as Unicode arrows";

  screen.Bell();
  terminal.Show(screen);
  EXPECT_TRUE(pty.SawOutput("\a"));
  // The screen is unchanged and the first bell has been removed from the collected output, so
  // another one found here would have been sounded by this call. The limit is short because
  // waiting for something absent takes all of it.
  terminal.Show(screen);
  EXPECT_FALSE(pty.SawOutput("\a", 100ms)) << "a bell sounds once";
}

TEST(TerminalOnPseudoTerminal, AClosedTerminalEndsTheWaitWithAnError) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  Terminal terminal(pty.In(), pty.Out(), "xterm-256color");
  Screen screen;
  TerminalKeyboard keys(terminal, screen);
  // Brings the terminal into use while the far end is still there, so the error below comes from
  // the hang-up and not from starting.
  keys.PollKey();
  pty.Hangup();
  const auto start = std::chrono::steady_clock::now();
  // ReadKey waits until a key comes, and after a hang-up none ever will; the exception is its only
  // way out.
  EXPECT_THROW(keys.ReadKey(), std::runtime_error);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(TerminalOnPseudoTerminal, ASmallWindowShowsANoticeUntilItIsLargeEnough) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  Terminal terminal(pty.In(), pty.Out(), "xterm-256color");
  Screen screen;
  screen.Locate(3, 36);
  screen.Write("MESHER");
  TerminalKeyboard keys(terminal, screen);
  keys.PollKey();
  // Removes this first drawing from the collected output, so the later check for the same word
  // needs a new one.
  ASSERT_TRUE(pty.SawOutput("MESHER"));

  pty.Resize(70, 20);
  // The result does not matter; polling gives the backend the chance to notice the new size and
  // redraw.
  PollWithin(keys, 300ms);
  // The notice begins with MESHER itself. Matching it whole takes it out of the output before the
  // screen's own word is looked for again.
  EXPECT_TRUE(pty.SawOutput(SizeNotice(70, 20)));
  pty.Type("q");
  EXPECT_EQ(PollWithin(keys, 300ms), "") << "keys are set aside while nothing can be seen";

  pty.Resize(80, 25);
  PollWithin(keys, 300ms);
  EXPECT_TRUE(pty.SawOutput("MESHER")) << "the screen is drawn again";
  pty.Type("r");
  EXPECT_EQ(PollWithin(keys), "r");
}

TEST(TerminalOnPseudoTerminal, GivesTheTerminalModesBack) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  struct termios before {}, during {}, after {};
  ASSERT_EQ(::tcgetattr(pty.Slave(), &before), 0);
  before.c_iflag |= IXON;  // flow control on, as a terminal starts: it must come back on
  // Written back before the Terminal starts, so that these are the modes it finds and has to
  // return.
  ASSERT_EQ(::tcsetattr(pty.Slave(), TCSANOW, &before), 0);
  {
    Terminal terminal(pty.In(), pty.Out(), "xterm-256color");
    Screen screen;
    // Drawn once so that the modes are certainly in force when they are read.
    terminal.Show(screen);
    ASSERT_EQ(::tcgetattr(pty.Slave(), &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "keys are read one by one, unechoed";
    EXPECT_NE(during.c_lflag & ISIG, 0u) << "Ctrl-C still interrupts";
    EXPECT_EQ(during.c_iflag & (IXON | IXOFF), 0u) << "Ctrl-S and Ctrl-Q are keys, not flow control";
    terminal.Restore();
    terminal.Restore();  // a second time does nothing
  }
  // Read after the block has ended, so the destructor has run on top of the two calls to Restore
  // and must not have changed anything either. The descriptor is still open because the
  // pseudo-terminal outlives the block.
  ASSERT_EQ(::tcgetattr(pty.Slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  // The control characters are an array, so they are compared as a block of bytes.
  EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof before.c_cc), 0);
  EXPECT_TRUE(pty.SawOutput("\x1b[?1049l")) << "the alternate screen is left";
}

TEST(TerminalOnPseudoTerminal, OneTerminalAtATime) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  Terminal terminal(pty.In(), pty.Out(), "xterm-256color");
  // The first one is still alive here. A second is a mistake of the caller and gives a
  // logic_error, unlike a terminal type that cannot be found, which gives a runtime_error.
  EXPECT_THROW(Terminal(pty.In(), pty.Out(), "xterm-256color"), std::logic_error);
}

TEST(TerminalOnPseudoTerminal, AnUnknownTerminalTypeIsAnError) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  // The failed start must also give up its claim to being the one terminal, or the constructor
  // below would throw.
  EXPECT_THROW(Terminal(pty.In(), pty.Out(), "no-such-terminal-type"), std::runtime_error);
  // and the next one can still start
  Terminal terminal(pty.In(), pty.Out(), "xterm-256color");
}

}  // namespace
}  // namespace mesher
