#include "rating/geometry.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "rating/angles.h"
#include "rating/constants.h"
#include "rating/single_math.h"

namespace mesher {

namespace {
// Added before floor, this rounds to the nearest whole tooth, with a half going down: 24.5 becomes
// 24.99999, hence 24.
constexpr float kToothRounding = 0.49999f;
constexpr float kVelocityFactor = 0.2618f;  // pi / 12: ft/min from rpm and inches
constexpr float kExponentPower = 0.667f;
}  // namespace

namespace {

// The exponent B = (12 - Qv)^0.667 / 4 of the dynamic factor; the whole quality numbers an entry
// screen takes are worked out once.
float DynamicExponentOf(float Qv) { return Pow(12.0f - Qv, kExponentPower) / 4.0f; }

constexpr int kFirstWholeQuality = 5;
constexpr int kLastWholeQuality = 11;

float DynamicExponent(float Qv) {
  static const auto kWhole = [] {
    std::array<float, kLastWholeQuality - kFirstWholeQuality + 1> b{};
    for (int q = kFirstWholeQuality; q <= kLastWholeQuality; ++q)
      b[static_cast<std::size_t>(q - kFirstWholeQuality)] = DynamicExponentOf(static_cast<float>(q));
    return b;
  }();
  if (Qv >= static_cast<float>(kFirstWholeQuality) && Qv <= static_cast<float>(kLastWholeQuality)) {
    const int q = static_cast<int>(Qv);
    if (static_cast<float>(q) == Qv) return kWhole[static_cast<std::size_t>(q - kFirstWholeQuality)];
  }
  return DynamicExponentOf(Qv);
}

}  // namespace

float AxialPitch(float helix_angle_rad, float normal_diametral_pitch) {
  return kPi / (Sin(helix_angle_rad) * normal_diametral_pitch);
}

float GearRatio(const PairGeometry& d) { return d.gear_teeth / d.pinion_teeth; }

float CenterDistance(float pinion_diameter, float gear_diameter) {
  return (pinion_diameter + gear_diameter) / 2.0f;
}

DynamicFactorTerms WorkOutDynamicFactor(float Qv, float vt) {
  DynamicFactorTerms t;
  if (Qv == 5.0f) {
    t.max_velocity = 2500.0f;
    t.dynamic_factor = 50.0f / (50.0f + Sqrt(vt));
    return t;
  }
  const float B = DynamicExponent(Qv);
  const float A = (1.0f - B) * 56.0f + 50.0f;
  t.has_constants = true;
  t.exponent = B;
  t.constant = A;
  t.max_velocity = Squared(Qv - 3.0f + A);
  t.dynamic_factor = Pow(A / (A + Sqrt(vt)), B);
  return t;
}

float PitchLineVelocity(float pinion_rpm, float pinion_diameter) {
  return kVelocityFactor * pinion_rpm * pinion_diameter;
}

PairGeometry DerivePairGeometry(const GearSetDescription& g) {
  PairGeometry d;
  const float Pn = g.normal_diametral_pitch;

  const float psi = RadiansPiFirst(g.helix_angle);
  d.helix_angle_rad = psi;
  if (g.helix_angle > 0.0f) d.axial_pitch = AxialPitch(psi, Pn);
  const float Pt = Cos(psi) * Pn;
  d.transverse_diametral_pitch = Pt;

  // Whole tooth numbers, and the pitch diameters snapped to them. A pitch that gives no
  // meaningful tooth number (0, NaN, infinite; only a loaded file brings one) leaves the typed
  // diameter in the record rather than replacing it with NaN; std::floor keeps NaN and infinity.
  d.pinion_teeth = std::floor(g.pinion_diameter * Pt + kToothRounding);
  d.pinion_diameter = d.pinion_teeth / Pt;
  if (!std::isfinite(d.pinion_diameter)) d.pinion_diameter = g.pinion_diameter;
  d.gear_teeth = std::floor(g.gear_diameter * Pt + kToothRounding);
  d.gear_diameter = d.gear_teeth / Pt;
  if (!std::isfinite(d.gear_diameter)) d.gear_diameter = g.gear_diameter;

  d.pitch_line_velocity = PitchLineVelocity(g.pinion_rpm, d.pinion_diameter);
  d.center_distance = CenterDistance(d.pinion_diameter, d.gear_diameter);
  d.gear_ratio = GearRatio(d);
  return d;
}

DerivedGeometry DerivedGeometryOf(const PairGeometry& pair, float quality_number) {
  DerivedGeometry d;
  static_cast<PairGeometry&>(d) = pair;
  const DynamicFactorTerms& terms = KeptDynamicFactor(quality_number, pair.pitch_line_velocity);
  d.dynamic_factor_exponent = terms.exponent;
  d.dynamic_factor_constant = terms.constant;
  d.max_pitch_line_velocity = terms.max_velocity;
  d.dynamic_factor = terms.dynamic_factor;
  return d;
}

void DeriveGeometry(GearSetDescription& g, DerivedGeometry& geometry) {
  geometry = DerivedGeometryOf(DerivePairGeometry(g), g.quality_number);
  g.pinion_diameter = geometry.pinion_diameter;
  g.gear_diameter = geometry.gear_diameter;
}

}  // namespace mesher
