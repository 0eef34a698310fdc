// The entries each record field accepts: for every field its unit, its low and high ends (open
// or closed), whether it takes whole numbers only, the ends that depend on other fields or on
// the built-in tables, and a one-line meaning. The entry screens take their checks from here,
// and so do the tools that set fields by name.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/record.h"
#include "model/tables.h"

namespace mesher {

// How an end of a range bounds it.
enum class End : unsigned char {
  kNone,    // no bound on this side
  kClosed,  // the end value itself is accepted ("at least", "at most")
  kOpen,    // only values beyond it ("greater than")
};

// An interval of accepted values.
struct AcceptedRange {
  double low = 0.0;
  double high = 0.0;
  End low_end = End::kNone;
  End high_end = End::kNone;

  // A finite value within both ends. A value that is not finite is never contained, nor is
  // any value of a range whose end is not a number.
  bool Contains(double value) const;
  // "0.01 to 40", "greater than 0", "at least 2", each end as the shortest text of its single.
  std::string Text() const;
};

// Replaces the ends that depend on the gear set or the tables; false when they cannot be
// worked out (a material number outside the table).
using DependentEnds = bool (*)(const GearSetDescription& g, const BuiltInTables& tables, AcceptedRange& range);

struct FieldRow {
  const char* name;     // the record field's name, as in kFields
  const char* unit;     // empty for a number without a unit
  AcceptedRange range;     // the fixed ends; `dependent`, when set, works out the others
  bool whole;           // only whole numbers are accepted
  DependentEnds dependent;
  const char* dependent_text;  // what the dependent ends are, for texts without a gear set
  const char* meaning;
};

// One row per record field, in the order of kFields.
extern const std::array<FieldRow, kFieldCount> kFieldTable;

const FieldRow& FieldRowOf(const FieldInfo& field);
const FieldRow& FieldRowOf(float GearSetDescription::*field);
const FieldRow* FindFieldRow(std::string_view name);  // nullptr when no field has the name

// The range a field accepts in the gear set `g`; nothing when its dependent ends cannot be
// worked out.
std::optional<AcceptedRange> RangeOf(const FieldRow& row, const GearSetDescription& g, const BuiltInTables& tables);
// Whether `value` lies in that range; false when there is none. Whole-number fields are not
// tested for a fraction here: see IsWholeNumber.
bool Contains(const FieldRow& row, double value, const GearSetDescription& g, const BuiltInTables& tables);
// The range's text in the gear set `g`, or the row's dependent text when it has no range there.
std::string RangeText(const FieldRow& row, const GearSetDescription& g, const BuiltInTables& tables);
// The range's text without a gear set: the fixed ends, with the dependent text where ends
// depend on other fields ("0 to pinion_hob_tip_radius_factor").
std::string RangeText(const FieldRow& row);

bool IsWholeNumber(double value);

// A choice of an enumerated field in words, for a reader: a material ("cast iron"), a hardness
// kind ("Rockwell C, surface-hardened"), a pinion mounting, a gearset type, a flag ("yes",
// "helical"); empty for another field or a value that is not one of its choices.
std::string ChoiceName(std::string_view field, double value);

// The normal diametral pitch times the pinion diameter is the nominal pinion tooth number; at
// or below 17.5 the pinion has fewer than 17 teeth after rounding and may be undercut, so the
// J factor may not hold. The pitch screen accepts such a pitch after a note.
inline constexpr float kUndercutToothProduct = 17.5f;
// The pitch at which the note begins, 17.5 / d, in double precision.
double UndercutPitch(float pinion_diameter);
// The pitch screen's test for the note, on the product in single precision; true too when the
// product is not a number.
bool PinionMayBeUndercut(float pinion_diameter, float normal_diametral_pitch);

}  // namespace mesher
