// What mesher-rate says of a field's value by the field table: the warning for a value its
// entry screen would not take as it is, the range --solve scans, and the nearest field name to
// a misspelt one.
#pragma once

#include <optional>
#include <string>

#include "model/field_table.h"
#include "model/record.h"
#include "model/tables.h"

namespace mesher {

// The warning (without the program's prefix) for `value` of `field` in the gear set `g`: outside
// the range its entry screen accepts, or a fraction where the screen takes whole numbers only.
// Empty when the screen takes the value as it is. (A pitch at which the pinion may be undercut,
// which the screen takes after its note, is a design note of the rated set.)
// Under `si` a field with a unit is named and valued in SI, its range too.
std::string EntryWarning(const FieldInfo& field, double value, const GearSetDescription& g,
                         const BuiltInTables& tables, bool si = false);

// The range --solve scans when none is given: the one the field's entry screen accepts, except
// that the pitch starts above 17.5 / d, where the screen's undercut note ends. Nothing when the
// range depends on a material number outside the table.
std::optional<AcceptedRange> DefaultSolveRange(const FieldInfo& field, const GearSetDescription& g,
                                               const BuiltInTables& tables);

// The record field whose name is nearest to `name` by edit distance, when it is near enough to
// be a slip of the keys (at most 2 edits, or a quarter of the name's length); nullptr otherwise.
const FieldInfo* NearestField(const std::string& name);
// "did you mean NAME? " for such a field, or "".
std::string DidYouMean(const std::string& name);

}  // namespace mesher
