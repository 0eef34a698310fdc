#include "python/sweep_arrays.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>

#include "design/design_rows.h"
#include "rating/point_rater.h"
#include "study/callers_rater.h"
#include "study/worker_pool.h"
#include "design/refusal_text.h"

namespace mesher {

float CellValue(double v, bool has_value) {
  const float single = static_cast<float>(v);
  return has_value && std::isfinite(single) ? single : std::numeric_limits<float>::quiet_NaN();
}

std::vector<ArrayColumn> ArrayColumnsOf(const StudyRequest& options, const std::vector<std::string>& lead) {
  std::vector<ArrayColumn> columns;
  if (options.shard_count > 0) columns.push_back({"index", CellKind::kIndex});
  for (const std::string& name : lead) columns.push_back({name, CellKind::kSingle});
  for (const ResultColumn& c : ResultColumns()) {
    columns.push_back({options.si ? SiName(c.name, ColumnUnit(c.name)) : std::string(c.name), CellKind::kSingle});
    if (c.limit_follows) columns.push_back({kOverVelocityColumn, CellKind::kFlag});
  }
  columns.push_back({"problem", CellKind::kText});
  if (options.notes) columns.push_back({"notes", CellKind::kText});
  if (options.factors.Any())
    for (const DesignColumn& c : FactorColumns()) columns.push_back({c.name, CellKind::kSingle});
  if (options.power_given) {
    for (const char* name : kLoadColumnNames) {
      const std::string n = name;
      const bool kw = options.si && (n == "power" || n == "rated_hp");
      columns.push_back({kw ? (n == "power" ? "power_kw" : "rated_kw") : n,
                         n == "governing" ? CellKind::kText : n == "carries" ? CellKind::kFlag : CellKind::kSingle});
    }
    for (const DesignColumn& c : LoadColumns()) columns.push_back({ColumnName(c, options.si), CellKind::kSingle});
  }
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

float OptionalCell(const std::optional<float>& v) { return CellValue(v.value_or(0.0f), v.has_value()); }

// The SI unit of each of the rating's columns, in ResultColumns()'s order.
const std::vector<Unit>& ResultUnits() {
  static const std::vector<Unit> units = [] {
    std::vector<Unit> u;
    for (const ResultColumn& c : ResultColumns()) u.push_back(ColumnUnit(c.name));
    return u;
  }();
  return units;
}

}  // namespace

void FillRow(const StudyRequest& options, const ArraySinks& sinks, std::size_t at, long index, const double* lead,
             std::size_t lead_count, const RatedPoint& p, const std::string& note, TextKeeper& texts) {
  const RatingResult& r = p.rating;
  RowCursor row(sinks, at);
  if (options.shard_count > 0) row.Index(index);
  for (std::size_t k = 0; k < lead_count; ++k) row.Single(static_cast<float>(lead[k]));
  const std::span<const ResultColumn> columns = ResultColumns();
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const ResultColumn& c = columns[k];
    const double us = c.value(r);
    const Unit unit = options.si ? ResultUnits()[k] : Unit::kNone;
    row.Single(CellValue(unit == Unit::kNone ? us : SiFromUs(unit, us), HasValue(c, r)));
    if (c.limit_follows) row.Flag(r.over_velocity_limit);
  }
  // A rated set whose members both have J has nothing to say: no text to build.
  const bool plain = r.status == RatingStatus::kRated && r.gear_j_found && r.pinion_j_found && note.empty();
  row.Text(plain ? nullptr : texts.Keep(ProblemText(r, note)));
  if (options.notes) row.Text(p.notes == 0 ? nullptr : texts.Keep(JoinedNotes(p, options)));
  if (options.factors.Any())
    for (const DesignColumn& c : FactorColumns()) row.Single(CellValue(static_cast<double>(c.value(p.design)), true));
  if (!options.power_given) return;
  const LoadCells load = LoadCellsOf(r, options.power, options.service_factor);
  const double rated = static_cast<double>(load.rated_hp.value_or(0.0f));
  row.Single(CellValue(options.si ? SiFromUs(Unit::kHorsepower, load.power) : load.power, true));
  row.Single(CellValue(load.service_factor, true));
  row.Single(CellValue(options.si ? SiFromUs(Unit::kHorsepower, rated) : rated, load.rated_hp.has_value()));
  row.Text(load.governing);
  for (const std::optional<float>& f : load.factor) row.Single(OptionalCell(f));
  row.Flag(load.carries);
  for (const DesignColumn& c : LoadColumns())
    row.Single(CellValue(static_cast<double>(ColumnValue(c, p.design, options.si)), true));
}

namespace {

// Rates local points [from, to) with one rater, kept by the worker from chunk to chunk so that
// J's search is reused along the sweep.
void RateChunk(const ArraySweep& sweep, const ArraySinks& sinks, PointRater& rater, TextKeeper& texts,
               DesignNoteTally& notes, long from, long to) {
  const std::string no_note;
  RateSweepPoints(rater, sweep.base, std::span<const SweptField>(sweep.fields), sweep.grid, sweep.shard_index,
                  sweep.shard_count, sweep.options.point_inputs, sweep.options, from, to,
                  [&](long j, long index, const std::vector<double>& stored, const RatedPoint& p) {
    FillRow(sweep.options, sinks, static_cast<std::size_t>(j), index, stored.data(), stored.size(), p, no_note, texts);
    notes.Add(index, p.notes, [&](DesignNote n) { return NoteText(n, p, sweep.options); });
  });
}

}  // namespace

bool RateArraySweep(const ArraySweep& sweep, const ArraySinks& sinks, ArrayTexts& texts, DesignNoteTally& notes,
                    const std::function<bool()>& go_on) {
  const long count = sweep.LocalPoints();
  const unsigned threads = std::max(1u, std::min<unsigned>(sweep.threads, static_cast<unsigned>(std::max(1L, count))));
  BlockQueue blocks(ArrayBlockStarts(count, threads));
  std::vector<ArrayTexts> kept(threads);
  std::vector<DesignNoteTally> noted(threads);
  bool stopped = false;  // by the calling thread only
  // The calling thread is worker 0.
  RunWorkers(threads, [&](unsigned t) {
    // The calling thread keeps its rater from one call to the next: a set rated again reuses its J.
    std::optional<PointRater> own;
    PointRater& rater = t == 0 ? CallersRater() : own.emplace(FullTables());
    TextKeeper keeper(kept[t]);
    for (long block = 0; blocks.Take(block);) {
      RateChunk(sweep, sinks, rater, keeper, noted[t], blocks.From(block), blocks.To(block));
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
