// The design report of one gear set as one self-contained HTML file: what was rated (every input
// with its unit and meaning), the derived geometry, each factor with its value and where it comes
// from, the four allowable powers and, with a load, the stresses, safety factors and lives, the
// notes of the rating, and the tooth drawing and a sweep's chart inline. No script, no reference
// to anything outside the file; a print style sheet without a page size, so that it prints on
// Letter and A4 alike.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "design/design_rows.h"
#include "design/factors.h"
#include "model/record.h"
#include "rating/rating.h"

namespace mesher {

struct ReportInput {
  std::string title;         // the report's heading
  std::string program;       // the program and its version
  std::string date;          // when it was made (ReportDate)
  std::string command_line;  // the command that made it (CommandLineText)
  std::string set_name;      // the file rated, or "(defaults)"
  std::string caption;       // the set in a line (GearSetCaption)

  GearSetDescription set{};  // the record as rated, before the geometry's snap
  RatingResult rating;       // with the factors applied to the four allowable powers
  DesignValues design;       // the factors used, and at the load its stresses and lives
  FactorOptions factors;     // the factor options as given, for the factors' sources

  bool power_given = false;  // the load: hp at the pinion speed (US units) and the service factor
  double power = 0.0;
  double service_factor = 1.0;
  std::string load_line;     // the text report's line on the load: governing mode, carries or not
  std::vector<std::string> design_notes;  // what a designer is told of the set (DesignNoteTexts)
  bool si = false;           // SI units for the inputs and the results

  std::string tooth_svg;     // the tooth drawing as an SVG document, or empty
  std::string tooth_note;    // why there is no drawing, when there is none
  std::string sweep;         // what a sweep varies, or empty for one set
  std::string chart_svg;     // the sweep's chart as an SVG document, or empty
  std::string duty_html;     // the duty cycle's section (DutySectionHtml), or empty

  // A method's own report in place of AGMA 218.01's sections (the requirements to the inputs and
  // the figures): the method's name for the header and its sections, in its own units
  // (IsoReportSection). Empty for AGMA 218.01.
  std::string method_name;
  std::string method_html;
};

// The whole report. Each number of a csv column is written as the csv writes it (the shortest
// text that reads back as the same single, in the units asked for) in a cell whose
// data-column attribute is that column's name; a value that has none is a dash.
[[nodiscard]] std::string ReportHtml(const ReportInput& in);

// The date of a report: the time of `source_date_epoch` (seconds since 1970, as reproducible
// builds give it) when that is a whole number, else `now`; as "2026-12-24 23:30:16 UTC".
[[nodiscard]] std::string ReportDate(const char* source_date_epoch, std::time_t now);

// A command line as a POSIX shell reads it back: the program, then each argument as it is when it
// holds only characters a shell leaves alone, else in single quotes.
[[nodiscard]] std::string CommandLineText(const std::string& program, const std::vector<std::string>& args);

}  // namespace mesher
