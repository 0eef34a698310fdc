// The whole program state: the gear-set record with everything kept beside it.
#pragma once

#include <string>
#include <vector>

#include "model/description_file.h"
#include "rating/geometry.h"
#include "rating/rating.h"
#include "model/record.h"
#include "model/tables.h"

namespace mesher {

struct ProgramState {
  GearSetDescription gear_set{};
  CorrectionFactors factors{};
  DerivedGeometry geometry{};
  BuiltInTables tables{};

  // Program flags, both clear after start-up and never saved; the second, j_factors_current,
  // is kept in the J cache below and cleared through its MarkStale.
  int velocity_warning_suppressed = 0;  // the next over-limit panel run shows no warning

  // The bending geometry factors of the last rating, reused while j_factors_current is set;
  // handed to the rating as it is.
  JFactorCache j_cache{};
  long j_computations = 0;  // how many times the pair of J factors was computed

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
