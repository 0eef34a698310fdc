// Placeholder until this screen family is built: every screen goes back to the main menu.
#include "shell/flow.h"

namespace mesher {
ScreenId CalculateRatings(App&) { return ScreenId::kMainMenu; }
}  // namespace mesher
