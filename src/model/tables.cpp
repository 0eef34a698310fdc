#include "model/tables.h"

#include <cmath>

namespace mesher {

void LoadYesNoNames(BuiltInTables& t) {
  t.yes_no_names[0] = "N";
  t.yes_no_names[1] = "Y";
}

void LoadMaterialTables(BuiltInTables& t) {
  struct Row { const char* name; float modulus, sat_high, sat_low, sac_high, sac_low; };
  static const Row kRows[kMaterialCount] = {
      {"THRU HD STL", 3E+07f, 56000.0f, 24800.0f, 170000.0f, 85000.0f},
      {"SURF HD STL", 3E+07f, 70000.0f, 22000.0f, 225000.0f, 150000.0f},
      {"CAST IRON  ", 2.2E+07f, 13000.0f, 5000.0f, 85000.0f, 50000.0f},
      {"NOD. IRON  ", 2.4E+07f, 44500.0f, 22500.0f, 126000.0f, 76500.0f},
      {"MALL. IRON ", 2.5E+07f, 21000.0f, 10000.0f, 94000.0f, 72000.0f},
      {"ALUM. BRNZ ", 1.75E+07f, 23000.0f, 23000.0f, 65000.0f, 65000.0f},
      {"TIN BRONZE ", 1.6E+07f, 5700.0f, 5700.0f, 30000.0f, 30000.0f},
  };
  for (int m = 1; m <= kMaterialCount; ++m) {
    const Row& r = kRows[m - 1];
    t.material_names[m] = r.name;
    t.material_modulus[m] = r.modulus;
    t.material_sat_high[m] = r.sat_high;
    t.material_sat_low[m] = r.sat_low;
    t.material_sac_high[m] = r.sac_high;
    t.material_sac_low[m] = r.sac_low;
  }
  const float a[] = {0.247f, 0.127f, 0.0675f, 0.038f};
  const float b[] = {0.0167f, 0.0158f, 0.0128f, 0.0102f};
  const float c[] = {-0.0000765f, -0.0001093f, -0.0000926f, -0.0000822f};
  for (int k = 1; k <= kGearsetTypeCount; ++k) {
    t.cma_a[k] = a[k - 1];
    t.cma_b[k] = b[k - 1];
    t.cma_c[k] = c[k - 1];
  }
}

void LoadNameTables(BuiltInTables& t) {
  t.gearset_type_names[1] = "OPEN GEARING";
  t.gearset_type_names[2] = "COMMERCIAL ENCLOSED GEAR UNIT";
  t.gearset_type_names[3] = "PRECISION ENCLOSED GEAR UNIT";
  t.gearset_type_names[4] = "EXTRA PRECISION ENCLOSED GEAR UNIT";
  t.pinion_mounting_names[1] = "PINION IS STRADDLE MOUNT WITH S1/S < 0.175";
  t.pinion_mounting_names[2] = "PINION IS STRADDLE MOUNT WITH S1/S >=0.175";
}

void LoadBuiltInTables(BuiltInTables& t) {
  LoadYesNoNames(t);
  LoadMaterialTables(t);
  LoadNameTables(t);
}

const BuiltInTables& FullTables() {
  static const BuiltInTables tables = [] {
    BuiltInTables t;
    LoadBuiltInTables(t);
    return t;
  }();
  return tables;
}

int TableIndex(float value, int count) {
  // Rounded to the nearest whole number; NaN and values outside 1..count have no row.
  if (!(value >= 0.5f && value < static_cast<float>(count) + 0.5f)) return -1;
  const int index = static_cast<int>(std::floor(value + 0.5f));
  return (index >= 1 && index <= count) ? index : -1;
}

namespace {
const std::string kNoName;
}

const std::string& MaterialName(const BuiltInTables& t, float material) {
  const int m = TableIndex(material, kMaterialCount);
  return m < 0 ? kNoName : t.material_names[m];
}

std::string MaterialShortName(const BuiltInTables& t, float material) {
  std::string name = MaterialName(t, material);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

const std::string& GearsetTypeName(const BuiltInTables& t, int gearset_type) {
  return (gearset_type >= 1 && gearset_type <= kGearsetTypeCount) ? t.gearset_type_names[gearset_type]
                                                                   : kNoName;
}

const std::string& PinionMountingName(const BuiltInTables& t, int pinion_mounting) {
  return (pinion_mounting >= 1 && pinion_mounting <= kPinionMountingCount)
             ? t.pinion_mounting_names[pinion_mounting]
             : kNoName;
}

HardnessKinds HardnessKindsOf(int material) {
  if (material == 1) return {0, 1};
  if (material == 2) return {2, 2};
  if (material >= 3 && material <= kMaterialCount) return {3, 3};
  return {};
}

int HardnessKindOnChange(int material, float previous_kind) {
  const HardnessKinds kinds = HardnessKindsOf(material);
  return kinds.Holds(previous_kind) ? static_cast<int>(previous_kind) : kinds.first;
}

std::string HardnessKindsText(int material) {
  const HardnessKinds kinds = HardnessKindsOf(material);
  if (kinds.last < kinds.first) return "none";
  if (kinds.first == kinds.last) return std::to_string(kinds.first);
  return std::to_string(kinds.first) + " or " + std::to_string(kinds.last);
}

const std::string& YesNoName(const BuiltInTables& t, float flag) {
  if (flag == 0.0f) return t.yes_no_names[0];
  if (flag == 1.0f) return t.yes_no_names[1];
  return kNoName;
}

}  // namespace mesher
