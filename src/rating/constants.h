// The stored constants of the rating, each the single nearest to the decimal the method writes.
#pragma once

#include <cfloat>

namespace mesher {

// Every float operation rounds to single precision, so that each formula written as one
// statement gives the same bits as its steps stored one by one.
static_assert(FLT_EVAL_METHOD == 0, "single-precision arithmetic must round every operation");

constexpr float kPi = 3.14159f;  // the stored value used for pi throughout

}  // namespace mesher
