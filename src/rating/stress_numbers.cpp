#include "rating/stress_numbers.h"

#include <cmath>

#include "model/numtext.h"

namespace mesher {

float SacFromBrinell(float brinell) {
  constexpr float kSlope = 364.0f;
  constexpr float kOffset = 27100.0f;
  constexpr float kStep = 200.0f;
  const double hb = brinell;
  return ToSingle(double{kStep} * std::floor((double{kSlope} * hb + double{kOffset}) / double{kStep}));
}

float SatFromBrinell(float brinell) {
  constexpr float kSlope = 167.0f;
  constexpr float kSquare = 0.152f;
  constexpr float kOffset = 174.0f;
  constexpr float kStep = 200.0f;
  const double hb = brinell;
  return ToSingle(double{kStep} *
                  std::floor((double{kSlope} * hb - double{kSquare} * (hb * hb) - double{kOffset}) / double{kStep}));
}

}  // namespace mesher
