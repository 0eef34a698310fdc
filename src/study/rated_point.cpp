#include "study/rated_point.h"

#include "design/units.h"
#include "rating/load_check.h"
#include "study/method_point.h"

namespace mesher {

bool IsMaterialField(const FieldInfo& f) {
  return f.single == &GearSetDescription::gear_material || f.single == &GearSetDescription::pinion_material ||
         f.single == &GearSetDescription::gear_hardness_kind || f.single == &GearSetDescription::pinion_hardness_kind;
}

std::vector<std::string> PointFaults(GearSetDescription g, const PointInputs& inputs, const StudyRequest& options,
                                     const BuiltInTables& tables, const char* give) {
  CompletePoint(g, inputs);
  std::vector<std::string> faults = MaterialChangeFaults(g, inputs, tables, options.si, give);
  if (std::string life = LifeCurveFault(options.factors, g); !life.empty()) faults.push_back(life);
  if (options.method == MethodId::kAgma2001)
    if (std::string grade = GradeFault(options, g); !grade.empty()) faults.push_back(grade);
  return faults;
}

RatedPoint RatePoint(PointRater& rater, GearSetDescription g, const PointInputs& inputs, const StudyRequest& options) {
  RatedPoint p;
  CompletePoint(g, inputs);
  p.set = g;
  if (options.method == MethodId::kAgma2001) {
    // The method's own factors, load and columns; 218.01's factor options do not apply again.
    const PairGeometry pair = DerivePairGeometry(g);
    const agma2001::Inputs in = Agma2001InputsOf(options, g, pair);
    MethodInputs method_inputs;
    method_inputs.agma2001 = &in;
    Agma2001Method& method = CallersAgma2001Method();
    const MethodResult m = method.Rate(g, pair, method_inputs);
    p.agma2001.emplace(Agma2001Method::Own{method.Last(), pair});
    p.rating = ModeSummaryOf(m, pair, g.quality_number, options.si);
    return p;
  }
  p.rating = rater.Rate(g);
  if (!options.factors.Any() && !options.power_given && !options.with_inputs) {
    p.notes = DesignNotesOf(g, p.rating, options.factors, p.design.factors);
    return p;
  }
  p.design = DesignValuesOf(g, p.rating, options.factors, options.power_given, options.power, options.service_factor);
  p.notes = DesignNotesOf(g, p.rating, options.factors, p.design.factors);
  if (options.factors.Any()) ApplyFactors(p.design.factors, p.rating);
  return p;
}

LoadCells PointLoadCells(const RatedPoint& p, const StudyRequest& options) {
  if (!p.by_method()) return LoadCellsOf(p.rating, options.power, options.service_factor);
  const MethodResult m = p.Method();
  const double power = options.si ? SiFromUs(Unit::kHorsepower, options.power) : options.power;
  float values[kModeCount];
  bool known[kModeCount];
  for (int k = 0; k < kModeCount; ++k) {
    values[k] = m.modes[static_cast<std::size_t>(k)].allowable_power;
    known[k] = m.modes[static_cast<std::size_t>(k)].has_value;
  }
  const LoadCheck c = CheckModes(m.status == RatingStatus::kRated, values, known, power, options.service_factor);
  return LoadCellsOf(c, power, options.service_factor);
}

std::string NoteText(DesignNote note, const RatedPoint& p, const StudyRequest& options) {
  return DesignNoteText(note, p.set, p.rating, options.factors, p.design.factors, options.si);
}

std::vector<std::string> NoteTexts(const RatedPoint& p, const StudyRequest& options) {
  return DesignNoteTexts(p.notes, p.set, p.rating, options.factors, p.design.factors, options.si);
}

std::string JoinedNotes(const RatedPoint& p, const StudyRequest& options) {
  std::string joined;
  for (const std::string& text : NoteTexts(p, options)) joined += (joined.empty() ? "" : "; ") + text;
  return joined;
}

}  // namespace mesher
