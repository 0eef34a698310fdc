#include "design/duty_spectrum.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "design/units.h"
#include "model/numtext.h"

namespace mesher {

namespace {

constexpr double kMinutesPerHour = 60.0;
// Pinion torque T = Wt d / 2 lb in at Wt = 126000 HP / (n d) lb: HP = T n / 63000.
constexpr double kTorqueHorsepowerConstant = 126000.0 / 2.0;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What a column of a duty file gives.
enum class Role { kTime, kLoad, kRpm };
struct ColumnRow {
  const char* name;
  Role role;
  DutyTime time;  // for kTime
  DutyLoad load;  // for kLoad
};
constexpr ColumnRow kColumns[] = {
    {kDutyHoursColumn, Role::kTime, DutyTime::kHours, DutyLoad::kPower},
    {kDutyShareColumn, Role::kTime, DutyTime::kShare, DutyLoad::kPower},
    {kDutyCyclesColumn, Role::kTime, DutyTime::kCycles, DutyLoad::kPower},
    {kDutyPowerColumn, Role::kLoad, DutyTime::kHours, DutyLoad::kPower},
    {kDutyTorqueColumn, Role::kLoad, DutyTime::kHours, DutyLoad::kPinionTorque},
    {kDutyRpmColumn, Role::kRpm, DutyTime::kHours, DutyLoad::kPower},
};
constexpr const char* kColumnList =
    "the time as hours, share or cycles, the load as power or pinion_torque, and optionally pinion_rpm";

const ColumnRow* FindColumn(const std::string& name) {
  for (const ColumnRow& c : kColumns)
    if (name == c.name) return &c;
  return nullptr;
}

std::string Where(const std::string& row, const std::string& column) { return row + ", column " + column; }
std::string Numbered(std::size_t index, const std::string& name) {
  return std::to_string(index + 1) + " (" + name + ")";
}
std::string Number(double v) { return SignificantText(v, 9); }

// The unit of a load column's values: under SI kW or N m, converted to hp or lb in.
Unit LoadUnit(DutyLoad load) { return load == DutyLoad::kPower ? Unit::kHorsepower : Unit::kPoundInch; }

// The value of a cell, or why it cannot be taken.
std::string CellFault(const std::optional<double>& cell, Role role) {
  if (!cell) return "the value is missing";
  const double v = *cell;
  if (!std::isfinite(v)) return "the value is not a finite number";
  if (v < 0.0) return Number(v) + " is negative";
  if (role == Role::kRpm) {
    if (!(v > 0.0)) return "the speed must be above 0";
    if (TooLargeForSingle(v)) return Number(v) + " is beyond the single-precision range of a speed";
  }
  return {};
}

// The columns of a header: which gives the time, the load and the speed.
struct HeaderColumns {
  int time = -1;
  int load = -1;
  int rpm = -1;
  DutyTime time_kind = DutyTime::kHours;
  DutyLoad load_kind = DutyLoad::kPower;
};

std::string HeaderFault(const DutyTable& t, HeaderColumns& h) {
  for (std::size_t k = 0; k < t.columns.size(); ++k) {
    const std::string& name = t.columns[k];
    const std::string where = Where(t.header_name, Numbered(k, name));
    if (name.empty()) return t.header_name + ", column " + std::to_string(k + 1) + ": the column has no name";
    for (std::size_t j = 0; j < k; ++j)
      if (t.columns[j] == name) return where + ": " + name + " is named twice (also column " + std::to_string(j + 1) + ")";
    const ColumnRow* c = FindColumn(name);
    if (!c) return where + ": not a column of a duty file; the columns are " + kColumnList;
    int& slot = c->role == Role::kTime ? h.time : c->role == Role::kLoad ? h.load : h.rpm;
    if (slot >= 0) {
      const char* what = c->role == Role::kTime ? "time" : "load";
      return where + ": a second " + what + " column beside " + t.columns[static_cast<std::size_t>(slot)] +
             "; give one";
    }
    slot = static_cast<int>(k);
    if (c->role == Role::kTime) h.time_kind = c->time;
    if (c->role == Role::kLoad) h.load_kind = c->load;
  }
  if (h.time < 0) return t.header_name + ": no time column: name one of hours, share or cycles";
  if (h.load < 0) return t.header_name + ": no load column: name power or pinion_torque";
  return {};
}

// The span of rows a total is over ("rows 2 to 5"), for a message about a column.
std::string RowSpan(const DutyTable& t) {
  if (t.rows.size() == 1) return t.rows.front().name;
  return t.rows.front().name + " to " + t.rows.back().name;
}

}  // namespace

DutyRead DutySpectrumOf(const DutyTable& t, const DutyReadOptions& o) {
  DutyRead read;
  HeaderColumns h;
  if (std::string fault = HeaderFault(t, h); !fault.empty()) {
    read.error = fault;
    return read;
  }
  if (t.rows.empty()) {
    read.error = t.header_name + ": the header names the columns and no bin follows";
    return read;
  }
  DutySpectrum& s = read.spectrum;
  s.time = h.time_kind;
  s.load = h.load_kind;
  const std::string time_name = t.columns[static_cast<std::size_t>(h.time)];
  if (s.time == DutyTime::kShare) {
    if (!o.life_hours) {
      read.error = Where(t.header_name, time_name) + ": shares are of a life in hours, and no life is given";
      return read;
    }
    if (!(std::isfinite(*o.life_hours) && *o.life_hours > 0.0)) {
      read.error = Where(t.header_name, time_name) + ": the life the shares are of must be a number of hours above 0";
      return read;
    }
    s.life_hours = *o.life_hours;
  }
  double total = 0.0;
  for (const DutyTable::Row& row : t.rows) {
    for (std::size_t k = 0; k < t.columns.size(); ++k) {
      const std::optional<double> cell = k < row.values.size() ? row.values[k] : std::nullopt;
      const Role role = static_cast<int>(k) == h.time ? Role::kTime : static_cast<int>(k) == h.load ? Role::kLoad : Role::kRpm;
      if (std::string fault = CellFault(cell, role); !fault.empty()) {
        read.error = Where(row.name, t.columns[k]) + ": " + fault;
        return read;
      }
    }
    if (row.values.size() > t.columns.size()) {
      read.error = row.name + ", column " + std::to_string(t.columns.size() + 1) + ": a value beyond the " +
                   std::to_string(t.columns.size()) + " columns the header names";
      return read;
    }
    DutyBin bin;
    bin.time = *row.values[static_cast<std::size_t>(h.time)];
    const double load = *row.values[static_cast<std::size_t>(h.load)];
    bin.load = o.si ? UsFromSi(LoadUnit(s.load), load) : load;
    if (h.rpm >= 0) bin.pinion_rpm = *row.values[static_cast<std::size_t>(h.rpm)];
    total += bin.time;
    s.bins.push_back(bin);
  }
  if (s.time == DutyTime::kShare && !(std::fabs(total - 1.0) <= kDutyShareTolerance)) {
    read.error = Where(RowSpan(t), time_name) + ": the shares add up to " + Number(total) +
                 "; they must add up to 1 within 1e-6";
    return read;
  }
  if (!(total > 0.0)) {
    read.error = Where(RowSpan(t), time_name) + ": the bins' times add up to 0";
    return read;
  }
  return read;
}

namespace {

constexpr char kQuote = '"';

std::string_view Trimmed(std::string_view v) {
  const std::size_t first = v.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = v.find_last_not_of(" \t");
  return v.substr(first, last - first + 1);
}

// A field without the blanks around it and without the double quotes it is wholly enclosed in.
// False for a quote anywhere else (a quoted value holding a comma is split at the comma, and
// its halves each have a stray quote).
bool Unquoted(std::string_view field, std::string_view& value) {
  value = Trimmed(field);
  if (value.size() >= 2 && value.front() == kQuote && value.back() == kQuote) value = Trimmed(value.substr(1, value.size() - 2));
  return value.find(kQuote) == std::string_view::npos;
}

// A number as a duty file gives it: a decimal with a point and an optional exponent, an
// optional sign.
enum class Parsed { kNumber, kNotANumber, kOutOfRange };
Parsed ParsedNumber(std::string_view text, double& value) {
  if (text.empty()) return Parsed::kNotANumber;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') {
    ++first;  // from_chars takes no plus sign
    if (first == last || *first == '+' || *first == '-') return Parsed::kNotANumber;
  }
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ptr != last) return Parsed::kNotANumber;
  if (ec == std::errc::result_out_of_range) return Parsed::kOutOfRange;
  return ec == std::errc() ? Parsed::kNumber : Parsed::kNotANumber;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

std::string RowName(int line) { return "row " + std::to_string(line); }

}  // namespace

DutyRead ReadDutySpectrum(std::string_view text, const DutyReadOptions& options) {
  DutyRead read;
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  DutyTable table;
  bool header_seen = false;
  int line_number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string row = RowName(line_number);
    if (line.find('\r') != std::string_view::npos) {
      read.error = row + ": a carriage return inside the row; lines must end in LF or CR LF";
      return read;
    }
    const std::string_view content = Trimmed(line);
    if (content.empty() || content.front() == '#') continue;
    const std::vector<std::string_view> fields = Fields(line);
    if (!header_seen) {
      header_seen = true;
      table.header_name = row;
      for (std::size_t k = 0; k < fields.size(); ++k) {
        std::string_view name;
        double number = 0.0;
        if (!Unquoted(fields[k], name)) {
          read.error = Where(row, std::to_string(k + 1)) + ": a stray double quote in a column name";
          return read;
        }
        if (ParsedNumber(name, number) != Parsed::kNotANumber) {
          read.error = row + ": no header: the first row gives numbers where it must name the columns (" +
                       kColumnList + ")";
          return read;
        }
        table.columns.emplace_back(name);
      }
      // The header is checked before any bin, so that a wrong name is the first thing said.
      HeaderColumns columns;
      if (std::string fault = HeaderFault(table, columns); !fault.empty()) {
        read.error = fault;
        return read;
      }
      continue;
    }
    DutyTable::Row values{row, {}};
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const std::string column = k < table.columns.size() ? table.columns[k] : std::to_string(k + 1);
      std::string_view value;
      if (!Unquoted(fields[k], value)) {
        read.error = Where(row, column) + ": a stray double quote (a number has a decimal point, not a comma)";
        return read;
      }
      double number = 0.0;
      if (value.empty()) {
        values.values.emplace_back(std::nullopt);
        continue;
      }
      switch (ParsedNumber(value, number)) {
        case Parsed::kNumber:
          values.values.emplace_back(number);
          continue;
        case Parsed::kOutOfRange:
          read.error = Where(row, column) + ": " + std::string(value) + " is beyond the range of a number";
          return read;
        case Parsed::kNotANumber:
          break;
      }
      read.error = Where(row, column) + ": '" + std::string(value) + "' is not a number";
      return read;
    }
    table.rows.push_back(std::move(values));
  }
  if (!header_seen) {
    read.error = "row 1: the file has no header naming the columns (" + std::string(kColumnList) + ") and no bins";
    return read;
  }
  return DutySpectrumOf(table, options);
}

std::vector<DutyBinAtSpeed> DutyBinsAtSpeed(const DutySpectrum& s, float set_pinion_rpm) {
  std::vector<DutyBinAtSpeed> bins;
  bins.reserve(s.bins.size());
  for (const DutyBin& b : s.bins) {
    DutyBinAtSpeed at;
    at.pinion_rpm = b.pinion_rpm ? ToSingle(*b.pinion_rpm) : set_pinion_rpm;
    const double np = static_cast<double>(at.pinion_rpm);
    switch (s.time) {
      case DutyTime::kHours:
        at.hours = b.time;
        break;
      case DutyTime::kShare:
        at.hours = b.time * s.life_hours;
        break;
      case DutyTime::kCycles:
        at.hours = b.time / (kMinutesPerHour * np);
        break;
    }
    at.pinion_cycles = s.time == DutyTime::kCycles ? b.time : kMinutesPerHour * at.hours * np;
    at.power = s.load == DutyLoad::kPower ? b.load : b.load * np / kTorqueHorsepowerConstant;
    bins.push_back(at);
  }
  return bins;
}

}  // namespace mesher
