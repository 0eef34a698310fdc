// The readers every screen uses: single-key choices, the pause, typed lines.
#pragma once

#include <string>
#include <string_view>

#include "ui/keys.h"
#include "ui/screen.h"

namespace mesher {

constexpr int kMaxTypedLine = 255;

// How a one-key choice is asked. The menus write their prompt on row 25 and answer any other
// key with the bell; a choice may instead follow the caller's own prompt at the cursor, take
// Enter as an answer of its own, and answer another key with a bell line.
struct ChoiceStyle {
  bool prompt_on_last_row = true;
  bool enter_chooses = false;  // Enter returns kEnterChoice
  bool bell_line = false;
};
constexpr int kEnterChoice = -1;

// One key, "0" to the highest choice; any other key sounds the bell.
int MenuChoice(Screen& screen, Keyboard& keys, int highest, ChoiceStyle style = {});
// One key, "1" to the highest choice.
int NumberedChoice(Screen& screen, Keyboard& keys, int highest, ChoiceStyle style = {});
// "Press any key to continue." two rows below the cursor (on row 23 or below: on its row).
void PressAnyKey(Screen& screen, Keyboard& keys);
// Writes the prompt (and "? " when asked), reads an edited line until Enter and returns its
// text: up to a comma or the end, trailing blanks removed, or a quoted text. A comma left over
// is answered with "Redo from start" and the line is read again.
std::string ReadTypedLine(Screen& screen, Keyboard& keys, std::string_view prompt, bool question_mark);

// A number typed on a line as the entry screens read it: nothing typed, a number beyond the
// range of a single (to be refused as too large), or a value. Text that does not begin with a
// number is the value 0, and so is an empty line.
struct TypedNumber {
  enum class Kind { kEmpty, kTooLarge, kValue };
  Kind kind = Kind::kEmpty;
  double typed = 0.0;  // as converted, in double precision
  float value = 0.0f;  // as it would be stored
  bool Empty() const { return kind == Kind::kEmpty; }
  bool TooLarge() const { return kind == Kind::kTooLarge; }
};
TypedNumber NumberOfLine(const std::string& line);
// Reads the line with ReadTypedLine and converts it.
TypedNumber ReadNumber(Screen& screen, Keyboard& keys, std::string_view prompt = {}, bool question_mark = false);

}  // namespace mesher
