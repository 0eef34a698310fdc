// The rating report: the title bar and rows 16 to 23 of the rating screen, as text, which
// mesher-rate's text report and its HTML report quote.
#pragma once

#include <string>
#include <vector>

#include "rating/rating.h"

namespace mesher {

// The 80-character title of the report for a helical or a spur gear set.
std::string ReportTitle(bool helical);

// A note for a member whose critical-section search found no critical section (its J and
// bending rating are then shown as "-" fields), or "" when both were found.
std::string JNote(const RatingResult& r);
// The same note with the fields to check named in place of the main menu's choice:
// "NOTE: NO CRITICAL SECTION FOUND FOR GEAR; CHECK DEDENDUM, HOB TIP (gear_dedendum_factor,
// gear_hob_tip_radius_factor).", or "".
std::string JNoteWithFields(const RatingResult& r);

// Row 19: the J note, the over-speed note when the pitch line velocity is over the limit of its
// quality number, both shortened on one row when both apply; at most 80 columns.
std::string RatingNote(const RatingResult& r);

// Rows 16 to 23 of the report, without trailing blanks removed. The empty row 19 carries the
// note of RatingNote when there is one.
std::vector<std::string> ReportRows(const RatingResult& r);

}  // namespace mesher
