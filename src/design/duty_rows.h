// The text report's rows of a set over a duty cycle, each but the verdict at most 80 columns:
// the spectrum in a line, each mode's damage, life of the spectrum repeated, spectrum safety
// factors, equivalent power and bins past the curve's end, and the verdict.
#pragma once

#include <string>
#include <vector>

#include "design/duty_run.h"

namespace mesher {

// The rows, in SI units (the equivalent power in kW) when `si`; the last, the verdict, may be
// longer (a caller wraps it).
std::vector<std::string> DutyRows(const DutyRun& duty, double service_factor, bool si);

// The verdict in a line: the governing mode, its spectrum SF on load, and whether the set carries
// the spectrum at the service factor, or why it does not.
std::string DutyVerdict(const DutyResult& duty, double service_factor);

// Why a mode has no damage to show, for a reader; "" for a mode with damage.
const char* DutyNoteText(DutyNote note);

}  // namespace mesher
