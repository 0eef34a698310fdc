#include "cli/row_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "cli/text_wrap.h"
#include "study/detail_columns.h"
#include "cli/utf8_json.h"
#include "rating/load_check.h"
#include "rating/result_columns.h"
#include "design/duty_columns.h"
#include "design/refusal_text.h"
#include "design/row_columns.h"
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

}  // namespace

RowWriter::RowWriter(const RateOptions& options, std::vector<FieldSweep> point_columns)
    : options_(options), point_columns_(std::move(point_columns)) {
  RowChoice choice;
  choice.si = options_.si;
  choice.sharded = options_.shard_count > 0;
  choice.file = true;
  // A point column given in SI (or as a normal module) is named for its unit.
  // The solved field, when there is one, is the last.
  for (std::size_t k = 0; k < point_columns_.size(); ++k) {
    choice.lead.push_back(LeadColumnName(point_columns_[k].field->name, point_columns_[k].unit,
                                         options_.solve != nullptr && k + 1 == point_columns_.size()));
    choice.lead_fields.push_back(point_columns_[k].field);
  }
  choice.notes = options_.notes;
  choice.factors = options_.factors.Any();
  choice.load = options_.power_given;
  choice.inputs = options_.with_inputs;
  if (options_.detail) {
    const std::array<std::string, kDetailColumnCount>& detail = DetailColumnNames(options_.si);
    choice.detail.assign(detail.begin(), detail.end());
  }
  choice.duty = options_.duty.has_value() || !options_.duty_file.empty();
  choice.method = options_.method;
  layout_ = RowLayoutOf(choice);
}

std::string RowWriter::Header() const {
  if (options_.format != OutputFormat::kCsv) return options_.format == OutputFormat::kJson ? "[" : "";
  std::string h;
  for (const RowColumn& c : layout_.columns) {
    if (!h.empty()) h += ',';
    h += c.name;
  }
  return h + "\n";
}

std::string RowWriter::Footer(bool any_row) const {
  if (options_.format != OutputFormat::kJson) return "";
  return any_row ? "\n]\n" : "]\n";
}

namespace {

// The cells of the column table's sources, into a row's cells.
template <bool kJson>
struct TableCells {
  Cells<kJson>& cells;
  void Number(const RowColumn& c, const CellNumber& n) { cells.Number(c.name, n.value, n.has_value); }
  void Flag(const RowColumn& c, bool v) { cells.Bool(c.name, v); }
  void Text(const RowColumn& c, const char* text) {
    if (text) cells.Text(c.name, text);
    else cells.Empty(c.name);
  }
};

// One row of the writer's columns, in one format.
template <bool kJson>
void WriteRow(std::string& out, const RateOptions& options, const std::vector<FieldSweep>& point_columns,
              const RowLayout& layout, const std::string& file, const std::vector<double>& point,
              const RatedPoint& p, bool first, long index, const std::string& note, NumberTexts* texts,
              const MemberDetails* details, const DutyResult* duty) {
  const RatingResult& r = p.rating;
  Cells<kJson> cells(out, texts);
  if (kJson) cells.Raw(first ? "\n  {" : ",\n  {");
  std::optional<LoadCells> load;
  if (layout.load) load = PointLoadCells(p, options);
  std::optional<MethodResult> method;
  if (p.by_method()) method = p.Method();
  const RowValues values{p.set, r, p.design, options.factors, load ? &*load : nullptr, options.si,
                         method ? &*method : nullptr};
  std::array<double, kDetailColumnCount> detail;  // read only with the details
  if (details) detail = DetailValues(*details, options.si);
  std::array<DutyCell, kDutyColumnCount> duty_cells;  // read only with a duty
  if (duty) duty_cells = DutyCells(*duty, options.si);
  for (const RowColumn& c : layout.columns) {
    switch (c.source) {
      case ColumnSource::kIndex:
        cells.Whole(c.name, index);
        continue;
      case ColumnSource::kFile:
        cells.Text(c.name, file);
        continue;
      case ColumnSource::kLead: {
        // The solved field's value comes in its own unit; in SI it is written as typed back, so
        // that --set of the answer gives the same single and the set carries.
        const Unit unit = point_columns[c.at].unit;
        if (options.solve != nullptr && c.at + 1u == point.size() && unit != Unit::kNone)
          cells.NumberText(c.name, SiEchoText(unit, ToSingle(point[c.at])));
        else
          cells.Number(c.name, point[c.at]);
        continue;
      }
      case ColumnSource::kProblem:
        cells.Text(c.name, ProblemText(r, note), true);
        continue;
      case ColumnSource::kNotes:
        cells.Text(c.name, p.notes == 0 ? std::string() : JoinedNotes(p, options), true);
        continue;
      case ColumnSource::kField: {
        // A field with a unit, in SI, as typed: the shortest text --set takes back to its single.
        const FieldInfo& f = kFields[c.at];
        if (c.si_unit != Unit::kNone && std::isfinite(p.set.*f.single)) {
          cells.NumberText(c.name, SiEchoText(c.si_unit, p.set.*f.single));
          continue;
        }
        break;
      }
      case ColumnSource::kDetail:
        cells.Number(c.name, details ? detail[c.at] : 0.0, details != nullptr);
        continue;
      case ColumnSource::kDuty: {
        // A row without a duty (a set without a rating) has its duty cells empty.
        const DutyCell cell = duty ? duty_cells[c.at] : DutyCell{};
        if (c.kind == CellKind::kSingle) cells.Number(c.name, cell.number, cell.has_value);
        else if (c.kind == CellKind::kFlag && duty) cells.Bool(c.name, cell.flag);
        else if (cell.text) cells.Text(c.name, cell.text);
        else cells.Empty(c.name);
        continue;
      }
      default:
        break;
    }
    TableCell(c, values, TableCells<kJson>{cells});
  }
  cells.Raw(kJson ? "}" : "\n");
  cells.Finish();
}

}  // namespace

void RowWriter::Row(std::string& out, const std::string& file, const std::vector<double>& point,
                    const RatedPoint& p, bool first, long index, const std::string& note,
                    NumberTexts* texts, const MemberDetails* details, const DutyResult* duty) const {
  if (options_.format == OutputFormat::kJson)
    WriteRow<true>(out, options_, point_columns_, layout_, file, point, p, first, index, note, texts, details, duty);
  else
    WriteRow<false>(out, options_, point_columns_, layout_, file, point, p, first, index, note, texts, details, duty);
}

namespace {

// The text report of a set rated by AGMA 2001-D04: the method, then why it has no rating or the
// method's columns a line each (name, value; in its units, SI names under SI), then its factors
// with the source of each.
std::string MethodTextReport(const std::string& heading, const RatedPoint& p, const RateOptions& options) {
  const MethodResult m = p.Method();
  std::string out = heading + "\n";
  out += options.si ? "Rated by ANSI/AGMA 2101-D04 (metric)\n" : "Rated by ANSI/AGMA 2001-D04\n";
  if (m.status != RatingStatus::kRated) return out + RefusalText(m.refusal) + "\n";
  const std::span<const MethodColumn> columns = MethodColumns(options.method);
  for (const ColumnSpec& entry : MethodColumnTable(options.method)) {
    if (entry.source != ColumnSource::kMethod) continue;
    const MethodColumn& c = columns[entry.at];
    const float v = static_cast<float>(c.value(m));
    char line[96];
    std::snprintf(line, sizeof line, "%-28s %s", ColumnNameIn(entry, options.si).c_str(),
                  c.has_value(m) && std::isfinite(v) ? ShortestText(v).c_str() : "-");
    out += line;
    out += "\n";
    if (c.limit_follows && m.over_velocity_limit) out += "over the pitch line velocity limit\n";
  }
  out += "Factors:\n";
  for (std::size_t k = 0; k < m.factors.size(); ++k) {
    const MethodFactor f = m.factors[k];
    char line[96];
    std::snprintf(line, sizeof line, "  %-12s %-12s ", std::string(f.symbol).c_str(),
                  std::isfinite(f.value) ? ShortestText(f.value).c_str() : "-");
    out += line + std::string(f.source) + "\n";
  }
  return out;
}

}  // namespace

std::string TextReport(const std::string& heading, const RatedPoint& p, const RateOptions& options) {
  if (p.by_method()) return MethodTextReport(heading, p, options);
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
  if (p.rating.status != RatingStatus::kRated || p.by_method()) return out;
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
