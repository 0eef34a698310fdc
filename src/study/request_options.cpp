#include "study/request_options.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

#include "design/design_rows.h"
#include "design/factor_options.h"
#include "design/row_columns.h"
#include "model/numtext.h"
#include "rating/load_check.h"
#include "rating/result_columns.h"
#include "study/field_ranges.h"
#include "study/solve.h"

namespace mesher {

bool IsResultColumn(const std::string& name) {
  const ColumnSpec* c = OutputColumnNamed(name);
  return c != nullptr && c->source != ColumnSource::kNotes;
}

namespace {

bool SplitAssignment(const std::string& arg, const std::string& option, std::string& name,
                     std::string& value, std::string& error) {
  const std::size_t eq = arg.find('=');
  if (eq == std::string::npos || eq == 0) {
    error = option + " " + arg + ": expected FIELD=" + (option == "--vary" ? "FROM:TO:STEP" : "VALUE");
    return false;
  }
  name = arg.substr(0, eq);
  value = arg.substr(eq + 1);
  return true;
}

// A field by its name; the normal module (mm) names the pitch, given in SI.
const FieldInfo* LookUpField(const std::string& name, const std::string& option, std::string& error,
                             Unit* unit = nullptr) {
  if (name == kNormalModuleField) {
    if (unit) *unit = Unit::kDiametralPitch;
    return FindField("normal_diametral_pitch");
  }
  const FieldInfo* f = FindField(name);
  if (!f)
    error = option + ": unknown field '" + name + "' (" + DidYouMean(name) + "see --help for the field names)";
  return f;
}

bool ParseSweep(const std::string& arg, FieldSweep& sweep, std::string& error) {
  std::string name, range;
  if (!SplitAssignment(arg, "--vary", name, range, error)) return false;
  if (name == kPinionTeethName) {
    sweep.field = &kPinionTeethField;
  } else if (name == kGearTeethName) {
    sweep.field = &kGearTeethField;
  } else if (!FindField(name) && IsResultColumn(name)) {
    error = "--vary " + arg + ": " + name + " is a result, not an input";
    return false;
  } else if (!(sweep.field = LookUpField(name, "--vary", error, &sweep.unit))) {
    return false;
  }
  const std::size_t c1 = range.find(':');
  const std::size_t c2 = c1 == std::string::npos ? std::string::npos : range.find(':', c1 + 1);
  if (c2 == std::string::npos || range.find(':', c2 + 1) != std::string::npos ||
      !ParseNumber(range.substr(0, c1), sweep.from) || !ParseNumber(range.substr(c1 + 1, c2 - c1 - 1), sweep.to) ||
      !ParseNumber(range.substr(c2 + 1), sweep.step)) {
    error = "--vary " + arg + ": malformed range, expected FROM:TO:STEP with three numbers";
    return false;
  }
  if (sweep.step == 0.0 || (sweep.to - sweep.from) / sweep.step < 0.0) {
    error = "--vary " + arg + ": the step must be non-zero and lead from FROM to TO";
    return false;
  }
  // A tolerance of a millionth of a step keeps 0:1:0.1 at eleven points despite rounding.
  const double steps = std::floor((sweep.to - sweep.from) / sweep.step + 1e-6);
  if (!(steps < static_cast<double>(kMaxSweepPoints))) {
    error = "--vary " + arg + ": more than " + std::to_string(kMaxSweepPoints) + " points";
    return false;
  }
  sweep.count = static_cast<long>(steps) + 1;
  if (sweep.field->single && !(std::isfinite(ToSingle(sweep.from)) && std::isfinite(ToSingle(sweep.At(sweep.count - 1))))) {
    error = "--vary " + arg + ": " + sweep.field->name + " takes numbers within the single-precision range";
    return false;
  }
  if (IsToothField(sweep.field) && !(std::min(sweep.from, sweep.At(sweep.count - 1)) >= 1.0)) {
    error = "--vary " + arg + ": " + sweep.field->name + " takes whole numbers of teeth of at least 1";
    return false;
  }
  if (!sweep.field->single) {
    for (long i = 0; i < sweep.count; ++i) {
      const double v = sweep.At(i);
      if (std::fabs(v - std::round(v)) > 1e-9 || v < -32768.0 || v > 32767.0) {
        error = "--vary " + arg + ": " + sweep.field->name + " takes whole numbers from -32768 to 32767";
        return false;
      }
    }
  }
  return true;
}

// A tooth number in place of a pitch diameter: a whole number of at least 1.
bool TakeTeeth(const std::string& v, const std::string& name, const std::string& value, StudyRequest& options,
               std::string& error) {
  double n = 0.0;
  if (!ParseNumber(value, n) || n < 1.0 || n != std::floor(n) || n > 1e6) {
    error = "--set " + v + ": " + name + " takes a whole number of teeth from 1 to 1000000";
    return false;
  }
  SetTeeth(options.point_inputs, name == kPinionTeethName ? kPinionTeethField : kGearTeethField,
           static_cast<float>(n));
  return true;
}

}  // namespace

bool TakeSetting(const std::string& v, StudyRequest& options, std::string& error) {
  std::string name, value;
  if (!SplitAssignment(v, "--set", name, value, error)) return false;
  if (name == kPinionTeethName || name == kGearTeethName) return TakeTeeth(v, name, value, options, error);
  if (!FindField(name) && IsResultColumn(name)) {
    error = "--set " + v + ": " + name + " is a result, not an input";
    return false;
  }
  FieldSetting s;
  if (!(s.field = LookUpField(name, "--set", error, &s.unit))) return false;
  if (!ParseNumber(value, s.value)) {
    error = "--set " + v + ": '" + value + "' is not a number";
    return false;
  }
  GearSetDescription probe{};
  if (!SetField(probe, *s.field, s.value, error)) {
    error = "--set " + v + ": " + error;
    return false;
  }
  options.settings.push_back(s);
  return true;
}

bool TakeSweep(const std::string& v, StudyRequest& options, std::string& error) {
  FieldSweep s;
  if (!ParseSweep(v, s, error)) return false;
  long points = 1;
  for (const FieldSweep& other : options.sweeps) {
    if (other.field == s.field) {
      error = "--vary " + v + ": " + s.field->name + " is already swept";
      return false;
    }
    points *= other.count;
  }
  if (points > kMaxSweepPoints / s.count) {
    error = "--vary " + v + ": the grid has more than " + std::to_string(kMaxSweepPoints) + " points";
    return false;
  }
  options.sweeps.push_back(s);
  return true;
}

bool TakeThreads(const std::string& v, StudyRequest& options, std::string& error) {
  double n = 0;
  if (!ParseNumber(v, n) || n < 1 || n > 1024 || n != std::floor(n)) {
    error = "--threads: expected a whole number from 1 to 1024";
    return false;
  }
  options.threads = static_cast<int>(n);
  return true;
}

namespace {

// The power and the service factor: a number greater than 0 that a single holds.
bool PositiveNumber(const char* option, const std::string& v, double& x, std::string& error) {
  if (!ParseNumber(v, x) || !(x > 0.0) || x > 3.0e38) {
    error = std::string(option) + " " + v + ": expected a number greater than 0";
    return false;
  }
  return true;
}

}  // namespace

bool TakePower(const std::string& v, StudyRequest& options, std::string& error) {
  if (!PositiveNumber("--power", v, options.power, error)) return false;
  options.power_given = true;
  return true;
}

bool TakeServiceFactor(const std::string& v, StudyRequest& options, std::string& error) {
  options.service_factor_given = true;
  return PositiveNumber("--service-factor", v, options.service_factor, error);
}

bool TakeDuty(const std::string& v, StudyRequest& options, std::string& error) {
  if (v.empty()) {
    error = "--duty: give the name of a duty file (a csv file of bins)";
    return false;
  }
  options.duty_file = v;
  return true;
}

bool TakeUnits(const std::string& v, StudyRequest& options, std::string& error) {
  if (v != "us" && v != "si") {
    error = "--units: unknown units '" + v + "' (us or si)";
    return false;
  }
  options.si = v == "si";
  return true;
}

bool TakeMethod(const std::string& v, StudyRequest& options, std::string& error) {
  const std::optional<MethodId> method = MethodNamed(v);
  if (!method) {
    error = "--method: unknown method '" + v + "' (agma218, agma2001 or iso6336)";
    return false;
  }
  options.method = *method;
  options.method_given = true;
  return true;
}

bool TakeWithInputs(const std::string&, StudyRequest& options, std::string&) { return options.with_inputs = true; }

bool TakeSolve(const std::string& v, StudyRequest& options, std::string& error) { return ParseSolve(v, options, error); }

bool TakeDetail(const std::string&, StudyRequest& options, std::string&) { return options.detail = true; }
bool TakeNotes(const std::string&, StudyRequest& options, std::string&) { return options.notes = true; }

bool TakeShard(const std::string& v, StudyRequest& options, std::string& error) {
  const std::size_t slash = v.find('/');
  double k = -1, n = 0;
  if (slash == std::string::npos || !ParseNumber(v.substr(0, slash), k) || !ParseNumber(v.substr(slash + 1), n) ||
      k != std::floor(k) || n != std::floor(n) || n < 1 || n > kMaxSweepPoints || k < 0 || k >= n) {
    error = "--shard " + v + ": expected K/N with whole numbers 0 <= K < N";
    return false;
  }
  options.shard_index = static_cast<long>(k);
  options.shard_count = static_cast<long>(n);
  return true;
}

bool TakeDefaults(const std::string&, StudyRequest& options, std::string&) { return options.defaults = true; }
namespace {

// The factor options: each row of their table (design/factor_options.h) read by its own taker.
template <std::size_t K>
bool TakeFactorOptionAt(const std::string& v, StudyRequest& o, std::string& e) {
  return TakeFactorOption(FactorOptionTable()[K], v, ParseNumber, o.factors, e);
}

template <std::size_t... K>
constexpr std::array<StudyValueTaker, sizeof...(K)> FactorTakers(std::index_sequence<K...>) {
  return {TakeFactorOptionAt<K>...};
}

// The method options likewise.
template <std::size_t K>
bool TakeMethodOptionAt(const std::string& v, StudyRequest& o, std::string& e) {
  return TakeMethodOption(MethodOptionTable()[K], v, ParseNumber, o.method_options, e);
}

template <std::size_t... K>
constexpr std::array<StudyValueTaker, sizeof...(K)> MethodTakers(std::index_sequence<K...>) {
  return {TakeMethodOptionAt<K>...};
}

}  // namespace

StudyValueTaker MethodOptionTaker(const std::string& option) {
  static constexpr auto kTakers = MethodTakers(std::make_index_sequence<kMethodOptionCount>());
  const std::span<const MethodOptionSpec> table = MethodOptionTable();
  for (std::size_t k = 0; k < table.size(); ++k)
    if (option == table[k].option) return kTakers[k];
  return nullptr;
}

StudyValueTaker FactorOptionTaker(const std::string& option) {
  static constexpr auto kTakers = FactorTakers(std::make_index_sequence<kFactorOptionCount>());
  const std::span<const FactorOptionSpec> table = FactorOptionTable();
  for (std::size_t k = 0; k < table.size(); ++k)
    if (option == table[k].option) return kTakers[k];
  return nullptr;
}

}  // namespace mesher
