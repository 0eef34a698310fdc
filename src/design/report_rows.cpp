// The rows of the rating report: the four ratings and the factors used, as text.
#include "design/report_rows.h"

#include <algorithm>

#include "model/numtext.h"
#include "design/menu_choices.h"

namespace mesher {

std::string ReportTitle(bool helical) {
  return helical ? "------------INVOLUTE TOOTH HELICAL GEAR RATING PER AGMA 218.01-1982.------------"
                 : "-------------INVOLUTE TOOTH SPUR GEAR RATING PER AGMA 218.01-1982.--------------";
}

namespace {

// A number field of the report, or "-" characters of its width when the value has none.
std::string Field(std::string_view pattern, float value, bool has_value) {
  if (!has_value) return std::string(pattern.size(), '-');
  return FormatWithPattern(pattern, {value});
}

// A value in the report's units: the single of the double product.
float In(float value, double factor) {
  return factor == 1.0 ? value : ToSingle(static_cast<double>(value) * factor);
}

// A velocity in the report's unit (a whole number of feet per minute on the screen), without the
// field's leading blanks.
std::string Velocity(float fpm, const ReportUnits& u) {
  const std::string text = FormatWithPattern(u.speed_pattern, {In(fpm, u.speed_factor)});
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

std::string Quality(float qv) {
  const std::string text = FormatWithPattern("##", {qv});
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

}  // namespace

namespace {

// "(CHOICE 4)": the main menu choice that enters the dedenda and hob tips the notes ask to check.
std::string DedendumChoice() {
  return "(CHOICE " + std::to_string(MenuChoiceOf(*FindField("gear_dedendum_factor"))) + ")";
}

// The note without its pointer, or nullptr when both members have J.
const char* JNoteBody(const RatingResult& r) {
  if (!r.gear_j_found && !r.pinion_j_found)
    return "NOTE: NO CRITICAL SECTION FOR GEAR, PINION; CHECK DEDENDA, HOB TIPS";
  if (!r.gear_j_found) return "NOTE: NO CRITICAL SECTION FOUND FOR GEAR; CHECK DEDENDUM, HOB TIP";
  if (!r.pinion_j_found) return "NOTE: NO CRITICAL SECTION FOUND FOR PINION; CHECK DEDENDUM, HOB TIP";
  return nullptr;
}

}  // namespace

std::string JNote(const RatingResult& r) {
  const char* body = JNoteBody(r);
  return body == nullptr ? std::string() : std::string(body) + " " + DedendumChoice() + ".";
}

std::string JNoteWithFields(const RatingResult& r) {
  const char* body = JNoteBody(r);
  if (body == nullptr) return std::string();
  std::string fields;
  if (!r.gear_j_found) fields = "gear_dedendum_factor, gear_hob_tip_radius_factor";
  if (!r.pinion_j_found)
    fields += std::string(fields.empty() ? "" : ", ") + "pinion_dedendum_factor, pinion_hob_tip_radius_factor";
  return std::string(body) + " (" + fields + ").";
}

std::string RatingNote(const RatingResult& r, const ReportUnits& u) {
  const std::string j_note = JNote(r);
  if (!r.over_velocity_limit) return j_note;
  const std::string vt = Velocity(r.geometry.pitch_line_velocity, u);
  const std::string limit = Velocity(r.max_pitch_line_velocity, u);
  const std::string qv = Quality(r.quality_number);
  const std::string unit = u.speed;
  if (j_note.empty())
    return "NOTE: " + vt + " " + unit + " IS OVER THE " + limit + " " + unit + " RECOMMENDED FOR AGMA QUALITY NO. " +
           qv + ".";
  // Both notes on the one row, shortened.
  const char* member = !r.gear_j_found && !r.pinion_j_found ? "GEAR, PINION"
                       : !r.gear_j_found                   ? "GEAR"
                                                           : "PINION";
  const std::string note = "NOTE: " + vt + " " + unit + " OVER " + limit + " " + unit + " FOR QUALITY " + qv +
                           "; NO J FOR " + member + " " + DedendumChoice() + ".";
  return note.substr(0, 80);
}

std::vector<std::string> ReportRows(const RatingResult& r, const ReportUnits& u) {
  const double p = u.power_factor;
  return {
      std::string("                     ALLOWABLE TRANSMITTED ") + u.power,
      FormatWithPattern("    FOR PITTING RESISTANCE: GEAR =#####.## ", {In(r.gear_pitting_hp, p)}) +
          FormatWithPattern("  PINION =#####.##", {In(r.pinion_pitting_hp, p)}),
      "      FOR BENDING STRENGTH: GEAR =" + Field("#####.##", In(r.gear_bending_hp, p), r.gear_j_found) +
          "   PINION =" + Field("#####.##", In(r.pinion_bending_hp, p), r.pinion_j_found),
      RatingNote(r, u).substr(0, 80),
      "                   FACTORS USED FOR GEAR RATINGS",
      FormatWithPattern("           I= #.###", {r.pitting.pitting_geometry_factor}) +
          "       J(GEAR)= " + Field("#.###", r.gear_j_factor, r.gear_j_found) +
          "     J(PINION)= " + Field("#.###", r.pinion_j_factor, r.pinion_j_found),
      FormatWithPattern("        Kv _& Cv= #.###    Km _& Cm= #.###   Cp=", {r.dynamic_factor, r.load_distribution_factor}) +
          FormatWithPattern(std::string(" ") + u.cp_pattern, {In(r.elastic_coefficient, u.cp_factor)}) +
          FormatWithPattern("   CH= #.###", {r.hardness_ratio_factor}),
      "                 Cf,Cs,Ca,CL,CT,CR=1  Ks,Ka,KL,KT,KR=1",
  };
}

}  // namespace mesher
