// The design report's section on a duty cycle: the spectrum's bins with the damage each does in
// each mode, a chart of that damage, each mode's damage, life and spectrum safety factors, and
// the verdict. HTML for the report's body, its chart an inline SVG element.
#pragma once

#include <string>

#include "design/duty_run.h"

namespace mesher {

// The section, with its heading; numbers in SI units (kW) when `si`. Each mode's value sits in a
// cell whose data-column attribute names its csv column and whose data-value is the csv's text.
[[nodiscard]] std::string DutySectionHtml(const DutyRun& duty, double service_factor, bool si);

// The chart of damage per bin and mode alone, as a standalone SVG document (the section inlines
// it without the namespace attribute, as the report inlines its other figures).
[[nodiscard]] std::string DutyDamageSvg(const DutyRun& duty);

}  // namespace mesher
