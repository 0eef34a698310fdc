// The gear set the design tests start from.
#pragma once

#include "model/record.h"

namespace mesher::testing {

// The built-in defaults: 24 and 60 teeth of 12 pitch, 1 in face, 250 rpm, through-hardened
// 245 and 180 BHN.
inline GearSetDescription DefaultSet() {
  GearSetDescription g{};
  SetDefaults(g);
  return g;
}

}  // namespace mesher::testing
