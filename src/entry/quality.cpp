// Placeholder until this screen family is built: every screen goes back to the main menu.
#include "shell/flow.h"

namespace mesher {
ScreenId QualityMenu(App&) { return ScreenId::kMainMenu; }
ScreenId QualityNumberEntry(App&) { return ScreenId::kMainMenu; }
ScreenId GearsetTypeMenu(App&) { return ScreenId::kMainMenu; }
ScreenId PinionMountingMenu(App&) { return ScreenId::kMainMenu; }
ScreenId CrownedQuestion(App&) { return ScreenId::kMainMenu; }
ScreenId LappedQuestion(App&) { return ScreenId::kMainMenu; }
}  // namespace mesher
