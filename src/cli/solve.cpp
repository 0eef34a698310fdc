#include "cli/solve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "cli/field_ranges.h"
#include "cli/load_check.h"
#include "model/numtext.h"

namespace mesher {

namespace {

// The fields a load can be solved for. Capacity grows with each of them except the diametral
// pitch, for which the carrying side of a boundary is the coarser (smaller) pitch.
const char* const kSolvable[] = {"face_width",   "pinion_diameter", "gear_diameter", "normal_diametral_pitch",
                                 "gear_sac",     "gear_sat",        "pinion_sac",    "pinion_sat",
                                 "gear_brinell", "pinion_brinell",  "quality_number"};

// Open-ended screen ranges get a practical end for the scan.
constexpr double kLargestDiameter = 200.0;  // inch
constexpr double kFinestPitch = 200.0;      // 1/inch
constexpr int kScanSteps = 256;

std::string Text(double v) {
  char buf[32];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
  return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

bool Whole(const FieldInfo& f) { return std::strcmp(f.name, "quality_number") == 0; }

// The least of the four achieved service factors over the required one, 0 for no rating: the
// margin by which a set carries (>= 1) or falls short.
double Margin(const RatingResult& r, const RateOptions& o) {
  const LoadCheck c = CheckLoad(r, o.power, o.service_factor);
  if (!c.rated) return 0.0;
  double least = INFINITY;
  for (int m = 0; m < kModeCount; ++m) least = std::min(least, c.known[m] ? static_cast<double>(c.factor[m]) : 0.0);
  return least / o.service_factor;
}

}  // namespace

bool ParseSolve(const std::string& arg, RateOptions& options, std::string& error) {
  const std::size_t eq = arg.find('=');
  const std::string name = arg.substr(0, eq);
  const FieldInfo* f = FindField(name);
  if (!f) {
    error = "--solve: unknown field '" + name + "' (did you mean " + NearestField(name).name + "?)";
    return false;
  }
  if (std::none_of(std::begin(kSolvable), std::end(kSolvable), [&](const char* s) { return name == s; })) {
    error = "--solve " + name + ": cannot be solved for (face_width, pinion_diameter, gear_diameter,"
            " normal_diametral_pitch, the Sac, Sat and Brinell fields, quality_number)";
    return false;
  }
  options.solve = f;
  options.solve_range_given = false;
  if (eq == std::string::npos) return true;
  const std::string range = arg.substr(eq + 1);
  const std::size_t colon = range.find(':');
  if (colon == std::string::npos || !ParseNumber(range.substr(0, colon), options.solve_low) ||
      !ParseNumber(range.substr(colon + 1), options.solve_high) || !(options.solve_low < options.solve_high)) {
    error = "--solve " + arg + ": expected FIELD=LOW:HIGH with two numbers, LOW below HIGH";
    return false;
  }
  options.solve_range_given = true;
  return true;
}

void SetSolvedField(GearSetDescription& g, const FieldInfo& field, double value) {
  const float v = ToSingle(value);
  if (field.single == &GearSetDescription::pinion_diameter || field.single == &GearSetDescription::gear_diameter) {
    const float ratio = g.gear_diameter / g.pinion_diameter;
    if (field.single == &GearSetDescription::pinion_diameter) {
      g.pinion_diameter = v;
      g.gear_diameter = v * ratio;
    } else {
      g.gear_diameter = v;
      g.pinion_diameter = v / ratio;
    }
    return;
  }
  g.*field.single = v;
}

bool SolveField(const GearSetDescription& base, const RateOptions& options, const BuiltInTables& tables,
                std::vector<SolveRow>& rows, std::string& error) {
  const FieldInfo& field = *options.solve;
  const bool whole = Whole(field);
  const bool falls = field.single == &GearSetDescription::normal_diametral_pitch;
  double low = options.solve_low, high = options.solve_high;
  if (!options.solve_range_given) {
    FieldRange range;
    if (!EntryRange(field, base, tables, range)) {
      error = std::string(field.name) + " has no range on its entry screen here; give " + field.name + "=LOW:HIGH";
      return false;
    }
    low = range.low_open ? std::nextafter(static_cast<float>(range.low), INFINITY) : range.low;
    high = range.high_bounded ? range.high : (falls ? kFinestPitch : kLargestDiameter);
  }
  if (whole) {
    low = std::ceil(low);
    high = std::floor(high);
  }
  if (!(low < high)) {
    error = std::string(field.name) + " has no values to scan from " + Text(low) + " to " + Text(high) +
            "; give " + field.name + "=LOW:HIGH";
    return false;
  }
  if ((field.single == &GearSetDescription::pinion_diameter || field.single == &GearSetDescription::gear_diameter) &&
      !(base.pinion_diameter > 0.0f && base.gear_diameter > 0.0f)) {
    error = "the diameters must be greater than 0 to keep their ratio";
    return false;
  }

  PointRater rater(tables);
  auto rate = [&](double x) {
    GearSetDescription g = base;
    SetSolvedField(g, field, x);
    return rater.Rate(g);
  };
  auto carries = [&](double x) { return CheckLoad(rate(x), options.power, options.service_factor).carries; };

  // The scan: every whole number, or kScanSteps steps (geometric over more than a decade).
  std::vector<double> xs;
  if (whole) {
    for (double x = low; x <= high; x += 1.0) xs.push_back(x);
  } else {
    const bool geometric = low > 0.0 && high / low > 10.0;
    for (int i = 0; i <= kScanSteps; ++i) {
      const double t = static_cast<double>(i) / kScanSteps;
      xs.push_back(i == kScanSteps ? high : geometric ? low * std::pow(high / low, t) : low + (high - low) * t);
    }
  }
  std::vector<char> carried(xs.size());
  double best_margin = -1.0;
  std::size_t best = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const RatingResult r = rate(xs[i]);
    carried[i] = CheckLoad(r, options.power, options.service_factor).carries;
    const double m = Margin(r, options);
    if (m > best_margin) {
      best_margin = m;
      best = i;
    }
  }

  std::vector<double> answers;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    if (carried[i] == carried[i + 1]) continue;
    // Bisect between the two scan points; `yes` carries, `no` does not.
    double yes = carried[i] ? xs[i] : xs[i + 1];
    double no = carried[i] ? xs[i + 1] : xs[i];
    if (!whole) {
      for (int step = 0; step < 200; ++step) {
        const double mid = 0.5 * (yes + no);
        const float m = ToSingle(mid);
        if (m == ToSingle(yes) || m == ToSingle(no) ||
            std::fabs(yes - no) <= 1e-6 * std::max(std::fabs(yes), std::fabs(no)))
          break;
        (carries(m) ? yes : no) = m;
      }
    }
    answers.push_back(static_cast<double>(ToSingle(yes)));
  }

  const std::string load = Text(options.power) + " hp x " + Text(options.service_factor);
  const std::string span = " from " + Text(low) + " to " + Text(high);
  if (answers.empty()) {
    SolveRow row;
    if (carried[0]) {
      // Carrying over the whole range: the least value (the greatest pitch) is the answer.
      row.value = falls ? xs.back() : xs.front();
      row.note = "every " + std::string(field.name) + span + " carries " + load;
    } else {
      row.value = xs[best];
      row.note = "no " + std::string(field.name) + span + " carries " + load + "; the nearest is at " +
                 Text(xs[best]);
    }
    row.result = rate(row.value);
    rows.push_back(row);
    return true;
  }
  for (std::size_t k = 0; k < answers.size(); ++k) {
    SolveRow row;
    row.value = answers[k];
    row.result = rate(row.value);
    if (answers.size() > 1)
      row.note = "boundary " + std::to_string(k + 1) + " of " + std::to_string(answers.size()) + span;
    rows.push_back(row);
  }
  return true;
}

}  // namespace mesher
