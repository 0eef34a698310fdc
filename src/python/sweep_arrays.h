// A sweep rated into columns of memory rather than text: each swept field given its values (one
// list per field, of one length, or every combination of them), the points rated on worker
// threads, each quantity stored at the point's position. The rating of a point is mesher-rate's:
// the same record fields set the same way, the same designer's options, the same rater, the same
// columns in the same order and units.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "study/study_request.h"
#include "study/sweep_point.h"
#include "study/rated_point.h"
#include "design/duty_cycle.h"
#include "design/row_columns.h"
#include "design/design_notes.h"
#include "model/numtext.h"
#include "model/record.h"
#include "design/row_columns.h"
#include "rating/result_columns.h"

namespace mesher {

// A column's name and its kind of cell: singles (NaN for an empty cell), flags, texts (nullptr
// for none; each points to a text that lives as long as the sweep's ArrayTexts), and the sweep's
// index.
struct ArrayColumn {
  std::string name;
  CellKind kind;
};

// The columns of mesher-rate's csv for these options, in its order and under its names, without
// the file name: the index when sharded, the `lead` columns (the swept fields, or the solved
// one), the rating's columns, problem, the factors', the load's and the stresses at the load.
std::vector<ArrayColumn> ArrayColumnsOf(const StudyRequest& options, const std::vector<std::string>& lead);
// The same columns as the row writer's layout of them, which FillRow fills.
RowLayout ArrayLayoutOf(const StudyRequest& options, const std::vector<std::string>& lead);

// The names of the point columns: a field given in SI (or as a normal module) named for its unit.
std::vector<std::string> PointColumnNames(const ArraySweep& sweep);

// The texts the text cells point to.
using ArrayTexts = std::list<std::string>;

// Where a row's cells go: one array per column of ArrayColumnsOf, in its order (float*, bool*,
// const char** or std::int64_t*, by the column's kind).
struct ArraySinks {
  std::vector<void*> columns;
};

// Keeps a worker's problem texts: an equal text in a row after another is stored once.
class TextKeeper {
 public:
  explicit TextKeeper(ArrayTexts& texts) : texts_(texts) {}
  const char* Keep(std::string text);

 private:
  ArrayTexts& texts_;
  const std::string* last_ = nullptr;
};

// Writes the cells of one rated row at position `at`: `lead` holds the lead columns' values,
// `duty` the point's duty under a duty cycle (its columns last). `layout` is ArrayLayoutOf's for
// the options.
void FillRow(const StudyRequest& options, const RowLayout& layout, const ArraySinks& sinks, std::size_t at, long index,
             const double* lead, const RatedPoint& p, const std::string& note, TextKeeper& texts,
             const DutyResult* duty = nullptr);

// Rates every local point of the sweep into the sinks on `sweep.threads` threads; the problem
// texts go to `texts`, the points' design notes to `notes`. The calling thread, one of the
// workers, asks `go_on` after each block it rates: once it says no, no worker starts another
// block, and the sweep returns false as soon as the blocks at work are done (the rows not rated
// are left as they were).
bool RateArraySweep(const ArraySweep& sweep, const ArraySinks& sinks, ArrayTexts& texts, DesignNoteTally& notes,
                    const std::function<bool()>& go_on = nullptr);

// A single as a cell of an array: NaN where the row writer leaves the cell empty.
float CellValue(double v, bool has_value);

}  // namespace mesher
