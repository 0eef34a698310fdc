#include "design/menu_choices.h"

#include <array>
#include <string_view>

namespace mesher {

namespace {

struct MenuChoice {
  int choice;
  std::array<const char*, 7> fields;  // nullptr after the last
};

// 3 the materials, 4 the tooth geometry, 5 the diameters and face, 6 the pitch, 7 the speed,
// 8 the helix angle, 9 the quality number and the gearing.
constexpr MenuChoice kMenuChoices[] = {
    {3, {"gear_material", "pinion_material", "gear_hardness_kind", "pinion_hardness_kind", "gear_brinell",
         "pinion_brinell"}},
    {4, {"pinion_addendum_factor", "gear_addendum_factor", "pinion_dedendum_factor", "gear_dedendum_factor",
         "pinion_hob_tip_radius_factor", "gear_hob_tip_radius_factor", "normal_pressure_angle"}},
    {5, {"pinion_diameter", "gear_diameter", "face_width"}},
    {6, {"normal_diametral_pitch"}},
    {7, {"pinion_rpm"}},
    {8, {"helix_angle"}},
    {9, {"quality_number", "gearset_type", "pinion_mounting", "crowned_flag", "lapped_flag"}},
};

std::span<const char* const> FieldsOf(const MenuChoice& c) {
  std::size_t n = 0;
  while (n < c.fields.size() && c.fields[n] != nullptr) ++n;
  return {c.fields.data(), n};
}

}  // namespace

int MenuChoiceOf(const FieldInfo& field) {
  for (const MenuChoice& c : kMenuChoices)
    for (const char* name : FieldsOf(c))
      if (std::string_view(name) == field.name) return c.choice;
  return 0;
}

std::span<const char* const> FieldsOfMenuChoice(int choice) {
  for (const MenuChoice& c : kMenuChoices)
    if (c.choice == choice) return FieldsOf(c);
  return {};
}

}  // namespace mesher
