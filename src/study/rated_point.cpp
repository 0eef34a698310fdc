#include "study/rated_point.h"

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
  return faults;
}

RatedPoint RatePoint(PointRater& rater, GearSetDescription g, const PointInputs& inputs, const StudyRequest& options) {
  RatedPoint p;
  CompletePoint(g, inputs);
  p.set = g;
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
