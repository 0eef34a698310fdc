// Elementary functions of a single-precision argument that give the single nearest to the exact
// value: each is evaluated in double precision and rounded once to single. The C library's own
// single-precision functions miss the nearest single for a few percent of arguments, and by
// different amounts from one library to the next; every tooth-geometry and rating formula uses
// these instead, so that J, I and the horsepower values are the same wherever they are computed.
#pragma once

#include <cmath>

namespace mesher {

inline float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float Tan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
inline float Atan(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
inline float Sqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
inline float Pow(float base, float exponent) {
  return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

}  // namespace mesher
