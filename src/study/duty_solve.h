// --solve with --duty: the value of one field at which a gear set starts (or stops) carrying its
// duty cycle, every mode's spectrum SF reaching the service factor.
#pragma once

#include <string>
#include <vector>

#include "study/study_request.h"
#include "study/solve.h"
#include "design/duty_run.h"

namespace mesher {

// A point of the solve and its duty.
struct DutySolveRow {
  SolveRow row;
  DutyRun duty;
};

// As SolveField, over the same range and scan, each boundary refined by the same bisection to
// adjacent singles, the load being `duty` at the options' service factor. On a range that cannot
// be used returns false with the reason in `error`.
[[nodiscard]] bool SolveFieldOverDuty(const GearSetDescription& base, const StudyRequest& options,
                                      const DutySpectrum& duty, const PointInputs& inputs,
                                      const BuiltInTables& tables, std::vector<DutySolveRow>& rows,
                                      std::string& error);

// A rated point over `duty` by AGMA 218.01 with the options' factors and service factor.
DutyRun DutyOfPoint(PointRater& rater, const RatedPoint& p, const StudyRequest& options, const DutySpectrum& duty);

}  // namespace mesher
