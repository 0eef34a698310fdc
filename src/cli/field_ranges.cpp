#include "cli/field_ranges.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cli/row_writer.h"

namespace mesher {

namespace {

std::string Shortest(double v) { return ShortestText(static_cast<float>(v)); }

bool Is(const FieldInfo& f, const char* name) { return std::strcmp(f.name, name) == 0; }

FieldRange Closed(double low, double high) { return FieldRange{low, high, false, true}; }
FieldRange Above(double low) { return FieldRange{low, 0.0, true, false}; }

// The table limits of a member's material, when its number names a table row.
bool MaterialLimits(float material, const std::array<float, kMaterialCount + 1>& low,
                    const std::array<float, kMaterialCount + 1>& high, FieldRange& range) {
  const int m = TableIndex(material, kMaterialCount);
  if (m < 0) return false;
  range = Closed(low[m], high[m]);
  return true;
}

}  // namespace

bool FieldRange::Contains(double v) const {
  if (low_open ? !(v > low) : !(v >= low)) return false;
  return !high_bounded || v <= high;
}

std::string FieldRange::Text() const {
  if (!high_bounded) return (low_open ? "greater than " : "at least ") + Shortest(low);
  return Shortest(low) + " to " + Shortest(high);
}

bool EntryRange(const FieldInfo& f, const GearSetDescription& g, const BuiltInTables& tables,
                FieldRange& range) {
  // Tooth geometry factors and the pressure angle.
  if (Is(f, "pinion_addendum_factor") || Is(f, "gear_addendum_factor") || Is(f, "pinion_dedendum_factor") ||
      Is(f, "gear_dedendum_factor"))
    range = Closed(0.0, 2.0);
  else if (Is(f, "pinion_hob_tip_radius_factor") || Is(f, "gear_hob_tip_radius_factor"))
    range = Closed(0.0, 0.5);
  else if (Is(f, "pinion_protuberance_factor"))
    range = Closed(0.0, g.pinion_hob_tip_radius_factor);
  else if (Is(f, "gear_protuberance_factor"))
    range = Closed(0.0, g.gear_hob_tip_radius_factor);
  else if (Is(f, "pinion_backlash_factor") || Is(f, "gear_backlash_factor"))
    range = Closed(0.0, 0.05f);
  else if (Is(f, "normal_pressure_angle"))
    range = Closed(14.0, 27.5);
  // Gearset dimensions: the pitch times the pinion diameter must exceed 17.5.
  else if (Is(f, "pinion_diameter"))
    range = Above(0.0);
  else if (Is(f, "gear_diameter"))
    range = g.pinion_diameter > 0.0f ? FieldRange{g.pinion_diameter, 0.0, false, false} : Above(0.0);
  else if (Is(f, "face_width"))
    range = Closed(0.01f, 40.0f);
  else if (Is(f, "normal_diametral_pitch"))
    range = g.pinion_diameter > 0.0f ? Above(17.5 / g.pinion_diameter) : Above(0.0);
  // Speed and helix angle.
  else if (Is(f, "pinion_rpm"))
    range = Above(0.0);
  else if (Is(f, "helix_angle"))
    range = Closed(0.0, 45.0);
  // Quality, gearset type, mounting and the two yes/no questions.
  else if (Is(f, "quality_number"))
    range = Closed(5.0, 11.0);
  else if (Is(f, "gearset_type"))
    range = Closed(1.0, kGearsetTypeCount);
  else if (Is(f, "pinion_mounting"))
    range = Closed(1.0, kPinionMountingCount);
  else if (Is(f, "crowned_flag") || Is(f, "lapped_flag") || Is(f, "helical_flag"))
    range = Closed(0.0, 1.0);
  // Materials and allowable stress numbers.
  else if (Is(f, "gear_material") || Is(f, "pinion_material"))
    range = Closed(1.0, kMaterialCount);
  else if (Is(f, "gear_hardness_kind") || Is(f, "pinion_hardness_kind"))
    range = Closed(0.0, 3.0);
  else if (Is(f, "gear_brinell") || Is(f, "pinion_brinell"))
    range = Closed(180.0, 400.0);
  else if (Is(f, "gear_rockwell") || Is(f, "pinion_rockwell"))
    range = Closed(46.0, 60.0);
  else if (Is(f, "pinion_surface_finish"))
    range = Closed(16.0, 125.0);
  else if (Is(f, "gear_sac"))
    return MaterialLimits(g.gear_material, tables.material_sac_low, tables.material_sac_high, range);
  else if (Is(f, "gear_sat"))
    return MaterialLimits(g.gear_material, tables.material_sat_low, tables.material_sat_high, range);
  else if (Is(f, "pinion_sac"))
    return MaterialLimits(g.pinion_material, tables.material_sac_low, tables.material_sac_high, range);
  else if (Is(f, "pinion_sat"))
    return MaterialLimits(g.pinion_material, tables.material_sat_low, tables.material_sat_high, range);
  else
    return false;
  return true;
}

const FieldInfo& NearestField(const std::string& name) {
  // Levenshtein distance, one row at a time.
  auto distance = [](const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
      std::size_t diagonal = row[0];
      row[0] = i;
      for (std::size_t j = 1; j <= b.size(); ++j) {
        const std::size_t above = row[j];
        row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
        diagonal = above;
      }
    }
    return row[b.size()];
  };
  const FieldInfo* best = &kFields[0];
  std::size_t best_distance = distance(name, best->name);
  for (const FieldInfo& f : kFields) {
    const std::size_t d = distance(name, f.name);
    if (d < best_distance) {
      best = &f;
      best_distance = d;
    }
  }
  return *best;
}

}  // namespace mesher
