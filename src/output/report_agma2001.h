// The design report's section on a set rated by ANSI/AGMA 2001-D04 (2101-D04 under SI): the
// verdict at the load (carries or not, the governing mode, each mode's safety factor against the
// least asked for), the four modes (allowable power at SH_min or SF_min, stress, allowable
// stress, safety factor), the pair's geometry, every factor with its value and its source, and
// where each member's stress numbers come from (given, by grade, or the record's). In the
// method's own units; each number of a csv column sits in a cell whose data-column names it as
// the row does and whose data-value is the csv's text.
#pragma once

#include <string>

#include "study/rated_point.h"
#include "study/study_request.h"

namespace mesher {

// The method as the report's header names it, by the units asked for.
[[nodiscard]] std::string Agma2001MethodText(bool si);

// The section, headed "ANSI/AGMA 2001-D04" (under SI "ANSI/AGMA 2101-D04"), of a point rated by
// the method (p.by_method()) with the request it was rated by.
[[nodiscard]] std::string Agma2001ReportSection(const RatedPoint& p, const StudyRequest& request);

}  // namespace mesher
