// The readers every screen uses: single-key choices, the pause, typed lines.
#pragma once

#include <string>
#include <string_view>

#include "ui/screen.h"

namespace mesher {

constexpr int kMaxTypedLine = 255;

// One key, "0" to the highest choice; any other key sounds the bell.
int MenuChoice(Screen& screen, Keyboard& keys, int highest);
// One key, "1" to the highest choice.
int NumberedChoice(Screen& screen, Keyboard& keys, int highest);
// "Press any key to continue." two rows below the cursor (on row 23 or below: on its row).
void PressAnyKey(Screen& screen, Keyboard& keys);
// Writes the prompt (and "? " when asked), reads an edited line until Enter and returns its
// text: up to a comma or the end, trailing blanks removed, or a quoted text. A comma left over
// is answered with "Redo from start" and the line is read again.
std::string ReadTypedLine(Screen& screen, Keyboard& keys, std::string_view prompt, bool question_mark);

}  // namespace mesher
