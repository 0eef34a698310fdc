#include "python/sweep_arrays.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>

#include "study/duty_solve.h"
#include "design/design_rows.h"
#include "design/duty_columns.h"
#include "rating/point_rater.h"
#include "study/callers_rater.h"
#include "study/worker_pool.h"
#include "design/refusal_text.h"

namespace mesher {

float CellValue(double v, bool has_value) {
  const float single = static_cast<float>(v);
  // Tested after narrowing, so a finite double too large for a single also becomes NaN.
  return has_value && std::isfinite(single) ? single : std::numeric_limits<float>::quiet_NaN();
}

RowLayout ArrayLayoutOf(const StudyRequest& options, const std::vector<std::string>& lead) {
  RowChoice choice;
  choice.si = options.si;
  choice.sharded = options.shard_count > 0;
  choice.lead = lead;
  choice.notes = options.notes;
  choice.factors = options.factors.Any();
  choice.load = options.power_given;
  choice.duty = options.duty.has_value();
  choice.method = options.method;
  return RowLayoutOf(choice);
}

std::vector<ArrayColumn> ArrayColumnsOf(const StudyRequest& options, const std::vector<std::string>& lead) {
  std::vector<ArrayColumn> columns;
  for (const RowColumn& c : ArrayLayoutOf(options, lead).columns) columns.push_back({c.name, c.kind});
  return columns;
}

std::vector<std::string> PointColumnNames(const ArraySweep& sweep) {
  std::vector<std::string> names;
  for (const SweptField& f : sweep.fields)
    names.push_back(LeadColumnName(f.field->name, f.unit, false));
  return names;
}

const char* TextKeeper::Keep(std::string text) {
  if (text.empty()) return nullptr;
  if (!last_ || *last_ != text) last_ = &texts_.emplace_back(std::move(text));
  return last_->c_str();
}

namespace {

// The cells of a row, column after column in ArrayColumnsOf's order.
class RowCursor {
 public:
  RowCursor(const ArraySinks& sinks, std::size_t at) : columns_(sinks.columns.data()), at_(at) {}
  void Single(float v) { static_cast<float*>(*columns_++)[at_] = v; }
  void Flag(bool v) { static_cast<bool*>(*columns_++)[at_] = v; }
  void Text(const char* v) { static_cast<const char**>(*columns_++)[at_] = v; }
  void Index(long v) { static_cast<std::int64_t*>(*columns_++)[at_] = v; }

 private:
  void* const* columns_;
  std::size_t at_;
};

// The cells of the column table's sources, into a row of the arrays.
struct TableCells {
  RowCursor& row;
  void Number(const RowColumn&, const CellNumber& n) { row.Single(CellValue(n.value, n.has_value)); }
  void Flag(const RowColumn&, bool v) { row.Flag(v); }
  void Text(const RowColumn&, const char* text) { row.Text(text); }
};

}  // namespace

void FillRow(const StudyRequest& options, const RowLayout& layout, const ArraySinks& sinks, std::size_t at, long index,
             const double* lead, const RatedPoint& p, const std::string& note, TextKeeper& texts,
             const DutyResult* duty) {
  const RatingResult& r = p.rating;
  RowCursor row(sinks, at);
  std::optional<LoadCells> load;
  if (layout.load) load = PointLoadCells(p, options);
  std::optional<MethodResult> method;
  if (p.by_method()) method = p.Method();
  const RowValues values{p.set, r, p.design, options.factors, load ? &*load : nullptr, options.si,
                         method ? &*method : nullptr};
  std::array<DutyCell, kDutyColumnCount> duty_cells;  // read only with a duty
  if (duty) duty_cells = DutyCells(*duty, options.si);
  for (const RowColumn& c : layout.columns) {
    switch (c.source) {
      case ColumnSource::kIndex:
        row.Index(index);
        continue;
      case ColumnSource::kLead:
        row.Single(static_cast<float>(lead[c.at]));
        continue;
      case ColumnSource::kProblem: {
        // A rated set whose members both have J has nothing to say: no text to build.
        const bool plain = r.status == RatingStatus::kRated && r.gear_j_found && r.pinion_j_found && note.empty();
        row.Text(plain ? nullptr : texts.Keep(ProblemText(r, note)));
        continue;
      }
      case ColumnSource::kNotes:
        row.Text(p.notes == 0 ? nullptr : texts.Keep(JoinedNotes(p, options)));
        continue;
      case ColumnSource::kDuty: {
        // A point without a duty (a set without a rating) has its duty cells empty.
        const DutyCell cell = duty ? duty_cells[c.at] : DutyCell{};
        if (c.kind == CellKind::kText) row.Text(cell.text);
        else if (c.kind == CellKind::kFlag) row.Flag(cell.flag);
        else row.Single(CellValue(cell.number, cell.has_value));
        continue;
      }
      default:
        break;
    }
    TableCell(c, values, TableCells{row});
  }
}

namespace {

// Rates local points [from, to) with one rater, kept by the worker from chunk to chunk so that
// J's search is reused along the sweep.
void RateChunk(const ArraySweep& sweep, const RowLayout& layout, const ArraySinks& sinks, PointRater& rater,
               PointRater& duty_rater, TextKeeper& texts, DesignNoteTally& notes, long from, long to) {
  const std::string no_note;
  RateSweepPoints(rater, sweep.base, std::span<const SweptField>(sweep.fields), sweep.grid, sweep.shard_index,
                  sweep.shard_count, sweep.options.point_inputs, sweep.options, from, to,
                  [&](long j, long index, const std::vector<double>& stored, const RatedPoint& p) {
    const std::optional<DutyRun> duty = sweep.options.duty ? std::optional<DutyRun>(DutyOfPoint(
                                                                 duty_rater, p, sweep.options, *sweep.options.duty))
                                                           : std::nullopt;
    FillRow(sweep.options, layout, sinks, static_cast<std::size_t>(j), index, stored.data(), p, no_note, texts,
            duty ? &duty->result : nullptr);
    notes.Add(index, p.notes, [&](DesignNote n) { return NoteText(n, p, sweep.options); });
  });
}

}  // namespace

bool RateArraySweep(const ArraySweep& sweep, const ArraySinks& sinks, ArrayTexts& texts, DesignNoteTally& notes,
                    const std::function<bool()>& go_on) {
  const long count = sweep.LocalPoints();
  const unsigned threads = std::max(1u, std::min<unsigned>(sweep.threads, static_cast<unsigned>(std::max(1L, count))));
  BlockQueue blocks(ArrayBlockStarts(count, threads));
  const RowLayout layout = ArrayLayoutOf(sweep.options, PointColumnNames(sweep));  // the names once
  std::vector<ArrayTexts> kept(threads);
  std::vector<DesignNoteTally> noted(threads);
  bool stopped = false;  // by the calling thread only
  // The calling thread is worker 0.
  RunWorkers(threads, [&](unsigned t) {
    // The calling thread keeps its rater from one call to the next: a set rated again reuses its J.
    std::optional<PointRater> own;
    PointRater& rater = t == 0 ? CallersRater() : own.emplace(FullTables());
    PointRater duty_rater(FullTables());  // the points at their duty's bin speeds
    TextKeeper keeper(kept[t]);
    for (long block = 0; blocks.Take(block);) {
      RateChunk(sweep, layout, sinks, rater, duty_rater, keeper, noted[t], blocks.From(block), blocks.To(block));
      if (t == 0 && go_on && !go_on()) {
        stopped = true;
        blocks.Stop();
      }
    }
  });
  for (ArrayTexts& k : kept) texts.splice(texts.end(), k);
  for (const DesignNoteTally& n : noted) notes.Merge(n);
  return !stopped;
}

}  // namespace mesher
