// The value of one field at which a gear set starts (or stops) carrying its load.
#pragma once

#include <string>
#include <vector>

#include "study/study_request.h"
#include "study/rated_point.h"
#include "rating/point_rater.h"

namespace mesher {

// Reads "FIELD" or "FIELD=LOW:HIGH" of --solve into the options; false with a message for a
// field that cannot be solved for or a malformed range.
[[nodiscard]] bool ParseSolve(const std::string& arg, StudyRequest& options, std::string& error);

// Sets the solved field; the diameters keep the gear ratio (the other diameter follows).
void SetSolvedField(GearSetDescription& g, const FieldInfo& field, double value);

// The range --solve scans: the options' own, or the one the field's entry screen accepts (with a
// practical end where it has none), to whole numbers for a whole-number field; false with the
// reason when it cannot be used.
[[nodiscard]] bool ScanRange(const GearSetDescription& base, const StudyRequest& options, const BuiltInTables& tables,
                             double& low, double& high, std::string& error);
// The values scanned: every whole number, or 256 steps (geometric over more than a decade).
std::vector<double> ScanPoints(double low, double high, bool whole);

struct SolveRow {
  double value = 0.0;  // the field's value at the boundary, on the carrying side
  RatedPoint rated;     // the set rated at that value
  std::string note;    // a boundary among several, or no value in the range carries
};

// Scans the range (the options' own, or the one the field's entry screen accepts) and refines
// every boundary between carrying the load and not carrying it by bisection to adjacent singles,
// or to the single step of a whole-number field. On a range that cannot be used returns false
// with the reason in `error`.
// `inputs` complete each point (the options' own, with the base's materials noted).
[[nodiscard]] bool SolveField(const GearSetDescription& base, const StudyRequest& options, const PointInputs& inputs,
                              const BuiltInTables& tables, std::vector<SolveRow>& rows, std::string& error);

}  // namespace mesher
