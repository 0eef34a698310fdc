// The screen flow: every screen is a function that draws, reads keys and returns the screen
// that comes next; one loop runs them until the program quits.
#pragma once

#include <optional>

#include "ui/keys.h"
#include "ui/screen.h"
#include "screens/state.h"

namespace mesher {

enum class ScreenId {
  kStartUp,
  kMainMenuRedraw,  // the main menu after a fresh summary panel
  kMainMenu,        // the main menu alone
  kSaveLoadMenu,
  kSaveScreen,
  kLoadScreen,
  kQuit,
  kDescriptionViewer,
  kCalculateRatings,
  kMaterialsMenu,
  kToothGeometryEntry,
  kPressureAngleEntry,
  kGearsetGeometryEntry,
  kDiametralPitchEntry,
  kPinionSpeedEntry,
  kHelixAngleEntry,
  kQualityMenu,
  kQualityNumberEntry,
  kGearsetTypeMenu,
  kPinionMountingMenu,
  kCrownedQuestion,
  kLappedQuestion,
  kExit,  // the program has ended
};

// What every screen works on: the display, the keyboard and the program state.
struct App {
  Screen& screen;
  Keyboard& keys;
  ProgramState& state;
};

// Runs one screen and returns the next.
ScreenId RunScreen(ScreenId id, App& app);
// Runs screens from `first` until the program ends.
void RunProgram(App& app, ScreenId first = ScreenId::kStartUp);

// ---- The screens (each defined with its family) ----
ScreenId StartUp(App& app);
ScreenId MainMenuWithRedraw(App& app);
ScreenId MainMenu(App& app);
ScreenId SaveLoadMenu(App& app);
ScreenId SaveScreen(App& app);
ScreenId LoadScreen(App& app);
ScreenId Quit(App& app);
ScreenId DescriptionViewer(App& app);
ScreenId CalculateRatings(App& app);
ScreenId MaterialsMenu(App& app);
ScreenId ToothGeometryEntry(App& app);
ScreenId PressureAngleEntry(App& app);
ScreenId GearsetGeometryEntry(App& app);
ScreenId DiametralPitchEntry(App& app);
ScreenId PinionSpeedEntry(App& app);
ScreenId HelixAngleEntry(App& app);
ScreenId QualityMenu(App& app);
ScreenId QualityNumberEntry(App& app);
ScreenId GearsetTypeMenu(App& app);
ScreenId PinionMountingMenu(App& app);
ScreenId CrownedQuestion(App& app);
ScreenId LappedQuestion(App& app);

// Recomputes the derived geometry and draws the summary panel on rows 1 to 14. When the pitch
// line velocity is over its limit and the user picks an entry screen in the over-speed
// warning, that screen is returned (the panel above it is drawn, the dynamic factor is not
// recomputed); otherwise nothing.
std::optional<ScreenId> UpdateSummaryPanel(App& app);

// Whether the field's row of the entry table accepts `value` in the gear set as it stands.
bool Accepts(const App& app, float GearSetDescription::*field, double value);

}  // namespace mesher
