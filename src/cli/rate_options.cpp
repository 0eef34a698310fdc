#include "cli/rate_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "study/field_ranges.h"
#include "study/quoted_name.h"
#include "cli/row_writer.h"
#include "design/factor_options.h"
#include "study/request_options.h"
#include "study/solve.h"
#include "model/numtext.h"

namespace mesher {

namespace {

// ---- The handlers of the option table: each stores one option's value ----

// An option of the study request, read by the study's own taker.
template <StudyValueTaker Take>
bool Study(const std::string& v, RateOptions& options, std::string& error) {
  return Take(v, options, error);
}

bool TakeFormat(const std::string& v, RateOptions& options, std::string& error) {
  if (v == "text") options.format = OutputFormat::kText;
  else if (v == "csv") options.format = OutputFormat::kCsv;
  else if (v == "json") options.format = OutputFormat::kJson;
  else {
    error = "--format: unknown format '" + v + "' (text, csv or json)";
    return false;
  }
  options.format_given = true;
  return true;
}

bool TakePlot(const std::string& v, RateOptions& options, std::string& error) {
  options.plot = v;
  if (v.empty()) {
    error = "--plot: expected a file name";
    return false;
  }
  return true;
}


bool TakeTooth(const std::string& v, RateOptions& options, std::string& error) {
  options.tooth = v;
  if (v.size() <= 4 || v.compare(v.size() - 4, 4, ".svg") != 0) {
    error = "--tooth: expected a file name ending in .svg";
    return false;
  }
  return true;
}

bool TakeReport(const std::string& v, RateOptions& options, std::string& error) {
  options.report = v;
  if (v.size() <= 5 || v.compare(v.size() - 5, 5, ".html") != 0) {
    error = "--report: expected a file name ending in .html";
    return false;
  }
  return true;
}

bool TakeTitle(const std::string& v, RateOptions& options, std::string& error) {
  options.title = v;
  options.title_given = true;
  if (v.empty()) {
    error = "--title: expected a text";
    return false;
  }
  return true;
}

bool TakeHelp(const std::string&, RateOptions& options, std::string&) { return options.help = true; }
bool TakeVersion(const std::string&, RateOptions& options, std::string&) { return options.version = true; }

// The factor options: each row of their table (design/factor_options.h) read by its own handler.
template <std::size_t K>
bool TakeFactorOptionAt(const std::string& v, RateOptions& o, std::string& e) {
  return TakeFactorOption(FactorOptionTable()[K], v, ParseNumber, o.factors, e);
}

// The method options: each row of their table (design/method_options.h) by its own handler.
template <std::size_t K>
bool TakeMethodOptionAt(const std::string& v, RateOptions& o, std::string& e) {
  return TakeMethodOption(MethodOptionTable()[K], v, ParseNumber, o.method_options, e);
}

template <std::size_t... K>
std::vector<OptionEntry> MethodOptionEntries(std::index_sequence<K...>) {
  const std::span<const MethodOptionSpec> t = MethodOptionTable();
  return {OptionEntry{t[K].option, nullptr, t[K].argument, t[K].man_argument, t[K].help, t[K].manual,
                      TakeMethodOptionAt<K>}...};
}

template <std::size_t... K>
std::vector<OptionEntry> FactorOptionEntries(std::index_sequence<K...>) {
  const std::span<const FactorOptionSpec> t = FactorOptionTable();
  return {OptionEntry{t[K].option, nullptr, t[K].argument, t[K].man_argument, t[K].help, t[K].manual,
                      TakeFactorOptionAt<K>}...};
}

// ---- The table: every option once, with its help lines, its manual paragraph and its handler ----

const OptionEntry kOptionsBeforeFactors[] = {
    {"--format", nullptr, "F", R"(" text|csv|json")",
     "text (report rows, the default), csv or json (row per set)",
     R"(text (the default) prints the report rows; csv prints one row per file or sweep point after a
header; json prints an array of objects with the same keys. The columns are: file, the swept
fields, pinion_teeth, gear_teeth, pinion_diameter, gear_diameter, center_distance,
pitch_line_velocity, max_pitch_line_velocity, over_velocity_limit, I, J_gear, J_pinion, Kv,
Cm, Cp, CH, gear_pitting_hp, pinion_pitting_hp, gear_bending_hp, pinion_bending_hp, problem,
then notes with \fB\-\-notes\fR, those of the factor options, of \fB\-\-power\fR and of
\fB\-\-with\-inputs\fR (see there).
A swept or solved field that is one of these columns (the tooth numbers and the diameters, which
are rated snapped to whole tooth numbers) leads the row as swept_ or solved_ and its name.
A set that cannot be rated has its reason in problem and empty values, except the geometry
columns, which hold what the summary panel would show. The problem text ends with the record
fields to change in parentheses, where the program's screens name a main menu choice. A number
with no finite value is an empty csv cell and a json null.)",
     TakeFormat},
    {"--set", nullptr, "F=V", R"(" FIELD" = VALUE)",
     "override record field F with the number V (repeatable)",
     R"(Overrides a field of the gear-set record before rating; may be repeated. The fields, their
units and the values their entry screens accept are listed under FIELDS below. A value the
field's entry screen would not take as it is (outside its range, a fraction where the screen
takes whole numbers only) is rated as given after a warning on standard error. When a member's
hardness kind is 0 (through-hardened steel, stress numbers computed from the Brinell hardness),
setting, varying or solving its Brinell value works its Sac and Sat out again by the materials
screen's rule (Sac = 364 HB + 27100, Sat = 167 HB - 0.152 HB^2 - 174 psi, each rounded down to a
multiple of 200), unless that Sac or Sat is itself given. A member whose material or hardness
kind is set or varied to another value is completed as the materials screen completes it: its
kind follows the material unless given (through-hardened steel, material 1, keeps kind 0 or 1
and else takes 0; surface-hardened steel takes 2; the irons and bronzes take 3), and at kind 0
its Sac and Sat follow its Brinell value. A Sac, Sat or Brinell value it is not given that lies
outside the new material's limits (the material table's, 180 to 400 HB for through-hardened
steel), and a kind the screens never give the material, are a usage error that names the field,
its value and the limits, as in "gear_sat=24800 is outside CAST IRON's 5000 to 13000 psi: give
\-\-set gear_sat"; with \fB\-\-vary\fR the values of the point lead it. pinion_teeth=N and gear_teeth=N set
the member's pitch diameter to N over the transverse diametral pitch, so that it has N teeth;
they are applied after every other field of the point, whatever the order of the options. A
result column (center_distance, pitch_line_velocity, ...) is refused: it is a result, not an
input.)",
     Study<TakeSetting>},
    {"--vary", nullptr, "F=A:B:S", R"(" FIELD" = FROM : TO : STEP)",
     "sweep field F from A to B in steps of S; repeated, a grid\n"
     "(the last fastest); csv unless json is asked for",
     R"(Sweeps a field from FROM to TO in steps of STEP, one output row per point; given more than once
it sweeps the grid of all combinations, the last option varying fastest. A sweep is written as
csv unless json is asked for. pinion_teeth and gear_teeth may be varied as under \fB\-\-set\fR.)",
     Study<TakeSweep>},
    {"--threads", nullptr, "N", R"(" N")", "threads for sweeps (default: one per processor)",
     R"(Rates sweep points on N threads (default: one per processor). The output is in point order.)",
     Study<TakeThreads>},
    {"--defaults", nullptr, nullptr, nullptr, "rate the built-in default gear set (before the FILEs)",
     R"(Rates the built-in default gear set (named (defaults) in the output) before any file; with
\fB\-\-set\fR and \fB\-\-vary\fR on top it needs no file.)",
     Study<TakeDefaults>},
    {"--power", nullptr, "HP", R"(" HP")", "the load: transmitted horsepower at the pinion speed",
     R"(The load: transmitted horsepower at the file's pinion speed. Each row then gains the columns
power, service_factor, rated_hp (the least of the four allowable values), governing (gear
pitting, pinion pitting, gear bending or pinion bending), gear_pitting_sf, pinion_pitting_sf,
gear_bending_sf, pinion_bending_sf (each mode's allowable horsepower divided by HP, in single
precision) and carries (true when every factor is at least the service factor), and after them
the load's own: tangential_load (Wt = 126000 HP / (np d), lb), pinion_torque (Wt d / 2, lb in),
contact_stress (sc = Cp sqrt(Wt Ca Cs Cm Cf / (Cv d F I)), psi), gear_bending_stress and
pinion_bending_stress (st = Wt Ka Pt Ks Km / (Kv F J), psi), the allowable stresses with the
factors gear_contact_allowable and pinion_contact_allowable (Sac CL CH / (CT CR), CH the
gear's only), gear_bending_allowable and pinion_bending_allowable (Sat KL / (KT KR)), the safety
factors in stress gear_pitting_stress_sf, pinion_pitting_stress_sf (allowable / sc: S_H of ISO,
the square root of the power ratio in the *_pitting_sf columns), gear_bending_stress_sf and
pinion_bending_stress_sf (allowable / st, equal to the power ratio), each mode's life
gear_pitting_life_hours, pinion_pitting_life_hours, gear_bending_life_hours,
pinion_bending_life_hours (the hours at the pinion speed at which the mode stops carrying
HP x SF on its stress cycle curve, see \fB\-\-life\-hours\fR: empty past 1e10 cycles, 0 when
it falls short even at the curve's flat top, empty when the life factor is given directly or the
member has no curve), and transverse_contact_ratio and face_contact_ratio. Each is worked out in
double precision from the rating's singles and the factor columns' singles, and rounded once. The text format adds one line with
the governing mode, the rated power and whether the set carries the load, then the load, a row
per mode with its stress, allowable stress, stress safety factor and life (a note in place of
hours that have no value), and the contact ratios. A set that cannot be rated, or a member
whose J was not found (its factor is then empty), does not carry the load.)",
     Study<TakePower>},
    {"--duty", nullptr, "FILE", R"(" FILE.csv")",
     "rate over a duty cycle: a csv file of bins (hours, share\n"
     "or cycles; power or pinion_torque; optional pinion_rpm)",
     R"(Rates the set over a duty cycle, in place of one load (not with \fB\-\-power\fR): FILE is
text with comma-separated values, a header row naming its columns and a row per bin. A bin's time
is given by one column of hours (at the bin's speed), share (of \fB\-\-life\-hours\fR; the
shares add up to 1 within 1e-6) or cycles (pinion load cycles); its load by power (hp; kW under
\fB\-\-units si\fR) or pinion_torque (lb in; N m under SI); optionally its pinion_rpm (else the
set's). Blank lines and lines starting with # are skipped. The set is rated at each bin's own
speed (Kv follows its pitch line velocity) and each bin's load x SF is taken on each member's
stress cycle curve (those of \fB\-\-life\-hours\fR), as the life columns take it; Miner's rule
sums the damage n/N of the bins. Each row then gains, after every other column, per mode
(gear_pitting, pinion_pitting, gear_bending, pinion_bending): *_damage (D, the sum of n/N over
the spectrum), *_duty_life_hours (the spectrum's hours / D: how long the spectrum can be repeated;
empty when D = 0, 0 when a bin lies above the curve's flat top), *_duty_stress_sf (the factor on
every bin's stress at which D = 1, without the service factor), *_duty_equivalent_power (the one
power at the set's speed with the same damage over the same cycles; *_kw under SI) and
*_duty_bins_past_curve_end (bins whose stress the curve carries beyond 1e10 cycles: they do no
damage); then duty_governing (the mode with the least spectrum SF on load) and carries (every
mode's spectrum SF on load reaches the service factor, that is D <= 1 at the loads x SF). The text
format adds the spectrum, a row per mode and the verdict; \fB\-\-report\fR a section with the
bins, a chart of the damage per bin and mode, and the verdict. With \fB\-\-vary\fR every point
is rated over the spectrum; with \fB\-\-solve\fR the answer is the value at which the set
carries the spectrum. A bad file (no header, an unknown column, a negative or non-finite value,
shares that do not add up to 1, no bins) is refused, naming its row and column, with status 2.
A set that does not carry the spectrum gives status 3, as a load not carried does.)",
     Study<TakeDuty>},
    {"--service-factor", nullptr, "S", R"(" SF")", "the service factor the load needs (default 1)",
     R"(The service factor the load must be carried with (default 1); only with \fB\-\-power\fR or \fB\-\-duty\fR.)",
     Study<TakeServiceFactor>},
};

// The factor options come after --service-factor, from their own table.
const OptionEntry kOptionsAfterFactors[] = {
    {"--solve", nullptr, "F[=L:H]", R"(" FIELD\fR[=\fILOW\fR:\fIHIGH\fR]")",
     "the F at which the set carries HP x S, within L to H or\n"
     "the range of F's entry screen (needs --power or --duty);\n"
     "F is one of face_width, pinion_diameter, gear_diameter\n"
     "(both keep the gear ratio), normal_diametral_pitch,\n"
     "gear_sac, gear_sat, pinion_sac, pinion_sat, gear_brinell,\n"
     "pinion_brinell, quality_number",
     R"(With \fB\-\-power\fR: the value of FIELD at the boundary between carrying HP x SF and not
carrying it, within LOW to HIGH or, by default, the range FIELD's entry screen accepts
(face_width 0.01 to 40, quality_number 5 to 11, the Brinell fields 180 to 400, Sac and Sat the
member material's table limits; pinion_diameter and gear_diameter up to 200 in, where the
screens set no end; normal_diametral_pitch above 17.5 / pinion diameter, where the pitch
screen's undercut note ends, up to 200). The range is scanned in 256 steps (geometric over more than a decade; each
whole number for quality_number) and each boundary refined by bisection until the two values are
adjacent singles: the answer carries and the next single towards the failing side does not. The
row is the rating at the value on the carrying side: the least carrying value where capacity
grows with FIELD, the greatest for normal_diametral_pitch. Several boundaries give one row each,
with "boundary K of N" in problem; a helical boundary where the face contact ratio passes 1 (J and
the load sharing ratio change there) says so in problem; when no value carries, problem says so and the row is the
nearest value, and problem names the mode that governs there, with the field that raises it when
the solved field does not ("the nearest is at 240.15625, above which the pinion's pitting governs
(SF 1.055): raise pinion_brinell"); when every value carries, the least (the greatest pitch).
Under \fB\-\-units si\fR the answer, the range and the load of these notes are in SI. Fields: face_width,
pinion_diameter and gear_diameter (the other diameter follows, so the gear ratio is kept before
the tooth numbers are rounded), normal_diametral_pitch, gear_sac, gear_sat, pinion_sac,
pinion_sat, gear_brinell, pinion_brinell (a member of hardness kind 0 takes its Sac and Sat from
the Brinell value, as under \fB\-\-set\fR) and quality_number. Not with \fB\-\-vary\fR. With
\fB\-\-duty\fR in place of \fB\-\-power\fR the boundary is that of carrying the duty cycle (every
mode's spectrum SF on load reaching the service factor), over the same range, scan and bisection;
the row gains the duty's columns.)",
     Study<TakeSolve>},
    {"--plot", nullptr, "FILE.svg", R"(" FILE.svg")",
     "chart the four allowable horsepower curves of a sweep of\n"
     "one or two fields (the data still goes to the output)",
     R"(With one \fB\-\-vary\fR, writes an SVG chart of the four allowable horsepower curves against
the varied field, with HP x SF as a dotted line when \fB\-\-power\fR is given and gaps where
a point has no value; with two, one chart per value of the first (slower) field, at most 24,
on one horsepower scale. The data still goes to standard output. One gear set only. A sweep of
more than 2000 points is drawn by the lowest and highest value of each curve in each of 1000
runs of neighbouring points, so that no peak is lost and the chart stays small; the crossings
marked below are still found between neighbouring points. The chart is written as a gear set
is saved: the whole new file or the old one untouched, its permissions kept. A FIFO, a device or a folder is refused (exit 1); a \fIFILE.svg\fR that is the same file
as an input or the output (the same inode, or the same path once links are resolved) is a usage
error. Each curve has a colour, a width, a dash and a marker of its own, so that curves that
coincide (gear and pinion pitting of equal stress numbers) both show; the ticks are round values
written alike; a long file name is shortened in the middle; a line under the title names the set
(tooth numbers, pitch, angles, face width, speed, materials and hardness) and the varied fields;
the points over the velocity limit of the quality number are shaded; with \fB\-\-power\fR, where
the least allowable power crosses HP x SF is marked with the field's value there (below the
line where it has room): the boundary \fB\-\-solve\fR gives for a field it solves for (but the diameters, which it moves together), else
the straight line's between the two points either side, written after \(~~; and a dashed line
marks where a helical set's face contact ratio passes 1, where J and I take another load point.)",
     TakePlot},
    {"--detail", nullptr, nullptr, nullptr,
     "add each member's J working values to every row",
     R"(Adds to every csv and json row the working values of each member's bending geometry factor,
exactly as its critical-section search computes them (lengths in units of 1/Pn, angles in
radians): gear_load_radius (rL, where the load line crosses the tooth centreline),
gear_load_angle (phiL), gear_critical_thickness (sF, the tooth thickness at the critical
section), gear_lewis_height (hF, the height of the Lewis parabola), gear_fillet_radius (rhoF,
the smallest radius of the fillet), gear_theta (the hob-tip angle at which the search ended,
not reduced by whole turns), gear_passes, gear_stress_correction (Kf), gear_form_factor (Y)
and gear_virtual_teeth (Nn, the tooth number of the virtual spur gear of a helical member),
then gear_load_radius_in, gear_critical_thickness_in, gear_lewis_height_in and
gear_fillet_radius_in in inches (with \fB\-\-units si\fR gear_load_radius_mm and so on, in
mm), and the same for the pinion, after every other column. The values of the critical
section are empty for a member whose search found none, and every value is empty for a set
that cannot be rated. The text format adds a table of them.)",
     Study<TakeDetail>},
    {"--tooth", nullptr, "FILE.svg", R"(" FILE.svg")",
     "draw the pinion's and the gear's tooth with the critical\n"
     "section of J, to scale (one gear set)",
     R"(Writes an SVG drawing of the pinion's and the gear's tooth side by side, to one scale, each
in its normal section (the virtual spur gear of a helical member): the outline (the involute
flank to the outside circle, the fillet the hob tip generates, the root circle), the critical
section with its two tangency points and sF, the Lewis parabola, the load point and the load
line at phiL with hF, the smallest fillet radius as a circle, and for comparison the section
of ISO 6336 at its 30-degree tangents, dashed; labelled with J, sF, hF, rhoF and phiL in
inches (in mm with \fB\-\-units si\fR), the same values as \fB\-\-detail\fR. A member whose
J was not found is drawn without its section, with the reason. One gear set, not a sweep;
FILE must end in .svg.)",
     TakeTooth},
    {"--report", nullptr, "FILE.html", R"(" FILE.html")",
     "write a design report of one gear set (with --vary, its\n"
     "chart too) as one self-contained HTML file",
     R"(Writes a design report of the gear set as one HTML file that needs nothing outside itself (its
style and its pictures inline, no script) and prints on any paper size without a mostly empty
page (its tables break between rows, repeating their heads; the drawings come last): the title
(see \fB\-\-title\fR), the program and its version, the date (that of \fBSOURCE_DATE_EPOCH\fR when it is
set, else the present time, in UTC) and the command line; first the requirements and the verdict:
the load, the pinion speed, the service and application factors, the life and the reliability
asked for (and the temperature), whether the set carries the load, and for each mode its
allowable power, its safety factor in power against the one required, its life at the load
against the life asked for (the hours at which its curve ends when it carries beyond) and its
verdict; then the stresses, their allowables and the safety factors in stress, the rated power,
the governing mode, the tangential load and the torque; the notes of the rating and the design
notes (see \fB\-\-notes\fR); every factor used with its value and its source (the method, an AGMA
2001 curve or table, or the option that gave it); the derived geometry (teeth, diameters, center
distance, contact ratios, pitch line velocity and its limit); every record field the set uses
with its unit and meaning, an enumerated one (material, hardness kind, mounting, gearset type, the
flags) in words with its code beside, the hardness fields its members' kinds do not use left out
and named; and the tooth drawing of \fB\-\-tooth\fR. With one or two \fB\-\-vary\fR the report is that
of the set as given, with the sweep's chart of \fB\-\-plot\fR, and the rows still go to standard
output. Results are shown to four significant digits and inputs as given, each number a csv
column's in a cell whose data-value attribute holds the csv's text, every digit (the report says
so); in SI units under \fB\-\-units si\fR, the inputs as \fB\-\-with\-inputs\fR echoes them and the
drawing's lengths in mm (a sweep under SI is refused, as its chart is drawn in US units). One gear
set, not with \fB\-\-solve\fR; FILE must end in .html. Written as a gear set is saved, and checked
as the path of \fB\-\-plot\fR is.)",
     TakeReport},
    {"--title", nullptr, "TEXT", R"(" TEXT")", "the report's title (default: the gear set's file name)",
     R"(The title of the report of \fB\-\-report\fR; by default the file name of the gear set (or
(defaults)).)",
     TakeTitle},
    {"--shard", nullptr, "K/N", R"(" K" / N)",
     "rate only the sweep points whose index i has i mod N = K,\n"
     "with an index column to merge the shards by",
     R"(Rates only the sweep points whose index i (position in the whole sweep, from 0) has
i mod N = K, and writes the index as the first column, so that the outputs of N shards, sorted
by index under one header, are the whole sweep with an index column.)",
     Study<TakeShard>},
    {"--units", nullptr, "U", R"(" us|si")", "us (default) or si: inputs and outputs in SI units",
     R"(us (the default) or si. With si the values of \fB\-\-set\fR, \fB\-\-vary\fR and \fB\-\-solve\fR
keep the fields' names and are taken in mm, MPa, um (the surface finish) and deg C, the pitch as
normal_module in mm (m_n = 25.4 / Pn; normal_diametral_pitch is then refused), \fB\-\-power\fR in
kW and \fB\-\-temperature\fR in deg C; every csv and json column that has a unit is written in
mm, kW, MPa, N, N m, m/s, um or sqrt(MPa) with the unit at the end of its name (face_width_mm,
gear_pitting_kw, tangential_load_n, pinion_torque_n_m, pitch_line_velocity_m_s, Cp_sqrt_mpa), so
that a file says what it holds, and every row of the text report is in SI: the rating screen's in
kW, with Cp in sqrt(MPa) and the over-speed note in m/s, and those at the load. The method works
in US units: its SI figures are its US figures converted, in double precision from 1 in = 25.4 mm,
1 lbf = 4.4482216152605 N, 1 hp = 550 ft lbf/s (0.74569987158227 kW), 1 psi = 1 lbf/in^2,
1 ft/min = 0.00508 m/s, deg F = 1.8 deg C + 32 and 1 uin = 0.0254 um, and rounded once to single.
A value given in SI is converted from its double and rounded once to the record's single, set or
swept alike. A record field echoed in SI (\fB\-\-with\-inputs\fR, the report) and a
\fB\-\-solve\fR answer are written as the shortest text, of at most 9 significant digits, that
\fB\-\-set\fR takes back to the same single: a face given as 55 mm is 55, and a solved value
given back carries. \fB\-\-plot\fR is refused.)",
     Study<TakeUnits>},
    {"--method", nullptr, "M", R"(" agma218|agma2001")",
     "agma218 (default) or agma2001: the rating method; under\n"
     "--units si agma2001 rates by AGMA 2101-D04",
     R"(agma218 (the default) rates by AGMA 218.01, every byte as without the option. agma2001 rates
each set by ANSI/AGMA 2001-D04, under \fB\-\-units si\fR by its metric edition 2101-D04 in mm, m/s,
MPa and kW (see doc/agma2001.md). Its rows have the method's own columns, named by its symbols:
the geometry, I, J_gear and J_pinion, Kv (at least 1; 1/Kv is AGMA 218.01's Cv), Km, Ks, KB, KR,
KT, ZN and YN of each member, Cp, CH, each member's contact and bending stress and safety factors
SH and SF at \fB\-\-power\fR, and the four allowable powers; then problem and, with
\fB\-\-power\fR, the load's cells as AGMA 218.01's rows have them. The load is \fB\-\-power\fR,
\fB\-\-application\-factor\fR is Ko, \fB\-\-size\-factor\fR Ks of both members,
\fB\-\-surface\-condition\-factor\fR Cf, \fB\-\-reliability\fR gives KR of both modes, the life
options give ZN and YN by the same curves, \fB\-\-temperature\fR above 250 F (120 C) needs
\fB\-\-temperature\-factor\fR. \fB\-\-report\fR gives the method's section in place of AGMA
218.01's: the verdict at the load with each mode's SH or SF against the least, the four modes,
the geometry, every factor with its source, and whether each stress number was given, came from
the grade or is the record's. Not with \fB\-\-duty\fR, \fB\-\-notes\fR, \fB\-\-detail\fR,
\fB\-\-tooth\fR or \fB\-\-reliability\-factor\-pitting\fR, which read AGMA 218.01's rating.
iso6336 rates design files only.)",
     Study<TakeMethod>},
    {"--with-inputs", nullptr, nullptr, nullptr, "every record field and factor option in each row",
     R"(Adds to each csv or json row, after the other columns, every record field by its name as
rated, the factor options as given (empty when not given), and, without \fB\-\-power\fR, the
transverse and face contact ratios, so that a row says what was rated. A field that is already a
column of the row is not given again: a swept or solved field leads the row, and the diameters
as rated (snapped to whole tooth numbers) are the rating's pinion_diameter and gear_diameter.)",
     Study<TakeWithInputs>},
    {"--notes", nullptr, nullptr, nullptr, "a notes column: each row's design notes",
     R"(Adds to each csv or json row, after problem, the column notes: the row's design notes, "; "
between them (empty, or null in json, when it has none). The notes are those of the rated set,
whichever field gave it: the pinion may be undercut (Pn d, the normal diametral pitch times the
pitch diameter as rated, at or below 17.5, where the pitch screen warns of fewer than 17 teeth),
the face width lies outside 0.1 to 1.5 times the pinion's pitch diameter (the diameters screen's
proportion note; its test of the gear's ratio is left out, as below 0.1 it is that of an ordinary
set of a large gear ratio), a helical set's face contact ratio is not above 1 (no load sharing between teeth, mN = 1),
a \fB\-\-solve\fR answer's face contact ratio lies within 5% below 1 (a slightly wider face shares
the load and the bending rating jumps there), a member's load cycles lie beyond the stress cycle
curves' end at 1e10, and an oil temperature lies outside 32 to 250 deg F. Each note is written
once per run on standard error as well, with the number of rows that have it, \fB\-\-notes\fR or
not.)",
     Study<TakeNotes>},
    {"--help", "-h", nullptr, nullptr, nullptr, R"(Shows a summary of the options.)", TakeHelp},
    {"--version", nullptr, nullptr, nullptr, nullptr, R"(Shows the version.)", TakeVersion},
};

// Whether the sweep can be charted, for `option` (--plot, or --report with a sweep): one or two
// fields, in US units, the whole sweep of one gear set, and no more charts than a page takes.
bool ChartTakes(const std::string& option, const RateOptions& options, std::string& error) {
  const bool plot = option == "--plot";
  if (options.si) {
    error = plot ? "--plot: the chart is drawn in US units; not with --units si"
                 : option + ": the sweep's chart is drawn in US units; not --vary with --units si";
    return false;
  }
  if (options.sweeps.empty() || options.sweeps.size() > 2) {
    error = option + ": needs one or two --vary";
    return false;
  }
  if (options.shard_count > 0) {
    error = option + ": not with --shard (" + (plot ? "plot" : "chart") + " the whole sweep)";
    return false;
  }
  if (options.files.size() + (options.defaults ? 1 : 0) != 1) {
    error = option + ": plots the sweep of one gear set";
    return false;
  }
  if (options.sweeps.size() == 2 && options.sweeps[0].count > kMaxPlotPanels) {
    error = option + ": " + options.sweeps[0].field->name + " has more than " + std::to_string(kMaxPlotPanels) +
            " values, one chart each";
    return false;
  }
  return true;
}

// The options of the command line's own that only make sense together, or not at all together.
bool CheckCombination(RateOptions& options, std::string& error) {
  if (options.method == MethodId::kAgma2001 && !options.tooth.empty()) {
    error = "--tooth: rates by AGMA 218.01 only; not with --method agma2001";
    return false;
  }
  if (!options.tooth.empty()) {
    if (!options.sweeps.empty() || options.solve || options.files.size() + (options.defaults ? 1 : 0) != 1) {
      error = "--tooth: draws the teeth of one gear set (not with --vary or --solve)";
      return false;
    }
  }
  if (!options.report.empty()) {
    if (options.solve || options.files.size() + (options.defaults ? 1 : 0) != 1) {
      error = "--report: reports on one gear set (one file or --defaults; not with --solve)";
      return false;
    }
    if (!options.sweeps.empty() && !ChartTakes("--report", options, error)) return false;
  }
  if (options.title_given && options.report.empty()) {
    error = "--title: names the report; give --report";
    return false;
  }
  if (!options.plot.empty() && !ChartTakes("--plot", options, error)) return false;
  return true;
}

// The entry of an argument: a flag by its exact name, an option with a value also as NAME=VALUE.
const OptionEntry* FindOption(const std::string& arg) {
  for (const OptionEntry& o : RateOptionTable()) {
    if (arg == o.name || (o.alias && arg == o.alias)) return &o;
    if (o.argument && arg.size() > std::strlen(o.name) && arg.rfind(o.name, 0) == 0 && arg[std::strlen(o.name)] == '=')
      return &o;
  }
  return nullptr;
}

// After the arguments: the sweep's format, a gear set to rate, and the options that go together.
bool Complete(RateOptions& options, std::string& error) {
  if (options.help || options.version) return true;
  if (!options.sweeps.empty() && options.format == OutputFormat::kText) {
    if (options.format_given) {
      error = "--vary: a sweep is written as csv or json, not text";
      return false;
    }
    options.format = OutputFormat::kCsv;
  }
  if (const StudyFault fault = Validate(options)) {
    error = FaultMessage(fault);
    return false;
  }
  return CheckCombination(options, error);
}

}  // namespace

std::span<const OptionEntry> RateOptionTable() {
  static const std::vector<OptionEntry> table = [] {
    std::vector<OptionEntry> t(std::begin(kOptionsBeforeFactors), std::end(kOptionsBeforeFactors));
    const std::vector<OptionEntry> factors = FactorOptionEntries(std::make_index_sequence<kFactorOptionCount>());
    t.insert(t.end(), factors.begin(), factors.end());
    const std::vector<OptionEntry> method = MethodOptionEntries(std::make_index_sequence<kMethodOptionCount>());
    t.insert(t.end(), method.begin(), method.end());
    t.insert(t.end(), std::begin(kOptionsAfterFactors), std::end(kOptionsAfterFactors));
    return t;
  }();
  return table;
}

bool ParseRateOptions(const std::vector<std::string>& args, RateOptions& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      for (++i; i < args.size(); ++i) options.files.push_back(args[i]);
      break;
    }
    const OptionEntry* option = FindOption(a);
    if (!option) {
      if (a.size() > 1 && a[0] == '-') {  // a lone "-" is standard input
        error = QuotedName(a) + ": unknown option (see --help)";
        return false;
      }
      options.files.push_back(a);
      continue;
    }
    std::string value;
    if (option->argument) {
      // Both "--opt value" and "--opt=value".
      const std::size_t eq = a.find('=');
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        error = QuotedName(a) + ": missing value";
        return false;
      }
    }
    if (!option->handle(value, options, error)) return false;
  }
  return Complete(options, error);
}

}  // namespace mesher
