// The gear-set record, its fields by name, and the correction factors derived from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mesher {

// The 36 values that describe a pinion and its mating gear, in file order.
struct GearSetDescription {
  float gear_material;                  // 1  row of the material table
  float pinion_material;                // 2
  float pinion_addendum_factor;         // 3  addendum x Pn
  float gear_addendum_factor;           // 4
  float pinion_dedendum_factor;         // 5  dedendum x Pn
  float gear_dedendum_factor;           // 6
  float normal_pressure_angle;          // 7  degrees
  float gear_hob_tip_radius_factor;     // 8  hob tip radius x Pn
  float pinion_hob_tip_radius_factor;   // 9
  float helical_flag;                   // 10 0 spur, 1 helical (stored only)
  float pinion_hardness_kind;           // 11 0/1 Brinell, 2 Rockwell C, 3 none
  float gear_hardness_kind;             // 12
  float normal_diametral_pitch;         // 13 1/inch
  float pinion_diameter;                // 14 inch
  float gear_diameter;                  // 15 inch
  float face_width;                     // 16 inch
  float pinion_rpm;                     // 17 rev/min
  float quality_number;                 // 18 AGMA Qv
  float gear_sac;                       // 19 psi
  float gear_sat;                       // 20 psi
  float gear_brinell;                   // 21 BHN
  float gear_rockwell;                  // 22 Rc
  float pinion_sac;                     // 23 psi
  float pinion_sat;                     // 24 psi
  float pinion_brinell;                 // 25 BHN
  float pinion_rockwell;                // 26 Rc
  float pinion_surface_finish;          // 27 microinch RMS
  float helix_angle;                    // 28 degrees, 0 is spur
  std::int16_t pinion_mounting;         // 29 1: S1/S < 0.175, 2: S1/S >= 0.175
  std::int16_t gearset_type;            // 30 1 open .. 4 extra precision enclosed
  float gear_protuberance_factor;       // 31 hob tip protuberance x Pn
  float pinion_protuberance_factor;     // 32
  float gear_backlash_factor;           // 33 backlash x Pn
  float pinion_backlash_factor;         // 34
  float crowned_flag;                   // 35 0 no, 1 yes
  float lapped_flag;                    // 36 0 no, 1 yes
};

constexpr int kFieldCount = 36;

// One field of the record by its name, for the file reader and writer and for tools that
// address fields by name. Exactly one of the two member pointers is set.
struct FieldInfo {
  const char* name;
  float GearSetDescription::*single;
  std::int16_t GearSetDescription::*integer;
};
extern const std::array<FieldInfo, kFieldCount> kFields;

// Finds a field by its record name; nullptr when there is none.
const FieldInfo* FindField(std::string_view name);

// Cmc, Ce and Cpm, kept beside the record and never saved. All 0 before the first derivation.
struct CorrectionFactors {
  float lead_correction_factor = 0.0f;       // Cmc
  float alignment_correction_factor = 0.0f;  // Ce
  float pinion_proportion_modifier = 0.0f;   // Cpm
};

void SetDefaults(GearSetDescription& g);
GearSetDescription DefaultGearSet();  // a record holding the defaults
// Each factor from its input, as the entry screens set them: Cmc 0.8 for a crowned or
// lead-corrected set and 1.0 otherwise, Ce the same for a lapped or adjusted one, Cpm 1.0 for
// S1/S < 0.175 and 1.1 for S1/S >= 0.175. A flag or mounting outside its two values leaves its
// factor as it was.
void DeriveLeadCorrectionFactor(const GearSetDescription& g, CorrectionFactors& f);       // Cmc
void DeriveAlignmentCorrectionFactor(const GearSetDescription& g, CorrectionFactors& f);  // Ce
void DerivePinionProportionModifier(const GearSetDescription& g, CorrectionFactors& f);   // Cpm
void DeriveCorrectionFactors(const GearSetDescription& g, CorrectionFactors& f);          // all three

}  // namespace mesher
