// A duty cycle's load spectrum: bins of running time and load, read from the text of a duty file
// (or from rows of named values) and then taken at a set's speed, each bin with its pinion speed,
// hours, pinion load cycles and transmitted power, in US units.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mesher {

// How the bins' time is given: hours at the bin's speed, a share of a life in hours given
// separately, or pinion load cycles.
enum class DutyTime { kHours, kShare, kCycles };
// How the bins' load is given: transmitted power (hp; kW under SI), or pinion torque (lb in;
// N m under SI).
enum class DutyLoad { kPower, kPinionTorque };

// The names of a duty file's columns, as its header row gives them.
inline constexpr const char* kDutyHoursColumn = "hours";
inline constexpr const char* kDutyShareColumn = "share";
inline constexpr const char* kDutyCyclesColumn = "cycles";
inline constexpr const char* kDutyPowerColumn = "power";
inline constexpr const char* kDutyTorqueColumn = "pinion_torque";
inline constexpr const char* kDutyRpmColumn = "pinion_rpm";

// Shares of a life add up to 1 within this.
inline constexpr double kDutyShareTolerance = 1e-6;

// One bin as given, in US units.
struct DutyBin {
  double time = 0.0;                 // hours, a share of the life, or pinion load cycles
  double load = 0.0;                 // hp or lb in
  std::optional<double> pinion_rpm;  // the set's speed when not given
};

struct DutySpectrum {
  DutyTime time = DutyTime::kHours;
  DutyLoad load = DutyLoad::kPower;
  double life_hours = 0.0;  // the life the shares are of (shares only)
  std::vector<DutyBin> bins;
};

// A table of named columns, each row with a value or none per column: the rows of a duty file,
// or rows of named values from a program (a data frame, a list of records). Messages name the
// header and each row by the names given here ("row 1", "row 3").
struct DutyTable {
  std::string header_name;
  std::vector<std::string> columns;
  struct Row {
    std::string name;
    std::vector<std::optional<double>> values;  // by column; missing when not given
  };
  std::vector<Row> rows;
};

// How to read the values: SI units (kW and N m), and the life in hours that shares are of.
struct DutyReadOptions {
  bool si = false;
  std::optional<double> life_hours;
};

// The spectrum, or why there is none: one line that names the row and the column.
struct DutyRead {
  DutySpectrum spectrum;
  std::string error;  // empty when read
};

// The spectrum of a table of named values: one time column (hours, share or cycles), one load
// column (power or pinion_torque) and at most a pinion_rpm column; every value a finite number,
// none negative, speeds above 0; shares adding up to 1 within kDutyShareTolerance and given a
// life; some bin; times not all 0.
DutyRead DutySpectrumOf(const DutyTable& table, const DutyReadOptions& options);

// The spectrum of a duty file's text: comma-separated values, a header row naming the columns,
// a row per bin. Rows are numbered as a spreadsheet numbers them (the file's first line is row
// 1). A UTF-8 byte order mark at the start is skipped; lines end in LF or CR LF; blank lines and
// lines whose first character other than a blank is '#' are skipped (and keep their numbers);
// blanks and tabs around a value are dropped; a value wholly in double quotes is read without
// them; an empty value is a missing one. A number is a decimal with a point and an optional
// exponent ("1750", "+0.25", "1.2e5"): no thousands separator, decimal comma or unit.
DutyRead ReadDutySpectrum(std::string_view text, const DutyReadOptions& options);

// A bin at the set: its speed, its time both as hours and as pinion load cycles, and its power.
struct DutyBinAtSpeed {
  float pinion_rpm = 0.0f;     // as the set rated at that speed holds it (a single)
  double hours = 0.0;
  double pinion_cycles = 0.0;  // one load cycle per pinion revolution
  double power = 0.0;          // hp
};

// The bins of a spectrum at a set running at `set_pinion_rpm` (above 0) where a bin gives no
// speed: hours = share x life, cycles = 60 x hours x rpm (hours = cycles / (60 rpm) for bins
// in cycles), and power = T n / 63000 for bins in torque (T in lb in, the pinion torque Wt d / 2
// of Wt = 126000 HP / (n d)).
std::vector<DutyBinAtSpeed> DutyBinsAtSpeed(const DutySpectrum& spectrum, float set_pinion_rpm);

}  // namespace mesher
