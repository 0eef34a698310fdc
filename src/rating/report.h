// The rating report: the title bar and rows 16 to 23 of the rating screen, as text.
#pragma once

#include <string>
#include <vector>

#include "rating/rating.h"

namespace mesher {

// The 80-character title of the report for a helical or a spur gear set.
std::string ReportTitle(bool helical);

// A note for a member whose bending geometry factor search did not converge (its J and bending
// rating are then 0), or "" when both converged.
std::string JNote(const RatingResult& r);

// Rows 16 to 23 of the report, without trailing blanks removed. The empty row 19 carries the
// note of JNote when there is one.
std::vector<std::string> ReportRows(const RatingResult& r);

}  // namespace mesher
