#include "study/field_ranges.h"

#include <algorithm>
#include <vector>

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
  // A suggestion only for a slip: a few letters wrong, more in a long name.
  const std::size_t slip = std::max<std::size_t>(2, name.size() / 4);
  return best_distance <= slip ? best : nullptr;
}

std::string DidYouMean(const std::string& name) {
  const FieldInfo* nearest = NearestField(name);
  return nearest ? std::string("did you mean ") + nearest->name + "? " : std::string();
}

}  // namespace mesher
