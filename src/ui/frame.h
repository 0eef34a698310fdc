// The frame of every screen below the summary panel: the title bar on row 15 and the menu
// window of rows 16 to 25 under it; and the title bar on row 1 above the panel.
#pragma once

#include <string>
#include <string_view>

#include "ui/screen.h"

namespace mesher {

// A title bar's 80 columns: `left` fill characters, the title, then fill to column 80.
std::string BarText(char fill, int left, std::string_view title);
// A bar of blanks only, as the plain menus show.
inline std::string PlainBarText() { return std::string(kScreenCols, ' '); }

// Clears rows 15 to 25, draws `bar` (80 columns) on row 15 in `colours` and sets the window
// to rows 16 to 25 in the normal colours, the cursor at its top-left.
void DrawFrame(Screen& s, Colours colours, std::string_view bar);

// The menu window of rows 16 to 25, cleared in the normal colours, the cursor at its top-left.
void ClearMenuWindow(Screen& s);

// Draws `bar` (80 columns) on row 1 in `colours`, leaving the normal colours set; the caller
// has set the window the bar starts.
void DrawTopBar(Screen& s, Colours colours, std::string_view bar);

}  // namespace mesher
