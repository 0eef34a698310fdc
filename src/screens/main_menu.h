// The start-up screen's colour choice.
#pragma once

#include <functional>

namespace mesher {

// A background colour 1..7 drawn as floor(r * 6.999 + 1) from r in [0, 1), drawn again while
// it equals `excluded`.
int DrawColour(const std::function<double()>& uniform, int excluded);
struct StartUpColours { int screen_background; int loading_background; };
StartUpColours ChooseStartUpColours(const std::function<double()>& uniform);

}  // namespace mesher
