#include "terminal/terminal.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <langinfo.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace mesher {

// ---------------------------------------------------------------------------------------------
// Glyphs and colours

namespace {

// Code page 437, characters 128 to 255.
constexpr char16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

wchar_t DisplayGlyph(unsigned char ch, bool unicode) {
  if (ch == 24) return unicode ? L'\u2191' : L'^';
  if (ch == 25) return unicode ? L'\u2193' : L'v';
  if (ch < 32 || ch == 127) return L' ';
  if (ch < 127) return static_cast<wchar_t>(ch);
  return unicode ? static_cast<wchar_t>(kUpperHalf[ch - 128]) : L'?';
}

int CursesColour(int colour) {
  static constexpr int kMap[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kMap[colour & 7];
}

std::string SizeNotice(int width, int height) {
  return "MESHER needs a window of at least 80 x 25; this one is " + std::to_string(width) +
         " x " + std::to_string(height) + ".";
}

namespace {

// `text` wrapped at blanks into lines of at most `width` characters; a word longer than a line
// is cut, and `cut` says so.
std::vector<std::string> Wrapped(const std::string& text, std::size_t width, bool& cut) {
  std::vector<std::string> rows;
  std::string line;
  cut = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      rows.push_back(line);
      line.clear();
    }
    for (; word.size() > width; word.erase(0, width)) {
      rows.push_back(word.substr(0, width));
      cut = true;
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) rows.push_back(line);
  return rows;
}

}  // namespace

std::vector<std::string> SizeNoticeLines(int width, int height) {
  if (width < 1 || height < 1) return {};
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  const std::string forms[] = {SizeNotice(width, height), "MESHER needs 80 x 25; this is " + size + ".",
                               "Needs 80 x 25, not " + size, "Needs 80 x 25", "80x25"};
  std::vector<std::string> rows;
  for (const std::string& form : forms) {
    bool cut = false;
    rows = Wrapped(form, static_cast<std::size_t>(width), cut);
    if (!cut && rows.size() <= static_cast<std::size_t>(height)) return rows;
  }
  // Not even the shortest form fits whole: what the window can show of it.
  rows.resize(std::min(rows.size(), static_cast<std::size_t>(height)));
  return rows;
}

// ---------------------------------------------------------------------------------------------
// Signals and emergency restore. The handlers only touch what is set up before they are armed.

std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                              SIGTERM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
  // The real-time signals end the process by default too.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
  return signals;
}

std::vector<int> CrashSignals() { return {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}; }

namespace {

Terminal* g_active = nullptr;
volatile std::sig_atomic_t g_stop_signal = 0;

// What a handler writes and sets when the program cannot reach its normal restore.
char g_reset_text[256];
volatile std::sig_atomic_t g_reset_length = 0;
int g_in_fd = 0, g_out_fd = 1;
struct termios g_saved_termios;
volatile std::sig_atomic_t g_have_termios = 0;

// Every signal is armed at most once; the tables are indexed by signal number.
struct sigaction g_old_action[NSIG];
bool g_armed[NSIG];
std::terminate_handler g_old_terminate = nullptr;

// Signals whose default would end the program in the middle of a save: ignored, a write then
// fails with EPIPE or EFBIG, the save reports it and removes its temporary file.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

void EmergencyReset() {
  const std::size_t length = static_cast<std::size_t>(g_reset_length);
  if (length > 0) {
    [[maybe_unused]] const ssize_t written = ::write(g_out_fd, g_reset_text, length);
  }
  if (g_have_termios) ::tcsetattr(g_in_fd, TCSANOW, &g_saved_termios);
}

extern "C" void OnStopSignal(int sig) {
  if (g_stop_signal != 0) {
    // A second one: the program has not reached a key wait since the first.
    EmergencyReset();
    ::signal(sig, SIG_DFL);
    ::raise(sig);  // delivered as soon as this handler returns
    return;
  }
  g_stop_signal = sig;
}

extern "C" void OnCrashSignal(int sig, siginfo_t* info, void*) {
  EmergencyReset();
  if (sig > 0 && sig < NSIG) ::sigaction(sig, &g_old_action[sig], nullptr);
  // A signal that was sent is sent again, to the handler that was there before us; after a
  // fault, returning repeats the faulting instruction, which meets that handler.
  if (info == nullptr || info->si_code <= 0) ::raise(sig);
}

// Installs `action` for `sig` and keeps the one it replaces. A signal the program was started
// to ignore stays ignored, as "nohup" or a shell's "trap '' USR1" asked.
void Arm(int sig, const struct sigaction& action) {
  if (sig <= 0 || sig >= NSIG || g_armed[sig]) return;
  struct sigaction old {};
  if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  if (::sigaction(sig, &action, &g_old_action[sig]) == 0) g_armed[sig] = true;
}

void ArmHandlers() {
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = 0;  // no restart: a waiting read returns and sees the flag
  for (const int sig : EndingSignals()) Arm(sig, stop);

  struct sigaction crash {};
  crash.sa_sigaction = OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO;
  for (const int sig : CrashSignals()) Arm(sig, crash);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const int sig : kIgnoredSignals) Arm(sig, ignore);
}

void DisarmHandlers() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (g_armed[sig]) ::sigaction(sig, &g_old_action[sig], nullptr);
    g_armed[sig] = false;
  }
}

void AppendCapability(const char* name, std::size_t& length) {
  const char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return;
  const std::size_t n = std::strlen(text);
  if (length + n > sizeof g_reset_text) return;
  std::memcpy(g_reset_text + length, text, n);
  length += n;
}

// The reset sequence a signal handler writes: attributes off, the cursor shown, the keypad
// and the alternate screen left.
void RecordResetSequence() {
  std::size_t length = 0;
  AppendCapability("sgr0", length);
  AppendCapability("cnorm", length);
  AppendCapability("rmkx", length);
  AppendCapability("rmcup", length);
  g_reset_length = static_cast<std::sig_atomic_t>(length);
}

// Whether the terminal type can place its cursor, looked up without starting curses (a failed
// newterm cannot be cleaned up after).
bool CanPlaceCursor(const char* type, int out_fd) {
  int lookup_error = 0;
  if (setupterm(type, out_fd, &lookup_error) != OK) return false;
  const char* cup = tigetstr("cup");
  const bool usable = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  return usable;
}

// What colours the started terminal shows: none below 8 colours and 64 pairs, 16 where it has
// the pairs for them. Every pair bg * N + fg but black on black (drawn as blanks) is made.
struct ColourSupport {
  bool colours = false;
  bool sixteen = false;
};

ColourSupport StartColours() {
  ColourSupport support;
  if (!has_colors()) return support;
  start_color();
  support.colours = COLORS >= 8 && COLOR_PAIRS >= 8 * 8;
  if (!support.colours) return support;
  support.sixteen = COLORS >= 16 && COLOR_PAIRS >= 8 * 16;
  const int foregrounds = support.sixteen ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < foregrounds; ++fg) {
      const int pair = bg * foregrounds + fg;
      if (pair == 0 || pair >= COLOR_PAIRS) continue;
      init_pair(static_cast<short>(pair), static_cast<short>(CursesColour(fg) + (fg & 8)),
                static_cast<short>(CursesColour(bg)));
    }
  }
  return support;
}

void OnTerminate() {
  if (g_active != nullptr) g_active->Restore();
  const char* what = "unexpected program error";
  try {
    if (auto current = std::current_exception()) std::rethrow_exception(current);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  std::fprintf(stderr, "mesher: fatal error: %s\n", what);
  std::abort();
}

void RestoreAtExit() {
  if (g_active != nullptr) g_active->Restore();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Terminal

Terminal::Terminal() { Start(stdin, stdout, nullptr); }

Terminal::Terminal(std::FILE* in, std::FILE* out, const char* type) { Start(in, out, type); }

Terminal::~Terminal() { Restore(); }

void Terminal::Start(std::FILE* in, std::FILE* out, const char* type) {
  if (g_active != nullptr) throw std::logic_error("the terminal is already in use");
  static const bool at_exit_registered = std::atexit(RestoreAtExit) == 0;
  (void)at_exit_registered;

  g_stop_signal = 0;
  g_reset_length = 0;
  g_in_fd = fileno(in);
  g_out_fd = fileno(out);
  g_have_termios = ::tcgetattr(g_in_fd, &g_saved_termios) == 0 ? 1 : 0;
  ArmHandlers();

  // A terminal that cannot place its cursor cannot show the screen.
  if (CanPlaceCursor(type, g_out_fd)) {
    use_tioctl(TRUE);  // the window's real size, not LINES and COLUMNS from the environment
    curses_ = newterm(type, out, in);
  }
  if (curses_ == nullptr) {
    DisarmHandlers();
    const char* name = type != nullptr ? type : std::getenv("TERM");
    throw std::runtime_error(std::string("cannot drive this terminal (TERM=") +
                             (name != nullptr ? name : "") + ")");
  }
  active_ = true;
  g_active = this;

  cbreak();  // keys one at a time; Ctrl-C still interrupts
  noecho();
  nonl();
  // Ctrl-S and Ctrl-Q are keys here, not the terminal's flow control (which would freeze the
  // screen until Ctrl-Q): off while the program holds the terminal. ncurses keeps it off in
  // its program mode; endwin and the emergency restore give back the settings found at start.
  struct termios modes {};
  if (::tcgetattr(g_in_fd, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    if (::tcsetattr(g_in_fd, TCSANOW, &modes) == 0) def_prog_mode();
  }
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the key sequences are decoded by the program itself
  typeahead(-1);  // always finish an update, even with keys waiting
  curs_set(1);

  const ColourSupport colours = StartColours();
  has_colours_ = colours.colours;
  sixteen_colours_ = colours.sixteen;

  const char* codeset = nl_langinfo(CODESET);
  unicode_ = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);

  RecordResetSequence();
  g_old_terminate = std::set_terminate(OnTerminate);
}

void Terminal::Restore() {
  if (!active_) return;
  active_ = false;
  endwin();
  g_reset_length = 0;
  DisarmHandlers();
  std::set_terminate(g_old_terminate);
  delscreen(curses_);
  curses_ = nullptr;
  g_active = nullptr;
}

void Terminal::EndBySignal(int sig) {
  Restore();
  // The default action of the signal that came, so that whoever started the program sees it
  // end by that signal (a core dump where the signal asks for one).
  ::signal(sig, SIG_DFL);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  std::_Exit(128 + sig);
}

void Terminal::Present(Screen& screen) {
  if (active_) Show(screen);
}

bool Terminal::TooSmall() const { return LINES < kScreenRows || COLS < kScreenCols; }

void Terminal::Resized() {
  grid_shown_ = false;
  notice_shown_ = false;
  erase();
  clearok(curscr, TRUE);
}

void Terminal::DrawSizeNotice() {
  if (notice_shown_) return;
  erase();
  const std::vector<std::string> rows = SizeNoticeLines(COLS, LINES);
  for (std::size_t row = 0; row < rows.size(); ++row) mvaddnstr(static_cast<int>(row), 0, rows[row].c_str(), COLS);
  curs_set(0);
  cursor_hidden_ = true;
  refresh();
  notice_shown_ = true;
  grid_shown_ = false;
}

void Terminal::DrawGrid(Screen& screen) {
  const int cursor_row = screen.CursorRow();
  const int cursor_col = screen.CursorColumn();
  if (grid_shown_ && cursor_row == shown_row_ && cursor_col == shown_col_) {
    bool same = true;
    for (int r = 0; r < kScreenRows && same; ++r)
      for (int c = 0; c < kScreenCols && same; ++c) same = screen.At(r + 1, c + 1) == shown_[r][c];
    if (same) return;
  }
  if (notice_shown_) {
    erase();
    notice_shown_ = false;
  }
  // A resize forgets the notice before the grid comes back; the cursor must come back with it.
  if (cursor_hidden_) {
    curs_set(1);
    cursor_hidden_ = false;
  }
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const Cell& cell = screen.At(r + 1, c + 1);
      if (grid_shown_ && cell == shown_[r][c]) continue;
      shown_[r][c] = cell;

      const int fg = cell.fg & 15;
      const int bg = cell.bg & 7;
      attr_t attrs = (cell.fg & kBlink) ? A_BLINK : A_NORMAL;
      short pair = 0;
      wchar_t glyph[2] = {DisplayGlyph(cell.ch, unicode_), L'\0'};
      if (has_colours_) {
        if (fg == kBlack && bg == kBlack) {
          glyph[0] = L' ';  // black on black shows nothing
          pair = static_cast<short>(kWhite);
        } else {
          const int foregrounds = sixteen_colours_ ? 16 : 8;
          pair = static_cast<short>(bg * foregrounds + (sixteen_colours_ ? fg : fg & 7));
          if (!sixteen_colours_ && fg >= 8) attrs |= A_BOLD;
        }
      } else {
        if (bg != kBlack) attrs |= A_REVERSE;
        if (fg >= 8) attrs |= A_BOLD;
      }
      cchar_t out;
      setcchar(&out, glyph, attrs, pair, nullptr);
      mvadd_wch(r, c, &out);  // the bottom-right cell reports an error but is written
    }
  }
  grid_shown_ = true;
  shown_row_ = cursor_row;
  shown_col_ = cursor_col;
  move(cursor_row - 1, cursor_col - 1);
  refresh();
}

void Terminal::Show(Screen& screen) {
  if (!active_) throw std::logic_error("the terminal has been given back");
  const long bells = screen.TakeBells();
  if (TooSmall()) {
    DrawSizeNotice();
  } else {
    DrawGrid(screen);
  }
  // Bells that came together sound as a few, not as a flood.
  constexpr long kMostBellsAtOnce = 4;
  for (long i = 0; i < std::min(bells, kMostBellsAtOnce); ++i) beep();
}

std::string Terminal::ReadKeys(Screen& screen, int wait_ms) {
  if (g_stop_signal != 0) EndBySignal(g_stop_signal);
  Show(screen);
  if (!decoded_.empty()) return NextDecodedKey();  // the rest of what came in one burst
  timeout(std::max(wait_ms, 0));
  const auto start = std::chrono::steady_clock::now();
  const int key = getch();
  if (g_stop_signal != 0) EndBySignal(g_stop_signal);
  if (key == ERR) {
    // A read that fails long before its time, again and again, means the input has gone (the
    // terminal was closed); a waiting loop must not spin on it.
    const auto waited = std::chrono::steady_clock::now() - start;
    if (wait_ms > 0 && waited < std::chrono::milliseconds(wait_ms) / 4) {
      if (++quick_errors_ >= 100) throw std::runtime_error("the terminal's input has closed");
    } else {
      quick_errors_ = 0;
    }
    return {};
  }
  quick_errors_ = 0;
  if (key == KEY_RESIZE) {
    Resized();
    Show(screen);
    return {};
  }
  DecodeFrom(key);
  if (TooSmall()) {
    decoded_.clear();  // nothing can be seen: the key is set aside
    return {};
  }
  return NextDecodedKey();
}

void Terminal::DecodeFrom(int byte) {
  std::vector<Key> keys;
  if (byte >= 0 && byte <= 255) decoder_.Feed(static_cast<unsigned char>(byte), keys);
  // The rest of a sequence comes at once; a pause as long as the Esc delay ends it.
  while (decoder_.Pending()) {
    timeout(kEscDelayMs);
    const int next = getch();
    if (next == ERR || next == KEY_RESIZE) {
      if (next == KEY_RESIZE) ungetch(next);  // answered by the next read
      decoder_.Pause(keys);
    } else if (next >= 0 && next <= 255) {
      decoder_.Feed(static_cast<unsigned char>(next), keys);
    }
  }
  decoded_.insert(decoded_.end(), keys.begin(), keys.end());
}

std::string Terminal::NextDecodedKey() {
  if (decoded_.empty()) return {};
  const Key key = decoded_.front();
  decoded_.pop_front();
  return ProgramKeyCodes(key);
}

// ---------------------------------------------------------------------------------------------
// Keyboard

int TerminalKeyboard::ReadKey() {
  for (;;) {
    if (pending_.empty()) pending_ = terminal_.ReadKeys(screen_, kReadWaitSliceMs);
    if (!pending_.empty()) {
      const unsigned char ch = static_cast<unsigned char>(pending_.front());
      pending_.erase(0, 1);
      return ch;
    }
  }
}

std::string TerminalKeyboard::PollKey() {
  if (!pending_.empty()) return std::exchange(pending_, std::string{});
  return terminal_.ReadKeys(screen_, kPollWaitMs);
}

}  // namespace mesher
