// The words in which a refusal names a quantity worked out: when it has no finite value
// ("PITTING GEOMETRY FACTOR I HAS NO FINITE VALUE.") and when it is below 0 ("J(GEAR) IS BELOW 0").
#pragma once

#include "rating/quantities.h"

namespace mesher {

// The quantity's title, or its shorter one below 0 where it has one; nullptr for a quantity
// that no refusal names.
const char* QuantityTitle(const RatingQuantity& q, bool below_zero = false);

}  // namespace mesher
