// Headless test harness: the virtual screen with a scripted keyboard, and golden screens.
#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "screens/flow.h"
#include "ui/screen.h"
#include "screens/state.h"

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
  // Every key read so far, in order (a two-character key as its 0 and its scan code).
  const std::vector<int>& History() const { return history_; }

 private:
  std::deque<int> keys_;
  std::vector<int> history_;
  long reads_ = 0;
};

// Keys as a golden file shows them: printable characters as typed, the others by name in angle
// brackets: <Space>, <Enter>, <Esc>, <Backspace>, <Up>, <PgDn>, <F1>, <Lt> for "<", <0x07>.
std::string KeysText(const std::vector<int>& keys);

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

// ---- Golden screens ----
// A golden file tests/golden/<name>.txt holds, in this order:
//   - the 25 text rows of the screen, trailing blanks removed;
//   - "keys: " and the keys the program read to get there (KeysText), when the test gives them;
//   - the colour legend, one line per letter, in the order the letters first appear:
//       "colour a: black on green"    (foreground on background; "bright", "blinking" as shown;
//                                      "drawn" is the background drawn at random at start-up)
//   - the colour grid: 25 rows of 80 letters, one per cell.
struct GoldenOptions {
  const std::vector<int>* keys = nullptr;  // the keys read, for the keys: line
  int drawn_background = -1;               // this background is written as "drawn"
};

// The golden file text of a screen.
std::string GoldenDump(const Screen& screen, const GoldenOptions& options = {});
// Compares a golden file text with the screen: "" when they agree, else a diff by row that
// names the text rows, the keys and, for colours, the first cell of each row that differs.
std::string GoldenDiff(const std::string& expected, const Screen& screen, const GoldenOptions& options = {});
// The 25 text rows of a golden file text, each ended by a line end, as Screen::Dump gives them.
std::string GoldenTextRows(const std::string& golden);
// The text rows of tests/golden/<name>.txt.
std::string GoldenText(const std::string& name);

// Checks a screen against tests/golden/<name>.txt; a failure prints the golden's name and the
// diff by row, nothing else. When they differ, the actual dump is written to <name>.actual.txt
// in the build tree; MESHER_UPDATE_GOLDEN=1 rewrites the golden instead. A Harness is checked
// with the keys it read on the keys: line; after a start-up, pass drawn_background in the
// options when the screen still shows the start-up colours.
#define EXPECT_GOLDEN(subject, ...) ::mesher::testing::ExpectGolden(__FILE__, __LINE__, (subject), __VA_ARGS__)
void ExpectGolden(const char* file, int line, const Screen& screen, const std::string& name,
                  const GoldenOptions& options = {});
void ExpectGolden(const char* file, int line, const Harness& h, const std::string& name, GoldenOptions options = {});

// The colours of a cell as "fg/bg".
std::string ColoursAt(const Screen& screen, int row, int col);
// True when every cell of the row range has these colours.
bool RowHasColours(const Screen& screen, int row, int first_col, int last_col, int fg, int bg);

}  // namespace mesher::testing
