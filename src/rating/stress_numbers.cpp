#include "rating/stress_numbers.h"

#include <cmath>

#include "model/numtext.h"

namespace mesher {

// The coefficients are those of the single-precision formula widened exactly (kSquare is the
// single nearest 0.152); the formula runs in double precision and rounds once to single.
float SacFromBrinell(float brinell) {
  constexpr double kSlope = 364.0;
  constexpr double kOffset = 27100.0;
  constexpr double kStep = 200.0;
  const double hb = static_cast<double>(brinell);
  return ToSingle(kStep * std::floor((kSlope * hb + kOffset) / kStep));
}

float SatFromBrinell(float brinell) {
  constexpr double kSlope = 167.0;
  constexpr double kSquare = static_cast<double>(0.152f);
  constexpr double kOffset = 174.0;
  constexpr double kStep = 200.0;
  const double hb = static_cast<double>(brinell);
  return ToSingle(kStep * std::floor((kSlope * hb - kSquare * (hb * hb) - kOffset) / kStep));
}

}  // namespace mesher
