// Derived geometry of the gear set: the pair geometry every method of rating starts from (tooth
// numbers, snapped pitch diameters, pitches, center distance, pitch line velocity, ratio), and
// beside it, as the screens keep it, the velocity limit of the AGMA quality number and the
// dynamic factor of AGMA 218.01.
#pragma once

#include "model/record.h"
#include "rating/kept.h"

namespace mesher {

// The geometry of the pair that no method's factors enter: a function of the record alone.
struct PairGeometry {
  float helix_angle_rad = 0.0f;             // psi
  float axial_pitch = 0.0f;                 // px, inch; 0 for a spur set
  float transverse_diametral_pitch = 0.0f;  // Pt, 1/inch
  float pinion_teeth = 0.0f;                // Np, a whole number
  float gear_teeth = 0.0f;                  // Ng
  // The pitch diameters snapped to the whole tooth numbers, inch; the record's own where the
  // pitch gives no tooth number.
  float pinion_diameter = 0.0f;             // d
  float gear_diameter = 0.0f;               // D
  float center_distance = 0.0f;             // C, inch
  float pitch_line_velocity = 0.0f;         // vt, ft/min
  float gear_ratio = 0.0f;                  // mG

  friend bool operator==(const PairGeometry&, const PairGeometry&) = default;
};

// The pair geometry of the record: whole tooth numbers at the transverse pitch, the diameters
// snapped to them, and what follows from those and the speed.
PairGeometry DerivePairGeometry(const GearSetDescription& g);

// vt = 0.2618 np d, ft/min, of the pinion speed and the snapped pinion diameter.
float PitchLineVelocity(float pinion_rpm, float pinion_diameter);

// Kept beside the record, never saved: the pair geometry with AGMA 218.01's velocity limit and
// dynamic factor, a function of the record alone.
struct DerivedGeometry : PairGeometry {
  float dynamic_factor_exponent = 0.0f;     // B, 0 at Qv 5
  float dynamic_factor_constant = 0.0f;     // A, 0 at Qv 5
  float max_pitch_line_velocity = 0.0f;     // vt max, ft/min
  float dynamic_factor = 0.0f;              // Kv = Cv

  friend bool operator==(const DerivedGeometry&, const DerivedGeometry&) = default;
};

// px = 3.14159 / (sin psi x Pn), inch; not finite when sin psi x Pn is 0.
float AxialPitch(float helix_angle_rad, float normal_diametral_pitch);
// mG = Ng / Np.
float GearRatio(const PairGeometry& d);
// C = (d + D) / 2, inch, from the snapped pitch diameters.
float CenterDistance(float pinion_diameter, float gear_diameter);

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

// The derived geometry of a pair geometry: the velocity limit of the quality number and the
// dynamic factor at the pair's velocity.
DerivedGeometry DerivedGeometryOf(const PairGeometry& pair, float quality_number);

// The full derivation, as the summary panel and a rating tool make it: snaps the diameters in the
// record and sets `geometry` to the derived geometry with the dynamic factor for the present
// velocity. Nothing of what `geometry` held before is kept.
void DeriveGeometry(GearSetDescription& g, DerivedGeometry& geometry);

}  // namespace mesher
