// The rating report: the title bar and rows 16 to 23 of the rating screen, as text.
#pragma once

#include <string>
#include <vector>

#include "rating/rating.h"

namespace mesher {

// The 80-character title of the report for a helical or a spur gear set.
std::string ReportTitle(bool helical);

// Rows 16 to 23 of the report, without trailing blanks removed.
std::vector<std::string> ReportRows(const RatingResult& r);

}  // namespace mesher
