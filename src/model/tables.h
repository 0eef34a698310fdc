// The built-in tables: the materials with their moduli and stress-number limits, the Cma
// coefficients by gearset type, and the names the screens show for table rows and flags.
#pragma once

#include <array>
#include <string>

namespace mesher {

constexpr int kMaterialCount = 7;
constexpr int kGearsetTypeCount = 4;
constexpr int kPinionMountingCount = 2;

struct BuiltInTables {
  std::array<std::string, kMaterialCount + 1> material_names{};  // index 1..7, 11 characters each
  std::array<float, kMaterialCount + 1> material_modulus{};
  std::array<float, kMaterialCount + 1> material_sat_high{};
  std::array<float, kMaterialCount + 1> material_sat_low{};
  std::array<float, kMaterialCount + 1> material_sac_high{};
  std::array<float, kMaterialCount + 1> material_sac_low{};
  // Cma = A + B F + C F^2 by gearset type 1..4.
  std::array<float, kGearsetTypeCount + 1> cma_a{};
  std::array<float, kGearsetTypeCount + 1> cma_b{};
  std::array<float, kGearsetTypeCount + 1> cma_c{};
  std::array<std::string, kGearsetTypeCount + 1> gearset_type_names{};
  std::array<std::string, kPinionMountingCount + 1> pinion_mounting_names{};
  std::array<std::string, 2> yes_no_names{};
};

// The tables are filled in three parts, each at its own point of start-up.
void LoadYesNoNames(BuiltInTables& t);
void LoadMaterialTables(BuiltInTables& t);   // material table and Cma coefficients
void LoadNameTables(BuiltInTables& t);       // gearset type and pinion mounting names
void LoadBuiltInTables(BuiltInTables& t);    // all three, for tools and tests

// A read-only copy filled completely, for computations that run without start-up.
const BuiltInTables& FullTables();

// Table lookups with the index rounded to the nearest whole number; an index outside the
// table (only a loaded file can bring one) gives -1, or an empty name.
int TableIndex(float value, int count);
const std::string& MaterialName(const BuiltInTables& t, float material);
const std::string& GearsetTypeName(const BuiltInTables& t, int gearset_type);
const std::string& PinionMountingName(const BuiltInTables& t, int pinion_mounting);
const std::string& YesNoName(const BuiltInTables& t, float flag);

}  // namespace mesher
