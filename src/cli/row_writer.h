// mesher-rate's rows: the csv and json rows of a rating (its columns, its load cells) and the
// text report of one set, with one text for every number they write.
#pragma once

#include <string>
#include <vector>

#include "cli/rate_options.h"
#include "study/rated_point.h"
#include "cli/sweep_output.h"
#include "design/duty_cycle.h"
#include "design/row_columns.h"
#include "model/numtext.h"
#include "rating/rating.h"
#include "rating/tooth_outline.h"

namespace mesher {

class RowWriter {
 public:
  // `point_columns`: the swept fields, or the solved one, whose values lead each row.
  RowWriter(const RateOptions& options, std::vector<FieldSweep> point_columns);

  // What comes before the first row and after the last: the csv header, json's brackets.
  std::string Header() const;
  std::string Footer(bool any_row) const;

  // One row of the point columns' values (those of a sweep as given, a solved field's in its own
  // unit); `index` is the point's position in the whole sweep (written when sharded),
  // `note` joins the problem cell, `texts` keeps the text of the columns' last values along a
  // sweep, `details` are the J searches of a rated set for --detail, `duty` the set's duty under
  // --duty (its columns last). A number that has no finite value is an empty csv cell and a json null.
  void Row(std::string& out, const std::string& file, const std::vector<double>& point, const RatedPoint& p,
           bool first, long index = 0, const std::string& note = std::string(), NumberTexts* texts = nullptr,
           const MemberDetails* details = nullptr, const DutyResult* duty = nullptr) const;

 private:
  const RateOptions& options_;
  std::vector<FieldSweep> point_columns_;
  RowLayout layout_;  // the columns, their names built once
};

// The text report of one set: a heading line, then the report rows or why there are none; with
// a factor option the last row shows the factors' values.
std::string TextReport(const std::string& heading, const RatedPoint& p, const RateOptions& options);

// What the text report adds with --power: the load line (wrapped), then for a rated set the
// rows of the set at its load.
std::string LoadReport(const RateOptions& options, const RatedPoint& p);

// One line for the text report: the governing mode, the rated power and whether the set
// carries the load, or why it does not; at most 80 characters.
std::string LoadLine(const RateOptions& options, const RatingResult& r);


}  // namespace mesher
