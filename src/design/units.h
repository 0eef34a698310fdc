// SI units for mesher-rate's inputs and outputs. The method works in US units; SI figures are
// its US figures converted, in double precision from the exact definitions and rounded once:
// 1 in = 25.4 mm, 1 lbf = 4.4482216152605 N, 1 hp = 550 ft lbf/s, 1 psi = 1 lbf/in^2,
// 1 ft/min = 0.00508 m/s, deg F = 1.8 deg C + 32, 1 uin = 0.0254 um, and the normal module
// m_n = 25.4 / Pn mm.
#pragma once

#include <string>

namespace mesher {

// The US unit of a quantity, which decides its SI unit.
enum class Unit {
  kNone,            // a factor, count, angle, speed in rpm or hardness: the same in both
  kInch,            // mm
  kPsi,             // MPa
  kHorsepower,      // kW
  kPound,           // N
  kPoundInch,       // N m
  kFeetPerMinute,   // m/s
  kFahrenheit,      // deg C
  kMicroinch,       // um
  kDiametralPitch,  // 1/inch; SI gives the normal module in mm instead
  kRootPsi,         // sqrt(psi), the elastic coefficient's: sqrt(MPa)
};

// Exact factors of the conversions, in double precision.
constexpr double kMillimetresPerInch = 25.4;
constexpr double kNewtonsPerPound = 4.4482216152605;
constexpr double kFeetPerSecondPerHorsepower = 550.0;  // ft lbf/s per hp
constexpr double kMetresPerFoot = 0.3048;
constexpr double kKilowattsPerHorsepower = kFeetPerSecondPerHorsepower * kMetresPerFoot * kNewtonsPerPound / 1000.0;
constexpr double kMegapascalsPerPsi = kNewtonsPerPound / (kMillimetresPerInch * kMillimetresPerInch);
constexpr double kNewtonMetresPerPoundInch = kNewtonsPerPound * kMillimetresPerInch / 1000.0;
constexpr double kMetresPerSecondPerFootPerMinute = 0.00508;
constexpr double kMicrometresPerMicroinch = 0.0254;

// The units of mesher-rate's text report (its rows of the rating screen) under SI: kW, sqrt(MPa)
// and m/s, each value the single of the US value converted in double.
struct ReportUnits;
const ReportUnits& SiReportUnits();

// A US value in SI and an SI value in US units, in double precision.
double SiFromUs(Unit unit, double us);
double UsFromSi(Unit unit, double si);
// The same rounded once to single.
float SiSingle(Unit unit, double us);
float UsSingle(Unit unit, double si);

// A record value `us` (a single) in SI as a reader types it: the shortest decimal, of at most 9
// significant digits, that --set under SI takes back to the same single (a face of 55 mm is
// "55", not the 54.999996 of the single nearest to its millimetres). A --solve answer written so
// is one that carries when given back.
std::string SiEchoText(Unit unit, float us);

// A length of the tooth in units of 1/Pn (the J search's) in inches, or under `si` in mm: the
// inches rounded once to single, then converted.
float PitchLength(float length_n, float normal_diametral_pitch, bool si);

// The name of a column or field in SI: its US unit suffix ("_hp", "_in") replaced, or the SI
// suffix appended ("face_width" -> "face_width_mm", "gear_pitting_hp" -> "gear_pitting_kw",
// "pinion_critical_thickness_in" -> "pinion_critical_thickness_mm"); the pitch becomes the
// normal module, "normal_module_mm". A quantity without a unit keeps its name.
std::string SiName(const std::string& us_name, Unit unit);

// The name of a row's lead column, the value of a swept (or solved) field as given, in `unit`
// (kNone: US). A field that is also one of the rating's own columns (the tooth numbers and the
// two diameters, which the rating snaps to whole tooth numbers) is named "swept_" or "solved_"
// and the field's name, so that the value given and the value rated each keep their own key.
std::string LeadColumnName(const std::string& field_name, Unit unit, bool solved);

// The name under which the normal diametral pitch is given in SI, in mm of normal module.
constexpr const char* kNormalModuleField = "normal_module";

// The US unit of a record field by its name (kNone for a field without a unit or no field),
// from the unit the field table spells for it.
Unit FieldUnit(const std::string& field_name);
// That spelling ("inch", "rev/min", "" for none), or under `si` the field's SI unit ("mm"): the
// one spelling of a field's unit in --help, the chart's axes and the report.
const char* FieldUnitText(const std::string& field_name, bool si = false);
// The US unit of one of the rating's output columns (a record field's own, the geometry's
// lengths and velocities, the powers), kNone for a factor, a count or a column it does not know.
Unit ColumnUnit(const std::string& column_name);

}  // namespace mesher
