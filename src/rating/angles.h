// Angles of the rating: degrees to radians, and the arc sine. The two conversions round
// differently, on purpose: the tooth geometry and the pitting geometry multiply the degrees by pi
// first and divide the product by 180 (two roundings), while the bending geometry factor
// multiplies by the single pi / 180 (one rounding of the product). Each keeps its own.
#pragma once

#include "rating/constants.h"
#include "rating/single_math.h"

namespace mesher {

// degrees x 3.14159, then / 180: the product and the quotient each rounded to single.
inline float RadiansPiFirst(float degrees) { return degrees * kPi / 180.0f; }

// degrees x (3.14159 / 180): one multiplication by the single nearest to pi / 180.
inline float RadiansByFactor(float degrees) { return degrees * (kPi / 180.0f); }

// 2 arctan(s / (1 + sqrt(1 - s^2))), the arc sine in radians for -1 <= s <= 1.
inline float ArcSine(float s) { return 2.0f * Atan(s / (1.0f + Sqrt(1.0f - s * s))); }

}  // namespace mesher
