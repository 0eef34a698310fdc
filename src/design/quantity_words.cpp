#include "design/quantity_words.h"

#include <string_view>

namespace mesher {

namespace {

// A quantity by its name in the list, its title, and its title below 0 (nullptr: the same).
struct Words {
  const char* name;
  const char* title;
  const char* below_zero = nullptr;
};

constexpr Words kWords[] = {
    {"face_contact_ratio", "FACE CONTACT RATIO"},
    {"normal_pressure_angle_rad", "NORMAL PRESSURE ANGLE"},
    {"transverse_pressure_angle_rad", "TRANSVERSE PRESSURE ANGLE"},
    {"pinion_base_diameter", "PINION BASE DIAMETER"},
    {"gear_base_diameter", "GEAR BASE DIAMETER"},
    {"pitch_point_term", "PITCH POINT TERM"},
    {"pinion_outside_diameter", "PINION OUTSIDE DIAMETER"},
    {"gear_outside_diameter", "GEAR OUTSIDE DIAMETER"},
    {"pinion_addendum_action", "LENGTH OF ACTION IN PINION ADDENDUM"},
    {"gear_addendum_action", "LENGTH OF ACTION IN GEAR ADDENDUM"},
    {"transverse_base_pitch", "TRANSVERSE BASE PITCH"},
    {"pinion_mean_diameter", "PINION MEAN DIAMETER"},
    {"lpstc_offset", "LOWEST POINT OF SINGLE TOOTH CONTACT"},
    {"critical_point_offset", "CRITICAL POINT OF CONTACT"},
    {"pinion_pitch_curvature", "PINION PROFILE CURVATURE"},
    {"gear_pitch_curvature", "GEAR PROFILE CURVATURE"},
    {"contact_height_factor", "CONTACT HEIGHT FACTOR"},
    {"lpstc_contact_height_factor", "CONTACT HEIGHT FACTOR"},
    {"normal_base_pitch", "NORMAL BASE PITCH"},
    {"length_of_action", "LENGTH OF ACTION"},
    {"helical_overlap_factor", "HELICAL OVERLAP FACTOR"},
    {"load_sharing_ratio", "LOAD SHARING RATIO"},
    {"pitting_geometry_factor", "PITTING GEOMETRY FACTOR I"},
    {"mean_point_offset", "MEAN POINT OF CONTACT"},
    {"mean_contact_height_factor", "CONTACT HEIGHT FACTOR"},
    {"base_helix_sine", "BASE HELIX ANGLE"},
    {"base_helix_angle", "BASE HELIX ANGLE"},
    {"contact_line_count", "NUMBER OF CONTACT LINES"},
    {"min_contact_length", "MINIMUM LENGTH OF CONTACT LINES"},
    {"elastic_coefficient", "ELASTIC COEFFICIENT Cp"},
    {"mesh_alignment_factor", "MESH ALIGNMENT FACTOR Cma"},
    {"pinion_proportion_factor", "PINION PROPORTION FACTOR Cpf"},
    {"load_distribution_factor", "LOAD DISTRIBUTION FACTOR Cm"},
    {"hardness_ratio_factor", "HARDNESS RATIO FACTOR CH"},
    {"pinion_pitting_hp", "PINION PITTING HORSEPOWER"},
    {"gear_pitting_hp", "GEAR PITTING HORSEPOWER"},
    {"bending_load_term", "BENDING LOAD TERM"},
    {"gear_j_factor", "BENDING GEOMETRY FACTOR J(GEAR)", "J(GEAR)"},
    {"pinion_j_factor", "BENDING GEOMETRY FACTOR J(PINION)", "J(PINION)"},
    {"pinion_bending_hp", "PINION BENDING HORSEPOWER"},
    {"gear_bending_hp", "GEAR BENDING HORSEPOWER"},
    {"gear_outside_radius_n", "GEAR OUTSIDE RADIUS"},
    {"pinion_outside_radius_n", "PINION OUTSIDE RADIUS"},
    {"center_distance", "CENTER DISTANCE"},
    {"gear_ratio", "GEAR RATIO"},
    {"center_distance_n", "CENTER DISTANCE"},
};

}  // namespace

const char* QuantityTitle(const RatingQuantity& q, bool below_zero) {
  for (const Words& w : kWords)
    if (std::string_view(w.name) == q.name) return below_zero && w.below_zero != nullptr ? w.below_zero : w.title;
  return nullptr;
}

}  // namespace mesher
