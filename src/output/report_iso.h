// The design report's section on a rating by ISO 6336:2019 method B: the verdict at the file's
// load, the four ratings (allowable power at SHmin or SFmin, working and allowable stress, safety
// factor), every factor with its value and its source (clause and equation, or "given"), the
// rating's notes and the inputs as the design file gave them. In the method's own units (MPa,
// kW, N m); each number of a csv column sits in a cell whose data-column names it and whose
// data-value is the csv's text.
#pragma once

#include <string>
#include <vector>

#include "design/design_file.h"
#include "design/design_rating.h"
#include "study/design_study.h"

namespace mesher {

// The method as the report's header names it.
inline constexpr const char* kIsoMethodText =
    "ISO 6336-1, -2, -3 and -5:2019, method B (factors given in the design file win over the method's rules)";

// The set in a line: tooth numbers, module, angles, face width and speed.
[[nodiscard]] std::string IsoCaption(const DesignDescription& d);

// The section, headed "ISO 6336-1/-2/-3/-5:2019 method B". `cells` are the row's (IsoRowCells of
// the same rating), `file_text` the design file's text, whose lines give the inputs as written.
[[nodiscard]] std::string IsoReportSection(const DesignDescription& d, const DesignRating& rating,
                                           const Iso6336Method& method, const std::vector<DesignCell>& cells,
                                           const std::string& file_text);

}  // namespace mesher
