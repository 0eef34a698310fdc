// A rating of an external cylindrical gear pair by ISO 6336:2019 method B (ISO 6336-1, -2, -3
// and the material lines of ISO 6336-5:2016): the safety factors against pitting and tooth root
// breakage of each member at the given load, and the pinion powers at which each reaches its
// minimum. Pure computation.
#pragma once

#include "rating/iso6336/inputs.h"
#include "rating/iso6336/result.h"

namespace mesher::iso6336 {

[[nodiscard]] Rating Rate(const Inputs& in);

}  // namespace mesher::iso6336
