#include "cli/rate_options.h"

#include <charconv>
#include <cmath>

#include "cli/field_ranges.h"
#include "cli/solve.h"
#include "model/numtext.h"

namespace mesher {

bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') ++first;  // from_chars takes no plus sign
  const auto [ptr, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && ptr == last && std::isfinite(value);
}

bool SetField(GearSetDescription& g, const FieldInfo& field, double value, std::string& error) {
  if (field.single) {
    const float single = ToSingle(value);
    if (!std::isfinite(single)) {
      error = std::string(field.name) + " takes a number within the single-precision range";
      return false;
    }
    g.*field.single = single;
    return true;
  }
  if (value != std::floor(value) || value < -32768.0 || value > 32767.0) {
    error = std::string(field.name) + " takes a whole number from -32768 to 32767";
    return false;
  }
  g.*field.integer = static_cast<std::int16_t>(value);
  return true;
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

const FieldInfo* LookUpField(const std::string& name, const std::string& option, std::string& error) {
  const FieldInfo* f = FindField(name);
  if (!f)
    error = option + ": unknown field '" + name + "' (did you mean " + NearestField(name).name +
            "? see --help for the field names)";
  return f;
}

bool ParseSweep(const std::string& arg, FieldSweep& sweep, std::string& error) {
  std::string name, range;
  if (!SplitAssignment(arg, "--vary", name, range, error)) return false;
  if (!(sweep.field = LookUpField(name, "--vary", error))) return false;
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

// Options that only make sense together, or not at all together.
bool CheckCombination(RateOptions& options, std::string& error) {
  if (options.solve && !options.power_given) {
    error = "--solve: give the load to carry with --power";
    return false;
  }
  if (options.solve && !options.sweeps.empty()) {
    error = "--solve: not with --vary (solve one gear set at a time)";
    return false;
  }
  if (options.shard_count > 0 && options.sweeps.empty()) {
    error = "--shard: only a sweep (--vary) is sharded";
    return false;
  }
  if (!options.plot.empty()) {
    if (options.sweeps.empty() || options.sweeps.size() > 2) {
      error = "--plot: needs one or two --vary";
      return false;
    }
    if (options.shard_count > 0) {
      error = "--plot: not with --shard (plot the whole sweep)";
      return false;
    }
    if (options.files.size() + (options.defaults ? 1 : 0) != 1) {
      error = "--plot: plots the sweep of one gear set";
      return false;
    }
    if (options.sweeps.size() == 2 && options.sweeps[0].count > kMaxPlotPanels) {
      error = std::string("--plot: ") + options.sweeps[0].field->name + " has more than " +
              std::to_string(kMaxPlotPanels) + " values, one chart each";
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseRateOptions(const std::vector<std::string>& args, RateOptions& options, std::string& error) {
  long points = 1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto next = [&](std::string& value) {
      // Both "--opt value" and "--opt=value".
      const std::size_t eq = a.find('=');
      if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
        value = a.substr(eq + 1);
        return true;
      }
      if (i + 1 >= args.size()) {
        error = a + ": missing value";
        return false;
      }
      value = args[++i];
      return true;
    };
    auto is = [&](const char* name) {
      return a == name || (a.rfind(std::string(name) + "=", 0) == 0);
    };
    if (a == "--help" || a == "-h") {
      options.help = true;
    } else if (a == "--version") {
      options.version = true;
    } else if (is("--format")) {
      std::string v;
      if (!next(v)) return false;
      if (v == "text") options.format = OutputFormat::kText;
      else if (v == "csv") options.format = OutputFormat::kCsv;
      else if (v == "json") options.format = OutputFormat::kJson;
      else {
        error = "--format: unknown format '" + v + "' (text, csv or json)";
        return false;
      }
      options.format_given = true;
    } else if (is("--set")) {
      std::string v, name, value;
      if (!next(v) || !SplitAssignment(v, "--set", name, value, error)) return false;
      FieldSetting s;
      if (!(s.field = LookUpField(name, "--set", error))) return false;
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
    } else if (is("--vary")) {
      std::string v;
      if (!next(v)) return false;
      FieldSweep s;
      if (!ParseSweep(v, s, error)) return false;
      for (const FieldSweep& other : options.sweeps) {
        if (other.field == s.field) {
          error = "--vary " + v + ": " + s.field->name + " is already swept";
          return false;
        }
      }
      if (points > kMaxSweepPoints / s.count) {
        error = "--vary " + v + ": the grid has more than " + std::to_string(kMaxSweepPoints) + " points";
        return false;
      }
      points *= s.count;
      options.sweeps.push_back(s);
    } else if (is("--threads")) {
      std::string v;
      double n = 0;
      if (!next(v) || !ParseNumber(v, n) || n < 1 || n > 1024 || n != std::floor(n)) {
        if (error.empty()) error = "--threads: expected a whole number from 1 to 1024";
        return false;
      }
      options.threads = static_cast<int>(n);
    } else if (a == "--defaults") {
      options.defaults = true;
    } else if (is("--power") || is("--service-factor")) {
      const bool power = is("--power");
      std::string v;
      double x = 0;
      if (!next(v)) return false;
      if (!ParseNumber(v, x) || !(x > 0.0) || x > 3.0e38) {
        error = std::string(power ? "--power" : "--service-factor") + " " + v + ": expected a number greater than 0";
        return false;
      }
      if (power) {
        options.power = x;
        options.power_given = true;
      } else {
        options.service_factor = x;
      }
    } else if (is("--solve")) {
      std::string v;
      if (!next(v) || !ParseSolve(v, options, error)) return false;
    } else if (is("--plot")) {
      if (!next(options.plot)) return false;
      if (options.plot.empty()) {
        error = "--plot: expected a file name";
        return false;
      }
    } else if (is("--shard")) {
      std::string v;
      if (!next(v)) return false;
      const std::size_t slash = v.find('/');
      double k = -1, n = 0;
      if (slash == std::string::npos || !ParseNumber(v.substr(0, slash), k) || !ParseNumber(v.substr(slash + 1), n) ||
          k != std::floor(k) || n != std::floor(n) || n < 1 || n > kMaxSweepPoints || k < 0 || k >= n) {
        error = "--shard " + v + ": expected K/N with whole numbers 0 <= K < N";
        return false;
      }
      options.shard_index = static_cast<long>(k);
      options.shard_count = static_cast<long>(n);
    } else if (a == "--") {
      for (++i; i < args.size(); ++i) options.files.push_back(args[i]);
    } else if (a.size() > 1 && a[0] == '-') {  // a lone "-" is standard input
      error = a + ": unknown option (see --help)";
      return false;
    } else {
      options.files.push_back(a);
    }
  }
  if (options.help || options.version) return true;
  if (!options.sweeps.empty() && options.format == OutputFormat::kText) {
    if (options.format_given) {
      error = "--vary: a sweep is written as csv or json, not text";
      return false;
    }
    options.format = OutputFormat::kCsv;
  }
  if (options.files.empty() && !options.defaults) {
    error = "no gear-set file given (see --help)";
    return false;
  }
  return CheckCombination(options, error);
}

}  // namespace mesher
