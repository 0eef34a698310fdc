// Start-up, the main menu, the save/load/quit menu and quitting.
#include "screens/main_menu.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "screens/flow.h"
#include "model/description_file.h"
#include "model/files.h"
#include "ui/frame.h"
#include "ui/readers.h"
#include "model/numtext.h"
#include "model/version.h"
#include "model/record.h"
#include "model/gearset_file.h"
#include "model/tables.h"
#include "screens/state.h"

namespace mesher {

namespace {

// Reads the program description into lines 1..1000. A description that cannot be probed
// leaves one message on line 10.
void ReadDescription(ProgramState& st) {
  // Empties the text of each line but keeps the number of lines, which the write to index 10 below
  // relies on.
  for (auto& line : st.description_lines) line.clear();
  if (FileProbe(st.description_file) != FileProbeResult::kReadable) {
    st.description_lines[10] = "            PROGRAM WAS UNABLE TO READ DOCUMENT.";
    st.description_line_count = 10;
    return;
  }
  // Set before the file is opened: if opening fails after a good probe, the description is empty
  // instead of keeping an old count.
  st.description_line_count = 0;
  std::FILE* file = OpenRegularFile(st.description_file);
  if (!file) return;
  st.description_line_count = ReadDescriptionLines(file, st.description_lines);
  std::fclose(file);
}

// Reads the default gear set; any failure gives all defaults, silently.
void ReadDefaultGearSet(ProgramState& st) {
  // Read into a local record, so a read that fails halfway leaves nothing of itself in the
  // program's gear set.
  GearSetDescription read{};
  if (ReadGearSetFileNamed(st.default_gear_set_file, read).Read()) {
    st.gear_set = read;
  } else {
    SetDefaults(st.gear_set);
  }
}

}  // namespace

// Sets up the state the other screens rely on, in a fixed order: colours and title first, then the
// files, then the factors derived from the gear set. The waiting key press comes after the
// reading, so the title stays up until the user moves on.
ScreenId StartUp(App& app) {
  Screen& s = app.screen;
  ProgramState& st = app.state;

  std::mt19937 generator(static_cast<unsigned>(
      std::chrono::system_clock::now().time_since_epoch().count()));
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const StartUpColours colours = ChooseStartUpColours([&] { return uniform(generator); });
  st.screen_background = colours.screen_background;

  s.SetColours(kBlack, st.screen_background);
  s.ResetWindow();
  s.ClearWindow();

  // A named string because the table below holds only views; a temporary would be gone before the
  // loop prints it.
  const std::string version_line = std::string(33, ' ') + "VERSION " + kVersion;
  const struct { int row; std::string_view text; } kTitle[] = {
      {3, "                                   MESHER"},
      {5, "                HELICAL AND SPUR GEAR RATINGS PER AGMA 218.01-1982"},
      {7, version_line},
      {12, "     This program is intended for use by the experienced gear designer who"},
      {13, "     is capable of exercising appropriate judgement in its application."},
      {16, "   Select PROGRAM DESCRIPTION from main menu for an explanation of this program."},
  };
  for (const auto& line : kTitle) {
    s.Locate(line.row, 1);
    s.WriteLine(line.text);
  }

  st.velocity_warning_suppressed = 0;
  st.j_cache.MarkStale();
  LoadYesNoNames(st.tables);

  st.loading_background = colours.loading_background;
  s.SetColours(kBlack, st.loading_background);
  s.Locate(22, 24);
  s.WriteLine("LOADING DOCUMENT AND INITIAL VALUES");
  s.SetColours(kBlack, st.screen_background);
  s.Present();  // the loading line is seen while the files are read

  ReadDescription(st);
  LoadMaterialTables(st.tables);
  ReadDefaultGearSet(st);
  // Must follow the reading of the gear set, since the factors are worked out from its values.
  DeriveCorrectionFactors(st.gear_set, st.factors);

  s.SetColours(kBlack, st.screen_background);
  s.Locate(22, 24);
  // Blanks out the loading line: 40 spaces from column 24 cover its 35 characters, in the screen
  // background set just above.
  s.WriteRepeated(' ', 40);
  s.NewLine();
  PressAnyKey(s, app.keys);

  LoadNameTables(st.tables);
  return ScreenId::kMainMenuRedraw;
}

ScreenId MainMenuWithRedraw(App& app) {
  app.screen.ClearWindow();
  // A screen picked in the over-speed warning takes over at once, and the menu is not drawn.
  if (const auto handed_over = UpdateSummaryPanel(app)) return *handed_over;
  return MainMenu(app);
}

ScreenId MainMenu(App& app) {
  Screen& s = app.screen;
  DrawFrame(s, kMainMenuBar, BarText('-', 36, "MAIN MENU"));
  s.WriteLine();
  s.WriteLine("0. SAVE OR LOAD VALUES OR QUIT.   5. ENTER DIAMETERS AND FACE WIDTH.");
  s.WriteLine("1. PROGRAM DESCRIPTION.           6. ENTER NORMAL DIAMETRAL PITCH.");
  s.WriteLine("2. CALCULATE HORSEPOWER RATINGS.  7. ENTER PINION RPM.");
  s.WriteLine("3. ENTER MATERIAL FACTORS.        8. ENTER SPUR OR HELICAL GEAR, HELIX ANGLE.");
  s.WriteLine("4. VIEW OR ENTER TOOTH GEOMETRY.  9. ENTER AGMA QUALITY NUMBER, GEARSET TYPE, ");
  s.WriteLine("                                     OR PINION MOUNTING GEOMETRY.");
  // Indexed by the digit typed, so the order must match the menu text above: 5 gives the diameters
  // and face width, 9 the quality menu. A new entry needs its text, its place here and the limit
  // passed to MenuChoice changed together.
  static constexpr ScreenId kChoices[] = {
      ScreenId::kSaveLoadMenu,         ScreenId::kDescriptionViewer,  ScreenId::kCalculateRatings,
      ScreenId::kMaterialsMenu,        ScreenId::kToothGeometryEntry, ScreenId::kGearsetGeometryEntry,
      ScreenId::kDiametralPitchEntry,  ScreenId::kPinionSpeedEntry,   ScreenId::kHelixAngleEntry,
      ScreenId::kQualityMenu,
  };
  return kChoices[MenuChoice(s, app.keys, 9)];
}

ScreenId SaveLoadMenu(App& app) {
  Screen& s = app.screen;
  DrawFrame(s, kPlainBar, PlainBarText());
  s.WriteLine();
  s.WriteLine("0. RETURN TO MAIN MENU.");
  s.WriteLine("1. SAVE GEAR SET DESCRIBED ABOVE.");
  s.WriteLine("2. LOAD GEAR SET DESCRIPTION FROM A FILE.");
  s.WriteLine("3. QUIT.");
  switch (MenuChoice(s, app.keys, 3)) {
    // No value changes in this menu, so the main menu comes back alone, without recomputing the
    // summary panel.
    case 0: return ScreenId::kMainMenu;
    case 1: return ScreenId::kSaveScreen;
    case 2: return ScreenId::kLoadScreen;
    default: return ScreenId::kQuit;
  }
}

ScreenId Quit(App& app) {
  Screen& s = app.screen;
  // The window is reset before clearing, so that the whole screen is wiped and not just the rows
  // of the last window.
  s.ResetWindow();
  s.SetColours(kNormalColours);
  s.ClearWindow();
  s.WriteLine();
  // Sent now: a terminal without a second screen keeps this cleared screen after the program.
  s.Present();
  return ScreenId::kExit;
}

// Turns a number from 0 up to 1 into a colour from 1 to 7: 0 gives 1, 0.5 gives floor(4.4995) = 4,
// and 0.999 gives 7. An excluded colour is thrown away and a fresh number drawn, so `uniform` must
// vary: one that keeps giving the excluded colour would loop forever.
int DrawColour(const std::function<double()>& uniform, int excluded) {
  for (;;) {
    const double r = uniform();
    const int colour = static_cast<int>(std::floor(r * 6.999 + 1.0));
    if (colour >= 1 && colour <= 7 && colour != excluded) return colour;
  }
}

StartUpColours ChooseStartUpColours(const std::function<double()>& uniform) {
  StartUpColours c{};
  c.screen_background = DrawColour(uniform, kCyan);  // never the prompt colour
  // Drawn second because it must differ from the screen background, which makes the loading line
  // stand out. If the background is 4, another 0.5 is refused and a following 0 gives 1.
  c.loading_background = DrawColour(uniform, c.screen_background);
  return c;
}

}  // namespace mesher
