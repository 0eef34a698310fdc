#include "design/design_rows.h"

#include <cmath>
#include <cstdio>

#include "model/numtext.h"

namespace mesher {

namespace {

constexpr std::size_t kRowWidth = 80;

const std::vector<DesignColumn> kFactorColumns = {
    {"Ka", Unit::kNone, [](const DesignValues& v) { return v.factors.Ka; }},
    {"Cs", Unit::kNone, [](const DesignValues& v) { return v.factors.Cs; }},
    {"Cf", Unit::kNone, [](const DesignValues& v) { return v.factors.Cf; }},
    {"KT", Unit::kNone, [](const DesignValues& v) { return v.factors.KT; }},
    {"KR", Unit::kNone, [](const DesignValues& v) { return v.factors.KR; }},
    {"CR", Unit::kNone, [](const DesignValues& v) { return v.factors.CR; }},
    {"pinion_cycles", Unit::kNone, [](const DesignValues& v) { return v.factors.pinion_cycles; }},
    {"gear_cycles", Unit::kNone, [](const DesignValues& v) { return v.factors.gear_cycles; }},
    {"gear_CL", Unit::kNone, [](const DesignValues& v) { return v.factors.gear_CL; }},
    {"pinion_CL", Unit::kNone, [](const DesignValues& v) { return v.factors.pinion_CL; }},
    {"gear_KL", Unit::kNone, [](const DesignValues& v) { return v.factors.gear_KL; }},
    {"pinion_KL", Unit::kNone, [](const DesignValues& v) { return v.factors.pinion_KL; }},
};

float LifeHours(const DesignValues& v, RatingMode mode) { return v.load.life[static_cast<int>(mode)].hours; }

const std::vector<DesignColumn> kContactRatioColumns = {
    {"transverse_contact_ratio", Unit::kNone, [](const DesignValues& v) { return v.ratios.transverse; }},
    {"face_contact_ratio", Unit::kNone, [](const DesignValues& v) { return v.ratios.face; }},
};

const std::vector<DesignColumn> kLoadColumns = [] {
  std::vector<DesignColumn> columns = {
      {"tangential_load", Unit::kPound, [](const DesignValues& v) { return v.load.tangential_load; }},
      {"pinion_torque", Unit::kPoundInch, [](const DesignValues& v) { return v.load.pinion_torque; }},
      {"contact_stress", Unit::kPsi, [](const DesignValues& v) { return v.load.contact_stress; }},
      {"gear_bending_stress", Unit::kPsi, [](const DesignValues& v) { return v.load.gear_bending_stress; }},
      {"pinion_bending_stress", Unit::kPsi, [](const DesignValues& v) { return v.load.pinion_bending_stress; }},
      {"gear_contact_allowable", Unit::kPsi, [](const DesignValues& v) { return v.load.gear_contact_allowable; }},
      {"pinion_contact_allowable", Unit::kPsi,
       [](const DesignValues& v) { return v.load.pinion_contact_allowable; }},
      {"gear_bending_allowable", Unit::kPsi, [](const DesignValues& v) { return v.load.gear_bending_allowable; }},
      {"pinion_bending_allowable", Unit::kPsi,
       [](const DesignValues& v) { return v.load.pinion_bending_allowable; }},
      {"gear_pitting_stress_sf", Unit::kNone, [](const DesignValues& v) { return v.load.gear_pitting_stress_sf; }},
      {"pinion_pitting_stress_sf", Unit::kNone,
       [](const DesignValues& v) { return v.load.pinion_pitting_stress_sf; }},
      {"gear_bending_stress_sf", Unit::kNone, [](const DesignValues& v) { return v.load.gear_bending_stress_sf; }},
      {"pinion_bending_stress_sf", Unit::kNone,
       [](const DesignValues& v) { return v.load.pinion_bending_stress_sf; }},
      {"gear_pitting_life_hours", Unit::kNone,
       [](const DesignValues& v) { return LifeHours(v, RatingMode::kGearPitting); }},
      {"pinion_pitting_life_hours", Unit::kNone,
       [](const DesignValues& v) { return LifeHours(v, RatingMode::kPinionPitting); }},
      {"gear_bending_life_hours", Unit::kNone,
       [](const DesignValues& v) { return LifeHours(v, RatingMode::kGearBending); }},
      {"pinion_bending_life_hours", Unit::kNone,
       [](const DesignValues& v) { return LifeHours(v, RatingMode::kPinionBending); }},
  };
  columns.insert(columns.end(), kContactRatioColumns.begin(), kContactRatioColumns.end());
  return columns;
}();

// A factor to `digits` significant digits, trailing zeros and a leading zero dropped: "1.25",
// ".925", "1".
std::string FactorText(float value, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
  std::string text = buf;
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  return text;
}

std::string FactorsRowAt(const AppliedFactors& f, int digits) {
  auto v = [&](float value) { return FactorText(value, digits); };
  std::string row = "Cf=" + v(f.Cf) + " Cs=Ks=" + v(f.Cs) + " Ca=Ka=" + v(f.Ka) + " CT=KT=" + v(f.KT);
  if (f.CR == f.KR) row += " CR=KR=" + v(f.KR);
  else row += " CR=" + v(f.CR) + " KR=" + v(f.KR);
  row += " CL=" + v(f.gear_CL) + "/" + v(f.pinion_CL) + " KL=" + v(f.gear_KL) + "/" + v(f.pinion_KL);
  return row;
}

// A number of the text rows with `decimals` decimals (four significant digits from 1e7 up, so
// that it keeps to its width), or "-" when it has no value.
std::string Fixed(float value, int width, int decimals) {
  char buf[48];
  if (std::isnan(value)) std::snprintf(buf, sizeof buf, "%*s", width, "-");
  else if (std::fabs(value) >= 1e7f) std::snprintf(buf, sizeof buf, "%*.4g", width, static_cast<double>(value));
  else std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, static_cast<double>(value));
  return buf;
}

std::string LifeText(const ModeLife& life) {
  if (life.note == LifeNote::kHours) {
    char buf[32];
    if (life.hours < 1e7f) std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(life.hours));
    else std::snprintf(buf, sizeof buf, "%.3e", static_cast<double>(life.hours));
    return buf;
  }
  if (life.note == LifeNote::kBelowFlatTop) return std::string("0, ") + LifeNoteText(life.note);
  return LifeNoteText(life.note);
}

}  // namespace

DesignValues DesignValuesOf(const GearSetDescription& g, const RatingResult& engine, const FactorOptions& options,
                            bool power_given, double power, double service_factor) {
  DesignValues v;
  v.factors = FactorsFor(options, g, engine);
  if (power_given) v.load = StressesAtLoad(g, engine, options, v.factors, power, service_factor);
  v.ratios = ContactRatiosOf(engine);
  return v;
}

const std::vector<DesignColumn>& FactorColumns() { return kFactorColumns; }
const std::vector<DesignColumn>& LoadColumns() { return kLoadColumns; }
const std::vector<DesignColumn>& ContactRatioColumns() { return kContactRatioColumns; }

float ColumnValue(const DesignColumn& column, const DesignValues& values, bool si) {
  const float us = column.value(values);
  return si ? SiSingle(column.unit, static_cast<double>(us)) : us;
}

std::string ColumnName(const DesignColumn& column, bool si) {
  return si ? SiName(column.name, column.unit) : std::string(column.name);
}

std::string FactorsRow(const AppliedFactors& f) {
  std::string row = FactorsRowAt(f, 3);
  if (row.size() > kRowWidth) row = FactorsRowAt(f, 2);
  if (row.size() > kRowWidth) row.resize(kRowWidth);
  // Centred like the row it replaces.
  return std::string((kRowWidth - row.size()) / 2, ' ') + row;
}

const char* LifeNoteText(LifeNote note) {
  switch (note) {
    case LifeNote::kHours:
      return "";
    case LifeNote::kPastCurveEnd:
      return "beyond the curve's 1e10 cycles";
    case LifeNote::kBelowFlatTop:
      return "short even at the flat top";
    case LifeNote::kFactorGiven:
      return "life factor given directly";
    case LifeNote::kNoCurve:
      return "no curve for the material";
    case LifeNote::kNoJ:
      return "no J";
  }
  return "";
}

std::vector<std::string> LoadRows(const DesignValues& values, bool si) {
  const LoadStresses& s = values.load;
  const Unit stress_unit = Unit::kPsi;
  const char* stress = si ? "MPa" : "psi";
  const int stress_decimals = si ? 1 : 0;
  auto in = [&](Unit unit, float us) { return si ? SiSingle(unit, static_cast<double>(us)) : us; };
  char line[160];
  std::vector<std::string> rows;
  std::snprintf(line, sizeof line, "Tangential load Wt %s %s, pinion torque %s %s",
                Fixed(in(Unit::kPound, s.tangential_load), 0, 1).c_str(), si ? "N" : "lb",
                Fixed(in(Unit::kPoundInch, s.pinion_torque), 0, si ? 2 : 1).c_str(), si ? "N m" : "lb in");
  rows.emplace_back(line);
  std::snprintf(line, sizeof line, "%-15s%11s%11s%11s  %s", "", (std::string("stress ") + stress).c_str(),
                "allowable", "stress SF", "life, hours");
  rows.emplace_back(line);
  const float stresses[kModeCount] = {s.contact_stress, s.contact_stress, s.gear_bending_stress,
                                          s.pinion_bending_stress};
  const float allowables[kModeCount] = {s.gear_contact_allowable, s.pinion_contact_allowable,
                                            s.gear_bending_allowable, s.pinion_bending_allowable};
  const float factors[kModeCount] = {s.gear_pitting_stress_sf, s.pinion_pitting_stress_sf,
                                         s.gear_bending_stress_sf, s.pinion_bending_stress_sf};
  for (int m = 0; m < kModeCount; ++m) {
    std::snprintf(line, sizeof line, "%-15s%s%s%s  %s", kModes[m].title,
                  Fixed(in(stress_unit, stresses[m]), 11, stress_decimals).c_str(),
                  Fixed(in(stress_unit, allowables[m]), 11, stress_decimals).c_str(),
                  Fixed(factors[m], 11, 3).c_str(), LifeText(s.life[m]).c_str());
    rows.emplace_back(line);
  }
  std::snprintf(line, sizeof line, "Contact ratios: transverse %s, face %s",
                Fixed(values.ratios.transverse, 0, 3).c_str(), Fixed(values.ratios.face, 0, 3).c_str());
  rows.emplace_back(line);
  return rows;
}

}  // namespace mesher
