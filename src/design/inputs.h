// Inputs a designer gives in other terms than the record holds: stress numbers that follow a
// through-hardened member's Brinell hardness, and tooth numbers in place of pitch diameters.
#pragma once

#include <string>
#include <vector>

#include "model/record.h"
#include "model/tables.h"

namespace mesher {

enum class SetMember { kGear, kPinion };

// A member of hardness kind 0 (through-hardened steel, stress numbers computed from the Brinell
// hardness) takes Sac and Sat from its Brinell value again, by the materials screen's rule;
// a stress number that `keep_sac` or `keep_sat` names (given by the user) stays as it is.
// Members of any other kind are left alone.
void StressNumbersFromBrinell(GearSetDescription& g, SetMember member, bool keep_sac, bool keep_sat);

// The pitch diameter, inch, of a member of `teeth` teeth at the set's pitch and helix angle:
// N / Pt, with Pt as the derived geometry works it out, so that the geometry's snap to a whole
// tooth number gives N back.
float DiameterForTeeth(const GearSetDescription& g, float teeth);

// The names under which tooth numbers are given in place of the pitch diameters.
constexpr const char* kPinionTeethName = "pinion_teeth";
constexpr const char* kGearTeethName = "gear_teeth";

// A member's material and hardness kind.
struct MaterialAndKind {
  float material = 0.0f;
  float hardness_kind = 0.0f;
};

// What the command line gives for a point besides record fields: tooth numbers, which Brinell
// values, stress numbers and hardness kinds it names (set, swept or solved), and the members'
// materials in the gear set the fields were set on.
struct PointInputs {
  float pinion_teeth = 0.0f;
  float gear_teeth = 0.0f;
  bool pinion_teeth_given = false;
  bool gear_teeth_given = false;
  bool gear_brinell_given = false;
  bool pinion_brinell_given = false;
  bool gear_sac_given = false;
  bool gear_sat_given = false;
  bool pinion_sac_given = false;
  bool pinion_sat_given = false;
  bool gear_hardness_kind_given = false;
  bool pinion_hardness_kind_given = false;
  // The material and hardness kind of each member before any field was set (BaseMaterialsOf),
  // so that a point that changes either is completed as the materials screen completes it.
  bool base_known = false;
  MaterialAndKind gear_base, pinion_base;
};

// Notes the members' materials of `base`, the gear set as read, before fields are set on it.
void NoteBaseMaterials(PointInputs& inputs, const GearSetDescription& base);

// Completes a point after every record field of it is set. A member whose material or hardness
// kind differs from the base's is completed as the materials screen would: its kind follows the
// material when not given (HardnessKindOnChange), and a member of kind 0 takes Sac and Sat from
// its Brinell value unless given; so does a member of kind 0 whose Brinell value was given
// (StressNumbersFromBrinell). Then the tooth numbers set the diameters at the point's own pitch
// and helix angle.
void CompletePoint(GearSetDescription& g, const PointInputs& inputs);

// Why a completed point cannot be rated as asked: for each member whose material or hardness
// kind it changed, a kind the materials screen never gives the material, a Brinell value outside
// 180 to 400 HB that a through-hardened member was not given, and a Sac or Sat it was not given
// that lies outside the material's limits (a stale stress number of the old material), with
// each value in SI under `si`. One fault a line, each ending in what to give: "gear_sat=24800 is
// outside CAST IRON's 5000 to 13000 psi: give --set gear_sat" for `give` "--set ".
std::vector<std::string> MaterialChangeFaults(const GearSetDescription& completed, const PointInputs& inputs,
                                              const BuiltInTables& tables, bool si, const char* give);

}  // namespace mesher
