// The rating report: the title bar and rows 16 to 23 of the rating screen, as text, which
// mesher-rate's text report and its HTML report quote.
#pragma once

#include <string>
#include <vector>

#include "rating/rating.h"

namespace mesher {

// The units the report's rows are written in: the rating screen's (hp, sqrt(psi), ft/min), or
// others by the factors that convert them (each value the single of the double product).
struct ReportUnits {
  const char* power = "HP";          // the unit of the heading's powers, in capitals
  double power_factor = 1.0;         // per hp
  const char* cp_pattern = "####";   // the elastic coefficient's field
  double cp_factor = 1.0;            // per sqrt(psi)
  const char* speed = "FPM";         // the pitch line velocity's unit in the over-speed note
  const char* speed_pattern = "#####";
  double speed_factor = 1.0;         // per ft/min
};
// The rating screen's own.
inline constexpr ReportUnits kScreenUnits{};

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
std::string RatingNote(const RatingResult& r, const ReportUnits& units = kScreenUnits);

// Rows 16 to 23 of the report, without trailing blanks removed. The empty row 19 carries the
// note of RatingNote when there is one.
std::vector<std::string> ReportRows(const RatingResult& r, const ReportUnits& units = kScreenUnits);

}  // namespace mesher
