// The arithmetic of the ISO 6336 engine: every stored quantity is a single; each quantity is
// worked out in double precision from its single inputs and rounded once to single. These are
// the two conversions every formula writes out.
#pragma once

#include <numbers>

namespace mesher::iso6336 {

inline double D(float x) { return static_cast<double>(x); }
inline float F(double x) { return static_cast<float>(x); }

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kDegree = kPi / 180.0;

// inv(alpha) = tan(alpha) - alpha, the involute function.
double Involute(double alpha);
// The angle whose involute is `value` (0 <= value < inv(85 degrees)), by Newton's method.
double InverseInvolute(double value);

}  // namespace mesher::iso6336
