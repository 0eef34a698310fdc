#include "study/solve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "study/field_ranges.h"
#include "rating/load_check.h"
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

std::string Text(double v) { return ShortestText(static_cast<float>(v)); }

// A whole-number field is scanned and solved in whole steps.
bool Whole(const FieldInfo& f) { return FieldRowOf(f).whole; }

// The least of the four achieved service factors over the required one, 0 for no rating: the
// margin by which a set carries (>= 1) or falls short.
double Margin(const RatingResult& r, const StudyRequest& o) {
  const LoadCheck c = CheckLoad(r, o.power, o.service_factor);
  if (!c.rated) return 0.0;
  double least = std::numeric_limits<double>::infinity();
  for (int m = 0; m < kModeCount; ++m) least = std::min(least, c.known[m] ? static_cast<double>(c.factor[m]) : 0.0);
  return least / o.service_factor;
}

}  // namespace

bool ParseSolve(const std::string& arg, StudyRequest& options, std::string& error) {
  const std::size_t eq = arg.find('=');
  std::string name = arg.substr(0, eq);
  if (name == kNormalModuleField) {
    options.solve_unit = Unit::kDiametralPitch;
    name = "normal_diametral_pitch";
  }
  const FieldInfo* f = FindField(name);
  if (!f) {
    error = "--solve: unknown field '" + name + "' (" + DidYouMean(name) + "see --help for the field names)";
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

namespace {

// How the solve's notes name the field, its values and the load: in the units it was asked in.
struct SolveWords {
  const StudyRequest& options;
  std::string Field() const {
    return options.solve_unit == Unit::kNone ? options.solve->name : SiName(options.solve->name, options.solve_unit);
  }
  std::string Value(double us) const {
    return options.solve_unit == Unit::kNone ? Text(us) : SiEchoText(options.solve_unit, ToSingle(us));
  }
  // "from 0.01 to 40"; in SI the ends the other way round for the module, a larger module being a
  // smaller pitch.
  std::string Span(double low, double high) const {
    if (options.solve_unit == Unit::kDiametralPitch) std::swap(low, high);
    return " from " + Value(low) + " to " + Value(high);
  }
  std::string Load() const {
    return options.si ? Text(SiFromUs(Unit::kHorsepower, options.power)) + " kW x " + Text(options.service_factor)
                      : Text(options.power) + " hp x " + Text(options.service_factor);
  }
};

}  // namespace

// The range to scan: the options' own, or the one the field's entry screen accepts (with a
// practical end where it has none), to whole numbers for a whole-number field.
bool ScanRange(const GearSetDescription& base, const StudyRequest& options, const BuiltInTables& tables,
               double& low, double& high, std::string& error) {
  const FieldInfo& field = *options.solve;
  low = options.solve_low;
  high = options.solve_high;
  if (!options.solve_range_given) {
    const std::optional<AcceptedRange> range = DefaultSolveRange(field, base, tables);
    if (!range) {
      error = SolveWords{options}.Field() + " has no range on its entry screen here; give " +
              SolveWords{options}.Field() + "=LOW:HIGH";
      return false;
    }
    const bool pitch = field.single == &GearSetDescription::normal_diametral_pitch;
    low = range->low_end == End::kOpen ? static_cast<double>(std::nextafter(static_cast<float>(range->low), INFINITY))
                                        : range->low;
    high = range->high_end != End::kNone ? range->high : (pitch ? kFinestPitch : kLargestDiameter);
  }
  if (Whole(field)) {
    low = std::ceil(low);
    high = std::floor(high);
  }
  if (!(low < high)) {
    const SolveWords words{options};
    error = words.Field() + " has no values to scan" + words.Span(low, high) + "; give " + words.Field() +
            "=LOW:HIGH";
    return false;
  }
  if ((field.single == &GearSetDescription::pinion_diameter || field.single == &GearSetDescription::gear_diameter) &&
      !(base.pinion_diameter > 0.0f && base.gear_diameter > 0.0f)) {
    error = "the diameters must be greater than 0 to keep their ratio";
    return false;
  }
  return true;
}

// The scan: every whole number, or kScanSteps steps (geometric over more than a decade).
std::vector<double> ScanPoints(double low, double high, bool whole) {
  std::vector<double> xs;
  if (whole) {
    for (double x = low; x <= high; x += 1.0) xs.push_back(x);
    return xs;
  }
  const bool geometric = low > 0.0 && high / low > 10.0;
  for (int i = 0; i <= kScanSteps; ++i) {
    const double t = static_cast<double>(i) / kScanSteps;
    xs.push_back(i == kScanSteps ? high : geometric ? low * std::pow(high / low, t) : low + (high - low) * t);
  }
  return xs;
}

namespace {

// A boundary between carrying the load and not: the value on each side.
struct Boundary {
  float yes;
  float no;
};

// Rates the base set with the solved field at a value.
class SolveRater {
 public:
  SolveRater(const GearSetDescription& base, const StudyRequest& options, const PointInputs& inputs,
             const BuiltInTables& tables)
      : base_(base), options_(options), inputs_(inputs), rater_(tables) {}
  RatedPoint Rate(double x) {
    GearSetDescription g = base_;
    SetSolvedField(g, *options_.solve, x);
    return RatePoint(rater_, g, inputs_, options_);
  }
  bool Carries(double x) { return CheckLoad(Rate(x).rating, options_.power, options_.service_factor).carries; }

  // Bisects between a value that carries and one that does not until they are adjacent singles:
  // the carrying one, and the next single towards the failing side, which does not carry.
  Boundary Bisect(double yes, double no) {
    Boundary b{ToSingle(yes), ToSingle(no)};
    // Each pass halves the interval or, near the end, steps one single: within a few hundred.
    for (int step = 0; step < 400; ++step) {
      const float next = std::nextafter(b.yes, b.no);
      if (next == b.no) break;
      float m = ToSingle(0.5 * (static_cast<double>(b.yes) + static_cast<double>(b.no)));
      if (m == b.yes || m == b.no) m = next;
      (Carries(static_cast<double>(m)) ? b.yes : b.no) = m;
    }
    return b;
  }

 private:
  const GearSetDescription& base_;
  const StudyRequest& options_;
  const PointInputs& inputs_;
  PointRater rater_;
};

// The member and kind of a mode in words ("the pinion's pitting").
std::string ModeWords(RatingMode m) {
  const bool gear = m == RatingMode::kGearPitting || m == RatingMode::kGearBending;
  const bool pitting = m == RatingMode::kGearPitting || m == RatingMode::kPinionPitting;
  return std::string(gear ? "the gear's " : "the pinion's ") + (pitting ? "pitting" : "bending");
}

// Whether the solved field moves a mode's rating: a stress number its member's mode, a Brinell
// value its member's modes (and the gear's pitting, through the hardness ratio), any other field
// every mode.
bool Moves(const FieldInfo& field, RatingMode m) {
  const std::string name = field.name;
  const bool gear = m == RatingMode::kGearPitting || m == RatingMode::kGearBending;
  const bool pitting = m == RatingMode::kGearPitting || m == RatingMode::kPinionPitting;
  if (name == "gear_sac") return gear && pitting;
  if (name == "gear_sat") return gear && !pitting;
  if (name == "pinion_sac") return !gear && pitting;
  if (name == "pinion_sat") return !gear && !pitting;
  if (name == "gear_brinell") return gear;
  if (name == "pinion_brinell") return !gear || m == RatingMode::kGearPitting;
  return true;
}

// The field that raises a mode's rating: its member's stress number, or its Brinell value where
// the stress numbers follow it (hardness kind 0).
std::string FieldFor(RatingMode m, const GearSetDescription& g) {
  const bool gear = m == RatingMode::kGearPitting || m == RatingMode::kGearBending;
  const bool pitting = m == RatingMode::kGearPitting || m == RatingMode::kPinionPitting;
  const std::string member = gear ? "gear" : "pinion";
  if ((gear ? g.gear_hardness_kind : g.pinion_hardness_kind) == 0.0f) return member + "_brinell";
  return member + (pitting ? "_sac" : "_sat");
}

// What follows the nearest value when no value carries: the mode that the next value of the scan,
// towards more capacity, leaves short and what to raise for it, when the solved field does not
// move it ("240, above which the pinion's pitting governs (SF 1.055): raise pinion_brinell");
// else the mode that governs at the nearest value.
std::string NearestAndGoverning(const SolveWords& words, double nearest, bool pitch, const RatedPoint& at,
                                const RatedPoint* beyond) {
  const StudyRequest& o = words.options;
  const std::string value = words.Value(nearest);
  const LoadCheck here = CheckLoad(at.rating, o.power, o.service_factor);
  if (!here.all_known) return value;
  auto factor = [&](const LoadCheck& c) {
    return " (SF " + SignificantText(static_cast<double>(c.factor[static_cast<int>(c.governing)]), 4) + ")";
  };
  if (beyond != nullptr) {
    const LoadCheck next = CheckLoad(beyond->rating, o.power, o.service_factor);
    // Capacity grows with the field, but for the pitch (with the module in SI).
    if (next.all_known && !Moves(*o.solve, next.governing))
      return value + (pitch && o.solve_unit == Unit::kNone ? ", below" : ", above") + " which " +
             ModeWords(next.governing) + " governs" + factor(next) + ": raise " + FieldFor(next.governing, at.set);
  }
  return value + (beyond == nullptr ? ", the end of the range," : ",") + " where " + ModeWords(here.governing) +
         " governs" + factor(here);
}

}  // namespace

bool SolveField(const GearSetDescription& base, const StudyRequest& options, const PointInputs& inputs,
                const BuiltInTables& tables, std::vector<SolveRow>& rows, std::string& error) {
  double low = 0.0, high = 0.0;
  if (!ScanRange(base, options, tables, low, high, error)) return false;
  const bool whole = Whole(*options.solve);
  const std::vector<double> xs = ScanPoints(low, high, whole);
  SolveRater rater(base, options, inputs, tables);
  std::vector<char> carried(xs.size());
  double best_margin = -1.0;
  std::size_t best = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const RatingResult r = rater.Rate(xs[i]).rating;
    carried[i] = CheckLoad(r, options.power, options.service_factor).carries;
    const double m = Margin(r, options);
    if (m > best_margin) {
      best_margin = m;
      best = i;
    }
  }
  // Each change between two scan points is a boundary, refined on its carrying side; a helical
  // boundary where the face contact ratio passes 1 (J and the load sharing change there) is named.
  std::vector<double> answers;
  std::vector<std::string> notes;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    if (carried[i] == carried[i + 1]) continue;
    const double yes = carried[i] ? xs[i] : xs[i + 1];
    const double no = carried[i] ? xs[i + 1] : xs[i];
    const Boundary b = whole ? Boundary{ToSingle(yes), ToSingle(no)} : rater.Bisect(yes, no);
    answers.push_back(static_cast<double>(b.yes));
    const float face_yes = ContactRatiosOf(rater.Rate(static_cast<double>(b.yes)).rating).face;
    const float face_no = ContactRatiosOf(rater.Rate(static_cast<double>(b.no)).rating).face;
    notes.push_back((face_yes > 1.0f) != (face_no > 1.0f)
                        ? "the face contact ratio passes 1 at this boundary (" + Text(static_cast<double>(face_yes)) + " to " +
                              Text(static_cast<double>(face_no)) + ")"
                        : std::string());
  }
  const SolveWords words{options};
  const std::string span = words.Span(low, high);
  const bool pitch = options.solve->single == &GearSetDescription::normal_diametral_pitch;
  if (answers.empty()) {
    SolveRow row;
    if (carried[0]) {
      // Carrying over the whole range: the least value (the greatest pitch) is the answer.
      row.value = pitch ? xs.back() : xs.front();
      row.rated = rater.Rate(row.value);
      row.note = "every " + words.Field() + span + " carries " + words.Load();
    } else {
      row.value = xs[best];
      row.rated = rater.Rate(row.value);
      // The next value of the scan towards more capacity (a coarser pitch), when there is one.
      const std::size_t next = pitch ? best - 1 : best + 1;
      const bool inside = pitch ? best > 0 : best + 1 < xs.size();
      const RatedPoint beyond = inside ? rater.Rate(xs[next]) : RatedPoint{};
      row.note = "no " + words.Field() + span + " carries " + words.Load() + "; the nearest is at " +
                 NearestAndGoverning(words, xs[best], pitch, row.rated, inside ? &beyond : nullptr);
    }
    rows.push_back(row);
    return true;
  }
  for (std::size_t k = 0; k < answers.size(); ++k) {
    SolveRow row;
    row.value = answers[k];
    row.rated = rater.Rate(row.value);
    // An answer a little short of the face at which the teeth begin to share the load.
    // (It says all the note of no load sharing says.)
    if (JustBelowLoadSharing(row.rated.rating))
      row.rated.notes = (row.rated.notes & ~Bit(DesignNote::kNoLoadSharing)) | Bit(DesignNote::kJustBelowLoadSharing);
    if (answers.size() > 1)
      row.note = "boundary " + std::to_string(k + 1) + " of " + std::to_string(answers.size()) + span;
    if (!notes[k].empty()) row.note = row.note.empty() ? notes[k] : row.note + "; " + notes[k];
    rows.push_back(row);
  }
  return true;
}

}  // namespace mesher
