#include "design/inputs.h"

#include "design/units.h"
#include "model/field_table.h"
#include "model/numtext.h"
#include "rating/geometry.h"
#include "rating/stress_numbers.h"

namespace mesher {

void StressNumbersFromBrinell(GearSetDescription& g, SetMember member, bool keep_sac, bool keep_sat) {
  const bool gear = member == SetMember::kGear;
  if ((gear ? g.gear_hardness_kind : g.pinion_hardness_kind) != 0.0f) return;
  const float brinell = gear ? g.gear_brinell : g.pinion_brinell;
  float& sac = gear ? g.gear_sac : g.pinion_sac;
  float& sat = gear ? g.gear_sat : g.pinion_sat;
  if (!keep_sac) sac = SacFromBrinell(brinell);
  if (!keep_sat) sat = SatFromBrinell(brinell);
}

float DiameterForTeeth(const GearSetDescription& g, float teeth) {
  GearSetDescription snapped = g;
  DerivedGeometry geometry;
  DeriveGeometry(snapped, geometry);
  const float Pt = geometry.transverse_diametral_pitch;
  return teeth / Pt;
}

void NoteBaseMaterials(PointInputs& in, const GearSetDescription& base) {
  in.base_known = true;
  in.gear_base = {base.gear_material, base.gear_hardness_kind};
  in.pinion_base = {base.pinion_material, base.pinion_hardness_kind};
}

namespace {

// One member's fields and what the point gives of them.
struct MemberView {
  const char* name;  // "gear", "pinion"
  float& material;
  float& kind;
  float& sac;
  float& sat;
  float& brinell;
  MaterialAndKind base;
  bool kind_given, brinell_given, sac_given, sat_given;
};

MemberView ViewOf(GearSetDescription& g, const PointInputs& in, SetMember member) {
  if (member == SetMember::kGear)
    return {"gear", g.gear_material, g.gear_hardness_kind, g.gear_sac, g.gear_sat, g.gear_brinell, in.gear_base,
            in.gear_hardness_kind_given, in.gear_brinell_given, in.gear_sac_given, in.gear_sat_given};
  return {"pinion", g.pinion_material, g.pinion_hardness_kind, g.pinion_sac, g.pinion_sat, g.pinion_brinell,
          in.pinion_base, in.pinion_hardness_kind_given, in.pinion_brinell_given, in.pinion_sac_given,
          in.pinion_sat_given};
}

// A material of the table, as a whole number; 0 for none (the rating refuses such a set).
int TableMaterial(float material) {
  return material >= 1.0f && material <= static_cast<float>(kMaterialCount) &&
                 material == static_cast<float>(static_cast<int>(material))
             ? static_cast<int>(material)
             : 0;
}

// Whether the point changed the member's material or hardness kind from the base's.
bool Changed(const MemberView& m, const PointInputs& in) {
  return in.base_known && (m.material != m.base.material || m.kind != m.base.hardness_kind);
}

// A changed member's kind when the point does not give it, as the materials screen sets it.
void FollowMaterial(MemberView& m, const PointInputs& in) {
  if (!Changed(m, in) || m.kind_given) return;
  if (const int material = TableMaterial(m.material); material != 0)
    m.kind = static_cast<float>(HardnessKindOnChange(material, m.base.hardness_kind));
}

}  // namespace

void CompletePoint(GearSetDescription& g, const PointInputs& in) {
  for (const SetMember member : {SetMember::kGear, SetMember::kPinion}) {
    MemberView m = ViewOf(g, in, member);
    FollowMaterial(m, in);
    if (m.brinell_given || Changed(m, in)) StressNumbersFromBrinell(g, member, m.sac_given, m.sat_given);
  }
  if (!in.pinion_teeth_given && !in.gear_teeth_given) return;
  // Both diameters from the record as it stands: the pitch and helix angle are those of the point.
  const GearSetDescription set = g;
  if (in.pinion_teeth_given) g.pinion_diameter = DiameterForTeeth(set, in.pinion_teeth);
  if (in.gear_teeth_given) g.gear_diameter = DiameterForTeeth(set, in.gear_teeth);
}

}  // namespace mesher

namespace mesher {

namespace {

// A stress number in the units asked for: psi, or MPa under SI.
std::string StressText(float psi, bool si) { return si ? SiEchoText(Unit::kPsi, psi) : ShortestText(psi); }

}  // namespace

std::vector<std::string> MaterialChangeFaults(const GearSetDescription& completed, const PointInputs& in,
                                              const BuiltInTables& tables, bool si, const char* give) {
  std::vector<std::string> faults;
  GearSetDescription g = completed;
  for (const SetMember member : {SetMember::kGear, SetMember::kPinion}) {
    const MemberView m = ViewOf(g, in, member);
    const int material = TableMaterial(m.material);
    if (!Changed(m, in) || material == 0) continue;
    const std::string prefix = m.name;
    const std::string name = MaterialShortName(tables, m.material);
    auto fault = [&](const std::string& field, const std::string& text) {
      faults.push_back(text + ": give " + give + field);
    };
    const HardnessKinds kinds = HardnessKindsOf(material);
    if (!kinds.Holds(m.kind)) {
      const std::string field = prefix + "_hardness_kind";
      fault(field, field + "=" + ShortestText(m.kind) + " does not go with " + name +
                       ", which the materials screen gives hardness kind " + HardnessKindsText(material));
      continue;
    }
    // The Brinell value the materials screen asks of through-hardened steel, as its field accepts it.
    const std::string brinell = prefix + "_brinell";
    const FieldRow& brinell_row = *FindFieldRow(brinell);
    if (m.kind != 2.0f && m.kind != 3.0f && !m.brinell_given &&
        !brinell_row.range.Contains(static_cast<double>(m.brinell)))
      fault(brinell, brinell + "=" + ShortestText(m.brinell) + " is outside " + name + "'s " +
                         brinell_row.range.Text() + " " + brinell_row.unit);
    if (m.kind == 0.0f) continue;  // Sac and Sat follow the Brinell value
    const std::size_t row = static_cast<std::size_t>(material);
    const char* unit = si ? "MPa" : "psi";
    struct Stress {
      const char* field;
      float value;
      bool given;
      float low, high;
    };
    const Stress stresses[] = {
        {"_sat", m.sat, m.sat_given, tables.material_sat_low[row], tables.material_sat_high[row]},
        {"_sac", m.sac, m.sac_given, tables.material_sac_low[row], tables.material_sac_high[row]},
    };
    for (const Stress& s : stresses) {
      if (s.given || (s.value >= s.low && s.value <= s.high)) continue;
      const std::string field = prefix + s.field;
      const std::string given = field + "=" + StressText(s.value, si);
      // A material of one stress number (the bronzes) names it alone.
      if (s.low == s.high) fault(field, given + " is not " + name + "'s " + StressText(s.low, si) + " " + unit);
      else fault(field, given + " is outside " + name + "'s " + StressText(s.low, si) + " to " + StressText(s.high, si) + " " + unit);
    }
  }
  return faults;
}

}  // namespace mesher
