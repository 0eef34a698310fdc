// The gear-set record, the correction factors derived from it and the built-in tables.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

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
const FieldInfo* FindField(const std::string& name);

// Cmc, Ce and Cpm, kept beside the record and never saved. All 0 before the first derivation.
struct CorrectionFactors {
  float lead_correction_factor = 0.0f;       // Cmc
  float alignment_correction_factor = 0.0f;  // Ce
  float pinion_proportion_modifier = 0.0f;   // Cpm
};

void SetDefaults(GearSetDescription& g);
// Each factor from its input, as the entry screens set them: Cmc 0.8 for a crowned or
// lead-corrected set and 1.0 otherwise, Ce the same for a lapped or adjusted one, Cpm 1.0 for
// S1/S < 0.175 and 1.1 for S1/S >= 0.175. A flag or mounting outside its two values leaves its
// factor as it was.
void DeriveLeadCorrectionFactor(const GearSetDescription& g, CorrectionFactors& f);       // Cmc
void DeriveAlignmentCorrectionFactor(const GearSetDescription& g, CorrectionFactors& f);  // Ce
void DerivePinionProportionModifier(const GearSetDescription& g, CorrectionFactors& f);   // Cpm
void DeriveCorrectionFactors(const GearSetDescription& g, CorrectionFactors& f);          // all three

// ---- Built-in tables ----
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

// ---- Text form ----
// Writes the record as one line of 14-column zones ended by CR LF.
std::string GearSetFileText(const GearSetDescription& g);
bool WriteGearSetFile(std::FILE* file, const GearSetDescription& g);

// Reads the 36 values in field order, storing each as soon as it is read. Returns false on a
// read failure (fewer than 36 values, an integer field outside 16 bits, a value too large for
// a single, a read error); the values read before the failure stay in the record.
bool ReadGearSetFile(std::FILE* file, GearSetDescription& g);
bool ReadGearSetText(const std::string& text, GearSetDescription& g);

// The same reading with the reason of a failure. The last three are failures to open a file
// by its name: the name is not found; it cannot be opened (or is a directory or no name); it
// opens but is no regular file (a device or a pipe, which would block or never end).
enum class GearSetReadResult {
  kRead,
  kTooFewValues,
  kIntegerOutOfRange,
  kSingleOutOfRange,
  kReadError,
  kNoSuchFile,
  kCannotOpen,
  kNotRegularFile,
};
GearSetReadResult ReadGearSetFileWithReason(std::FILE* file, GearSetDescription& g);
const char* GearSetReadReason(GearSetReadResult result);  // a short text for messages

// Reading the gear-set file of a name: the result and, for a file that does not open, the
// system's error number (0 when the system gave none).
struct GearSetFileRead {
  GearSetReadResult result = GearSetReadResult::kRead;
  int system_error = 0;
  bool Read() const { return result == GearSetReadResult::kRead; }
  bool NameRefused() const {  // the name itself: not found, or it cannot be opened at all
    return result == GearSetReadResult::kNoSuchFile || result == GearSetReadResult::kCannotOpen;
  }
  std::string Reason() const;  // why it was not read, for messages: "no such file", ...
};

// Opens the file `name` (a regular file only, without blocking on anything else) and reads a
// whole gear set from it. The record changes only when all 36 values are read.
GearSetFileRead ReadGearSetFileNamed(const std::string& name, GearSetDescription& g);

}  // namespace mesher
