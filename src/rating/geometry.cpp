#include "rating/geometry.h"

#include <cmath>

#include "rating/constants.h"
#include "rating/single_math.h"

namespace mesher {

namespace {
constexpr float kToothRounding = 0.49999f;
constexpr float kVelocityFactor = 0.2618f;  // pi / 12: ft/min from rpm and inches
constexpr float kExponentPower = 0.667f;

// floor() that stays defined for any float: the tooth number of a non-finite or absurd
// product is carried as the float floor itself (NaN and inf stay what they are).
float FloorSingle(float x) { return std::floor(x); }
}  // namespace

float HelixAngleRadians(float helix_angle) { return helix_angle * kPi / 180.0f; }

float AxialPitch(float helix_angle_rad, float normal_diametral_pitch) {
  return kPi / (Sin(helix_angle_rad) * normal_diametral_pitch);
}

float GearRatio(const DerivedGeometry& d) { return d.gear_teeth / d.pinion_teeth; }

float CenterDistance(float pinion_diameter, float gear_diameter) {
  return (pinion_diameter + gear_diameter) / 2.0f;
}

DynamicFactorTerms DynamicFactorAt(float qv, float vt) {
  DynamicFactorTerms t;
  if (qv != 5.0f) {
    t.has_constants = true;
    const float base = 12.0f - qv;
    const float powered = Pow(base, kExponentPower);
    t.exponent = powered / 4.0f;
    const float one_less_b = 1.0f - t.exponent;
    const float scaled = one_less_b * 56.0f;
    t.constant = scaled + 50.0f;
    const float qv_term = qv - 3.0f;
    const float sum = qv_term + t.constant;
    t.max_velocity = sum * sum;
  } else {
    t.max_velocity = 2500.0f;
  }
  const float root_vt = Sqrt(vt);
  if (qv == 5.0f) {
    const float denom = 50.0f + root_vt;
    t.dynamic_factor = 50.0f / denom;
  } else {
    const float denom = t.constant + root_vt;
    const float ratio = t.constant / denom;
    t.dynamic_factor = Pow(ratio, t.exponent);
  }
  return t;
}

GeometryRun ComputeDerivedGeometry(const GearSetDescription& g, const DerivedGeometry& previous) {
  GeometryRun run;
  DerivedGeometry& d = run.geometry;
  d = previous;

  const float psi = HelixAngleRadians(g.helix_angle);
  d.helix_angle_rad = psi;
  if (g.helix_angle > 0.0f) d.axial_pitch = AxialPitch(psi, g.normal_diametral_pitch);
  const float cos_psi = Cos(psi);
  d.transverse_diametral_pitch = cos_psi * g.normal_diametral_pitch;

  const float np_product = g.pinion_diameter * d.transverse_diametral_pitch;
  d.pinion_teeth = FloorSingle(np_product + kToothRounding);
  run.pinion_diameter = d.pinion_teeth / d.transverse_diametral_pitch;
  // A pitch that gives no meaningful tooth number (0, NaN, infinite; only a loaded file
  // brings one) leaves the typed diameter in the record rather than replacing it with NaN.
  if (!std::isfinite(run.pinion_diameter)) run.pinion_diameter = g.pinion_diameter;

  const float ng_product = g.gear_diameter * d.transverse_diametral_pitch;
  d.gear_teeth = FloorSingle(ng_product + kToothRounding);
  const float pt_again = cos_psi * g.normal_diametral_pitch;
  run.gear_diameter = d.gear_teeth / pt_again;
  if (!std::isfinite(run.gear_diameter)) run.gear_diameter = g.gear_diameter;

  const float rpm_term = kVelocityFactor * g.pinion_rpm;
  d.pitch_line_velocity = rpm_term * run.pinion_diameter;
  d.center_distance = CenterDistance(run.pinion_diameter, run.gear_diameter);

  const DynamicFactorTerms terms = DynamicFactorAt(g.quality_number, d.pitch_line_velocity);
  if (terms.has_constants) {
    d.dynamic_factor_exponent = terms.exponent;
    d.dynamic_factor_constant = terms.constant;
  }
  d.max_pitch_line_velocity = terms.max_velocity;
  run.over_limit = d.pitch_line_velocity > d.max_pitch_line_velocity;
  run.dynamic_factor = terms.dynamic_factor;

  d.gear_ratio = GearRatio(d);
  return run;
}

void DeriveGeometry(GearSetDescription& g, DerivedGeometry& geometry) {
  const GeometryRun run = ComputeDerivedGeometry(g, geometry);
  geometry = run.geometry;
  geometry.dynamic_factor = run.dynamic_factor;
  g.pinion_diameter = run.pinion_diameter;
  g.gear_diameter = run.gear_diameter;
}

}  // namespace mesher
