// Allowable stress numbers of steel gears at 10^7 load cycles and 0.99 reliability by
// ANSI/AGMA 2001-D04 (psi) and 2101-D04 (MPa): the contact number Sac and the bending number Sat
// of a member by its heat treatment, its metallurgical grade and its hardness.
#pragma once

#include <optional>

#include "model/record.h"
#include "rating/agma2001/factors.h"

namespace mesher::agma2001 {

// The heat treatments of the standard's tables of steel.
enum class SteelTreatment {
  kThroughHardened,           // both numbers from the Brinell hardness, grades 1 and 2
  kFlameOrInductionTypeA,     // hardened pattern through the root (type A)
  kFlameOrInductionTypeB,     // hardened flanks only (type B)
  kCarburized,                // case carburized and hardened, grades 1 to 3
  kNitridedThroughHardened,   // a through-hardening steel nitrided (AISI 4140, 4340)
  kNitralloy135M,             // a nitriding steel
  kNitralloyN,                // a nitriding steel
  kChrome25,                  // 2.5 % chrome steel (no aluminium), nitrided
};

// A member's material as the tables take it.
struct SteelMaterial {
  SteelTreatment treatment = SteelTreatment::kThroughHardened;
  int grade = 1;                  // 1, 2 or 3
  float brinell = 0.0f;           // HB: the surface (= core) of a through-hardened member, the core
                                  // of a nitrided one
  float surface_hardness = 0.0f;  // HRC of a flame or induction hardened member, HR15N of a
                                  // nitrided one; not read otherwise
  // A carburized grade 2 member whose bainite and microcracks are held to grade 3 levels takes
  // the higher grade 2 bending number (70 000 psi in place of 65 000).
  bool carburized_grade3_microstructure = false;
};

// A stress number with the row of the standard it comes from. `value` has no value (not a
// number) when the table has no entry for the grade, or the surface hardness is below the
// lowest the table lists for the treatment.
struct StressNumber {
  float value = 0.0f;
  const char* source = "";
};

// The material of a record's member as the tables take it at `grade`: a member of the record's
// through-hardened steel (material row 1) of Brinell hardness (hardness kind 0 or 1) on the
// through-hardened lines at its Brinell hardness; `treatment`, when given, in its place, with
// the record's Brinell hardness as the core and its Rockwell C as the surface of a flame or
// induction hardened member. Nothing for another material or kind of hardness without a
// treatment, and for a nitrided treatment, whose surface hardness (HR15N) the record does not
// hold: such a member needs its SteelMaterial, or its Sac and Sat, given.
std::optional<SteelMaterial> GradedMaterialOfRecord(const GearSetDescription& g, bool pinion, int grade,
                                                    std::optional<SteelTreatment> treatment = std::nullopt);

StressNumber ContactStressNumber(const SteelMaterial& m, Units units);  // Sac
StressNumber BendingStressNumber(const SteelMaterial& m, Units units);  // Sat

}  // namespace mesher::agma2001
