/*
 * Builds title bars and draws them; below the panel the window ends up at rows 16 to 25, so line
 * feeds in the menu scroll under the bar.
 */
#include "ui/frame.h"

namespace mesher {

std::string BarText(char fill, int left, std::string_view title) {
  std::string bar(static_cast<std::size_t>(left), fill);
  bar += title;
  if (bar.size() < static_cast<std::size_t>(kScreenCols)) bar.append(kScreenCols - bar.size(), fill);
  return bar;
}

void DrawFrame(Screen& s, Colours colours, std::string_view bar) {
  s.SetWindow(15, 25);
  s.SetColours(kNormalColours);
  s.ClearWindow();
  s.SetColours(colours);
  // Cut to 80, since an 81st character would wrap into the menu rows.
  s.Write(bar.substr(0, kScreenCols));
  s.SetWindow(16, 25);
  s.SetColours(kNormalColours);
}

void ClearMenuWindow(Screen& s) {
  s.SetWindow(16, 25);
  s.SetColours(kNormalColours);
  s.ClearWindow();
}

void DrawTopBar(Screen& s, Colours colours, std::string_view bar) {
  s.Locate(1, 1);
  s.SetColours(colours);
  s.Write(bar.substr(0, kScreenCols));
  s.SetColours(kNormalColours);
}

}  // namespace mesher
