#include "cli/rate_cli.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <thread>

#include "cli/rate_options.h"
#include "rating/rating.h"
#include "rating/report.h"
#include "shell/input.h"
#include "shell/numtext.h"
#include "shell/record.h"

namespace mesher {

namespace {

constexpr const char* kUsage =
    "Usage: mesher-rate [--format text|csv|json] [--set FIELD=VALUE]... [--vary FIELD=FROM:TO:STEP]...\n"
    "                   [--threads N] FILE...\n"
    "Rates gear-set description files by AGMA 218.01-1982 as MESHER does after loading them.\n"
    "\n"
    "  --format F       text (report rows, the default), csv or json (one row per file or point)\n"
    "  --set F=V        override record field F with the number V before rating (repeatable)\n"
    "  --vary F=A:B:S   sweep field F from A to B in steps of S; repeated, a grid (last fastest)\n"
    "  --threads N      threads for sweeps (default: one per processor)\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 rated, 1 a file could not be read, 2 a usage error.\n"
    "Record fields:";

// Fields the bending geometry factors depend on (through the tooth numbers, the outside radii,
// the center distance, the load sharing ratio and the tooth form). While none of them changes
// from one point to the next, J is reused, as the program's own cache does.
bool SameJInputs(const GearSetDescription& a, const GearSetDescription& b) {
  const float GearSetDescription::*kJInputs[] = {
      &GearSetDescription::pinion_addendum_factor,       &GearSetDescription::gear_addendum_factor,
      &GearSetDescription::pinion_dedendum_factor,       &GearSetDescription::gear_dedendum_factor,
      &GearSetDescription::normal_pressure_angle,        &GearSetDescription::gear_hob_tip_radius_factor,
      &GearSetDescription::pinion_hob_tip_radius_factor, &GearSetDescription::normal_diametral_pitch,
      &GearSetDescription::pinion_diameter,              &GearSetDescription::gear_diameter,
      &GearSetDescription::face_width,                   &GearSetDescription::helix_angle,
      &GearSetDescription::gear_protuberance_factor,     &GearSetDescription::pinion_protuberance_factor,
      &GearSetDescription::gear_backlash_factor,         &GearSetDescription::pinion_backlash_factor,
  };
  for (auto f : kJInputs)
    if (std::memcmp(&(a.*f), &(b.*f), sizeof(float)) != 0) return false;
  return true;
}

// Rates points one after the other, reusing J while its inputs stay the same.
class PointRater {
 public:
  explicit PointRater(const BuiltInTables& tables) : tables_(tables) {}
  RatingResult Rate(const GearSetDescription& input) {
    GearSetDescription g = input;
    CorrectionFactors factors{};
    DeriveCorrectionFactors(g, factors);
    DerivedGeometry geometry{};
    DeriveGeometry(g, geometry);
    if (!have_last_ || !SameJInputs(input, last_)) cache_.j_factors_current = 0;
    last_ = input;
    have_last_ = true;
    return ComputeRating(g, factors, geometry, tables_, cache_);
  }

 private:
  const BuiltInTables& tables_;
  JFactorCache cache_{};
  GearSetDescription last_{};
  bool have_last_ = false;
};

void AppendNumber(std::string& out, double v) {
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

void AppendJsonText(std::string& out, const std::string& text) {
  out += '"';
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c > 0x7e) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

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
    {"center_distance", [](const RatingResult& r) -> double { return r.center_distance; }, true},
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

struct Writer {
  OutputFormat format;
  const std::vector<FieldSweep>* sweeps;

  std::string Header() const {
    if (format != OutputFormat::kCsv) return format == OutputFormat::kJson ? "[" : "";
    std::string h = "file";
    for (const FieldSweep& s : *sweeps) h += std::string(",") + s.field->name;
    for (const Column& c : kColumns) {
      h += ',';
      h += c.name;
      if (c.limit_follows) h += ",over_velocity_limit";
    }
    h += ",problem\n";
    return h;
  }

  void Row(std::string& out, const std::string& file, const std::vector<double>& point, const RatingResult& r,
           bool first) const {
    if (format == OutputFormat::kCsv) {
      AppendCsvText(out, file);
      for (double v : point) {
        out += ',';
        AppendNumber(out, v);
      }
      for (const Column& c : kColumns) {
        out += ',';
        if (HasValue(c, r)) AppendNumber(out, c.value(r));
        if (c.limit_follows) out += OverLimit(r) ? ",true" : ",false";
      }
      out += ',';
      AppendCsvText(out, Problem(r));
      out += '\n';
      return;
    }
    out += first ? "\n  {" : ",\n  {";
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
    const std::string p = Problem(r);
    if (p.empty()) out += "null";
    else AppendJsonText(out, p);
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
    for (std::size_t i = 0; i < kFields.size(); ++i) usage += (i % 4 == 0 ? "\n  " : " ") + std::string(kFields[i].name);
    std::fprintf(out, "%s\n", usage.c_str());
    return 0;
  }
  if (options.version) {
    std::fprintf(out, "mesher-rate 1.1 (MESHER 1.1, AGMA 218.01-1982)\n");
    return 0;
  }

  BuiltInTables tables;
  LoadBuiltInTables(tables);
  Writer writer{options.format, &options.sweeps};
  int status = 0;
  bool first_row = true;
  const std::string header = writer.Header();
  std::fputs(header.c_str(), out);

  long points = 1;
  for (const FieldSweep& s : options.sweeps) points *= s.count;
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const unsigned threads = options.threads > 0 ? static_cast<unsigned>(options.threads) : hardware;

  bool first_text = true;
  for (const std::string& file : options.files) {
    GearSetDescription base{};
    std::string reason;
    if (!ReadFile(file, base, reason)) {
      std::fprintf(err, "mesher-rate: %s: unable to read file: %s\n", file.c_str(), reason.c_str());
      status = 1;
      continue;
    }
    for (const FieldSetting& s : options.settings) SetField(base, *s.field, s.value, error);

    if (options.sweeps.empty()) {
      PointRater rater(tables);
      const RatingResult r = rater.Rate(base);
      std::string text;
      if (options.format == OutputFormat::kText) {
        if (!first_text) text += "\n";
        first_text = false;
        text += TextReport(file, r);
      } else {
        writer.Row(text, file, {}, r, first_row);
        first_row = false;
      }
      std::fputs(text.c_str(), out);
      continue;
    }

    // A sweep: blocks of points rated in parallel, each thread on a contiguous run of points so
    // that J is reused along the fastest-varying field, written in point order.
    const long kBlock = 65536;
    const auto started = std::chrono::steady_clock::now();
    auto last_progress = started;
    bool progress_shown = false;
    for (long block_start = 0; block_start < points; block_start += kBlock) {
      const long block_end = std::min(points, block_start + kBlock);
      const long n = block_end - block_start;
      const unsigned workers = static_cast<unsigned>(std::min<long>(threads, std::max<long>(1, n / 256)));
      std::vector<std::string> parts(workers);
      std::vector<std::thread> pool;
      auto work = [&](unsigned w) {
        PointRater rater(tables);
        const long from = block_start + n * w / workers;
        const long to = block_start + n * (w + 1) / workers;
        std::string& part = parts[w];
        std::vector<double> point(options.sweeps.size());
        for (long p = from; p < to; ++p) {
          GearSetDescription g = base;
          long rest = p;
          for (std::size_t k = options.sweeps.size(); k-- > 0;) {
            const FieldSweep& s = options.sweeps[k];
            const long i = rest % s.count;
            rest /= s.count;
            point[k] = s.field->single ? static_cast<double>(ToSingle(s.At(i))) : std::round(s.At(i));
            std::string ignored;
            SetField(g, *s.field, point[k], ignored);
          }
          writer.Row(part, file, point, rater.Rate(g), first_row && p == 0);
        }
      };
      for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work, w);
      work(0);
      for (std::thread& t : pool) t.join();
      for (const std::string& part : parts) std::fwrite(part.data(), 1, part.size(), out);
      first_row = false;
      const auto now = std::chrono::steady_clock::now();
      if (show_progress && now - started > std::chrono::seconds(1) &&
          now - last_progress > std::chrono::milliseconds(250)) {
        std::fprintf(err, "\rmesher-rate: %s: %ld of %ld points", file.c_str(), block_end, points);
        std::fflush(err);
        last_progress = now;
        progress_shown = true;
      }
    }
    if (progress_shown) std::fprintf(err, "\r\033[K");
  }
  if (options.format == OutputFormat::kJson) std::fputs(first_row ? "]\n" : "\n]\n", out);
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fprintf(err, "mesher-rate: error writing the output\n");
    return status == 0 ? 1 : status;
  }
  return status;
}

}  // namespace mesher
