#include "model/record.h"

namespace mesher {

#define MESHER_SINGLE(f) FieldInfo{#f, &GearSetDescription::f, nullptr}
#define MESHER_INTEGER(f) FieldInfo{#f, nullptr, &GearSetDescription::f}
const std::array<FieldInfo, kFieldCount> kFields = {{
    MESHER_SINGLE(gear_material),
    MESHER_SINGLE(pinion_material),
    MESHER_SINGLE(pinion_addendum_factor),
    MESHER_SINGLE(gear_addendum_factor),
    MESHER_SINGLE(pinion_dedendum_factor),
    MESHER_SINGLE(gear_dedendum_factor),
    MESHER_SINGLE(normal_pressure_angle),
    MESHER_SINGLE(gear_hob_tip_radius_factor),
    MESHER_SINGLE(pinion_hob_tip_radius_factor),
    MESHER_SINGLE(helical_flag),
    MESHER_SINGLE(pinion_hardness_kind),
    MESHER_SINGLE(gear_hardness_kind),
    MESHER_SINGLE(normal_diametral_pitch),
    MESHER_SINGLE(pinion_diameter),
    MESHER_SINGLE(gear_diameter),
    MESHER_SINGLE(face_width),
    MESHER_SINGLE(pinion_rpm),
    MESHER_SINGLE(quality_number),
    MESHER_SINGLE(gear_sac),
    MESHER_SINGLE(gear_sat),
    MESHER_SINGLE(gear_brinell),
    MESHER_SINGLE(gear_rockwell),
    MESHER_SINGLE(pinion_sac),
    MESHER_SINGLE(pinion_sat),
    MESHER_SINGLE(pinion_brinell),
    MESHER_SINGLE(pinion_rockwell),
    MESHER_SINGLE(pinion_surface_finish),
    MESHER_SINGLE(helix_angle),
    MESHER_INTEGER(pinion_mounting),
    MESHER_INTEGER(gearset_type),
    MESHER_SINGLE(gear_protuberance_factor),
    MESHER_SINGLE(pinion_protuberance_factor),
    MESHER_SINGLE(gear_backlash_factor),
    MESHER_SINGLE(pinion_backlash_factor),
    MESHER_SINGLE(crowned_flag),
    MESHER_SINGLE(lapped_flag),
}};
#undef MESHER_SINGLE
#undef MESHER_INTEGER

const FieldInfo* FindField(std::string_view name) {
  for (const FieldInfo& f : kFields)
    if (name == f.name) return &f;
  return nullptr;
}

void SetDefaults(GearSetDescription& g) {
  g.gear_material = 1.0f;
  g.pinion_material = 1.0f;
  g.pinion_addendum_factor = 1.0f;
  g.gear_addendum_factor = 1.0f;
  g.pinion_dedendum_factor = 1.4f;
  g.gear_dedendum_factor = 1.4f;
  g.normal_pressure_angle = 20.0f;
  g.gear_hob_tip_radius_factor = 0.35f;
  g.pinion_hob_tip_radius_factor = 0.35f;
  g.helical_flag = 0.0f;
  g.pinion_hardness_kind = 0.0f;
  g.gear_hardness_kind = 0.0f;
  g.normal_diametral_pitch = 12.0f;
  g.pinion_diameter = 2.0f;
  g.gear_diameter = 5.0f;
  g.face_width = 1.0f;
  g.pinion_rpm = 250.0f;
  g.quality_number = 6.0f;
  g.gear_sac = 92600.0f;
  g.gear_sat = 24800.0f;
  g.gear_brinell = 180.0f;
  g.gear_rockwell = 0.0f;
  g.pinion_sac = 114400.0f;
  g.pinion_sat = 31000.0f;
  g.pinion_brinell = 245.0f;
  g.pinion_rockwell = 0.0f;
  g.pinion_surface_finish = 64.0f;
  g.helix_angle = 0.0f;
  g.pinion_mounting = 1;
  g.gearset_type = 2;
  g.gear_protuberance_factor = 0.0f;
  g.pinion_protuberance_factor = 0.0f;
  g.gear_backlash_factor = 0.024f;
  g.pinion_backlash_factor = 0.024f;
  g.crowned_flag = 0.0f;
  g.lapped_flag = 0.0f;
}

GearSetDescription DefaultGearSet() {
  GearSetDescription g{};
  SetDefaults(g);
  return g;
}

// Any value other than the two of a flag's domain leaves its factor as it was.
void DeriveLeadCorrectionFactor(const GearSetDescription& g, CorrectionFactors& f) {
  if (g.crowned_flag == 0.0f) f.lead_correction_factor = 1.0f;
  else if (g.crowned_flag == 1.0f) f.lead_correction_factor = 0.8f;
}

void DeriveAlignmentCorrectionFactor(const GearSetDescription& g, CorrectionFactors& f) {
  if (g.lapped_flag == 0.0f) f.alignment_correction_factor = 1.0f;
  else if (g.lapped_flag == 1.0f) f.alignment_correction_factor = 0.8f;
}

void DerivePinionProportionModifier(const GearSetDescription& g, CorrectionFactors& f) {
  if (g.pinion_mounting == 1) f.pinion_proportion_modifier = 1.0f;
  else if (g.pinion_mounting == 2) f.pinion_proportion_modifier = 1.1f;
}

void DeriveCorrectionFactors(const GearSetDescription& g, CorrectionFactors& f) {
  DeriveLeadCorrectionFactor(g, f);
  DeriveAlignmentCorrectionFactor(g, f);
  DerivePinionProportionModifier(g, f);
}

}  // namespace mesher
