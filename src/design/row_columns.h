// The columns of a rated row, one table: each column's name, unit, kind of cell and where its
// value comes from. mesher-rate's csv header and its csv and json rows, the module's arrays, the
// report's cells and the columns' SI names are all made from it, so that the order of the
// columns and their names are written once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "design/design_rows.h"
#include "design/factors.h"
#include "design/units.h"
#include "model/record.h"
#include "rating/method.h"
#include "rating/rating.h"
#include "rating/result_columns.h"

namespace mesher {

// What a column's cells are: numbers (a single each), flags, texts, or the point's index.
enum class CellKind : std::uint8_t { kSingle, kFlag, kText, kIndex };

// Where a column's value comes from; `at` is its row in that source.
enum class ColumnSource : std::uint8_t {
  kIndex,         // the point's position in the whole sweep (when sharded)
  kFile,          // the name of the gear set's file
  kLead,          // a swept or solved field's value as given: the caller's lead column `at`
  kResult,        // ResultColumns()[at]
  kOverVelocity,  // the rating's over-velocity flag, after the column that carries the limit
  kProblem,       // why the set has no rating, or what it lacks
  kNotes,         // the design notes of the point
  kFactor,        // FactorColumns()[at]
  kLoad,          // the load's cells (LoadCellOf): the load, the rated power, the factors
  kAtLoad,        // LoadColumns()[at]
  kField,         // a record field as rated: kFields[at]
  kFactorOption,  // FactorOptionTable()[at] as given
  kContactRatio,  // ContactRatioColumns()[at]
  kDetail,        // a J working value: the caller's detail column `at`
  kDuty,          // a duty cycle's cell: DutyColumns()[at], written by the caller from its duty
  kMethod,        // a column of the rating method's own (MethodColumnTable(method)[at])
};

// When a column is in the row.
enum class ColumnGroup : std::uint8_t {
  kAlways,
  kNotes,         // with the notes asked for
  kFactors,       // with a factor option given
  kLoad,          // with a load given
  kInputs,        // with the inputs asked for (a field only when it is not already a column)
  kInputsNoLoad,  // with the inputs asked for and no load (whose columns hold them then)
};

struct ColumnSpec {
  const char* name;  // in US units; SiName(name, unit) under SI
  Unit unit;         // its US unit: its SI name and value follow from it
  CellKind kind;
  ColumnSource source;
  std::uint16_t at;
  ColumnGroup group;
};

// Every column these tables name, in the order of the row: the rating's, the problem, the notes,
// the factors', the load's, the inputs' (every record field, then the factor options).
std::span<const ColumnSpec> ColumnTable();

// The columns of a row rated by a method other than AGMA 218.01 (AGMA 2001-D04): the method's
// own (RatingMethod::Columns(), named by its symbols, with the over-velocity flag after the
// column of the limit), then the problem, the load's cells and the inputs as 218.01's rows have
// them. A method column's unit names it under SI; its values are already in the method's units
// (2101-D04's under SI) and are written as they are. Empty for AGMA 218.01.
std::span<const ColumnSpec> MethodColumnTable(MethodId method);
// The method's own columns (those of kMethod), as the method gives them.
std::span<const MethodColumn> MethodColumns(MethodId method);

// The table row of a column by its US name among those that are not inputs; nullptr for another.
const ColumnSpec* OutputColumnNamed(const std::string& us_name);

// A column's name in the units asked for.
std::string ColumnNameIn(const ColumnSpec& entry, bool si);
// The same by the US name of an output column ("power" -> "power_kw" under SI).
std::string ColumnNameIn(const char* us_name, bool si);

// What a row shows, besides the rating's own columns.
struct RowChoice {
  bool si = false;
  bool sharded = false;  // the index leads the row
  bool file = false;     // the file's name, after the index
  std::vector<std::string> lead;                 // the lead columns' names, as they are written
  std::vector<const FieldInfo*> lead_fields;     // their fields (not repeated as inputs)
  bool notes = false;
  bool factors = false;  // some factor option given
  bool load = false;     // a load given
  bool inputs = false;   // every record field and factor option
  std::vector<std::string> detail;  // the J working values' names, as they are written
  bool duty = false;                // a duty cycle's columns, last
  MethodId method = MethodId::kAgma218;  // another method: its own columns (MethodColumnTable)
};

// One column of a row: its name in the units asked for and the unit its US value is turned into
// SI by (kNone: written as it is).
struct RowColumn {
  std::string name;
  Unit si_unit;
  CellKind kind;
  ColumnSource source;
  std::uint16_t at;
  const ColumnSpec* entry;  // nullptr for the index, file, lead and detail columns
  const ResultColumn* result;  // the rating's column, for a result column: read on every row
};

// The columns of a row, in order, with their names built once.
struct RowLayout {
  std::vector<RowColumn> columns;
  bool load = false;  // the load's cells are read
  MethodId method = MethodId::kAgma218;
};
RowLayout RowLayoutOf(const RowChoice& choice);

// What one rated row's cells read.
struct RowValues {
  const GearSetDescription& set;  // the record as rated
  const RatingResult& rating;
  const DesignValues& design;
  const FactorOptions& factors;
  const LoadCells* load;  // with a load
  bool si;
  const MethodResult* method = nullptr;  // the method's result, under a method other than 218.01
};

// A number cell of the sources above (result, factor, load, at-load, field, factor option,
// contact ratio) in the units asked for; no value where the writers leave the cell empty.
struct CellNumber {
  double value;
  bool has_value;
};
CellNumber NumberOf(const RowColumn& c, const RowValues& v);
// The same for a result column (c.result set), inline: a sweep reads one on every row.
inline CellNumber ResultNumber(const RowColumn& c, const RatingResult& r) {
  const double us = c.result->value(r);
  return {c.si_unit == Unit::kNone ? us : SiFromUs(c.si_unit, us), HasValue(*c.result, r)};
}
// A flag cell (the over-velocity flag, whether the set carries the load).
bool FlagOf(const RowColumn& c, const RowValues& v);
// A text cell of those sources (the governing mode, a choice's word); nullptr for none.
const char* TextOf(const RowColumn& c, const RowValues& v);

// Hands the cell of a column of the sources above to `sink` by its kind: sink.Number(c,
// CellNumber), sink.Flag(c, bool) or sink.Text(c, const char*) (nullptr for none). Each writer
// (mesher-rate's rows, the module's arrays) gives its own sink, and writes the columns of the
// caller's sources (index, file, lead, problem, notes, detail) itself.
template <typename Sink>
void TableCell(const RowColumn& c, const RowValues& v, Sink&& sink) {
  switch (c.kind) {
    case CellKind::kSingle:
      sink.Number(c, c.result ? ResultNumber(c, v.rating) : NumberOf(c, v));
      return;
    case CellKind::kFlag:
      sink.Flag(c, FlagOf(c, v));
      return;
    case CellKind::kText:
      sink.Text(c, TextOf(c, v));
      return;
    case CellKind::kIndex:
      return;
  }
}

}  // namespace mesher
