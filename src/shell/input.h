// The readers every screen uses: single-key choices, the pause, typed lines; the file probe
// and the start-up colour choice.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "shell/screen.h"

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

// 0 the file can be opened for reading, 1 not found, 2 any other error.
int FileProbe(const std::string& name);

// Opens a regular file for reading in binary; nullptr when it cannot be opened or is not a
// regular file (a pipe with no writer, a device or a directory would block or never end).
std::FILE* OpenRegularFile(const std::string& name);

// A background colour 1..7 drawn as floor(r * 6.999 + 1) from r in [0, 1), drawn again while
// it equals `excluded`.
int DrawColour(const std::function<double()>& uniform, int excluded);
struct StartUpColours { int screen_background; int loading_background; };
StartUpColours ChooseStartUpColours(const std::function<double()>& uniform);

}  // namespace mesher
