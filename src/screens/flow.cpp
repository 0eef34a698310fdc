/*
 * Drives the program as a loop over screen numbers: the dispatcher runs one screen function to its
 * end, and the number that function returns picks the next. The display, keyboard and state travel
 * along in one App, so a value stored by one screen is there for the next.
 */
#include "screens/flow.h"

#include "model/field_table.h"

namespace mesher {

ScreenId RunScreen(ScreenId id, App& app) {
  switch (id) {
    case ScreenId::kStartUp: return StartUp(app);
    case ScreenId::kMainMenuRedraw: return MainMenuWithRedraw(app);
    case ScreenId::kMainMenu: return MainMenu(app);
    case ScreenId::kSaveLoadMenu: return SaveLoadMenu(app);
    case ScreenId::kSaveScreen: return SaveScreen(app);
    case ScreenId::kLoadScreen: return LoadScreen(app);
    case ScreenId::kQuit: return Quit(app);
    case ScreenId::kDescriptionViewer: return DescriptionViewer(app);
    case ScreenId::kCalculateRatings: return CalculateRatings(app);
    case ScreenId::kMaterialsMenu: return MaterialsMenu(app);
    case ScreenId::kToothGeometryEntry: return ToothGeometryEntry(app);
    case ScreenId::kPressureAngleEntry: return PressureAngleEntry(app);
    case ScreenId::kGearsetGeometryEntry: return GearsetGeometryEntry(app);
    case ScreenId::kDiametralPitchEntry: return DiametralPitchEntry(app);
    case ScreenId::kPinionSpeedEntry: return PinionSpeedEntry(app);
    case ScreenId::kHelixAngleEntry: return HelixAngleEntry(app);
    case ScreenId::kQualityMenu: return QualityMenu(app);
    case ScreenId::kQualityNumberEntry: return QualityNumberEntry(app);
    case ScreenId::kGearsetTypeMenu: return GearsetTypeMenu(app);
    case ScreenId::kPinionMountingMenu: return PinionMountingMenu(app);
    case ScreenId::kCrownedQuestion: return CrownedQuestion(app);
    case ScreenId::kLappedQuestion: return LappedQuestion(app);
    case ScreenId::kExit: break;
  }
  // Reached for kExit, and for a number outside the enumeration, which therefore ends the program
  // too.
  return ScreenId::kExit;
}

// The limits can depend on other fields: a gear diameter is compared with the pinion diameter
// stored at that moment, so store the pinion first.
bool Accepts(const App& app, float GearSetDescription::*field, double value) {
  return Contains(FieldRowOf(field), value, app.state.gear_set, app.state.tables);
}

// The test comes before the first run, so starting with kExit runs nothing.
void RunProgram(App& app, ScreenId first) {
  for (ScreenId id = first; id != ScreenId::kExit;) id = RunScreen(id, app);
}

}  // namespace mesher
