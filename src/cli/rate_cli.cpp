#include "cli/rate_cli.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "cli/bounded_input.h"
#include "cli/field_ranges.h"
#include "cli/load_check.h"
#include "cli/output_paths.h"
#include "cli/point_rater.h"
#include "cli/rate_options.h"
#include "cli/solve.h"
#include "cli/svg_plot.h"
#include "cli/sweep_output.h"
#include "cli/text_wrap.h"
#include "cli/utf8_json.h"
#include "rating/rating.h"
#include "rating/report.h"
#include "model/files.h"
#include "model/numtext.h"
#include "model/version.h"
#include "model/record.h"

namespace mesher {

namespace {

constexpr const char* kUsage =
    "Usage: mesher-rate [OPTION]... FILE...       (a FILE of - is standard input)\n"
    "       mesher-rate --defaults [OPTION]... [FILE]...\n"
    "Rates gear-set description files by AGMA 218.01-1982 as MESHER does after\n"
    "loading them.\n"
    "\n"
    "  --format F         text (report rows, the default), csv or json (row per set)\n"
    "  --set F=V          override record field F with the number V (repeatable)\n"
    "  --vary F=A:B:S     sweep field F from A to B in steps of S; repeated, a grid\n"
    "                     (the last fastest); csv unless json is asked for\n"
    "  --threads N        threads for sweeps (default: one per processor)\n"
    "  --defaults         rate the built-in default gear set (before the FILEs)\n"
    "  --power HP         the load: transmitted horsepower at the pinion speed\n"
    "  --service-factor S the service factor the load needs (default 1)\n"
    "  --solve F[=L:H]    the F at which the set carries HP x S, within L to H or\n"
    "                     the range of F's entry screen (needs --power); F is one of\n"
    "                     face_width, pinion_diameter, gear_diameter (both keep the\n"
    "                     gear ratio), normal_diametral_pitch, gear_sac, gear_sat,\n"
    "                     pinion_sac, pinion_sat, gear_brinell, pinion_brinell,\n"
    "                     quality_number\n"
    "  --plot FILE.svg    chart the four allowable horsepower curves of a sweep of\n"
    "                     one or two fields (the data still goes to the output)\n"
    "  --shard K/N        rate only the sweep points whose index i has i mod N = K,\n"
    "                     with an index column to merge the shards by\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 rated (and, with --power, every set carries the load), 1 a file\n"
    "could not be read or an output not written, 2 a usage error, 3 a set does not\n"
    "carry the load of --power.\n"
    "Record fields:";

void AppendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) return;  // no value: an empty cell
  char buf[64];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
  if (ec == std::errc()) out.append(buf, ptr);
}

void AppendCsvText(std::string& out, const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendJsonText(std::string& out, const std::string& text) { AppendJsonString(out, text); }

// The quantities of one output row, by column. Geometry columns are written for a set that
// cannot be rated too; the over-velocity flag follows the column that carries the limit.
struct Column {
  const char* name;
  double (*value)(const RatingResult&);
  bool geometry = false;
  bool limit_follows = false;
  // The member whose critical section the value needs: an empty cell (json null) when none was
  // found.
  bool (*found)(const RatingResult&) = nullptr;
};

bool GearFound(const RatingResult& r) { return r.gear_j_found; }
bool PinionFound(const RatingResult& r) { return r.pinion_j_found; }

bool HasValue(const Column& c, const RatingResult& r) {
  if (c.geometry) return true;
  return r.status == RatingStatus::kRated && (c.found == nullptr || c.found(r));
}

const Column kColumns[] = {
    {"pinion_teeth", [](const RatingResult& r) -> double { return r.geometry.pinion_teeth; }, true},
    {"gear_teeth", [](const RatingResult& r) -> double { return r.geometry.gear_teeth; }, true},
    {"pinion_diameter", [](const RatingResult& r) -> double { return r.pinion_diameter; }, true},
    {"gear_diameter", [](const RatingResult& r) -> double { return r.gear_diameter; }, true},
    {"center_distance", [](const RatingResult& r) -> double {
       // The rating works it out again at its end; the panel's is there for a set it cannot rate.
       return r.status == RatingStatus::kRated ? r.center_distance : r.geometry.center_distance; }, true},
    {"pitch_line_velocity", [](const RatingResult& r) -> double { return r.geometry.pitch_line_velocity; }, true},
    {"max_pitch_line_velocity", [](const RatingResult& r) -> double { return r.geometry.max_pitch_line_velocity; }, true, true},
    {"I", [](const RatingResult& r) -> double { return r.pitting.pitting_geometry_factor; }},
    {"J_gear", [](const RatingResult& r) -> double { return r.gear_j_factor; }, false, false, GearFound},
    {"J_pinion", [](const RatingResult& r) -> double { return r.pinion_j_factor; }, false, false, PinionFound},
    {"Kv", [](const RatingResult& r) -> double { return r.dynamic_factor; }},
    {"Cm", [](const RatingResult& r) -> double { return r.load_distribution_factor; }},
    {"Cp", [](const RatingResult& r) -> double { return r.elastic_coefficient; }},
    {"CH", [](const RatingResult& r) -> double { return r.hardness_ratio_factor; }},
    {"gear_pitting_hp", [](const RatingResult& r) -> double { return r.gear_pitting_hp; }},
    {"pinion_pitting_hp", [](const RatingResult& r) -> double { return r.pinion_pitting_hp; }},
    {"gear_bending_hp", [](const RatingResult& r) -> double { return r.gear_bending_hp; }, false, false, GearFound},
    {"pinion_bending_hp", [](const RatingResult& r) -> double { return r.pinion_bending_hp; }, false, false, PinionFound},
};

bool OverLimit(const RatingResult& r) { return r.over_velocity_limit; }

// What a row says besides its numbers: why the set has no rating, or a member with no critical
// section (its J and bending rating are then left empty).
std::string Problem(const RatingResult& r) {
  if (r.status != RatingStatus::kRated) return r.message;
  return JNote(r);
}

// "problem" of a row: the rating's own, then mesher-rate's note about it.
std::string JoinNote(std::string problem, const std::string& note) {
  if (note.empty()) return problem;
  return problem.empty() ? note : problem + "; " + note;
}

struct Writer {
  OutputFormat format;
  const std::vector<FieldSweep>* sweeps;
  const RateOptions* options;

  bool Indexed() const { return options->shard_count > 0; }

  std::string Header() const {
    if (format != OutputFormat::kCsv) return format == OutputFormat::kJson ? "[" : "";
    std::string h = Indexed() ? "index,file" : "file";
    for (const FieldSweep& s : *sweeps) h += std::string(",") + s.field->name;
    for (const Column& c : kColumns) {
      h += ',';
      h += c.name;
      if (c.limit_follows) h += ",over_velocity_limit";
    }
    h += ",problem" + (options->power_given ? LoadHeader(format) : std::string()) + "\n";
    return h;
  }

  // One row; `index` is the point's position in the whole sweep (written when sharded),
  // `texts` keeps the text of the columns' last values along a sweep.
  void Row(std::string& out, const std::string& file, const std::vector<double>& point, const RatingResult& r,
           bool first, long index = 0, const std::string& note = std::string(), NumberTexts* texts = nullptr) const {
    auto number = [&](std::size_t column, double v) {
      if (texts && std::isfinite(v)) texts->Append(out, column, static_cast<float>(v));
      else AppendNumber(out, v);
    };
    if (format == OutputFormat::kCsv) {
      if (Indexed()) out += std::to_string(index) + ",";
      AppendCsvText(out, file);
      for (std::size_t k = 0; k < point.size(); ++k) {
        out += ',';
        number(k, point[k]);
      }
      for (std::size_t k = 0; k < std::size(kColumns); ++k) {
        const Column& c = kColumns[k];
        out += ',';
        if (HasValue(c, r)) number(point.size() + k, c.value(r));
        if (c.limit_follows) out += OverLimit(r) ? ",true" : ",false";
      }
      out += ',';
      AppendCsvText(out, JoinNote(Problem(r), note));
      AppendLoadCells(out, format, *options, r);
      out += '\n';
      return;
    }
    out += first ? "\n  {" : ",\n  {";
    if (Indexed()) out += "\"index\": " + std::to_string(index) + ", ";
    out += "\"file\": ";
    AppendJsonText(out, file);
    for (std::size_t i = 0; i < point.size(); ++i) {
      out += ", ";
      AppendJsonText(out, (*sweeps)[i].field->name);
      out += ": ";
      AppendNumber(out, point[i]);
    }
    for (const Column& c : kColumns) {
      out += ", \"";
      out += c.name;
      out += "\": ";
      const double v = c.value(r);
      if (HasValue(c, r) && std::isfinite(v)) AppendNumber(out, v);
      else out += "null";
      if (c.limit_follows)
        out += OverLimit(r) ? ", \"over_velocity_limit\": true" : ", \"over_velocity_limit\": false";
    }
    out += ", \"problem\": ";
    const std::string p = JoinNote(Problem(r), note);
    if (p.empty()) out += "null";
    else AppendJsonText(out, p);
    AppendLoadCells(out, format, *options, r);
    out += "}";
  }
};

std::string TextReport(const std::string& file, const RatingResult& r) {
  std::string out = file + "\n";
  if (r.status != RatingStatus::kRated) {
    if (r.status == RatingStatus::kBrinellZero) out += "OOPS! THERE'S A PROBLEM SOMEWHERE.\n";
    return out + r.message + "\n";
  }
  // The report's row 19 carries the over-speed note and the note of a member without J.
  for (const std::string& row : ReportRows(r)) out += row + "\n";
  return out;
}

// Opens and reads a gear-set file like the load screen; on failure `reason` says why.
bool ReadFile(const std::string& name, GearSetDescription& g, std::string& reason) {
  if (name == "-") return ReadBoundedGearSet(stdin, g, reason);
  const int probe = FileProbe(name);
  if (probe == 1) {
    reason = "no such file";
    return false;
  }
  errno = 0;
  std::FILE* f = OpenRegularFile(name);
  if (!f) {
    // A directory, device or pipe opens but is no gear-set file; otherwise the system's reason.
    reason = errno != 0 ? std::strerror(errno) : "not a regular file";
    return false;
  }
  GearSetDescription read{};
  const GearSetReadResult result = ReadGearSetFileWithReason(f, read);
  std::fclose(f);
  if (result != GearSetReadResult::kRead) {
    reason = GearSetReadReason(result);
    return false;
  }
  g = read;
  return true;
}

// Warns once per field, on stderr, of a value from --set or --vary outside what the field's
// entry screen accepts; the value is rated as given.
void WarnOutOfRange(const GearSetDescription& g, const RateOptions& options, const BuiltInTables& tables,
                    std::FILE* err, std::vector<const FieldInfo*>& warned) {
  auto check = [&](const FieldInfo* f, double value) {
    FieldRange range;
    if (std::find(warned.begin(), warned.end(), f) != warned.end() || !EntryRange(*f, g, tables, range) ||
        range.Contains(value))
      return;
    warned.push_back(f);
    std::string v;
    AppendNumber(v, value);
    std::fprintf(err, "mesher-rate: warning: %s=%s is outside %s, the range its entry screen accepts; rated as given\n",
                 f->name, v.c_str(), range.Text().c_str());
  };
  for (const FieldSetting& s : options.settings) check(s.field, s.value);
  for (const FieldSweep& s : options.sweeps) {
    check(s.field, s.At(0));
    check(s.field, s.At(s.count - 1));
  }
}

// What one sweep worker keeps from point to point: its rater with the J it last computed, the
// texts of its columns' last values, whether a point fell short of the load. On cache lines of
// its own, as the rater's J cache and the flag are written while the other workers run.
struct alignas(64) SweepWorker {
  explicit SweepWorker(const BuiltInTables& tables) : rater(tables) {}
  PointRater rater;
  NumberTexts texts;
  bool short_of_load = false;
};

bool Carries(const RateOptions& options, const RatingResult& r) {
  return !options.power_given || CheckLoad(r, options.power, options.service_factor).carries;
}

bool WriteTextFile(const std::string& name, const std::string& text, std::string& reason) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) {
    reason = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) reason = "write error";
  return written && closed;
}

}  // namespace

int RunRateCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err, bool show_progress) {
  RateOptions options;
  std::string error;
  if (!ParseRateOptions(args, options, error)) {
    std::fprintf(err, "mesher-rate: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::string usage = kUsage;
    std::string line = " ";
    for (const FieldInfo& f : kFields) {
      if (line.size() + 1 + std::strlen(f.name) > 80) {
        usage += "\n" + line;
        line = " ";
      }
      line += std::string(" ") + f.name;
    }
    std::fprintf(out, "%s\n%s\n", usage.c_str(), line.c_str());
    return PrintedStatus(out, err, "mesher-rate");
  }
  if (options.version) {
    std::fprintf(out, "mesher-rate %s (MESHER %s, AGMA 218.01-1982)\n", kVersion, kVersion);
    return PrintedStatus(out, err, "mesher-rate");
  }
  if (const int refused = CheckOutputPaths(options, out, err)) return refused;

  BuiltInTables tables;
  LoadBuiltInTables(tables);
  // The columns of the swept fields, or of the solved one.
  std::vector<FieldSweep> point_columns = options.sweeps;
  if (options.solve) point_columns.push_back(FieldSweep{options.solve, 0.0, 0.0, 0.0, 1});
  Writer writer{options.format, &point_columns, &options};
  int status = 0;
  bool short_of_load = false;
  bool first_row = true;
  const std::string header = writer.Header();
  std::fputs(header.c_str(), out);

  long points = 1;
  for (const FieldSweep& s : options.sweeps) points *= s.count;
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const unsigned threads = options.threads > 0 ? static_cast<unsigned>(options.threads) : hardware;

  std::vector<std::string> sources = options.files;
  if (options.defaults) sources.insert(sources.begin(), kDefaultsName);
  std::vector<const FieldInfo*> warned;
  bool first_text = true;
  for (std::size_t source = 0; source < sources.size(); ++source) {
    const std::string& file = sources[source];
    GearSetDescription base{};
    std::string reason;
    if (options.defaults && source == 0) {
      SetDefaults(base);
    } else if (!ReadFile(file, base, reason)) {
      std::fprintf(err, "mesher-rate: %s: unable to read file: %s\n", file.c_str(), reason.c_str());
      status = 1;
      continue;
    }
    for (const FieldSetting& s : options.settings) SetField(base, *s.field, s.value, error);
    WarnOutOfRange(base, options, tables, err, warned);

    if (options.solve) {
      std::vector<SolveRow> rows;
      if (!SolveField(base, options, tables, rows, error)) {
        std::fprintf(err, "mesher-rate: %s: --solve: %s\n", file.c_str(), error.c_str());
        if (status == 0) status = 2;
        continue;
      }
      std::string text;
      for (const SolveRow& row : rows) {
        if (!Carries(options, row.result)) short_of_load = true;
        if (options.format == OutputFormat::kText) {
          if (!first_text) text += "\n";
          first_text = false;
          std::string value;
          AppendNumber(value, row.value);
          text += TextReport(file + ": " + options.solve->name + " = " + value, row.result);
          if (!row.note.empty()) text += WrapText(row.note);
          text += WrapText(LoadLine(options, row.result));
        } else {
          writer.Row(text, file, {row.value}, row.result, first_row, 0, row.note);
          first_row = false;
        }
      }
      std::fputs(text.c_str(), out);
      continue;
    }

    if (options.sweeps.empty()) {
      PointRater rater(tables);
      const RatingResult r = rater.Rate(base);
      if (!Carries(options, r)) short_of_load = true;
      std::string text;
      if (options.format == OutputFormat::kText) {
        if (!first_text) text += "\n";
        first_text = false;
        text += TextReport(file, r);
        if (options.power_given) text += WrapText(LoadLine(options, r));
      } else {
        writer.Row(text, file, {}, r, first_row);
        first_row = false;
      }
      std::fputs(text.c_str(), out);
      continue;
    }

    // A sweep, or the shard of it whose point indices i have i mod N = K.
    const long shard_n = options.shard_count > 0 ? options.shard_count : 1;
    const long shard_k = options.shard_index;
    const long local = points > shard_k ? (points - shard_k + shard_n - 1) / shard_n : 0;
    std::vector<SweepWorker> workers;
    workers.reserve(threads);
    for (unsigned w = 0; w < threads; ++w) workers.emplace_back(tables);
    std::unique_ptr<PlotSamples> plot = options.plot.empty() ? nullptr : std::make_unique<PlotSamples>(options, threads);
    const bool first_of_output = first_row;
    auto rate_run = [&](unsigned w, long from, long to, std::string& part) {
      std::vector<double> point(options.sweeps.size());
      for (long j = from; j < to; ++j) {
        const long index = shard_k + j * shard_n;
        GearSetDescription g = base;
        long rest = index;
        for (std::size_t k = options.sweeps.size(); k-- > 0;) {
          const FieldSweep& s = options.sweeps[k];
          const long i = rest % s.count;
          rest /= s.count;
          point[k] = s.field->single ? static_cast<double>(ToSingle(s.At(i))) : std::round(s.At(i));
          std::string ignored;
          SetField(g, *s.field, point[k], ignored);
        }
        SweepWorker& worker = workers[w];
        const RatingResult r = worker.rater.Rate(g);
        writer.Row(part, file, point, r, first_of_output && j == 0, index, std::string(), &worker.texts);
        if (!Carries(options, r)) worker.short_of_load = true;
        if (plot) plot->Add(w, index, PlotPointOf(r));
      }
    };
    const auto started = std::chrono::steady_clock::now();
    auto last_progress = started;
    bool progress_shown = false;
    auto progress = [&](long done) {
      const auto now = std::chrono::steady_clock::now();
      if (show_progress && now - started > std::chrono::seconds(1) &&
          now - last_progress > std::chrono::milliseconds(250)) {
        std::fprintf(err, "\rmesher-rate: %s: %ld of %ld points", file.c_str(), done, local);
        std::fflush(err);
        last_progress = now;
        progress_shown = true;
      }
    };
    std::fflush(out);
    const bool written = RunSweepBlocks(local, threads, rate_run, out, progress);
    if (progress_shown) std::fprintf(err, "\r\033[K");
    if (!written) {
      std::fprintf(err, "mesher-rate: error writing the output\n");
      return 1;
    }
    if (local > 0) first_row = false;
    for (const SweepWorker& worker : workers)
      if (worker.short_of_load) short_of_load = true;
    if (!options.plot.empty() &&
        !WriteTextFile(options.plot, SweepPlotSvg(options, file, *plot), reason)) {
      std::fprintf(err, "mesher-rate: %s: cannot write the chart: %s\n", options.plot.c_str(), reason.c_str());
      status = 1;
    }
  }
  if (options.format == OutputFormat::kJson) std::fputs(first_row ? "]\n" : "\n]\n", out);
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fprintf(err, "mesher-rate: error writing the output\n");
    return status == 0 || status == 3 ? 1 : status;
  }
  if (status == 0 && short_of_load) status = 3;
  return status;
}

}  // namespace mesher
