// Headless test harness: the virtual screen with a scripted keyboard, and golden screens.
#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shell/flow.h"
#include "shell/screen.h"
#include "shell/state.h"

namespace mesher::testing {

// Thrown when a screen asks for a key after the script has run out: the test then inspects
// the screen as it stands.
struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("scripted keys exhausted") {}
};

class ScriptedKeyboard : public Keyboard {
 public:
  int ReadKey() override;
  std::string PollKey() override;

  // Queues the characters of a text; "\r" is Enter.
  ScriptedKeyboard& Type(std::string_view text);
  ScriptedKeyboard& Enter() { return Key(kKeyEnter); }
  ScriptedKeyboard& Line(std::string_view text) { return Type(text).Enter(); }
  ScriptedKeyboard& Key(int code);
  ScriptedKeyboard& Extended(int scan);  // 0 and the scan code
  std::size_t Pending() const { return keys_.size(); }
  long Reads() const { return reads_; }

 private:
  std::deque<int> keys_;
  long reads_ = 0;
};

// A program under test: screen, keys and state, with the tables filled and the record at its
// defaults as after a start-up without a gear-set file.
struct Harness {
  Screen screen;
  ScriptedKeyboard keys;
  ProgramState state;
  App app{screen, keys, state};
  ScreenId last = ScreenId::kExit;  // the screen that was running when the keys ran out

  Harness();  // tables filled, defaults set, correction factors derived
  // Runs screens from `first` until the keys run out (returns false) or the program ends
  // (returns true). `last` is the screen that was running.
  bool Run(ScreenId first);
  std::string Row(int row) const;          // trailing blanks removed
  std::string Text() const { return screen.Dump(); }
  bool Has(const std::string& text) const { return Text().find(text) != std::string::npos; }
};

// Runs one screen: the screen it hands over to, or nothing when it is still waiting for a key.
std::optional<ScreenId> RunOnce(App& app, ScreenId id);

// Compares rows 16 to 23 with the report of `g` rated from scratch, as after a start that loads
// it; returns the rows that differ, or "" when they all agree.
std::string ReportRowsDiff(const Harness& h, const GearSetDescription& g);

// After a rating: the report on rows 16 to 23 is that of `g` rated from scratch, and not the
// report of the defaults.
void ExpectReportOf(const Harness& h, const GearSetDescription& g);

// Compares the screen with tests/golden/<name>.txt row by row; writes the actual screen to
// <name>.actual.txt beside it and returns a readable diff when they differ, else "".
std::string CompareGolden(const Screen& screen, const std::string& name);

// The colours of a cell as "fg/bg".
std::string ColoursAt(const Screen& screen, int row, int col);
// True when every cell of the row range has these colours.
bool RowHasColours(const Screen& screen, int row, int first_col, int last_col, int fg, int bg);

}  // namespace mesher::testing
