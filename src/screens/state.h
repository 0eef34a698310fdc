// The whole program state: the gear-set record with everything kept beside it.
#pragma once

#include <string>
#include <vector>

#include "model/description_file.h"
#include "rating/geometry.h"
#include "model/record.h"

namespace mesher {

struct ProgramState {
  GearSetDescription gear_set{};
  CorrectionFactors factors{};
  DerivedGeometry geometry{};
  BuiltInTables tables{};

  // Program flags, both 0 after start-up and never saved.
  int velocity_warning_suppressed = 0;  // the next over-limit panel run shows no warning
  int j_factors_current = 0;            // gear_j_factor and pinion_j_factor fit the inputs

  // Whether a panel run has computed the dynamic factor yet. A suppressed over-speed warning
  // keeps the earlier dynamic factor; before the first one there is none to keep.
  bool dynamic_factor_known = false;

  // The bending geometry factors of the last rating, reused while j_factors_current is 1.
  float gear_j_factor = 0.0f;
  float pinion_j_factor = 0.0f;
  bool gear_j_found = true;  // false: no critical section was found, the factor has no value
  bool pinion_j_found = true;
  long j_computations = 0;  // how many times the pair of J factors was computed

  // Texts of the panel's hardness line, built anew on every panel run.
  std::string gear_hardness_text;
  std::string pinion_hardness_text;

  // Face-to-diameter ratios of the proportion check.
  float pinion_face_ratio = 0.0f;
  float gear_face_ratio = 0.0f;

  // The program description, lines 1..1000 (index 0 unused).
  std::vector<std::string> description_lines = std::vector<std::string>(kMaxDescriptionLines + 1);
  int description_line_count = 0;

  int screen_background = 1;
  int loading_background = 1;

  // File names, looked up in the current directory.
  std::string description_file = "MESHER.DOC";
  std::string default_gear_set_file = "GEARFACT.ORS";
};

}  // namespace mesher
