// Derived geometry of the gear set: tooth numbers, snapped pitch diameters, center distance,
// pitch line velocity with its limit for the AGMA quality number, and the dynamic factor.
#pragma once

#include "model/record.h"
#include "rating/kept.h"

namespace mesher {

// Kept beside the record, never saved: a function of the record alone.
struct DerivedGeometry {
  float helix_angle_rad = 0.0f;             // psi
  float axial_pitch = 0.0f;                 // px, inch; 0 for a spur set
  float transverse_diametral_pitch = 0.0f;  // Pt, 1/inch
  float pinion_teeth = 0.0f;                // Np
  float gear_teeth = 0.0f;                  // Ng
  float center_distance = 0.0f;             // C, inch
  float pitch_line_velocity = 0.0f;         // vt, ft/min
  float dynamic_factor_exponent = 0.0f;     // B, 0 at Qv 5
  float dynamic_factor_constant = 0.0f;     // A, 0 at Qv 5
  float max_pitch_line_velocity = 0.0f;     // vt max, ft/min
  float dynamic_factor = 0.0f;              // Kv = Cv
  float gear_ratio = 0.0f;                  // mG

  friend bool operator==(const DerivedGeometry&, const DerivedGeometry&) = default;
};

// px = 3.14159 / (sin psi x Pn), inch; not finite when sin psi x Pn is 0.
float AxialPitch(float helix_angle_rad, float normal_diametral_pitch);
// mG = Ng / Np.
float GearRatio(const DerivedGeometry& d);
// C = (d + D) / 2, inch, from the snapped pitch diameters.
float CenterDistance(float pinion_diameter, float gear_diameter);

// One run of the derived geometry, from the record alone. Its `geometry.dynamic_factor` is left
// 0; `dynamic_factor` here is the one for the present velocity, which the caller applies unless
// the over-speed warning was suppressed.
struct GeometryRun {
  DerivedGeometry geometry;
  float pinion_diameter = 0.0f;  // snapped to the whole tooth number
  float gear_diameter = 0.0f;
  float dynamic_factor = 0.0f;
  bool over_limit = false;       // pitch line velocity strictly above its limit
};

// The pitch line velocity limit of an AGMA quality number and the dynamic factor at a velocity.
// B and A are worked out only when Qv is not 5 (`has_constants`).
struct DynamicFactorTerms {
  bool has_constants = false;
  float exponent = 0.0f;        // B = (12 - Qv)^0.667 / 4
  float constant = 0.0f;        // A = (1 - B) x 56 + 50
  float max_velocity = 0.0f;    // vt max = (Qv - 3 + A)^2; 2500 at Qv 5
  float dynamic_factor = 0.0f;  // Kv = (A / (A + sqrt vt))^B; 50 / (50 + sqrt vt) at Qv 5
};
DynamicFactorTerms WorkOutDynamicFactor(float quality_number, float pitch_line_velocity);
// The same, kept for the last pair of a thread: a sweep that moves neither (face width, materials,
// hardness) works the two powers out once. The reference is to the thread's kept terms, good until
// its next call; inline, so that a rating reads the terms from where they lie rather than through
// a copy returned in memory.
inline const DynamicFactorTerms& KeptDynamicFactor(float quality_number, float pitch_line_velocity) {
  thread_local KeptForLastInputs<DynamicFactorTerms, 2> kept;
  return kept.Get({quality_number, pitch_line_velocity},
                  [&] { return WorkOutDynamicFactor(quality_number, pitch_line_velocity); });
}
inline DynamicFactorTerms DynamicFactorAt(float quality_number, float pitch_line_velocity) {
  return KeptDynamicFactor(quality_number, pitch_line_velocity);
}

GeometryRun ComputeDerivedGeometry(const GearSetDescription& g);

// The full derivation as a rating tool needs it: snaps the diameters in the record and sets
// `geometry` to the derived geometry with the dynamic factor for the present velocity (an
// over-speed warning answered with "proceed"). Nothing of what `geometry` held before is kept.
void DeriveGeometry(GearSetDescription& g, DerivedGeometry& geometry);

}  // namespace mesher
