#include "rating/result_columns.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "rating/report.h"

namespace mesher {

namespace {

// The record fields behind each main-menu choice that a refusal or note names, so that a row
// of the command-line rater names the fields to change rather than a screen.
const char* ChoiceFields(int choice) {
  switch (choice) {
    case 3: return "gear_material, pinion_material, gear_hardness_kind, pinion_hardness_kind, gear_brinell, "
                   "pinion_brinell";
    case 4: return "pinion_addendum_factor, gear_addendum_factor, pinion_dedendum_factor, gear_dedendum_factor, "
                   "pinion_hob_tip_radius_factor, gear_hob_tip_radius_factor, normal_pressure_angle";
    case 5: return "pinion_diameter, gear_diameter, face_width";
    case 6: return "normal_diametral_pitch";
    case 7: return "pinion_rpm";
    case 8: return "helix_angle";
    case 9: return "quality_number, gearset_type, pinion_mounting, crowned_flag, lapped_flag";
    default: return nullptr;
  }
}

// The fields a no-critical-section note asks to check: the dedendum and hob tip of the members
// it names.
std::string NoteFields(const std::string& text) {
  const bool gear = text.find("GEAR") != std::string::npos;
  const bool pinion = text.find("PINION") != std::string::npos;
  std::string fields;
  if (gear) fields += "gear_dedendum_factor, gear_hob_tip_radius_factor";
  if (pinion) fields += std::string(gear ? ", " : "") + "pinion_dedendum_factor, pinion_hob_tip_radius_factor";
  return fields;
}

// The screen's pointer at the end of a message ("(MAIN MENU CHOICE 6)", "(MAIN MENU CHOICE 4 OR
// 5)", "(MAIN MENU CHOICES 5 TO 8)", "(CHOICE 4)") replaced by the record fields behind it.
std::string WithFieldNames(const std::string& text) {
  const std::size_t open = text.rfind('(');
  const std::size_t close = text.find(')', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos) return text;
  const std::string pointer = text.substr(open + 1, close - open - 1);
  std::vector<int> choices;
  if (pointer == "CHOICE 4") {
    const std::string fields = NoteFields(text.substr(0, open));
    return fields.empty() ? text : text.substr(0, open + 1) + fields + text.substr(close);
  }
  int a = 0, b = 0;
  char sep[4] = {};
  if (std::sscanf(pointer.c_str(), "MAIN MENU CHOICES %d TO %d", &a, &b) == 2) {
    for (int c = a; c <= b; ++c) choices.push_back(c);
  } else if (std::sscanf(pointer.c_str(), "MAIN MENU CHOICE %d %2s %d", &a, sep, &b) == 3 &&
             std::string(sep) == "OR") {
    choices = {a, b};
  } else if (std::sscanf(pointer.c_str(), "MAIN MENU CHOICE %d", &a) == 1) {
    choices = {a};
  }
  std::string fields;
  for (const int c : choices) {
    const char* names = ChoiceFields(c);
    if (names == nullptr) return text;
    fields += (fields.empty() ? "" : "; or ") + std::string(names);
  }
  return fields.empty() ? text : text.substr(0, open + 1) + fields + text.substr(close);
}

bool GearFound(const RatingResult& r) { return r.gear_j_found; }
bool PinionFound(const RatingResult& r) { return r.pinion_j_found; }

const ResultColumn kColumns[] = {
    {"pinion_teeth", [](const RatingResult& r) -> double { return static_cast<double>(r.geometry.pinion_teeth); }, true},
    {"gear_teeth", [](const RatingResult& r) -> double { return static_cast<double>(r.geometry.gear_teeth); }, true},
    {"pinion_diameter", [](const RatingResult& r) -> double { return static_cast<double>(r.pinion_diameter); }, true},
    {"gear_diameter", [](const RatingResult& r) -> double { return static_cast<double>(r.gear_diameter); }, true},
    {"center_distance", [](const RatingResult& r) -> double {
       // The rating works it out again at its end; the panel's is there for a set it cannot rate.
       return static_cast<double>(r.status == RatingStatus::kRated ? r.center_distance : r.geometry.center_distance); }, true},
    {"pitch_line_velocity", [](const RatingResult& r) -> double { return static_cast<double>(r.geometry.pitch_line_velocity); }, true},
    {"max_pitch_line_velocity", [](const RatingResult& r) -> double { return static_cast<double>(r.geometry.max_pitch_line_velocity); }, true, true},
    {"I", [](const RatingResult& r) -> double { return static_cast<double>(r.pitting.pitting_geometry_factor); }},
    {"J_gear", [](const RatingResult& r) -> double { return static_cast<double>(r.gear_j_factor); }, false, false, GearFound},
    {"J_pinion", [](const RatingResult& r) -> double { return static_cast<double>(r.pinion_j_factor); }, false, false, PinionFound},
    {"Kv", [](const RatingResult& r) -> double { return static_cast<double>(r.dynamic_factor); }},
    {"Cm", [](const RatingResult& r) -> double { return static_cast<double>(r.load_distribution_factor); }},
    {"Cp", [](const RatingResult& r) -> double { return static_cast<double>(r.elastic_coefficient); }},
    {"CH", [](const RatingResult& r) -> double { return static_cast<double>(r.hardness_ratio_factor); }},
    {"gear_pitting_hp", [](const RatingResult& r) -> double { return static_cast<double>(r.gear_pitting_hp); }},
    {"pinion_pitting_hp", [](const RatingResult& r) -> double { return static_cast<double>(r.pinion_pitting_hp); }},
    {"gear_bending_hp", [](const RatingResult& r) -> double { return static_cast<double>(r.gear_bending_hp); }, false, false, GearFound},
    {"pinion_bending_hp", [](const RatingResult& r) -> double { return static_cast<double>(r.pinion_bending_hp); }, false, false, PinionFound},
};

}  // namespace

std::span<const ResultColumn> ResultColumns() { return kColumns; }

bool HasValue(const ResultColumn& c, const RatingResult& r) {
  if (c.geometry) return true;
  return r.status == RatingStatus::kRated && (c.found == nullptr || c.found(r));
}

std::string ProblemText(const RatingResult& r, const std::string& note) {
  const std::string problem = WithFieldNames(r.status != RatingStatus::kRated ? r.message : JNote(r));
  if (note.empty()) return problem;
  return problem.empty() ? note : problem + "; " + note;
}

LoadCells LoadCellsOf(const RatingResult& r, double power, double service_factor) {
  const LoadCheck c = CheckLoad(r, power, service_factor);
  LoadCells cells;
  cells.power = power;
  cells.service_factor = service_factor;
  if (c.rated && c.all_known) {
    cells.rated_hp = c.rated_hp;
    cells.governing = ModeName(c.governing);
  }
  for (int m = 0; m < kModeCount; ++m)
    if (c.rated && c.known[m]) cells.factor[m] = c.factor[m];
  cells.carries = c.carries;
  return cells;
}

}  // namespace mesher
