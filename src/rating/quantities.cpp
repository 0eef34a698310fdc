#include "rating/quantities.h"

namespace mesher {

namespace {

constexpr RatingQuantity P(const char* name, const char* symbol, float PittingResult::*of) {
  return RatingQuantity{name, symbol, 0, nullptr, of};
}
constexpr RatingQuantity R(const char* name, const char* symbol, float RatingResult::*of, int check_order = 0) {
  return RatingQuantity{name, symbol, check_order, of, nullptr};
}

using PR = PittingResult;
using RR = RatingResult;

constexpr RatingQuantity kQuantities[] = {
    P("face_contact_ratio", "mF", &PR::face_contact_ratio),
    P("transverse_pressure_angle_rad", "phi", &PR::transverse_pressure_angle_rad),
    P("pinion_addendum_action", "Lp", &PR::pinion_addendum_action),
    P("gear_addendum_action", "La", &PR::gear_addendum_action),
    P("transverse_base_pitch", "pb", &PR::transverse_base_pitch),
    P("pinion_mean_diameter", "dm", &PR::pinion_mean_diameter),
    P("lpstc_offset", "xL", &PR::lpstc_offset),
    P("mean_point_offset", "xM", &PR::mean_point_offset),
    P("contact_height_factor", "Cx", &PR::contact_height_factor),
    P("lpstc_contact_height_factor", "CxL", &PR::lpstc_contact_height_factor),
    P("mean_contact_height_factor", "CxM", &PR::mean_contact_height_factor),
    P("pitch_point_term", "pitch_point_term", &PR::pitch_point_term),
    P("base_helix_angle", "psi_b", &PR::base_helix_angle),
    P("helical_overlap_factor", "C_psi", &PR::helical_overlap_factor),
    P("min_contact_length", "Lmin", &PR::min_contact_length),
    P("load_sharing_ratio", "mN", &PR::load_sharing_ratio),
    P("pitting_geometry_factor", "I", &PR::pitting_geometry_factor),
    R("dynamic_factor", "Kv", &RR::dynamic_factor),
    R("elastic_coefficient", "Cp", &RR::elastic_coefficient, 1),
    R("mesh_alignment_factor", "Cma", &RR::mesh_alignment_factor, 2),
    R("pinion_proportion_ratio", "F/(10d)", &RR::pinion_proportion_ratio),
    R("pinion_proportion_factor", "Cpf", &RR::pinion_proportion_factor, 3),
    R("load_distribution_factor", "Cm", &RR::load_distribution_factor, 4),
    R("brinell_ratio", "HBP/HBG", &RR::brinell_ratio),
    R("hardness_ratio_factor", "CH", &RR::hardness_ratio_factor, 5),
    R("pinion_pitting_hp", "Pac pinion", &RR::pinion_pitting_hp, 10),
    R("gear_pitting_hp", "Pac gear", &RR::gear_pitting_hp, 9),
    R("bending_load_term", "W", &RR::bending_load_term, 8),
    R("gear_j_factor", "J gear", &RR::gear_j_factor, 6),
    R("pinion_j_factor", "J pinion", &RR::pinion_j_factor, 7),
    R("pinion_bending_hp", "Pat pinion", &RR::pinion_bending_hp, 12),
    R("gear_bending_hp", "Pat gear", &RR::gear_bending_hp, 11),
    R("gear_outside_radius_n", "outside radius gear", &RR::gear_outside_radius_n, 15),
    R("pinion_outside_radius_n", "outside radius pinion", &RR::pinion_outside_radius_n, 16),
    R("center_distance", "center distance", &RR::center_distance, 14),
    // Not in the record of bits.
    R("gear_ratio", nullptr, &RR::gear_ratio, 13),
    R("center_distance_n", nullptr, &RR::center_distance_n, 17),
    P("normal_pressure_angle_rad", nullptr, &PR::normal_pressure_angle_rad),
    P("pinion_base_diameter", nullptr, &PR::pinion_base_diameter),
    P("gear_base_diameter", nullptr, &PR::gear_base_diameter),
    P("pinion_outside_diameter", nullptr, &PR::pinion_outside_diameter),
    P("gear_outside_diameter", nullptr, &PR::gear_outside_diameter),
    P("critical_point_offset", nullptr, &PR::critical_point_offset),
    P("pinion_pitch_curvature", nullptr, &PR::pinion_pitch_curvature),
    P("gear_pitch_curvature", nullptr, &PR::gear_pitch_curvature),
    P("normal_base_pitch", nullptr, &PR::normal_base_pitch),
    P("length_of_action", nullptr, &PR::length_of_action),
    P("base_helix_sine", nullptr, &PR::base_helix_sine),
    P("contact_line_count", nullptr, &PR::contact_line_count),
};

}  // namespace

std::span<const RatingQuantity> RatingQuantities() { return kQuantities; }

}  // namespace mesher
