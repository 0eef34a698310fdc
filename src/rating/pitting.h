// Pitting resistance geometry factor I and load sharing ratio mN of AGMA 218.01-1982.
#pragma once

#include "rating/geometry.h"
#include "model/record.h"
#include "rating/angles.h"

namespace mesher {

// Every quantity of the walk along the transverse line of action. Lengths in inches, angles in
// radians, all single precision as computed.
struct PittingResult {
  float face_contact_ratio = 0.0f;              // mF, 0 for spur
  float normal_pressure_angle_rad = 0.0f;       // phi_n
  float transverse_pressure_angle_rad = 0.0f;   // phi
  float pinion_base_diameter = 0.0f;            // db
  float gear_base_diameter = 0.0f;              // Db
  float pitch_point_term = 0.0f;                // cos phi sin phi mG / (2 mG + 2)
  float pinion_outside_diameter = 0.0f;         // do
  float gear_outside_diameter = 0.0f;           // Do
  float pinion_addendum_action = 0.0f;          // Lp
  float gear_addendum_action = 0.0f;            // La
  float transverse_base_pitch = 0.0f;           // pb
  float pinion_mean_diameter = 0.0f;            // dm
  float lpstc_offset = 0.0f;                    // xL, lowest point of single tooth contact
  float mean_point_offset = 0.0f;               // xM (helical only)
  float critical_point_offset = 0.0f;           // x
  float pinion_pitch_curvature = 0.0f;          // R1
  float gear_pitch_curvature = 0.0f;            // R2
  float contact_height_factor = 0.0f;           // Cx
  float lpstc_contact_height_factor = 0.0f;     // CxL
  float mean_contact_height_factor = 0.0f;      // CxM (helical only)
  float normal_base_pitch = 0.0f;               // pN
  float length_of_action = 0.0f;                // Z
  float base_helix_sine = 0.0f;                 // sin psi_b
  float base_helix_angle = 0.0f;                // psi_b
  float helical_overlap_factor = 1.0f;          // C_psi
  float contact_line_count = 0.0f;              // n, a whole number held as a single
  float min_contact_length = 0.0f;              // Lmin
  float load_sharing_ratio = 1.0f;              // mN
  float pitting_geometry_factor = 0.0f;         // I

  // The mean point xM of a helical set lies below the pinion's base circle (dm < db), so xM and
  // CxM have no value; I is then meaningless.
  bool mean_point_below_base = false;
  // The count n of contact lines is not a number or beyond kMaxContactLines; the summation was
  // not run and mN, Lmin and I are left 0.
  bool contact_lines_out_of_range = false;

  friend bool operator==(const PittingResult&, const PittingResult&) = default;
};

// More contact lines than this across one face width is no gear a designer rates.
constexpr int kMaxContactLines = 1000000;

// I and mN from the record (face width, pressure angle, helix angle, addendum factors, Pn, the
// snapped pitch diameters) and the derived geometry (psi, px, Pt, C, mG).
PittingResult PittingGeometry(const GearSetDescription& g, const DerivedGeometry& geometry);
// The same into `out`, whatever it held: a rating fills the pitting part of its own result with
// it, without a copy.
void ComputePittingGeometry(const GearSetDescription& g, const DerivedGeometry& geometry, PittingResult& out);

}  // namespace mesher
