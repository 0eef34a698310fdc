#include "design/units.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/field_table.h"
#include "model/numtext.h"
#include "design/report_rows.h"
#include "design/row_columns.h"
#include "rating/result_columns.h"
#include "rating/tooth_outline.h"

namespace mesher {

namespace {

constexpr double kFahrenheitPerCelsius = 1.8;
constexpr double kFahrenheitAtFreezing = 32.0;

// The SI multiple of one US unit, for the units that convert by a factor.
double Factor(Unit unit) {
  switch (unit) {
    case Unit::kInch:
      return kMillimetresPerInch;
    case Unit::kPsi:
      return kMegapascalsPerPsi;
    case Unit::kHorsepower:
      return kKilowattsPerHorsepower;
    case Unit::kPound:
      return kNewtonsPerPound;
    case Unit::kPoundInch:
      return kNewtonMetresPerPoundInch;
    case Unit::kFeetPerMinute:
      return kMetresPerSecondPerFootPerMinute;
    case Unit::kMicroinch:
      return kMicrometresPerMicroinch;
    case Unit::kRootPsi:
      return std::sqrt(kMegapascalsPerPsi);
    case Unit::kNone:
    case Unit::kFahrenheit:
    case Unit::kDiametralPitch:
      break;
  }
  return 1.0;
}

const char* SiSuffix(Unit unit) {
  switch (unit) {
    case Unit::kInch:
      return "_mm";
    case Unit::kPsi:
      return "_mpa";
    case Unit::kHorsepower:
      return "_kw";
    case Unit::kPound:
      return "_n";
    case Unit::kPoundInch:
      return "_n_m";
    case Unit::kFeetPerMinute:
      return "_m_s";
    case Unit::kFahrenheit:
      return "_c";
    case Unit::kMicroinch:
      return "_um";
    case Unit::kDiametralPitch:
      return "_mm";
    case Unit::kRootPsi:
      return "_sqrt_mpa";
    case Unit::kNone:
      break;
  }
  return "";
}

bool EndsWith(const std::string& text, const char* end) {
  const std::size_t n = std::strlen(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

}  // namespace

double SiFromUs(Unit unit, double us) {
  if (unit == Unit::kFahrenheit) return (us - kFahrenheitAtFreezing) / kFahrenheitPerCelsius;
  if (unit == Unit::kDiametralPitch) return kMillimetresPerInch / us;
  return us * Factor(unit);
}

double UsFromSi(Unit unit, double si) {
  if (unit == Unit::kFahrenheit) return kFahrenheitPerCelsius * si + kFahrenheitAtFreezing;
  if (unit == Unit::kDiametralPitch) return kMillimetresPerInch / si;
  return si / Factor(unit);
}

float SiSingle(Unit unit, double us) { return ToSingle(SiFromUs(unit, us)); }

const ReportUnits& SiReportUnits() {
  static const ReportUnits units{"KW", kKilowattsPerHorsepower, "###.#", Factor(Unit::kRootPsi), "M/S", "###.#",
                                 kMetresPerSecondPerFootPerMinute};
  return units;
}

std::string SiEchoText(Unit unit, float us) {
  const double si = SiFromUs(unit, static_cast<double>(us));
  char text[48];
  for (int digits = 1; digits <= 9 && std::isfinite(si); ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, si);
    const double typed = std::strtod(text, nullptr);
    if (UsSingle(unit, typed) != us) continue;
    const auto [end, ec] = std::to_chars(text, text + sizeof text, typed);
    if (ec == std::errc()) return std::string(text, end);
  }
  return ShortestText(SiSingle(unit, static_cast<double>(us)));
}
float UsSingle(Unit unit, double si) { return ToSingle(UsFromSi(unit, si)); }

float PitchLength(float length_n, float normal_diametral_pitch, bool si) {
  const float inches = LengthInInches(length_n, normal_diametral_pitch);
  return si ? SiSingle(Unit::kInch, static_cast<double>(inches)) : inches;
}

std::string SiName(const std::string& us_name, Unit unit) {
  if (unit == Unit::kNone) return us_name;
  if (unit == Unit::kDiametralPitch) return std::string(kNormalModuleField) + SiSuffix(unit);
  std::string name = us_name;
  const char* us_suffix = unit == Unit::kHorsepower ? "_hp" : unit == Unit::kInch ? "_in" : nullptr;
  if (us_suffix != nullptr && EndsWith(name, us_suffix)) name.resize(name.size() - std::strlen(us_suffix));
  return name + SiSuffix(unit);
}

std::string LeadColumnName(const std::string& field_name, Unit unit, bool solved) {
  const std::string name = SiName(field_name, unit);
  for (const ResultColumn& c : ResultColumns())
    if (field_name == c.name) return (solved ? "solved_" : "swept_") + name;
  return name;
}

namespace {

// The units of the record fields, by the one spelling the field table gives each (what --help,
// the chart's axes and the report show): the unit it converts by, and its SI spelling.
struct UnitSpelling {
  const char* us;
  Unit unit;
  const char* si;
};
constexpr UnitSpelling kUnitSpellings[] = {
    {"inch", Unit::kInch, "mm"},         {"1/inch", Unit::kDiametralPitch, "mm"},
    {"psi", Unit::kPsi, "MPa"},          {"microinch", Unit::kMicroinch, "um"},
    {"rev/min", Unit::kNone, "rev/min"}, {"degree", Unit::kNone, "degree"},
    {"HB", Unit::kNone, "HB"},           {"HRC", Unit::kNone, "HRC"},
};

const UnitSpelling* SpellingOf(const std::string& field) {
  const FieldRow* row = FindFieldRow(field);
  if (row == nullptr) return nullptr;
  for (const UnitSpelling& s : kUnitSpellings)
    if (std::strcmp(row->unit, s.us) == 0) return &s;
  return nullptr;
}

}  // namespace

Unit FieldUnit(const std::string& field) {
  const UnitSpelling* s = SpellingOf(field);
  return s ? s->unit : Unit::kNone;
}

const char* FieldUnitText(const std::string& field, bool si) {
  const UnitSpelling* s = SpellingOf(field);
  return s ? (si ? s->si : s->us) : "";
}

Unit ColumnUnit(const std::string& column) {
  if (const ColumnSpec* c = OutputColumnNamed(column)) return c->unit;
  return FieldUnit(column);
}

}  // namespace mesher
