// The stored constants of the rating, each the single nearest to the decimal the method writes.
#pragma once

#include <cfloat>

namespace mesher {

// The tooth-geometry and rating formulas are written one statement per quantity, with the
// stored constants as singles. That gives the same bits as storing every intermediate result as a
// single only when each float operation rounds to single precision as it goes, as SSE arithmetic
// does, and no multiply-add is fused (-ffp-contract=off).
static_assert(FLT_EVAL_METHOD == 0, "single-precision arithmetic must round every operation");

constexpr float kPi = 3.14159f;  // the stored value used for pi throughout the method's formulas
// Where a formula means pi itself rather than the method's stored value (the angle tests of the
// critical-section search, the formulas of the other standards), it takes std::numbers::pi.

// Horsepower from rpm, inches and pounds: hp = rpm x torque in lb in / 126000, held in double
// precision (the divisions by it are made in double).
constexpr double kHorsepowerConstant = 126000.0;

}  // namespace mesher
