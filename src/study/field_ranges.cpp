#include "study/field_ranges.h"

#include <algorithm>
#include <vector>

#include "design/design_names.h"
#include "design/units.h"
#include "model/numtext.h"

namespace mesher {

namespace {

bool IsPitch(const FieldInfo& field) { return field.single == &GearSetDescription::normal_diametral_pitch; }

std::string Shortest(double v) { return ShortestText(static_cast<float>(v)); }

}  // namespace

std::string EntryWarning(const FieldInfo& field, double value, const GearSetDescription& g,
                         const BuiltInTables& tables, bool si) {
  const FieldRow& row = FieldRowOf(field);
  const Unit unit = si ? FieldUnit(field.name) : Unit::kNone;
  // The field as --set names it: under SI its own name, the pitch's the normal module.
  const std::string given =
      unit == Unit::kNone ? std::string(field.name) + "=" + Shortest(value)
                          : std::string(unit == Unit::kDiametralPitch ? kNormalModuleField : field.name) + "=" +
                                SiEchoText(unit, ToSingle(value));
  const std::optional<AcceptedRange> range = RangeOf(row, g, tables);
  if (range && !range->Contains(value)) {
    // The range in SI: its ends converted (the pitch's, greater than 0, is the module's too).
    AcceptedRange shown = *range;
    if (unit != Unit::kNone && unit != Unit::kDiametralPitch) {
      shown.low = SiFromUs(unit, range->low);
      shown.high = SiFromUs(unit, range->high);
    }
    return given + " is outside " + shown.Text() + ", the range its entry screen accepts; rated as given";
  }
  if (row.whole && !IsWholeNumber(value))
    return given + " is not a whole number, and its entry screen takes whole numbers only; rated as given";
  return "";
}

std::optional<AcceptedRange> DefaultSolveRange(const FieldInfo& field, const GearSetDescription& g,
                                               const BuiltInTables& tables) {
  std::optional<AcceptedRange> range = RangeOf(FieldRowOf(field), g, tables);
  if (range && IsPitch(field) && g.pinion_diameter > 0.0f) range->low = UndercutPitch(g.pinion_diameter);
  return range;
}

const FieldInfo* NearestField(const std::string& name) {
  const auto distance = [](const std::string& a, const std::string& b) { return EditDistance(a, b); };
  const FieldInfo* best = &kFields[0];
  std::size_t best_distance = distance(name, best->name);
  for (const FieldInfo& f : kFields) {
    const std::size_t d = distance(name, f.name);
    if (d < best_distance) {
      best = &f;
      best_distance = d;
    }
  }
  // A suggestion only for a slip: a few letters wrong, more in a long name.
  const std::size_t slip = std::max<std::size_t>(2, name.size() / 4);
  return best_distance <= slip ? best : nullptr;
}

std::string DidYouMean(const std::string& name) {
  const FieldInfo* nearest = NearestField(name);
  return nearest ? std::string("did you mean ") + nearest->name + "? " : std::string();
}

}  // namespace mesher
