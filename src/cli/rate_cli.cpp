#include "cli/rate_cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "cli/bounded_input.h"
#include "cli/design_mode.h"
#include "study/detail_columns.h"
#include "study/field_ranges.h"
#include "study/duty_solve.h"
#include "cli/output_paths.h"
#include "study/quoted_name.h"
#include "cli/rate_help.h"
#include "cli/rate_options.h"
#include "cli/row_writer.h"
#include "study/solve.h"
#include "cli/chart_samples.h"
#include "cli/sweep_output.h"
#include "study/sweep_point.h"
#include "cli/text_wrap.h"
#include "model/file_save.h"
#include "model/files.h"
#include "model/gearset_file.h"
#include "model/numtext.h"
#include "model/record.h"
#include "model/tables.h"
#include "model/version.h"
#include "design/duty_rows.h"
#include "output/report_agma2001.h"
#include "output/report_duty.h"
#include "output/report_html.h"
#include "output/set_caption.h"
#include "output/tooth_svg.h"
#include "rating/load_check.h"
#include "rating/point_rater.h"
#include "rating/rating.h"

namespace mesher {

namespace {

// What the modes of one run share: the options, the tables and the row writer, the streams,
// and what the rows written so far have found.
struct RunState {
  const std::vector<std::string>& args;  // the command line, without the program's name
  const RateOptions& options;
  const BuiltInTables& tables;
  const RowWriter& writer;
  std::FILE* out;
  std::FILE* err;
  bool show_progress;
  bool first_row = true;   // no csv or json row written yet
  bool first_text = true;  // no text report written yet
  bool short_of_load = false;
  int status = 0;
  int output_error = 0;  // the errno of the first write to `out` that failed; nothing is written after it
  // What completes each point of the set being rated: the options' tooth numbers and named
  // fields, with that set's materials as read.
  PointInputs inputs;
  // The design notes of the rows written, said once at the end of the run; the rows before the
  // set being rated.
  DesignNoteTally notes;
  long rows = 0;

  // Tallies the notes of a row at `index` among the rows of the set being rated.
  void Note(const std::string& file, const RatedPoint& p, long index) {
    notes.Add(rows + index, p.notes,
              [&](DesignNote n) { return QuotedName(file) + ": " + NoteText(n, p, options); });
  }

  bool Carries(const RatingResult& r) const {
    return !options.power_given || CheckLoad(r, options.power, options.service_factor).carries;
  }
  // Writes to the output stream, until a write fails.
  void Write(const std::string& text) {
    if (output_error == 0 && !WriteOutput(out, text)) output_error = errno != 0 ? errno : EIO;
  }
  // A blank line between two text reports.
  void BeginText(std::string& text) {
    if (!first_text) text += "\n";
    first_text = false;
  }
};

// Whether a stream holds more than blanks (or the commas between values) within the next
// `limit` characters: another record after the one read. The first character of such a record
// is put back, so that a later read of the stream finds the record whole.
bool MoreThanBlanks(std::FILE* f, long limit) {
  for (long n = 0; n < limit; ++n) {
    const int c = std::fgetc(f);
    if (c == EOF) return false;
    if (!std::isspace(c) && c != ',') {
      std::ungetc(c, f);
      return true;
    }
  }
  return false;
}

bool EndsWith(const std::string& text, const char* end) {
  const std::size_t n = std::strlen(end);
  return text.size() > n && text.compare(text.size() - n, n, end) == 0;
}

// How far past its first record a file is looked at for another: a whole record's text.
constexpr long kNextRecordLookAhead = 4096;

// Reads a gear-set file, or standard input for "-", as the load screen does; on failure
// `reason` says why. With `look_further`, `more` tells whether another record follows the one
// read (only the first is rated).
bool ReadSource(const std::string& name, GearSetDescription& g, std::string& reason, bool look_further,
                bool& more) {
  more = false;
  // Standard input is read no further than a gear-set file can reach, then only as far as it
  // takes to see whether another record follows.
  if (name == "-") {
    if (!ReadBoundedGearSet(stdin, g, reason)) return false;
    more = look_further && MoreThanBlanks(stdin, kNextRecordLookAhead);
    return true;
  }
  const GearSetFileRead read = ReadGearSetFileNamed(name, g);
  if (read.Read()) {
    // The file again, past its first record's 36 values.
    if (std::FILE* f = OpenRegularFile(name)) {
      GearSetDescription skipped{};
      more = ReadGearSetFileWithReason(f, skipped) == GearSetReadResult::kRead && MoreThanBlanks(f, kNextRecordLookAhead);
      std::fclose(f);
    }
  }
  if (!read.Read()) reason = read.Reason();
  return read.Read();
}

// Warns once per field, on stderr, of a value from --set or --vary that the field's entry screen
// would not take as it is; the value is rated as given.
void WarnOutOfRange(const GearSetDescription& g, const RateOptions& options, const BuiltInTables& tables,
                    std::FILE* err, std::vector<const FieldInfo*>& warned) {
  auto check = [&](const FieldInfo* f, double value) {
    if (std::find(warned.begin(), warned.end(), f) != warned.end()) return;
    const std::string warning = EntryWarning(*f, value, g, tables, options.si);
    if (warning.empty()) return;
    warned.push_back(f);
    std::fprintf(err, "mesher-rate: warning: %s\n", warning.c_str());
  };
  for (const FieldSetting& s : options.settings) check(s.field, s.value);
  // A sweep's ends, and its second point: a fraction in a whole-number field shows there first.
  for (const FieldSweep& s : options.sweeps) {
    if (IsToothField(s.field)) continue;
    check(s.field, s.RecordValue(s.At(0)));
    check(s.field, s.RecordValue(s.At(s.count - 1)));
    if (s.count > 2) check(s.field, s.RecordValue(s.At(1)));
  }
}

// Writes a chart or a drawing by the careful save of gear-set files: the whole new file or the old one
// untouched, with the old file's permissions kept.
// When a copy of the old bytes had to stay beside it, the reason (or, after a save, a warning on
// `err`) says where.
bool WriteOutputFile(const std::string& name, const std::string& text, std::string& reason, std::FILE* err) {
  const SaveResult saved = SaveFile(name, text);
  const std::string kept = saved.backup.empty() ? "" : "the old file is kept as " + QuotedName(saved.backup);
  if (!saved.ok()) reason = (saved.reason.empty() ? std::strerror(saved.error) : saved.reason) + (kept.empty() ? "" : "; " + kept);
  else if (!kept.empty()) std::fprintf(err, "mesher-rate: warning: %s: %s\n", QuotedName(name).c_str(), kept.c_str());
  return saved.ok();
}

// The J searches of a rated set for --detail; none without --detail or a rating.
std::optional<MemberDetails> DetailsFor(const RateOptions& options, const GearSetDescription& g,
                                        const RatingResult& r) {
  if (!options.detail || r.status != RatingStatus::kRated) return std::nullopt;
  return JSearchesOfRating(g, r);
}

// The same from the searches that the rater of the set kept.
std::optional<MemberDetails> DetailsFor(const RateOptions& options, const PointRater& rater,
                                        const GearSetDescription& g, const RatingResult& r) {
  if (!options.detail || r.status != RatingStatus::kRated || rater.gear_search() == nullptr) return std::nullopt;
  return MemberDetails{*rater.gear_search(), *rater.pinion_search(), g.normal_diametral_pitch};
}

// A report and, with --detail, the table of the J working values under it.
std::string ReportWithDetail(const std::string& heading, const RatedPoint& p, const RateOptions& options,
                             const std::optional<MemberDetails>& details) {
  return TextReport(heading, p, options) + (details ? DetailText(*details, options.si) : std::string());
}

// The drawing of both teeth of a rated set, as SVG.
std::string ToothDrawingSvg(const RunState& run, const std::string& file, const GearSetDescription& g,
                            const RatingResult& r) {
  const BendingInputPair in = BendingInputsOf(g, r.geometry, r);
  const ToothDrawing drawing{file, GearSetCaption(g, r.geometry, run.tables, run.options.si),
                             g.normal_diametral_pitch,
                             ToothOutlineOf(in.pinion), ToothOutlineOf(in.gear)};
  return ToothSvg(drawing, run.options.si);
}

// --tooth: the drawing of both teeth of a rated set.
void WriteToothDrawing(RunState& run, const std::string& file, const GearSetDescription& g, const RatingResult& r) {
  const std::string& name = run.options.tooth;
  if (r.status != RatingStatus::kRated) {
    std::fprintf(run.err, "mesher-rate: %s: no tooth drawing: the set has no rating\n", QuotedName(file).c_str());
    run.status = 1;
    return;
  }
  std::string reason;
  if (!WriteOutputFile(name, ToothDrawingSvg(run, file, g, r), reason, run.err)) {
    std::fprintf(run.err, "mesher-rate: %s: cannot write the tooth drawing: %s\n", QuotedName(name).c_str(),
                 reason.c_str());
    run.status = 1;
  }
}

// The line that names a set: its tooth numbers, pitch, angles, face, speed and materials.
std::string SetCaption(const RunState& run, const GearSetDescription& set) {
  GearSetDescription g = set;
  DerivedGeometry geometry;
  DeriveGeometry(g, geometry);
  return GearSetCaption(g, geometry, run.tables, run.options.si);
}

// What a sweep varies, in words: each field from its first value to its last by its step.
std::string SweepText(const RateOptions& options) {
  long points = 1;
  std::string text = "The rows vary";
  for (std::size_t k = 0; k < options.sweeps.size(); ++k) {
    const FieldSweep& s = options.sweeps[k];
    points *= s.count;
    text += std::string(k == 0 ? " " : " and, for each of its values, ") + s.field->name + " from " +
            ShortestText(static_cast<float>(s.At(0))) + " to " + ShortestText(static_cast<float>(s.At(s.count - 1))) +
            " in steps of " + ShortestText(static_cast<float>(s.step));
  }
  return text + " (" + std::to_string(points) + " points, on standard output); the report above is that of the set "
                "as given.";
}

// The text report's rows of a set's duty under --duty.
std::string DutyText(const RateOptions& options, const DutyRun& duty) {
  const std::vector<std::string> rows = DutyRows(duty, options.service_factor, options.si);
  std::string text;
  for (std::size_t k = 0; k + 1 < rows.size(); ++k) text += rows[k] + "\n";
  return text + WrapText(rows.back());  // the verdict
}

// --report: the design report of a rated (or unratable) set, with a sweep's chart when given and
// its duty's section under --duty.
void WriteReport(RunState& run, const std::string& file, const RatedPoint& p, const std::string& chart_svg,
                 const DutyRun* duty = nullptr) {
  const RateOptions& o = run.options;
  ReportInput in;
  in.title = o.title_given ? o.title : file == "-" ? std::string("(standard input)") : file;
  in.program = ProgramText();
  in.date = ReportDate(std::getenv("SOURCE_DATE_EPOCH"), std::time(nullptr));
  in.command_line = CommandLineText("mesher-rate", run.args);
  in.set_name = file;
  in.caption = SetCaption(run, p.set);
  in.set = p.set;
  in.rating = p.rating;
  in.design = p.design;
  // The contact ratios and the factors, which a run without factor options, load or inputs
  // leaves out of its rows (its rating is the engine's).
  if (!o.factors.Any() && !o.power_given && !o.with_inputs)
    in.design = DesignValuesOf(p.set, p.rating, o.factors, false, 0.0, 1.0);
  in.factors = o.factors;
  in.power_given = o.power_given;
  in.power = o.power;
  in.service_factor = o.service_factor;
  if (o.power_given) in.load_line = LoadLine(o, p.rating);
  in.design_notes = NoteTexts(p, o);
  in.si = o.si;
  if (p.rating.status == RatingStatus::kRated && !p.by_method()) in.tooth_svg = ToothDrawingSvg(run, file, p.set, p.rating);
  else in.tooth_note = "the set has no rating";
  if (duty) in.duty_html = DutySectionHtml(*duty, o.service_factor, o.si);
  // A set rated by AGMA 2001-D04: the method's own section in place of 218.01's.
  if (p.by_method()) {
    in.method_name = Agma2001MethodText(o.si);
    in.method_html = Agma2001ReportSection(p, o);
  }
  if (!chart_svg.empty()) {
    in.sweep = SweepText(o);
    in.chart_svg = chart_svg;
  }
  std::string reason;
  if (!WriteOutputFile(o.report, ReportHtml(in), reason, run.err)) {
    std::fprintf(run.err, "mesher-rate: %s: cannot write the report: %s\n", QuotedName(o.report).c_str(),
                 reason.c_str());
    run.status = 1;
  }
}

// ---- The three modes ----

// --solve: a row (or a report) per boundary of the solved field.
void RateSolve(RunState& run, const std::string& file, const GearSetDescription& base) {
  const RateOptions& options = run.options;
  std::vector<SolveRow> rows;
  std::vector<DutySolveRow> duty_rows;  // under --duty, the rows with their duties
  std::string error;
  const bool solved = options.duty ? SolveFieldOverDuty(base, options, *options.duty, run.inputs, run.tables, duty_rows, error)
                                   : SolveField(base, options, run.inputs, run.tables, rows, error);
  for (const DutySolveRow& d : duty_rows) rows.push_back(d.row);
  if (!solved) {
    std::fprintf(run.err, "mesher-rate: %s: --solve: %s\n", QuotedName(file).c_str(), error.c_str());
    if (run.status == 0) run.status = 2;
    return;
  }
  std::string text;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const SolveRow& row = rows[k];
    const DutyRun* duty = duty_rows.empty() ? nullptr : &duty_rows[k].duty;
    run.Note(file, row.rated, static_cast<long>(k));
    if (!run.Carries(row.rated.rating) || (duty && !duty->result.carried)) run.short_of_load = true;
    // The answer in the unit it was asked in, as typed back.
    const Unit unit = options.solve_unit;
    const float answer = ToSingle(row.value);
    const std::optional<MemberDetails> details = DetailsFor(options, row.rated.set, row.rated.rating);
    if (options.format == OutputFormat::kText) {
      run.BeginText(text);
      const std::string name = unit == Unit::kNone ? options.solve->name : SiName(options.solve->name, unit);
      const std::string value = unit == Unit::kNone ? ShortestText(answer) : SiEchoText(unit, answer);
      text += ReportWithDetail(QuotedName(file) + ": " + name + " = " + value, row.rated, options, details);
      if (!row.note.empty()) text += WrapText(row.note);
      if (duty) text += DutyText(options, *duty);
      else text += LoadReport(options, row.rated);
    } else {
      run.writer.Row(text, file, {row.value}, row.rated, run.first_row, 0, row.note, nullptr,
                     details ? &*details : nullptr, duty ? &duty->result : nullptr);
      run.first_row = false;
    }
  }
  run.Write(text);
  run.rows += static_cast<long>(rows.size());
}

// One gear set as it is: its report, or its row.
void RateOneSet(RunState& run, const std::string& file, const GearSetDescription& base) {
  PointRater rater(run.tables);
  const RatedPoint p = RatePoint(rater, base, run.inputs, run.options);
  run.Note(file, p, 0);
  ++run.rows;
  if (!run.Carries(p.rating)) run.short_of_load = true;
  const std::optional<MemberDetails> details = DetailsFor(run.options, rater, p.set, p.rating);
  std::optional<DutyRun> duty;
  if (run.options.duty) {
    PointRater duty_rater(run.tables);
    duty = DutyOfPoint(duty_rater, p, run.options, *run.options.duty);
    if (!duty->result.carried) run.short_of_load = true;
  }
  std::string text;
  if (run.options.format == OutputFormat::kText) {
    run.BeginText(text);
    text += ReportWithDetail(QuotedName(file), p, run.options, details);
    if (run.options.power_given) text += LoadReport(run.options, p);
    if (duty) text += DutyText(run.options, *duty);
  } else {
    run.writer.Row(text, file, {}, p, run.first_row, 0, std::string(), nullptr, details ? &*details : nullptr,
                   duty ? &duty->result : nullptr);
    run.first_row = false;
  }
  run.Write(text);
  if (!run.options.tooth.empty()) WriteToothDrawing(run, file, p.set, p.rating);
  if (!run.options.report.empty()) WriteReport(run, file, p, std::string(), duty ? &*duty : nullptr);
}

// What one sweep worker keeps from point to point: its rater with the J it last computed, the
// texts of its columns' last values, whether a point fell short of the load. On cache lines of
// its own, as the rater's J cache and the flag are written while the other workers run.
struct alignas(64) SweepWorker {
  explicit SweepWorker(const BuiltInTables& tables) : rater(tables), duty_rater(tables) {}
  PointRater rater;
  PointRater duty_rater;  // the set at its duty's bin speeds, under --duty
  NumberTexts texts;
  bool short_of_load = false;
  DesignNoteTally notes;
};

// The progress line of a sweep on stderr: after the first second, at most four times a second.
class SweepProgress {
 public:
  SweepProgress(const RunState& run, const std::string& file, long points)
      : run_(run), file_(file), points_(points), started_(std::chrono::steady_clock::now()), last_(started_) {}
  void Show(long done) {
    const auto now = std::chrono::steady_clock::now();
    if (run_.show_progress && now - started_ > std::chrono::seconds(1) &&
        now - last_ > std::chrono::milliseconds(250)) {
      std::fprintf(run_.err, "\rmesher-rate: %s: %ld of %ld points", QuotedName(file_).c_str(), done, points_);
      std::fflush(run_.err);
      last_ = now;
      shown_ = true;
    }
  }
  void Clear() const {
    if (shown_) std::fprintf(run_.err, "\r\033[K");
  }

 private:
  const RunState& run_;
  const std::string& file_;
  long points_;
  std::chrono::steady_clock::time_point started_, last_;
  bool shown_ = false;
};

// The line under a chart's title: the set as given, and the fields the sweep varies.
std::string ChartCaption(const RunState& run, const GearSetDescription& base) {
  std::string caption = SetCaption(run, base) + "; varied:";
  for (const FieldSweep& s : run.options.sweeps) caption += std::string(" ") + s.field->name;
  return caption;
}

// Where a chart's set starts or stops carrying the load between two of its points: the boundary
// that --solve of the varied field gives there, for a field it solves for. Not for a diameter,
// which --solve moves with the other one and a sweep moves alone.
BoundaryFinder ChartBoundary(const RunState& run, const GearSetDescription& base) {
  const RateOptions& options = run.options;
  const std::string field = options.sweeps.back().field->name;
  RateOptions solve = options;
  std::string error;
  if (!options.power_given || field == "pinion_diameter" || field == "gear_diameter" ||
      !ParseSolve(field, solve, error))
    return nullptr;
  solve.sweeps.clear();
  // The boundaries of each chart, solved once over the field's default range.
  auto boundaries = std::make_shared<std::map<long, std::vector<double>>>();
  return [&run, &base, &options, solve, boundaries](long panel, double a, double b) {
    if (!boundaries->count(panel)) {
      GearSetDescription g = base;
      if (options.sweeps.size() == 2) {
        std::vector<double> point(2);
        // A tooth number of the slower field reaches the rows, not this crossing's solve.
        PointInputs inputs = run.inputs;
        g = PointOfSweep(base, options.sweeps, panel * options.sweeps.back().count, point.data(), inputs);
      }
      std::vector<SolveRow> rows;
      std::string ignored;
      std::vector<double>& found = (*boundaries)[panel];
      if (SolveField(g, solve, run.inputs, run.tables, rows, ignored))
        for (const SolveRow& row : rows)
          if (row.note.empty() || row.note.rfind("boundary ", 0) == 0) found.push_back(row.value);
    }
    for (const double x : boundaries->at(panel))
      if (x >= std::min(a, b) && x <= std::max(a, b)) return x;
    return std::numeric_limits<double>::quiet_NaN();
  };
}

// A sweep, or the shard of it whose point indices i have i mod N = K, and its chart. False when
// the output could not be written.
bool RateSweep(RunState& run, const std::string& file, const GearSetDescription& base) {
  const RateOptions& options = run.options;
  long points = 1;
  for (const FieldSweep& s : options.sweeps) points *= s.count;
  const unsigned threads = options.threads > 0 ? static_cast<unsigned>(options.threads)
                                               : std::max(1u, std::thread::hardware_concurrency());
  const long shard_n = options.shard_count > 0 ? options.shard_count : 1;
  const long shard_k = options.shard_index;
  const long local = points > shard_k ? (points - shard_k + shard_n - 1) / shard_n : 0;
  std::vector<SweepWorker> workers;
  workers.reserve(threads);
  for (unsigned w = 0; w < threads; ++w) workers.emplace_back(run.tables);
  // The chart's samples, for --plot and for the report's chart.
  std::unique_ptr<PlotSamples> plot = options.plot.empty() && options.report.empty()
                                          ? nullptr
                                          : std::make_unique<PlotSamples>(options, threads);
  const bool first_of_output = run.first_row;
  auto rate_run = [&](unsigned w, long from, long to, std::string& part) {
    SweepWorker& worker = workers[w];
    RateSweepPoints(worker.rater, base, std::span<const FieldSweep>(options.sweeps), true, shard_k, shard_n, run.inputs,
                    options, from, to, [&](long j, long index, const std::vector<double>& point, const RatedPoint& p) {
      const std::optional<MemberDetails> details = DetailsFor(options, worker.rater, p.set, p.rating);
      const std::optional<DutyRun> duty =
          options.duty ? std::optional<DutyRun>(DutyOfPoint(worker.duty_rater, p, options, *options.duty)) : std::nullopt;
      run.writer.Row(part, file, point, p, first_of_output && j == 0, index, std::string(), &worker.texts,
                     details ? &*details : nullptr, duty ? &duty->result : nullptr);
      if (!run.Carries(p.rating) || (duty && !duty->result.carried)) worker.short_of_load = true;
      worker.notes.Add(run.rows + index, p.notes,
                       [&](DesignNote n) { return QuotedName(file) + ": " + NoteText(n, p, options); });
      if (plot) plot->Add(w, index, PlotPointOf(p.rating));
    });
  };
  SweepProgress progress(run, file, local);
  std::fflush(run.out);
  const bool written = RunSweepBlocks(local, threads, rate_run, run.out, [&](long done) { progress.Show(done); });
  progress.Clear();
  if (!written) return false;
  if (local > 0) run.first_row = false;
  for (const SweepWorker& worker : workers) {
    if (worker.short_of_load) run.short_of_load = true;
    run.notes.Merge(worker.notes);
  }
  run.rows += points;
  const std::string chart =
      plot ? SweepPlotSvg(options, file, ChartCaption(run, base), *plot, ChartBoundary(run, base)) : std::string();
  std::string reason;
  if (!options.plot.empty() && !WriteOutputFile(options.plot, chart, reason, run.err)) {
    std::fprintf(run.err, "mesher-rate: %s: cannot write the chart: %s\n", QuotedName(options.plot).c_str(),
                 reason.c_str());
    run.status = 1;
  }
  if (!options.report.empty()) {
    PointRater rater(run.tables);
    const RatedPoint p = RatePoint(rater, base, run.inputs, options);
    const std::optional<DutyRun> duty =
        options.duty ? std::optional<DutyRun>(DutyOfPoint(rater, p, options, *options.duty)) : std::nullopt;
    WriteReport(run, file, p, chart, duty ? &*duty : nullptr);
  }
  return true;
}

// The gear sets to rate, in order: the defaults first when asked for, then the files.
std::vector<std::string> Sources(const RateOptions& options) {
  std::vector<std::string> sources = options.files;
  if (options.defaults) sources.insert(sources.begin(), kDefaultsName);
  return sources;
}


// What is refused or warned of before anything is rated: the chart's paths and name, an
// overload counted twice. The status of a refusal, or 0.
int CheckBeforeRating(const RateOptions& options, std::FILE* out, std::FILE* err) {
  std::string error;
  if (!OutputsApart(options, out, error)) {
    std::fprintf(err, "mesher-rate: %s\n", error.c_str());
    return 2;
  }
  if (!OutputsWritable(options, error)) {
    std::fprintf(err, "mesher-rate: %s\n", error.c_str());
    return 1;
  }
  if (!options.plot.empty() && !EndsWith(options.plot, ".svg")) {
    std::fprintf(err, "mesher-rate: --plot: %s: the chart is an SVG file; give a name ending in .svg\n",
                 QuotedName(options.plot).c_str());
    return 2;
  }
  // An overload counted in both the application factor and the service factor.
  if (options.factors.application_factor.value_or(1.0) > 1.0 && options.service_factor > 1.0)
    std::fprintf(err, "mesher-rate: warning: --application-factor and --service-factor are both above 1: "
                      "the overload may be counted twice\n");
  return 0;
}

// Reads the gear set of a file (or standard input), warning of a record that would not be rated;
// false, with the status set, when it cannot be read.
bool ReadBase(RunState& run, const std::string& file, long& stdin_reads_left, GearSetDescription& base) {
  // Standard input named more than once gives a record each time: only its last reading looks
  // for a record that would not be rated.
  if (file == "-") --stdin_reads_left;
  bool more = false;
  std::string reason;
  if (!ReadSource(file, base, reason, file != "-" || stdin_reads_left == 0, more)) {
    std::fprintf(run.err, "mesher-rate: %s: unable to read file: %s\n", QuotedName(file).c_str(), reason.c_str());
    run.status = 1;
    return false;
  }
  if (more)
    std::fprintf(run.err, "mesher-rate: warning: %s: holds more than one gear set; only the first is rated\n",
                 QuotedName(file).c_str());
  return true;
}

// What keeps the set from being rated as asked (PointFaults): the set itself, or with a sweep of
// materials or hardness kinds each of their combinations, led by the values that give the fault.
// Each fault once, in the order found.
std::vector<std::string> SetFaults(const RunState& run, const GearSetDescription& base) {
  const std::vector<FieldSweep>& sweeps = run.options.sweeps;
  std::vector<std::size_t> swept;
  long combinations = 1;
  for (std::size_t k = 0; k < sweeps.size(); ++k)
    if (IsMaterialField(*sweeps[k].field)) {
      swept.push_back(k);
      combinations *= sweeps[k].count;
    }
  std::vector<std::string> faults;
  for (long c = 0; c < combinations; ++c) {
    GearSetDescription g = base;
    std::string at;
    long rest = c;
    for (std::size_t k : swept) {
      const FieldSweep& s = sweeps[k];
      const double v = std::round(s.At(rest % s.count));
      rest /= s.count;
      std::string ignored;
      (void)SetField(g, *s.field, v, ignored);  // a whole material or kind of the parsed sweep
      at += (at.empty() ? "at " : ", ") + std::string(s.field->name) + "=" + ShortestText(static_cast<float>(v));
    }
    for (const std::string& f : PointFaults(g, run.inputs, run.options, run.tables, "--set ")) {
      const std::string fault = at.empty() ? f : at + ": " + f;
      if (std::find(faults.begin(), faults.end(), fault) == faults.end()) faults.push_back(fault);
    }
  }
  return faults;
}

// The set with the settings on it and its range warnings, and the refusal of what keeps it from
// being rated as asked (false, with the status set).
bool PrepareBase(RunState& run, const std::string& file, std::vector<const FieldInfo*>& warned,
                 GearSetDescription& base) {
  run.inputs = run.options.point_inputs;
  NoteBaseMaterials(run.inputs, base);
  std::string error;
  for (const FieldSetting& s : run.options.settings) {
    if (!SetField(base, *s.field, s.value, error)) {
      std::fprintf(run.err, "mesher-rate: %s: --set: %s\n", QuotedName(file).c_str(), error.c_str());
      if (run.status == 0) run.status = 2;
      return false;
    }
  }
  WarnOutOfRange(base, run.options, run.tables, run.err, warned);
  const std::vector<std::string> faults = SetFaults(run, base);
  for (const std::string& fault : faults)
    std::fprintf(run.err, "mesher-rate: %s: %s\n", QuotedName(file).c_str(), fault.c_str());
  if (faults.empty()) return true;
  if (run.status == 0) run.status = 2;
  return false;
}

}  // namespace

std::string ProgramText() {
  return std::string("mesher-rate ") + kVersion + " (MESHER " + kVersion + ", AGMA 218.01-1982)";
}

int RunRateCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err, bool show_progress) {
  RateOptions options;
  std::string error;
  if (!ParseRateOptions(args, options, error)) {
    std::fprintf(err, "mesher-rate: %s\n", error.c_str());
    return 2;
  }
  if (options.help || options.version) {
    if (options.help) std::fputs(RateUsageText().c_str(), out);
    else std::fprintf(out, "%s\n", ProgramText().c_str());
    return PrintedStatus(out, err, "mesher-rate");
  }
  if (NamesDesignFile(options)) return RunDesignFile(args, options, out, err, show_progress);
  return RunRecordRating(args, options, out, err, show_progress, nullptr);
}

int RunRecordRating(const std::vector<std::string>& args, const RateOptions& parsed, std::FILE* out, std::FILE* err,
                    bool show_progress, const GearSetDescription* record) {
  RateOptions options = parsed;
  if (const int refused = CheckBeforeRating(options, out, err)) return refused;
  if (!options.duty_file.empty()) {
    const DutyRead read = ReadDutyFile(options.duty_file, {options.si, options.factors.life_hours});
    if (!read.error.empty()) {
      std::fprintf(err, "mesher-rate: --duty %s: %s\n", QuotedName(options.duty_file).c_str(), read.error.c_str());
      return 2;
    }
    options.duty = read.spectrum;
  }

  BuiltInTables tables;
  LoadBuiltInTables(tables);
  // The columns of the swept fields, or of the solved one.
  std::vector<FieldSweep> point_columns = options.sweeps;
  if (options.solve) point_columns.push_back(FieldSweep{options.solve, 0.0, 0.0, 0.0, 1, options.solve_unit});
  const RowWriter writer(options, point_columns);
  RunState run{args, options, tables, writer, out, err, show_progress, true, true, false, 0, 0,
               options.point_inputs, {}, 0};
  run.Write(writer.Header());

  const std::vector<std::string> sources = Sources(options);
  std::vector<const FieldInfo*> warned;
  long stdin_reads_left = std::count(sources.begin(), sources.end(), std::string("-"));
  for (std::size_t source = 0; source < sources.size(); ++source) {
    const std::string& file = sources[source];
    GearSetDescription base{};
    if (options.defaults && source == 0) SetDefaults(base);
    else if (record != nullptr) base = *record;
    else if (!ReadBase(run, file, stdin_reads_left, base)) continue;
    if (!PrepareBase(run, file, warned, base)) continue;
    if (options.solve) {
      RateSolve(run, file, base);
    } else if (options.sweeps.empty()) {
      RateOneSet(run, file, base);
    } else if (run.output_error == 0 && !RateSweep(run, file, base)) {
      run.output_error = errno != 0 ? errno : EIO;
    }
    if (run.output_error != 0) break;
  }
  run.Write(writer.Footer(!run.first_row));
  for (const std::string& line : run.notes.Lines()) std::fprintf(err, "mesher-rate: note: %s\n", line.c_str());
  if (run.output_error == 0 && (std::fflush(out) != 0 || std::ferror(out))) run.output_error = errno != 0 ? errno : EIO;
  if (run.output_error != 0) {
    std::fprintf(err, "mesher-rate: error writing the output: %s\n", std::strerror(run.output_error));
    return run.status == 0 || run.status == 3 ? 1 : run.status;
  }
  return run.status == 0 && run.short_of_load ? 3 : run.status;
}

}  // namespace mesher
