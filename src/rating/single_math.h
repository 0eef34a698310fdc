// Elementary functions of a single-precision argument that give the single nearest to the exact
// value: each is evaluated in double precision and rounded once to single. The C library's own
// single-precision functions miss the nearest single for a few percent of arguments, and by
// different amounts from one library to the next; every tooth-geometry and rating formula uses
// these instead, so that J, I and the horsepower values are the same wherever they are computed.
//
// Sine, cosine and tangent are the costly part of the critical-section search, so for arguments
// of magnitude 2^-26 to 1 (every angle of the search in an ordinary gear) they are evaluated
// inline by short polynomials in double precision, whose error there is below 2^-44 relative.
// Such a result is taken only when every double within 2^-40 relative of it (a bound that holds
// the C library's double result too) rounds to the same single; that single is then the
// library's double result rounded once, bit for bit. A result near the middle between two
// singles, and any argument outside that range, is taken from the C library's double function
// instead. The "Quick" forms have no branch: they flag such an argument instead, so that two
// independent searches can run interleaved and redo a flagged pass with the full functions.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "rating/constants.h"  // with the check that every float operation rounds to single

namespace mesher {

namespace single_math_detail {

// The arguments the polynomials take.
constexpr double kSmallest = 0x1p-26;
constexpr double kLargest = 1.0;
// Relative bound on the distance between the inline result, the library's double result and the
// exact value.
constexpr double kErrorBound = 0x1p-40;

// Minimax polynomials of sin r and cos r, made for |r| <= pi/4, each there within about one unit
// of the last place of a double; up to |r| = 1 they stay within 2^-44 of the value (measured
// against long double over every third single from 2^-26 to 1, as evaluated below), well inside
// kErrorBound.
constexpr double kS1 = -1.66666666666666324348e-01;
constexpr double kS2 = 8.33333333332248946124e-03;
constexpr double kS3 = -1.98412698298579493134e-04;
constexpr double kS4 = 2.75573137070700676789e-06;
constexpr double kS5 = -2.50507602534068634195e-08;
constexpr double kS6 = 1.58969099521155010221e-10;
constexpr double kC1 = 4.16666666666666019037e-02;
constexpr double kC2 = -1.38888888888741095749e-03;
constexpr double kC3 = 2.48015872894767294178e-05;
constexpr double kC4 = -2.75573143513906633035e-07;
constexpr double kC5 = 2.08757232129817482790e-09;
constexpr double kC6 = -1.13596475577881948265e-11;

// Templates, so that the two lanes of a vector register (below) take the same operations.
// r + r z (kS1 + kS2 z + ... + kS6 z^5), its terms taken in pairs and summed as a tree (z, z^2
// and z^4 made first), so that from r to the result there are eight operations one after the
// other rather than the ten of Horner's scheme: the search's passes wait on these chains. The
// rounding of the terms adds a few units of the last place of a double, far inside the bound.
template <typename D>
inline D SinPolynomial(D r) {
  const D z = r * r;
  const D w = z * z;
  const D v = z * r;
  const D low = kS1 + z * kS2;
  const D middle = kS3 + z * kS4;
  const D high = kS5 + z * kS6;
  const D p = (low + w * middle) + (w * w) * high;
  return r + v * p;
}

// 1 - z/2 + z^2 (kC1 + kC2 z + ... + kC6 z^5), the terms after 1 - z/2 again in pairs summed as a
// tree; the rounding error of 1 - z/2 is taken back before the last sum.
template <typename D>
inline D CosPolynomial(D r) {
  const D z = r * r;
  const D w = z * z;
  const D w2 = w * w;
  const D low = kC1 + z * kC2;
  const D middle = kC3 + z * kC4;
  const D high = kC5 + z * kC6;
  const D tail = (w * low + w2 * middle) + (w2 * w) * high;
  const D half_z = 0.5 * z;
  const D one_less = 1.0 - half_z;
  return one_less + (((1.0 - one_less) - half_z) + tail);
}

inline bool InlineRange(double x) {
  const double ax = std::fabs(x);
  return (ax >= kSmallest) & (ax <= kLargest);
}

// True, with the single in `out`, when every double within the error bound of y rounds to the
// same single. The bound is at most 2^13 units of y's last place; a single drops the low 29 bits
// of y's fraction, and the rounding can only go either way when those bits lie within 2^14
// units of one half (y a normal number of a single's range, as every result here is).
inline bool RoundsUnambiguously(double y, float& out) {
  out = static_cast<float>(y);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(y);
  const std::uint64_t dropped = bits & ((std::uint64_t{1} << 29) - 1);
  const std::uint64_t from_half = dropped - (std::uint64_t{1} << 28) + (std::uint64_t{1} << 14);
  return from_half > (std::uint64_t{2} << 14);
}

}  // namespace single_math_detail

template <typename T>
struct SinCosOf {
  T sin;
  T cos;
};
using SinCosPair = SinCosOf<float>;

// Sine and cosine of one argument without a branch. When `unsure` comes back set, at least one
// of them may differ from Sin or Cos and must be taken from those instead; it is never cleared.
inline SinCosPair SinCosQuick(float x, bool& unsure) {
  namespace d = single_math_detail;
  const double xd = static_cast<double>(x);
  SinCosPair out;
  const bool sin_sure = d::RoundsUnambiguously(d::SinPolynomial(xd), out.sin);
  const bool cos_sure = d::RoundsUnambiguously(d::CosPolynomial(xd), out.cos);
  unsure |= !(d::InlineRange(xd) & sin_sure & cos_sure);
  return out;
}

// Sine alone without a branch, flagged as SinCosQuick: the cosine's polynomial is not made.
inline float SinQuick(float x, bool& unsure) {
  namespace d = single_math_detail;
  const double xd = static_cast<double>(x);
  float out;
  const bool sure = d::RoundsUnambiguously(d::SinPolynomial(xd), out);
  unsure |= !(d::InlineRange(xd) & sure);
  return out;
}

// Tangent without a branch, flagged as SinCosQuick.
inline float TanQuick(float x, bool& unsure) {
  namespace d = single_math_detail;
  const double xd = static_cast<double>(x);
  const double ratio = d::SinPolynomial(xd) / d::CosPolynomial(xd);
  float out;
  const bool sure = d::RoundsUnambiguously(ratio, out);
  unsure |= !(d::InlineRange(xd) & sure);
  return out;
}

// At an argument of 0 (every helix angle of a spur set) the value is known: sin, tan and atan
// of +-0 are that zero and cos of it is 1, as the library's double functions give them.
inline float Sin(float x) {
  if (x == 0.0f) return x;
  bool unsure = false;
  const float quick = SinQuick(x, unsure);
  return unsure ? static_cast<float>(std::sin(static_cast<double>(x))) : quick;
}

inline float Cos(float x) {
  if (x == 0.0f) return 1.0f;
  bool unsure = false;
  const float quick = SinCosQuick(x, unsure).cos;
  return unsure ? static_cast<float>(std::cos(static_cast<double>(x))) : quick;
}

inline SinCosPair SinCos(float x) {
  bool unsure = false;
  const SinCosPair quick = SinCosQuick(x, unsure);
  if (!unsure) return quick;
  return SinCosPair{Sin(x), Cos(x)};
}

inline float Tan(float x) {
  if (x == 0.0f) return x;
  bool unsure = false;
  const float quick = TanQuick(x, unsure);
  return unsure ? static_cast<float>(std::tan(static_cast<double>(x))) : quick;
}

// Two arguments at once, in the lanes of one vector register: singles as {a, b, a, b} (each held
// twice, so that no lane holds a stray value), doubles as {a, b}. Each lane takes exactly the
// operations of the single forms above, so each gives the same bits; the rounding test stays in
// the vector registers. `sure` keeps all ones in a lane while every result of it is vouched for
// (it is never set again); a lane it clears must be taken from the full functions.
using FloatLanes = float __attribute__((vector_size(16)));
using DoubleLanes = double __attribute__((vector_size(16)));
using LaneMask = std::int32_t __attribute__((vector_size(16)));  // {a, b, a, b}, as FloatLanes

namespace single_math_detail {

using FloatPair = float __attribute__((vector_size(8)));
using UnsignedLanes = std::uint32_t __attribute__((vector_size(16)));

inline DoubleLanes Widen(FloatLanes x) {
  const FloatPair low = __builtin_shufflevector(x, x, 0, 1);
  return __builtin_convertvector(low, DoubleLanes);
}

// Through four doubles {a, b, a, b}, converted at once: the two singles come out of one conversion
// and one move in place, where a pair of singles first takes moves that clear the upper lanes.
using DoubleQuad = double __attribute__((vector_size(32)));
inline FloatLanes Narrow(DoubleLanes y) {
  const DoubleQuad twice = __builtin_shufflevector(y, y, 0, 1, 0, 1);
  return __builtin_convertvector(twice, FloatLanes);
}

inline LaneMask InlineRangeLanes(FloatLanes x) {
  // The bounds are singles, so the test on the single argument is the test on its double.
  const FloatLanes ax = std::bit_cast<FloatLanes>(std::bit_cast<LaneMask>(x) & 0x7fffffff);
  return (ax >= static_cast<float>(kSmallest)) & (ax <= static_cast<float>(kLargest));
}

// RoundsUnambiguously in each lane. The dropped bits lie in the low word of a double, and the
// distance from one half is the same there modulo 2^32 as in the whole 64 bits.
inline FloatLanes RoundLanes(DoubleLanes y, LaneMask& sure) {
  using Words = std::uint32_t __attribute__((vector_size(16)));
  const Words words = std::bit_cast<Words>(y);
  const UnsignedLanes low = __builtin_shufflevector(words, words, 0, 2, 0, 2);
  const UnsignedLanes dropped = low & ((std::uint32_t{1} << 29) - 1);
  const UnsignedLanes from_half = dropped - (std::uint32_t{1} << 28) + (std::uint32_t{1} << 14);
  sure &= from_half > (std::uint32_t{2} << 14);
  return Narrow(y);
}

}  // namespace single_math_detail

struct SinCosLanes {
  FloatLanes sin;
  FloatLanes cos;
};

inline SinCosLanes SinCosQuickLanes(FloatLanes x, LaneMask& sure) {
  namespace d = single_math_detail;
  const DoubleLanes xd = d::Widen(x);
  sure &= d::InlineRangeLanes(x);
  return SinCosLanes{d::RoundLanes(d::SinPolynomial(xd), sure), d::RoundLanes(d::CosPolynomial(xd), sure)};
}

inline FloatLanes SinQuickLanes(FloatLanes x, LaneMask& sure) {
  namespace d = single_math_detail;
  sure &= d::InlineRangeLanes(x);
  return d::RoundLanes(d::SinPolynomial(d::Widen(x)), sure);
}

inline FloatLanes TanQuickLanes(FloatLanes x, LaneMask& sure) {
  namespace d = single_math_detail;
  const DoubleLanes xd = d::Widen(x);
  sure &= d::InlineRangeLanes(x);
  return d::RoundLanes(d::SinPolynomial(xd) / d::CosPolynomial(xd), sure);
}

inline FloatLanes Squared(FloatLanes x) { return x * x; }

inline float Atan(float x) {
  if (x == 0.0f) return x;
  return static_cast<float>(std::atan(static_cast<double>(x)));
}
inline float Sqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
inline float Pow(float base, float exponent) {
  return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}
// x x x, rounded once to single: the square of a quantity that is itself a formula.
inline float Squared(float x) { return x * x; }

}  // namespace mesher
