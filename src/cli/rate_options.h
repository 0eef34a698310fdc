// Command-line options of mesher-rate: files, output format, field overrides and sweeps.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "design/duty_spectrum.h"
#include "design/factors.h"
#include "design/inputs.h"
#include "design/units.h"
#include "model/record.h"

namespace mesher {

enum class OutputFormat { kText, kCsv, kJson };

struct FieldSetting {
  const FieldInfo* field = nullptr;
  double value = 0.0;  // in the field's own unit once the options are read
  Unit unit = Unit::kNone;  // the SI unit the value was given in, until the options are read
};

// One swept field: from, from + step, ... up to `to` (within a small tolerance).
struct FieldSweep {
  const FieldInfo* field = nullptr;
  double from = 0.0, to = 0.0, step = 0.0;
  long count = 0;
  Unit unit = Unit::kNone;  // the SI unit of the values (from SI to the field's own), or none
  double At(long i) const { return from + static_cast<double>(i) * step; }
  // A value of the sweep as the record takes it, in the field's own unit.
  double RecordValue(double given) const { return unit == Unit::kNone ? given : UsFromSi(unit, given); }
  // Point i as the record takes it: a value given in SI converted from its double, so that the
  // record's single is rounded once, as --set rounds it.
  double RecordAt(long i) const { return RecordValue(At(i)); }
};

struct RateOptions {
  OutputFormat format = OutputFormat::kText;
  bool format_given = false;
  std::vector<FieldSetting> settings;
  std::vector<FieldSweep> sweeps;
  std::vector<std::string> files;
  int threads = 0;  // 0: one per processor
  bool defaults = false;  // rate the built-in defaults as well (before the files)

  // The load to carry: transmitted horsepower at the pinion speed and the service factor.
  bool power_given = false;
  double power = 0.0;
  double service_factor = 1.0;

  // A duty cycle to rate over, in place of one load (--duty): the file named, and its load
  // spectrum once read (mesher-rate reads the file once every option is known; the module gives
  // the spectrum of its duty keyword).
  std::string duty_file;
  std::optional<DutySpectrum> duty;

  // The field to solve for, within its own range or the one its entry screen accepts.
  const FieldInfo* solve = nullptr;
  Unit solve_unit = Unit::kNone;  // the SI unit of its range and answer, or none
  bool solve_range_given = false;
  double solve_low = 0.0, solve_high = 0.0;

  std::string plot;  // an SVG chart of the sweep, when not empty
  bool detail = false;  // each member's J working values in every row
  bool notes = false;   // each row's design notes in a column
  std::string tooth;    // an SVG drawing of both teeth of one set, when not empty
  std::string report;   // an HTML design report of one set (and its sweep), when not empty
  std::string title;    // the report's title; the file name when not given
  bool title_given = false;

  // The rating factors that AGMA 218.01's screens take as 1, applied to the allowable powers.
  FactorOptions factors;
  // What the command line gives besides record fields (tooth numbers), and which Brinell values
  // and stress numbers it names, so that a point's stress numbers can follow its hardness.
  PointInputs point_inputs;
  bool service_factor_given = false;
  bool with_inputs = false;  // every record field and factor option in each row
  bool si = false;           // --units si: inputs and outputs in SI units

  // Rate only the points whose index i has i mod shard_count = shard_index.
  long shard_index = 0, shard_count = 0;  // shard_count 0: every point
  bool help = false;
  bool version = false;
};

constexpr long kMaxSweepPoints = 100000000;
// Charts of a two-field sweep: one per value of the slower field, at most this many.
constexpr long kMaxPlotPanels = 24;

// One option of mesher-rate: how it is written, what --help and the manual say of it, and the
// handler that stores its value.
struct OptionEntry {
  const char* name;          // "--format"
  const char* alias;         // another spelling ("-h"), or nullptr
  const char* argument;      // the value as --help names it ("F"); nullptr for an option without one
  const char* man_argument;  // the value on the manual's tag line, in roff (after the name)
  // The help lines after the name, '\n' between lines; nullptr: listed on one line with the
  // other options without a help text.
  const char* help;
  const char* manual;  // the manual's paragraph, in roff
  bool (*handle)(const std::string& value, RateOptions& options, std::string& error);
};

// Every option, in the order of --help and of the manual.
std::span<const OptionEntry> RateOptionTable();

// Parses the arguments (without the program name). On an error returns false with a one-line
// message naming the offending argument.
[[nodiscard]] bool ParseRateOptions(const std::vector<std::string>& args, RateOptions& options, std::string& error);

// The name shown for the built-in defaults in place of a file name.
constexpr const char* kDefaultsName = "(defaults)";

// A number given on the command line: the whole text must be a number (no trailing text).
[[nodiscard]] bool ParseNumber(const std::string& text, double& value);

// The tooth numbers as fields a sweep can vary: they name no member of the record (both member
// pointers are null) and are applied after every record field of a point.
extern const FieldInfo kPinionTeethField;
extern const FieldInfo kGearTeethField;
inline bool IsToothField(const FieldInfo* f) { return f == &kPinionTeethField || f == &kGearTeethField; }
// Stores a tooth number of a point in `inputs`.
void SetTeeth(PointInputs& inputs, const FieldInfo& field, float teeth);

// Stores a value into a record field; integer fields take whole numbers within 16 bits.
[[nodiscard]] bool SetField(GearSetDescription& g, const FieldInfo& field, double value, std::string& error);

}  // namespace mesher
