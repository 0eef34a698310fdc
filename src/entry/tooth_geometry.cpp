// Placeholder until this screen family is built: every screen goes back to the main menu.
#include "shell/flow.h"

namespace mesher {
ScreenId ToothGeometryEntry(App&) { return ScreenId::kMainMenu; }
ScreenId PressureAngleEntry(App&) { return ScreenId::kMainMenu; }
}  // namespace mesher
