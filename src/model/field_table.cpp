#include "model/field_table.h"

#include <charconv>
#include <cmath>

namespace mesher {

namespace {

std::string Shortest(double v) {
  char buf[32];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
  return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

constexpr AcceptedRange Closed(double low, double high) { return {low, high, End::kClosed, End::kClosed}; }
constexpr AcceptedRange Above(double low) { return {low, 0.0, End::kOpen, End::kNone}; }

// The protuberance may not exceed the member's hob tip radius factor.
template <float GearSetDescription::*HobTipRadius>
bool UpToHobTipRadius(const GearSetDescription& g, const BuiltInTables&, AcceptedRange& range) {
  range.high = static_cast<double>(g.*HobTipRadius);
  range.high_end = End::kClosed;
  return true;
}

// The gear is at least as large as a pinion of a usable diameter.
bool AtLeastPinion(const GearSetDescription& g, const BuiltInTables&, AcceptedRange& range) {
  if (g.pinion_diameter > 0.0f) range = AcceptedRange{static_cast<double>(g.pinion_diameter), 0.0, End::kClosed, End::kNone};
  return true;
}

// A stress number within the limits its member's material has in the material table.
template <float GearSetDescription::*Material, std::array<float, kMaterialCount + 1> BuiltInTables::*Low,
          std::array<float, kMaterialCount + 1> BuiltInTables::*High>
bool MaterialLimits(const GearSetDescription& g, const BuiltInTables& tables, AcceptedRange& range) {
  const int m = TableIndex(g.*Material, kMaterialCount);
  if (m < 0) return false;
  const auto row = static_cast<std::size_t>(m);
  range = Closed(static_cast<double>((tables.*Low)[row]), static_cast<double>((tables.*High)[row]));
  return true;
}

using G = GearSetDescription;
using T = BuiltInTables;

constexpr AcceptedRange kNoRange{};
constexpr AcceptedRange kFactor = Closed(0.0, 2.0);           // addendum and dedendum x Pn
constexpr AcceptedRange kHobTipRadius = Closed(0.0, 0.5);     // x Pn
constexpr AcceptedRange kBacklash = Closed(0.0, static_cast<double>(0.05f));     // x Pn
constexpr AcceptedRange kFlag = Closed(0.0, 1.0);             // 0 no, 1 yes
constexpr AcceptedRange kMaterial = Closed(1.0, kMaterialCount);
constexpr AcceptedRange kHardnessKind = Closed(0.0, 3.0);
constexpr AcceptedRange kBrinell = Closed(180.0, 400.0);
constexpr AcceptedRange kRockwell = Closed(46.0, 60.0);
constexpr AcceptedRange kPositive = Above(0.0);

}  // namespace

const std::array<FieldRow, kFieldCount> kFieldTable = {{
    {"gear_material", "", kMaterial, true, nullptr, "",
     "gear material, a row of the material table (1 through-hardened steel .. 7 tin bronze)"},
    {"pinion_material", "", kMaterial, true, nullptr, "",
     "pinion material, a row of the material table (1 through-hardened steel .. 7 tin bronze)"},
    {"pinion_addendum_factor", "", kFactor, false, nullptr, "", "pinion addendum times the normal pitch"},
    {"gear_addendum_factor", "", kFactor, false, nullptr, "", "gear addendum times the normal pitch"},
    {"pinion_dedendum_factor", "", kFactor, false, nullptr, "", "pinion dedendum times the normal pitch"},
    {"gear_dedendum_factor", "", kFactor, false, nullptr, "", "gear dedendum times the normal pitch"},
    {"normal_pressure_angle", "degree", Closed(14.0, 27.5), false, nullptr, "", "normal pressure angle"},
    {"gear_hob_tip_radius_factor", "", kHobTipRadius, false, nullptr, "",
     "tip radius of the hob that cuts the gear, times the normal pitch"},
    {"pinion_hob_tip_radius_factor", "", kHobTipRadius, false, nullptr, "",
     "tip radius of the hob that cuts the pinion, times the normal pitch"},
    {"helical_flag", "", kFlag, true, nullptr, "",
     "1 for a helical set, 0 for a spur one; stored only, the helix angle decides"},
    {"pinion_hardness_kind", "", kHardnessKind, true, nullptr, "",
     "pinion hardness: 0 Brinell with Sat and Sac computed, 1 Brinell with them typed, 2 Rockwell C, 3 none"},
    {"gear_hardness_kind", "", kHardnessKind, true, nullptr, "",
     "gear hardness: 0 Brinell with Sat and Sac computed, 1 Brinell with them typed, 2 Rockwell C, 3 none"},
    {"normal_diametral_pitch", "1/inch", kPositive, false, nullptr, "",
     "normal diametral pitch Pn; below 17.5 / pinion diameter the pinion may be undercut"},
    {"pinion_diameter", "inch", kPositive, false, nullptr, "",
     "nominal pinion pitch diameter, snapped to a whole tooth number"},
    {"gear_diameter", "inch", kPositive, false, AtLeastPinion, "at least pinion_diameter",
     "nominal gear pitch diameter, snapped to a whole tooth number"},
    {"face_width", "inch", Closed(static_cast<double>(0.01f), 40.0), false, nullptr, "", "face width F"},
    {"pinion_rpm", "rev/min", kPositive, false, nullptr, "", "pinion speed"},
    {"quality_number", "", Closed(5.0, 11.0), true, nullptr, "", "AGMA quality number Qv"},
    {"gear_sac", "psi", kNoRange, false,
     MaterialLimits<&G::gear_material, &T::material_sac_low, &T::material_sac_high>,
     "the gear material's Sac limits", "allowable contact stress number Sac of the gear"},
    {"gear_sat", "psi", kNoRange, false,
     MaterialLimits<&G::gear_material, &T::material_sat_low, &T::material_sat_high>,
     "the gear material's Sat limits", "allowable bending stress number Sat of the gear"},
    {"gear_brinell", "HB", kBrinell, false, nullptr, "", "Brinell hardness of a through-hardened gear"},
    {"gear_rockwell", "HRC", kRockwell, false, nullptr, "", "Rockwell C hardness of a surface-hardened gear"},
    {"pinion_sac", "psi", kNoRange, false,
     MaterialLimits<&G::pinion_material, &T::material_sac_low, &T::material_sac_high>,
     "the pinion material's Sac limits", "allowable contact stress number Sac of the pinion"},
    {"pinion_sat", "psi", kNoRange, false,
     MaterialLimits<&G::pinion_material, &T::material_sat_low, &T::material_sat_high>,
     "the pinion material's Sat limits", "allowable bending stress number Sat of the pinion"},
    {"pinion_brinell", "HB", kBrinell, false, nullptr, "", "Brinell hardness of a through-hardened pinion"},
    {"pinion_rockwell", "HRC", kRockwell, false, nullptr, "", "Rockwell C hardness of a surface-hardened pinion"},
    {"pinion_surface_finish", "microinch", Closed(16.0, 125.0), false, nullptr, "",
     "pinion surface finish, RMS, for a surface-hardened pinion with a through-hardened gear"},
    {"helix_angle", "degree", Closed(0.0, 45.0), false, nullptr, "", "helix angle; 0 is a spur set"},
    {"pinion_mounting", "", Closed(1.0, kPinionMountingCount), true, nullptr, "",
     "straddle-mounted pinion: 1 with S1/S < 0.175 (Cpm 1.0), 2 with S1/S >= 0.175 (Cpm 1.1)"},
    {"gearset_type", "", Closed(1.0, kGearsetTypeCount), true, nullptr, "",
     "for Cma: 1 open gearing, 2 commercial, 3 precision, 4 extra precision enclosed unit"},
    {"gear_protuberance_factor", "", Closed(0.0, 0.0), false, UpToHobTipRadius<&G::gear_hob_tip_radius_factor>,
     "0 to gear_hob_tip_radius_factor", "protuberance of the hob that cuts the gear, times the normal pitch"},
    {"pinion_protuberance_factor", "", Closed(0.0, 0.0), false,
     UpToHobTipRadius<&G::pinion_hob_tip_radius_factor>, "0 to pinion_hob_tip_radius_factor",
     "protuberance of the hob that cuts the pinion, times the normal pitch"},
    {"gear_backlash_factor", "", kBacklash, false, nullptr, "", "backlash cut on the gear, times the normal pitch"},
    {"pinion_backlash_factor", "", kBacklash, false, nullptr, "",
     "backlash cut on the pinion, times the normal pitch"},
    {"crowned_flag", "", kFlag, true, nullptr, "", "1 when the set is crowned or lead corrected (Cmc 0.8), else 0"},
    {"lapped_flag", "", kFlag, true, nullptr, "", "1 when the set is lapped or adjusted at assembly (Ce 0.8), else 0"},
}};

namespace {

// The words of each enumerated field's choices, from its first choice on.
struct ChoiceNames {
  const char* field;
  int first;
  std::array<const char*, kMaterialCount> names;
};
constexpr std::array<const char*, kMaterialCount> kMaterials = {
    "through-hardened and tempered steel", "surface-hardened steel", "cast iron", "nodular (ductile) iron",
    "malleable iron", "aluminum bronze", "tin bronze"};
constexpr std::array<const char*, kMaterialCount> kHardnessKinds = {
    "Brinell, Sac and Sat from it", "Brinell, Sac and Sat typed", "Rockwell C, surface-hardened", "no hardness"};
constexpr std::array<const char*, kMaterialCount> kYesNo = {"no", "yes"};
constexpr ChoiceNames kChoiceNames[] = {
    {"gear_material", 1, kMaterials},
    {"pinion_material", 1, kMaterials},
    {"gear_hardness_kind", 0, kHardnessKinds},
    {"pinion_hardness_kind", 0, kHardnessKinds},
    {"pinion_mounting", 1, {"straddle-mounted, S1/S below 0.175", "straddle-mounted, S1/S of 0.175 or more"}},
    {"gearset_type", 1,
     {"open gearing", "commercial enclosed gear unit", "precision enclosed gear unit",
      "extra precision enclosed gear unit"}},
    {"helical_flag", 0, {"spur", "helical"}},
    {"crowned_flag", 0, kYesNo},
    {"lapped_flag", 0, kYesNo},
};

}  // namespace

std::string ChoiceName(std::string_view field, double value) {
  for (const ChoiceNames& c : kChoiceNames) {
    if (field != c.field) continue;
    const double k = value - c.first;
    if (!(k >= 0.0 && k < static_cast<double>(c.names.size())) || k != std::floor(k)) return {};
    const char* name = c.names[static_cast<std::size_t>(k)];
    return name ? name : std::string();
  }
  return {};
}

bool AcceptedRange::Contains(double value) const {
  if (!std::isfinite(value)) return false;
  if (low_end == End::kClosed && !(value >= low)) return false;
  if (low_end == End::kOpen && !(value > low)) return false;
  if (high_end == End::kClosed && !(value <= high)) return false;
  if (high_end == End::kOpen && !(value < high)) return false;
  return true;
}

std::string AcceptedRange::Text() const {
  if (low_end == End::kClosed && high_end == End::kClosed) return Shortest(low) + " to " + Shortest(high);
  std::string text;
  if (low_end != End::kNone) text = (low_end == End::kOpen ? "greater than " : "at least ") + Shortest(low);
  if (high_end != End::kNone) {
    if (!text.empty()) text += " and ";
    text += (high_end == End::kOpen ? "less than " : "at most ") + Shortest(high);
  }
  return text.empty() ? "any number" : text;
}

const FieldRow& FieldRowOf(const FieldInfo& field) {
  return kFieldTable[static_cast<std::size_t>(&field - kFields.data())];
}

const FieldRow& FieldRowOf(float GearSetDescription::*field) {
  for (const FieldInfo& f : kFields)
    if (f.single == field) return FieldRowOf(f);
  return kFieldTable[0];  // every single field of the record has its row
}

const FieldRow* FindFieldRow(std::string_view name) {
  for (const FieldRow& row : kFieldTable)
    if (name == row.name) return &row;
  return nullptr;
}

std::optional<AcceptedRange> RangeOf(const FieldRow& row, const GearSetDescription& g, const BuiltInTables& tables) {
  AcceptedRange range = row.range;
  if (row.dependent != nullptr && !row.dependent(g, tables, range)) return std::nullopt;
  return range;
}

bool Contains(const FieldRow& row, double value, const GearSetDescription& g, const BuiltInTables& tables) {
  const std::optional<AcceptedRange> range = RangeOf(row, g, tables);
  return range && range->Contains(value);
}

std::string RangeText(const FieldRow& row, const GearSetDescription& g, const BuiltInTables& tables) {
  const std::optional<AcceptedRange> range = RangeOf(row, g, tables);
  return range ? range->Text() : row.dependent_text;
}

std::string RangeText(const FieldRow& row) {
  return row.dependent != nullptr ? std::string(row.dependent_text) : row.range.Text();
}

bool IsWholeNumber(double value) { return std::floor(value) == value; }

double UndercutPitch(float pinion_diameter) {
  return static_cast<double>(kUndercutToothProduct) / static_cast<double>(pinion_diameter);
}

bool PinionMayBeUndercut(float pinion_diameter, float normal_diametral_pitch) {
  const float nominal_teeth = pinion_diameter * normal_diametral_pitch;
  return !(nominal_teeth > kUndercutToothProduct);
}

}  // namespace mesher
