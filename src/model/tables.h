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
// The material's name without the blanks that pad it ("CAST IRON"); empty outside the table.
std::string MaterialShortName(const BuiltInTables& t, float material);
const std::string& GearsetTypeName(const BuiltInTables& t, int gearset_type);
const std::string& PinionMountingName(const BuiltInTables& t, int pinion_mounting);
const std::string& YesNoName(const BuiltInTables& t, float flag);

// The hardness kinds the materials screen stores with each material (0 Brinell with Sac and Sat
// computed from it, 1 Brinell with them typed, 2 Rockwell C, 3 none): through-hardened steel
// (1) takes 0 or 1, surface-hardened steel (2) takes 2, the irons and bronzes (3 to 7) take 3.
struct HardnessKinds {
  int first = 0;
  int last = -1;  // none for a material outside the table
  bool Holds(float kind) const { return kind >= static_cast<float>(first) && kind <= static_cast<float>(last) &&
                                        kind == static_cast<float>(static_cast<int>(kind)); }
};
HardnessKinds HardnessKindsOf(int material);
// The kind the materials screen gives a member on a change to `material` (1 to 7) from a member
// of `previous_kind`: a through-hardened member keeps Brinell's kind it had (0 when it had none),
// any other material takes its one kind.
int HardnessKindOnChange(int material, float previous_kind);
// The kinds of a material in words: "0 or 1", "2", "3".
std::string HardnessKindsText(int material);

}  // namespace mesher
