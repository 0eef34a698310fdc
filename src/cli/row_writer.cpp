#include "cli/row_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "cli/text_wrap.h"
#include "study/detail_columns.h"
#include "cli/utf8_json.h"
#include "rating/load_check.h"
#include "rating/result_columns.h"
#include "design/refusal_text.h"
#include "design/report_rows.h"

namespace mesher {

namespace {

// A csv cell quoted, its quotes doubled.
void AppendQuotedCsvText(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Whether a text goes into a csv cell or a json string as it is: no character to quote or escape.
// One pass over the text: a search for any of a set of characters looks for each in turn.
bool IsPlainCsvText(std::string_view text) {
  for (char c : text)
    if (c == ',' || c == '"' || c == '\n' || c == '\r') return false;
  return true;
}
bool IsPlainJsonText(std::string_view text) {
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x80 || c == '"' || c == '\\') return false;
  }
  return true;
}

// Where a row's text gathers before it goes to the caller's string: one buffer per thread, as
// many write rows at once; a row's own buffer on the stack would do, but the compiler cannot see
// that no byte of it is read before it is written.
constexpr std::size_t kRowBufferSize = 2048;
char* RowBuffer() {
  thread_local char buffer[kRowBufferSize];
  return buffer;
}

// The cells of one row in either format: csv cells after a comma, json members after their key.
// The format is a template argument, as a sweep writes millions of cells. The row gathers in a
// buffer of its own and goes to `out` in a few appends (usually one, at Finish): an append to a
// string for every piece of a cell checks the string's room and copies through the library.
template <bool kJson>
class Cells {
 public:
  Cells(std::string& out, NumberTexts* texts) : out_(out), texts_(texts) {}

  // Text that is no cell: json's braces between the members.
  void Raw(std::string_view text) { Put(text); }

  // Names are plain identifiers, quoted as they are.
  void Key(std::string_view name) {
    if (!kJson) {
      if (!first_) Put(',');
      first_ = false;
      return;
    }
    if (first_) Put('"');
    else Put(", \"");
    first_ = false;
    Put(name);
    Put("\": ");
  }
  // A number; no value, or one that is not finite, is an empty csv cell and a json null. Each
  // number of the row has the next slot in the text cache, whether it has a value or not.
  void Number(std::string_view name, double v, bool has_value = true) {
    const std::size_t column = column_++;
    const float single = static_cast<float>(v);
    if (!has_value || !std::isfinite(single)) {
      Empty(name);
      return;
    }
    Key(name);
    Room(kNumberRoom);
    if (texts_) end_ = texts_->Write(end_, column, single);
    else end_ = ShortestText(end_, end_ + kNumberRoom, single);
  }
  // A number written as the text given (a number's text, so a json number, not a string); it
  // takes its slot in the text cache as a number does.
  void NumberText(std::string_view name, std::string_view text) {
    ++column_;
    Key(name);
    Put(text);
  }
  // A text; in json an empty one is null when `empty_is_null`.
  void Text(std::string_view name, const std::string& text, bool empty_is_null = false) {
    Key(name);
    if (kJson && empty_is_null && text.empty()) {
      Put("null");
    } else if (!kJson && IsPlainCsvText(text)) {
      Put(text);
    } else if (kJson && IsPlainJsonText(text)) {
      Put('"');
      Put(text);
      Put('"');
    } else {
      Flush();
      if (kJson) AppendJsonString(out_, text);
      else AppendQuotedCsvText(out_, text);
    }
  }
  void Empty(std::string_view name) {
    Key(name);
    if (kJson) Put("null");
  }
  void Bool(std::string_view name, bool value) {
    Key(name);
    Put(value ? std::string_view("true") : std::string_view("false"));
  }
  void Whole(std::string_view name, long value) {
    Key(name);
    Room(kNumberRoom);
    end_ = std::to_chars(end_, end_ + kNumberRoom, value).ptr;
  }
  // The row's text to `out`.
  void Finish() { Flush(); }

 private:
  // The room a number's text needs: a single's shortest text, a long's digits.
  static constexpr std::size_t kNumberRoom = 32;
  static_assert(kNumberRoom >= NumberTexts::kRoom);

  std::size_t Left() const { return static_cast<std::size_t>(buf_ + kRowBufferSize - end_); }
  void Flush() {
    if (end_ == buf_) return;
    out_.append(buf_, static_cast<std::size_t>(end_ - buf_));
    end_ = buf_;
  }
  void Room(std::size_t n) {
    if (Left() < n) Flush();
  }
  void Put(char c) {
    Room(1);
    *end_++ = c;
  }
  void Put(std::string_view text) {
    if (Left() < text.size()) {
      Flush();
      if (text.size() > kRowBufferSize / 2) {
        out_.append(text);
        return;
      }
    }
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }

  std::string& out_;
  NumberTexts* texts_;
  bool first_ = true;
  std::size_t column_ = 0;
  char* const buf_ = RowBuffer();
  char* end_ = buf_;
};

// The cells of the load: what was asked, the rated power and its mode, each mode's factor.
template <bool kJson>
void LoadCells(Cells<kJson>& cells, const RateOptions& options, const RatingResult& r) {
  const mesher::LoadCells load = LoadCellsOf(r, options.power, options.service_factor);
  const char* const* name = kLoadColumnNames;
  // The powers in kW under SI.
  const bool si = options.si;
  const double rated = static_cast<double>(load.rated_hp.value_or(0.0f));
  cells.Number(si ? "power_kw" : *name, si ? SiFromUs(Unit::kHorsepower, load.power) : load.power);
  ++name;
  cells.Number(*name++, load.service_factor);
  cells.Number(si ? "rated_kw" : *name, si ? SiFromUs(Unit::kHorsepower, rated) : rated, load.rated_hp.has_value());
  ++name;
  if (load.governing) cells.Text(*name++, load.governing);
  else cells.Empty(*name++);
  for (const std::optional<float>& factor : load.factor) cells.Number(*name++, static_cast<double>(factor.value_or(0.0f)), factor.has_value());
  cells.Bool(*name, load.carries);
}

// The J working values of --detail, all empty without the searches of a rated set.
template <bool kJson>
void DetailCells(Cells<kJson>& cells, const MemberDetails* details, bool si) {
  const std::array<std::string, kDetailColumnCount>& names = DetailColumnNames(si);
  if (details == nullptr) {
    for (const std::string& name : names) cells.Number(name, 0.0, false);
    return;
  }
  const std::array<double, kDetailColumnCount> values = DetailValues(*details, si);
  for (std::size_t k = 0; k < kDetailColumnCount; ++k) cells.Number(names[k], values[k]);
}

// The factor options as given, for --with-inputs: a number each (no value when not given).
struct FactorOptionColumn {
  const char* name;
  const std::optional<double> FactorOptions::*value;
};
const FactorOptionColumn kFactorOptionColumns[] = {
    {"application_factor", &FactorOptions::application_factor},
    {"life_hours", &FactorOptions::life_hours},
    {"cycles", &FactorOptions::cycles},
    {"reliability", &FactorOptions::reliability},
    {"reliability_factor_pitting", &FactorOptions::reliability_factor_pitting},
    {"temperature", &FactorOptions::temperature},
    {"temperature_factor", &FactorOptions::temperature_factor},
    {"size_factor", &FactorOptions::size_factor},
    {"surface_condition_factor", &FactorOptions::surface_condition_factor},
    {"life_factor_pitting", &FactorOptions::life_factor_pitting},
    {"life_factor_bending", &FactorOptions::life_factor_bending},
};

// A name in the units asked for, and a value in them.
std::string InputName(const char* name, Unit unit, bool si) { return si ? SiName(name, unit) : std::string(name); }
double InputValue(double us, Unit unit, bool si) { return si ? SiFromUs(unit, us) : us; }

// The temperature option is given in deg F (deg C under SI); the other factor options have no unit.
Unit FactorOptionUnit(const FactorOptionColumn& c) {
  return c.value == &FactorOptions::temperature ? Unit::kFahrenheit : Unit::kNone;
}

// The record fields that --with-inputs adds: each field not already a column of the row, as a
// leading point column or as one of the rating's own (the diameters as rated, snapped to whole
// tooth numbers, are the rating's pinion_diameter and gear_diameter).
bool IsPointColumn(const FieldInfo& f, const std::vector<FieldSweep>& point_columns) {
  return std::any_of(point_columns.begin(), point_columns.end(), [&](const FieldSweep& s) { return s.field == &f; });
}
bool IsInputColumn(const FieldInfo& f, const std::vector<FieldSweep>& point_columns) {
  const std::span<const ResultColumn> results = ResultColumns();
  return !IsPointColumn(f, point_columns) &&
         std::none_of(results.begin(), results.end(), [&](const ResultColumn& c) { return f.name == std::string(c.name); });
}

// The columns the designer's options add after those of the load, in their order, by name (the
// factors' come before the load's).
std::vector<std::string> DesignColumnNames(const RateOptions& options, const std::vector<FieldSweep>& point_columns) {
  std::vector<std::string> names;
  if (options.power_given)
    for (const DesignColumn& c : LoadColumns()) names.push_back(ColumnName(c, options.si));
  if (options.with_inputs) {
    for (const FieldInfo& f : kFields)
      if (IsInputColumn(f, point_columns)) names.push_back(InputName(f.name, FieldUnit(f.name), options.si));
    for (const FactorOptionColumn& c : kFactorOptionColumns)
      names.push_back(InputName(c.name, FactorOptionUnit(c), options.si));
    names.push_back("life_class");
    names.push_back("life_curve");
    if (!options.power_given)
      for (const DesignColumn& c : ContactRatioColumns()) names.push_back(c.name);
  }
  return names;
}

// The factors' cells, after problem.
template <bool kJson>
void FactorCells(Cells<kJson>& cells, const RateOptions& options, const RatedPoint& p) {
  if (options.factors.Any())
    for (const DesignColumn& c : FactorColumns()) cells.Number(c.name, static_cast<double>(c.value(p.design)));
}

// The cells of the columns after the load's.
template <bool kJson>
void DesignCells(Cells<kJson>& cells, const RateOptions& options, const std::vector<FieldSweep>& point_columns,
                 const RatedPoint& p) {
  if (options.power_given)
    for (const DesignColumn& c : LoadColumns())
      cells.Number(ColumnName(c, options.si), static_cast<double>(ColumnValue(c, p.design, options.si)));
  if (!options.with_inputs) return;
  // The record as rated (the diameters, as the geometry snapped them, are the rating's columns).
  const GearSetDescription& rated = p.set;
  for (const FieldInfo& f : kFields) {
    if (!IsInputColumn(f, point_columns)) continue;
    const Unit unit = FieldUnit(f.name);
    // A field with a unit, in SI, as typed: the shortest text --set takes back to its single.
    if (options.si && unit != Unit::kNone && std::isfinite(rated.*f.single)) {
      cells.NumberText(InputName(f.name, unit, true), SiEchoText(unit, rated.*f.single));
      continue;
    }
    const double us = f.single ? static_cast<double>(rated.*f.single) : static_cast<double>(rated.*f.integer);
    cells.Number(InputName(f.name, unit, options.si), InputValue(us, unit, options.si));
  }
  for (const FactorOptionColumn& c : kFactorOptionColumns) {
    const std::optional<double>& v = options.factors.*c.value;
    const Unit unit = FactorOptionUnit(c);
    cells.Number(InputName(c.name, unit, options.si), InputValue(v.value_or(0.0), unit, options.si),
                 v.has_value());
  }
  cells.Text("life_class", options.factors.nitrided ? "nitrided" : "carburized");
  cells.Text("life_curve", options.factors.life_curve == LifeCurve::kCritical ? "critical" : "general");
  if (!options.power_given)
    for (const DesignColumn& c : ContactRatioColumns()) cells.Number(c.name, static_cast<double>(c.value(p.design)));
}

}  // namespace

RowWriter::RowWriter(const RateOptions& options, std::vector<FieldSweep> point_columns)
    : options_(options), point_columns_(std::move(point_columns)) {
  // A point column given in SI (or as a normal module) is named for its unit.
  // The solved field, when there is one, is the last.
  for (std::size_t k = 0; k < point_columns_.size(); ++k)
    names_.point.push_back(LeadColumnName(point_columns_[k].field->name, point_columns_[k].unit,
                                          options_.solve != nullptr && k + 1 == point_columns_.size()));
  for (const ResultColumn& c : ResultColumns()) {
    const Unit unit = options_.si ? ColumnUnit(c.name) : Unit::kNone;
    names_.columns.push_back(InputName(c.name, unit, options_.si));
    names_.units.push_back(unit);
  }
}

std::string RowWriter::Header() const {
  if (options_.format != OutputFormat::kCsv) return options_.format == OutputFormat::kJson ? "[" : "";
  std::string h = options_.shard_count > 0 ? "index,file" : "file";
  for (const std::string& name : names_.point) h += "," + name;
  const std::span<const ResultColumn> columns = ResultColumns();
  for (std::size_t k = 0; k < columns.size(); ++k) {
    h += ',';
    h += names_.columns[k];
    if (columns[k].limit_follows) h += std::string(",") + kOverVelocityColumn;
  }
  h += ",problem";
  if (options_.notes) h += ",notes";
  if (options_.factors.Any())
    for (const DesignColumn& c : FactorColumns()) h += std::string(",") + c.name;
  if (options_.power_given) {
    for (const char* name : kLoadColumnNames) {
      const std::string n = name;
      h += "," + (!options_.si ? n : n == "power" ? std::string("power_kw") : n == "rated_hp" ? std::string("rated_kw") : n);
    }
  }
  for (const std::string& name : DesignColumnNames(options_, point_columns_)) h += "," + name;
  if (options_.detail)
    for (const std::string& name : DetailColumnNames(options_.si)) h += "," + name;
  return h + "\n";
}

std::string RowWriter::Footer(bool any_row) const {
  if (options_.format != OutputFormat::kJson) return "";
  return any_row ? "\n]\n" : "]\n";
}

namespace {

// One row of the writer's columns, in one format.
template <bool kJson>
void WriteRow(std::string& out, const RateOptions& options, const std::vector<FieldSweep>& point_columns,
              const RowWriter::Names& names, const std::string& file, const std::vector<double>& point,
              const RatedPoint& p, bool first, long index, const std::string& note, NumberTexts* texts,
              const MemberDetails* details) {
  const RatingResult& r = p.rating;
  Cells<kJson> cells(out, texts);
  if (kJson) cells.Raw(first ? "\n  {" : ",\n  {");
  if (options.shard_count > 0) cells.Whole("index", index);
  cells.Text("file", file);
  for (std::size_t k = 0; k < point.size(); ++k) {
    // The solved field's value comes in its own unit; in SI it is written as typed back, so that
    // --set of the answer gives the same single and the set carries.
    const Unit unit = point_columns[k].unit;
    if (options.solve != nullptr && k + 1 == point.size() && unit != Unit::kNone)
      cells.NumberText(names.point[k], SiEchoText(unit, ToSingle(point[k])));
    else
      cells.Number(names.point[k], point[k]);
  }
  const std::span<const ResultColumn> columns = ResultColumns();
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const ResultColumn& c = columns[k];
    const double v = names.units[k] == Unit::kNone ? c.value(r) : SiFromUs(names.units[k], c.value(r));
    cells.Number(names.columns[k], v, HasValue(c, r));
    if (c.limit_follows) cells.Bool(kOverVelocityColumn, r.over_velocity_limit);
  }
  cells.Text("problem", ProblemText(r, note), true);
  if (options.notes) cells.Text("notes", p.notes == 0 ? std::string() : JoinedNotes(p, options), true);
  FactorCells(cells, options, p);
  if (options.power_given) LoadCells(cells, options, r);
  DesignCells(cells, options, point_columns, p);
  if (options.detail) DetailCells(cells, details, options.si);
  cells.Raw(kJson ? "}" : "\n");
  cells.Finish();
}

}  // namespace

void RowWriter::Row(std::string& out, const std::string& file, const std::vector<double>& point,
                    const RatedPoint& p, bool first, long index, const std::string& note,
                    NumberTexts* texts, const MemberDetails* details) const {
  if (options_.format == OutputFormat::kJson)
    WriteRow<true>(out, options_, point_columns_, names_, file, point, p, first, index, note, texts, details);
  else
    WriteRow<false>(out, options_, point_columns_, names_, file, point, p, first, index, note, texts, details);
}

std::string TextReport(const std::string& heading, const RatedPoint& p, const RateOptions& options) {
  const RatingResult& r = p.rating;
  std::string out = heading + "\n";
  if (r.status != RatingStatus::kRated) {
    for (const std::string& row : RefusalRows(r)) out += row + "\n";
    return out;
  }
  // The report's row 19 carries the over-speed note and the note of a member without J; its
  // last row names the factors taken as 1, or with a factor option their values.
  std::vector<std::string> rows = ReportRows(r, options.si ? SiReportUnits() : kScreenUnits);
  if (options.factors.Any()) rows.back() = FactorsRow(p.design.factors);
  for (const std::string& row : rows) out += row + "\n";
  return out;
}

std::string LoadReport(const RateOptions& options, const RatedPoint& p) {
  std::string out = WrapText(LoadLine(options, p.rating));
  if (p.rating.status != RatingStatus::kRated) return out;
  for (const std::string& row : LoadRows(p.design, options.si)) out += row + "\n";
  return out;
}

std::string LoadLine(const RateOptions& options, const RatingResult& r) {
  const LoadCheck c = CheckLoad(r, options.power, options.service_factor);
  // Powers in kW under SI.
  const char* unit = options.si ? "kW" : "hp";
  const double power = options.si ? SiFromUs(Unit::kHorsepower, options.power) : options.power;
  const double rated_hp = static_cast<double>(c.rated_hp);
  const double rated_power = options.si ? SiFromUs(Unit::kHorsepower, rated_hp) : rated_hp;
  const std::string load = ShortestText(static_cast<float>(power)) + " " + unit + " x SF " +
                           ShortestText(static_cast<float>(options.service_factor));
  if (!c.rated) return "Does not carry " + load + ": the set has no rating.";
  if (!c.all_known) {
    const char* member = !c.known[static_cast<int>(RatingMode::kGearBending)] ? "gear" : "pinion";
    return "Does not carry " + load + ": no J found for the " + member + ".";
  }
  char line[160];
  std::snprintf(line, sizeof line, "%s governs: rated %.2f %s, SF %.3f: %s %s.", ModeName(c.governing),
                rated_power, unit,
                static_cast<double>(c.factor[static_cast<int>(c.governing)]),
                c.carries ? "carries" : "does not carry", load.c_str());
  std::string text = line;
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace mesher
