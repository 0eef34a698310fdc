#include "study/duty_solve.h"

#include <cmath>

#include "model/field_table.h"
#include "model/numtext.h"

namespace mesher {

DutyRun DutyOfPoint(PointRater& rater, const RatedPoint& p, const StudyRequest& options, const DutySpectrum& duty) {
  return RateDutyAgma218(rater, p.set, options.factors, duty, options.service_factor);
}

namespace {

std::string Text(double v) { return ShortestText(static_cast<float>(v)); }

// Rates the base set with the solved field at a value, and its duty.
class DutySolveRater {
 public:
  DutySolveRater(const GearSetDescription& base, const StudyRequest& options, const DutySpectrum& duty,
                 const PointInputs& inputs, const BuiltInTables& tables)
      : base_(base), options_(options), duty_(duty), inputs_(inputs), rater_(tables), duty_rater_(tables) {}
  DutySolveRow Rate(double x) {
    GearSetDescription g = base_;
    SetSolvedField(g, *options_.solve, x);
    DutySolveRow r;
    r.row.value = x;
    r.row.rated = RatePoint(rater_, g, inputs_, options_);
    r.duty = DutyOfPoint(duty_rater_, r.row.rated, options_, duty_);
    return r;
  }
  bool Carries(double x) { return Rate(x).duty.result.carried; }

  // Between a value that carries and one that does not, to adjacent singles: the carrying one.
  float Bisect(double yes, double no) {
    float y = ToSingle(yes);
    float n = ToSingle(no);
    for (int step = 0; step < 400; ++step) {
      const float next = std::nextafter(y, n);
      if (next == n) break;
      float m = ToSingle(0.5 * (static_cast<double>(y) + static_cast<double>(n)));
      if (m == y || m == n) m = next;
      (Carries(static_cast<double>(m)) ? y : n) = m;
    }
    return y;
  }

 private:
  const GearSetDescription& base_;
  const StudyRequest& options_;
  const DutySpectrum& duty_;
  const PointInputs& inputs_;
  PointRater rater_;
  PointRater duty_rater_;
};

// How the notes name the field and its values: in the units it was asked in.
std::string FieldName(const StudyRequest& o) {
  return o.solve_unit == Unit::kNone ? o.solve->name : SiName(o.solve->name, o.solve_unit);
}
std::string ValueText(const StudyRequest& o, double us) {
  return o.solve_unit == Unit::kNone ? Text(us) : SiEchoText(o.solve_unit, ToSingle(us));
}

}  // namespace

bool SolveFieldOverDuty(const GearSetDescription& base, const StudyRequest& options, const DutySpectrum& duty,
                        const PointInputs& inputs, const BuiltInTables& tables, std::vector<DutySolveRow>& rows,
                        std::string& error) {
  double low = 0.0, high = 0.0;
  if (!ScanRange(base, options, tables, low, high, error)) return false;
  const bool whole = FieldRowOf(*options.solve).whole;
  const std::vector<double> xs = ScanPoints(low, high, whole);
  DutySolveRater rater(base, options, duty, inputs, tables);
  std::vector<char> carried(xs.size());
  double best_margin = -1.0;
  std::size_t best = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const DutyResult d = rater.Rate(xs[i]).duty.result;
    carried[i] = d.carried;
    const double m = DutyMargin(d, options.service_factor);
    if (m > best_margin) {
      best_margin = m;
      best = i;
    }
  }
  std::vector<double> answers;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    if (carried[i] == carried[i + 1]) continue;
    const double yes = carried[i] ? xs[i] : xs[i + 1];
    const double no = carried[i] ? xs[i + 1] : xs[i];
    answers.push_back(whole ? yes : static_cast<double>(rater.Bisect(yes, no)));
  }
  const bool pitch = options.solve->single == &GearSetDescription::normal_diametral_pitch;
  double from = low, to = high;
  if (options.solve_unit == Unit::kDiametralPitch) std::swap(from, to);
  const std::string span = " from " + ValueText(options, from) + " to " + ValueText(options, to);
  const std::string load = "the duty cycle x " + Text(options.service_factor);
  if (answers.empty()) {
    const double x = carried[0] ? (pitch ? xs.back() : xs.front()) : xs[best];
    DutySolveRow r = rater.Rate(x);
    r.row.note = carried[0] ? "every " + FieldName(options) + span + " carries " + load
                            : "no " + FieldName(options) + span + " carries " + load + "; the nearest is at " +
                                  ValueText(options, x) + " (spectrum SF " +
                                  SignificantText(DutyMargin(r.duty.result, 1.0), 4) + " on load)";
    rows.push_back(std::move(r));
    return true;
  }
  for (std::size_t k = 0; k < answers.size(); ++k) {
    DutySolveRow r = rater.Rate(answers[k]);
    if (answers.size() > 1) r.row.note = "boundary " + std::to_string(k + 1) + " of " + std::to_string(answers.size()) + span;
    rows.push_back(std::move(r));
  }
  return true;
}

}  // namespace mesher
