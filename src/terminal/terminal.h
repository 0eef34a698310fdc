// The real terminal as a view of the virtual screen, and the keyboard read through it.
// This unit and its implementation are the only code that talks to ncurses.
//
// The terminal is brought up to date with the virtual screen whenever the program waits for
// a key; ncurses then sends only what changed. The grid is drawn at the top-left. A window
// smaller than 80 x 25 shows a one-line notice instead until it is large enough again; keys
// typed meanwhile are dropped, since their effect could not be seen. A screen may also ask for
// the grid to be sent at once (Screen::Present). The terminal is restored on every way out: the
// end of the program, an exception, std::terminate, and every signal whose default action ends
// the process (Ctrl-C, Ctrl-\, SIGTERM, SIGHUP, SIGUSR1, SIGALRM, ..., and the crash signals),
// after which the program ends by that same signal. SIGPIPE and SIGXFSZ are ignored while the
// terminal is held, so that a write past a file size limit fails with an error the save reports.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"
#include "ui/keys.h"
#include "ui/screen.h"

struct screen;  // ncurses' own screen record

namespace mesher {

// How long a poll waits for a key before it answers "no key": short enough that keys answer
// at once, long enough that a polling loop rests between polls.
constexpr int kPollWaitMs = 30;
// How long a waiting read sleeps between checks for an ending signal.
constexpr int kReadWaitSliceMs = 100;
// Esc is told apart from the start of a key sequence after this long.
constexpr int kEscDelayMs = 25;

// The character shown for a display byte: the code page 437 glyph (24 and 25 are the
// arrows), a blank for the other control bytes. Without Unicode output: plain ASCII stand-ins.
wchar_t DisplayGlyph(unsigned char ch, bool unicode);

// The ncurses colour number of a colour-display colour 0..7 (blue and red, cyan and brown
// trade places).
int CursesColour(int colour);

// The text shown while the window is too small.
std::string SizeNotice(int width, int height);
// That notice as lines that fit a window of `width` x `height`: wrapped at blanks, and when it
// still does not fit, a shorter form of it (down to "80x25"), cut at the window's edge last.
std::vector<std::string> SizeNoticeLines(int width, int height);

// The signals that end the process by default and are caught to give the terminal back: those
// sent from outside (handled at the next key wait) and those of a crash (handled at once).
std::vector<int> EndingSignals();
std::vector<int> CrashSignals();

class Terminal : public ScreenView {
 public:
  // Takes over the controlling terminal on stdin/stdout, of the type named by TERM.
  Terminal();
  // Takes over the terminal on these streams; `type` nullptr means TERM.
  Terminal(std::FILE* in, std::FILE* out, const char* type);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Brings the terminal up to date with the screen and sounds its new bells.
  void Show(Screen& screen);
  // The same, asked for by a screen; nothing once the terminal has been given back.
  void Present(Screen& screen) override;
  // Shows the screen, then waits up to `wait_ms` for a key and returns its program codes ("" when
  // no usable key came). An ending signal restores the terminal and ends the program here.
  std::string ReadKeys(Screen& screen, int wait_ms);
  // Gives the terminal back as it was; safe to call more than once.
  void Restore();

 private:
  void Start(std::FILE* in, std::FILE* out, const char* type);
  void DrawGrid(Screen& screen);
  void DrawSizeNotice();
  void Resized();
  bool TooSmall() const;
  [[noreturn]] void EndBySignal(int sig);
  // Decodes a byte read from the terminal, with the rest of its sequence, into the queue.
  void DecodeFrom(int byte);
  // The program codes of the next queued key; "" when none is queued.
  std::string NextDecodedKey();

  ::screen* curses_ = nullptr;
  bool active_ = false;
  bool sixteen_colours_ = false;
  bool has_colours_ = false;
  bool unicode_ = false;

  // What the terminal shows now, to skip an update when nothing changed.
  bool grid_shown_ = false;
  bool notice_shown_ = false;
  bool cursor_hidden_ = false;  // hidden while the size notice is up
  Cell shown_[kScreenRows][kScreenCols]{};
  int shown_row_ = 0, shown_col_ = 0;

  int quick_errors_ = 0;  // reads that failed at once, in a row: the input has gone

  // The terminal's bytes are decoded here, not by ncurses, so that every terminal type's
  // sequences are read the same way; keys decoded but not yet asked for wait in the queue.
  KeyDecoder decoder_;
  std::deque<Key> decoded_;
};

class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(Terminal& terminal, Screen& screen) : terminal_(terminal), screen_(screen) {}
  int ReadKey() override;
  std::string PollKey() override;

 private:
  Terminal& terminal_;
  Screen& screen_;
  std::string pending_;  // the scan code of a two-character key, for the next read
};

}  // namespace mesher
