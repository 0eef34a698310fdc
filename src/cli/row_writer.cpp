#include "cli/row_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "cli/detail_columns.h"
#include "cli/utf8_json.h"
#include "rating/report.h"
#include "rating/result_columns.h"

namespace mesher {

namespace {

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

// The cells of one row in either format: csv cells after a comma, json members after their key.
// The format is a template argument, as a sweep writes millions of cells.
template <bool kJson>
class Cells {
 public:
  Cells(std::string& out, NumberTexts* texts) : out_(out), texts_(texts) {}

  // Names are plain identifiers, quoted as they are.
  void Key(const char* name) {
    if (!first_) {
      if (kJson) out_.append(", ", 2);
      else out_ += ',';
    }
    first_ = false;
    if (!kJson) return;
    out_ += '"';
    out_ += name;
    out_.append("\": ", 3);
  }
  // A number; no value, or one that is not finite, is an empty csv cell and a json null.
  // `column` names the value's slot in the text cache.
  void Number(const char* name, double v, bool has_value = true, std::size_t column = kNoColumn) {
    const float single = static_cast<float>(v);
    if (!has_value || !std::isfinite(single)) {
      Empty(name);
      return;
    }
    Key(name);
    if (texts_ && column != kNoColumn) {
      texts_->Append(out_, column, single);
    } else {
      char buf[32];
      out_.append(buf, ShortestText(buf, buf + sizeof buf, single));
    }
  }
  // A text; in json an empty one is null when `empty_is_null`.
  void Text(const char* name, const std::string& text, bool empty_is_null = false) {
    Key(name);
    if (!kJson) AppendCsvText(out_, text);
    else if (empty_is_null && text.empty()) out_ += "null";
    else AppendJsonString(out_, text);
  }
  void Empty(const char* name) {
    Key(name);
    if (kJson) out_ += "null";
  }
  void Bool(const char* name, bool value) {
    Key(name);
    if (value) out_.append("true", 4);
    else out_.append("false", 5);
  }
  void Whole(const char* name, long value) {
    Key(name);
    out_ += std::to_string(value);
  }

  static constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

 private:
  std::string& out_;
  NumberTexts* texts_;
  bool first_ = true;
};

// The cells of the load: what was asked, the rated power and its mode, each mode's factor.
template <bool kJson>
void LoadCells(Cells<kJson>& cells, const RateOptions& options, const RatingResult& r) {
  const mesher::LoadCells load = LoadCellsOf(r, options.power, options.service_factor);
  const char* const* name = kLoadColumnNames;
  cells.Number(*name++, load.power);
  cells.Number(*name++, load.service_factor);
  cells.Number(*name++, static_cast<double>(load.rated_hp.value_or(0.0f)), load.rated_hp.has_value());
  if (load.governing) cells.Text(*name++, load.governing);
  else cells.Empty(*name++);
  for (const std::optional<float>& factor : load.factor) cells.Number(*name++, static_cast<double>(factor.value_or(0.0f)), factor.has_value());
  cells.Bool(*name, load.carries);
}

// The J working values of --detail, all empty without the searches of a rated set.
template <bool kJson>
void DetailCells(Cells<kJson>& cells, const MemberDetails* details) {
  const std::array<std::string, kDetailColumnCount>& names = DetailColumnNames();
  if (details == nullptr) {
    for (const std::string& name : names) cells.Empty(name.c_str());
    return;
  }
  const std::array<double, kDetailColumnCount> values = DetailValues(*details);
  for (std::size_t k = 0; k < kDetailColumnCount; ++k) cells.Number(names[k].c_str(), values[k]);
}

}  // namespace

RowWriter::RowWriter(const RateOptions& options, std::vector<FieldSweep> point_columns)
    : options_(options), point_columns_(std::move(point_columns)) {}

std::string RowWriter::Header() const {
  if (options_.format != OutputFormat::kCsv) return options_.format == OutputFormat::kJson ? "[" : "";
  std::string h = options_.shard_count > 0 ? "index,file" : "file";
  for (const FieldSweep& s : point_columns_) h += std::string(",") + s.field->name;
  for (const ResultColumn& c : ResultColumns()) {
    h += ',';
    h += c.name;
    if (c.limit_follows) h += std::string(",") + kOverVelocityColumn;
  }
  h += ",problem";
  if (options_.power_given)
    for (const char* name : kLoadColumnNames) h += std::string(",") + name;
  if (options_.detail)
    for (const std::string& name : DetailColumnNames()) h += "," + name;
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
              const std::string& file, const std::vector<double>& point, const RatingResult& r, bool first,
              long index, const std::string& note, NumberTexts* texts, const MemberDetails* details) {
  if (kJson) out += first ? "\n  {" : ",\n  {";
  Cells<kJson> cells(out, texts);
  if (options.shard_count > 0) cells.Whole("index", index);
  cells.Text("file", file);
  for (std::size_t k = 0; k < point.size(); ++k) cells.Number(point_columns[k].field->name, point[k], true, k);
  const std::span<const ResultColumn> columns = ResultColumns();
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const ResultColumn& c = columns[k];
    cells.Number(c.name, c.value(r), HasValue(c, r), point.size() + k);
    if (c.limit_follows) cells.Bool(kOverVelocityColumn, r.over_velocity_limit);
  }
  cells.Text("problem", ProblemText(r, note), true);
  if (options.power_given) LoadCells(cells, options, r);
  if (options.detail) DetailCells(cells, details);
  out += kJson ? "}" : "\n";
}

}  // namespace

void RowWriter::Row(std::string& out, const std::string& file, const std::vector<double>& point,
                    const RatingResult& r, bool first, long index, const std::string& note,
                    NumberTexts* texts, const MemberDetails* details) const {
  if (options_.format == OutputFormat::kJson)
    WriteRow<true>(out, options_, point_columns_, file, point, r, first, index, note, texts, details);
  else
    WriteRow<false>(out, options_, point_columns_, file, point, r, first, index, note, texts, details);
}

std::string TextReport(const std::string& heading, const RatingResult& r) {
  std::string out = heading + "\n";
  if (r.status != RatingStatus::kRated) {
    if (r.status == RatingStatus::kBrinellZero) out += "OOPS! THERE'S A PROBLEM SOMEWHERE.\n";
    return out + r.message + "\n";
  }
  // The report's row 19 carries the over-speed note and the note of a member without J.
  for (const std::string& row : ReportRows(r)) out += row + "\n";
  return out;
}

std::string LoadLine(const RateOptions& options, const RatingResult& r) {
  const LoadCheck c = CheckLoad(r, options.power, options.service_factor);
  const std::string load = ShortestText(static_cast<float>(options.power)) + " hp x SF " +
                           ShortestText(static_cast<float>(options.service_factor));
  if (!c.rated) return "Does not carry " + load + ": the set has no rating.";
  if (!c.all_known) {
    const char* member = !c.known[static_cast<int>(RatingMode::kGearBending)] ? "gear" : "pinion";
    return "Does not carry " + load + ": no J found for the " + member + ".";
  }
  char line[160];
  std::snprintf(line, sizeof line, "%s governs: rated %.2f hp, SF %.3f: %s %s.",
                ModeName(c.governing), static_cast<double>(c.rated_hp),
                static_cast<double>(c.factor[static_cast<int>(c.governing)]),
                c.carries ? "carries" : "does not carry", load.c_str());
  std::string text = line;
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace mesher
