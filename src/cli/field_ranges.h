// The values each entry screen accepts for a record field, and the nearest field name to a
// misspelt one.
#pragma once

#include <string>

#include "model/record.h"

namespace mesher {

// An interval of accepted values; an open end is a strict bound ("greater than 0").
struct FieldRange {
  double low = 0.0, high = 0.0;
  bool low_open = false;
  bool high_bounded = true;  // false: no upper bound
  bool Contains(double v) const;
  std::string Text() const;  // "0.01 to 40", "greater than 0", "greater than 8.75", "at least 2"
};

// The range the field's entry screen accepts for the gear set `g` (some ranges depend on other
// fields: the protuberance on the hob tip radius, the pitch on the pinion diameter, Sac and Sat
// on the member's material). False when no screen limits the field, or the limits depend on a
// material number outside the table.
bool EntryRange(const FieldInfo& field, const GearSetDescription& g, const BuiltInTables& tables,
                FieldRange& range);

// The record field whose name is nearest to `name` by edit distance.
const FieldInfo& NearestField(const std::string& name);

}  // namespace mesher
