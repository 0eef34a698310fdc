#include "output/report_html.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "design/factor_options.h"
#include "design/row_columns.h"
#include "design/units.h"
#include "model/field_table.h"
#include "model/hardness_path.h"
#include "model/numtext.h"
#include "output/xml_text.h"
#include "rating/load_check.h"
#include "rating/result_columns.h"
#include "design/refusal_text.h"
#include "design/report_rows.h"

namespace mesher {

namespace {

// The page's own style: plain tables, numbers aligned right, the figures scaled to the page; in
// print no page size (the printer's paper decides), and no table or figure cut by a page break.
constexpr const char* kStyle = R"(
:root { color: #1a1a1a; background: #fff; }
body { font-family: "DejaVu Sans", Arial, Helvetica, sans-serif; font-size: 11pt; line-height: 1.35;
       max-width: 60em; margin: 1.5em auto; padding: 0 1em; }
h1 { font-size: 1.6em; margin: 0 0 .2em; }
h2 { font-size: 1.2em; margin: 1.2em 0 .4em; border-bottom: 1px solid #999; padding-bottom: .1em; }
p.set { margin: 0 0 .8em; font-size: 1.05em; }
table { border-collapse: collapse; margin: .3em 0 .8em; }
th, td { border: 1px solid #bbb; padding: .2em .5em; vertical-align: top; text-align: left; }
th { background: #eee; font-weight: 600; }
td.num { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }
td.name, code { font-family: "DejaVu Sans Mono", "Courier New", monospace; font-size: .9em; }
td.unit { white-space: nowrap; }
td.choice { text-align: right; }
td.carries { color: #2e7d32; font-weight: 600; }
td.short { color: #c62828; font-weight: 600; }
table.about th { background: none; text-align: left; width: 9em; }
table.about td { border-color: #ddd; }
table.about code { word-break: break-all; }
.verdict { border: 2px solid #555; padding: .5em .8em; margin: .8em 0; font-size: 1.05em; }
.verdict.carries { border-color: #2e7d32; background: #eef7ee; }
.verdict.short { border-color: #c62828; background: #fbeeee; }
ul.notes li { margin: .2em 0; }
figure { margin: .8em 0; }
figure svg { display: block; width: 100%; height: auto; }
figure.chart svg { max-width: 40em; }
figcaption { font-size: .9em; color: #444; margin-top: .3em; }
footer { margin-top: 2em; font-size: .85em; color: #555; border-top: 1px solid #ccc; padding-top: .4em; }
@media print {
  body { max-width: none; margin: 0; padding: 0; font-size: 9pt; }
  tr, .verdict, figure, section.figure, table.about, table.requirements, table.load {
    break-inside: avoid; page-break-inside: avoid; }
  figure.tooth svg { max-height: 9cm; }
  table.inputs, table.factors { font-size: .88em; }
  table.inputs td, table.factors td { padding: .1em .4em; }
  footer { display: none; }
  figure.chart svg { max-width: 75%; max-height: 8cm; }
  h2 { break-after: avoid; page-break-after: avoid; }
  th { background: #eee; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

std::string Html(const std::string& text) { return XmlText(text); }

// The digits of the report's results: the csv keeps every digit.
constexpr int kShownDigits = 4;

// A number as the csv writes it: the shortest text of its single; a dash when it has none.
std::string CsvText(double v, bool has_value = true) {
  const float single = static_cast<float>(v);
  if (!has_value || !std::isfinite(single)) return "&#8212;";
  return ShortestText(single);
}

// A number's text for a reader, as HTML: a power of ten written as one ("2.1 &#215; 10<sup>9</sup>"
// for "2.1e+09").
std::string PowerOfTen(const std::string& text) {
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  const int exponent = std::atoi(text.c_str() + e + 1);
  return text.substr(0, e) + "&#8201;&#215;&#8201;10<sup>" + std::to_string(exponent) + "</sup>";
}

// A result for a reader: four significant digits; a dash when it has none.
std::string Shown(double v, bool has_value = true) {
  const float single = static_cast<float>(v);
  if (!has_value || !std::isfinite(single)) return "&#8212;";
  return PowerOfTen(SignificantText(static_cast<double>(single), kShownDigits));
}

// A cell of a csv column: its value for a reader, with the csv's text, every digit, in its
// data-value attribute.
std::string Cell(const std::string& column, const std::string& csv, const std::string& shown) {
  return "<td class=\"num\" data-value=\"" + csv + "\" data-column=\"" + Html(column) + "\">" + shown + "</td>";
}

// A result cell of a csv column, to four significant digits.
std::string NumberCell(const std::string& column, double v, bool has_value = true) {
  const std::string csv = CsvText(v, has_value);
  return Cell(column, csv == "&#8212;" ? "" : csv, Shown(v, has_value));
}

// An input cell of a csv column: the value as given, every digit.
std::string InputCell(const std::string& column, const std::string& text) { return Cell(column, text, text); }

// How a unit is written in the report, in the units asked for.
const char* UnitText(Unit unit, bool si) {
  switch (unit) {
    case Unit::kInch:
      return si ? "mm" : "in";
    case Unit::kPsi:
      return si ? "MPa" : "psi";
    case Unit::kHorsepower:
      return si ? "kW" : "hp";
    case Unit::kPound:
      return si ? "N" : "lb";
    case Unit::kPoundInch:
      return si ? "N m" : "lb in";
    case Unit::kFeetPerMinute:
      return si ? "m/s" : "ft/min";
    case Unit::kFahrenheit:
      return si ? "&#176;C" : "&#176;F";
    case Unit::kMicroinch:
      return si ? "&#181;m" : "&#181;in";
    case Unit::kDiametralPitch:
      return si ? "mm" : "1/in";
    case Unit::kRootPsi:
      return si ? "&#8730;MPa" : "&#8730;psi";
    case Unit::kNone:
      break;
  }
  return "";
}

// A US value in the units asked for, and the name of its column there.
double InUnits(Unit unit, double us, bool si) { return si && unit != Unit::kNone ? SiFromUs(unit, us) : us; }
std::string NameInUnits(const char* name, Unit unit, bool si) {
  return si && unit != Unit::kNone ? SiName(name, unit) : std::string(name);
}

const ResultColumn& Result(const char* name) {
  for (const ResultColumn& c : ResultColumns())
    if (std::strcmp(c.name, name) == 0) return c;
  std::abort();  // every name asked for is one of the table's
}

const DesignColumn& Load(const char* name) {
  for (const DesignColumn& c : LoadColumns())
    if (std::strcmp(c.name, name) == 0) return c;
  std::abort();
}

// The cell of a result column, as the csv row has it.
std::string ResultCell(const ReportInput& in, const char* name) {
  const ResultColumn& c = Result(name);
  const Unit unit = ColumnUnit(name);
  return NumberCell(ColumnNameIn(name, in.si), InUnits(unit, c.value(in.rating), in.si), HasValue(c, in.rating));
}

// The cell of a load column, as the csv row has it.
std::string LoadCell(const ReportInput& in, const char* name) {
  const DesignColumn& c = Load(name);
  return NumberCell(ColumnName(c, in.si), static_cast<double>(ColumnValue(c, in.design, in.si)));
}

std::string Row(const std::string& cells) { return "<tr>" + cells + "</tr>\n"; }
std::string Cell(const std::string& html) { return "<td>" + html + "</td>"; }
std::string Head(const std::string& html) { return "<th>" + html + "</th>"; }
std::string UnitCell(const std::string& html) { return "<td class=\"unit\">" + html + "</td>"; }
// A table with a head row, repeated on each printed page it runs over, and its end.
std::string TableWithHead(const char* name, const std::string& heads) {
  return std::string("<table class=\"") + name + "\">\n<thead>" + Row(heads) + "</thead>\n<tbody>\n";
}
constexpr const char* kTableEnd = "</tbody>\n</table>\n";

// A note's text as a sentence, its numbers' powers of ten written as such.
std::string Sentence(const std::string& text) {
  if (text.empty()) return text;
  std::string out = Html(text);
  out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  if (out.back() != '.') out += '.';
  // "1e+10", "2.1e+09", "1e10": a number with an exponent, as a power of ten.
  std::string written;
  for (std::size_t i = 0; i < out.size();) {
    const bool starts = std::isdigit(static_cast<unsigned char>(out[i])) &&
                        (i == 0 || !std::isalnum(static_cast<unsigned char>(out[i - 1])));
    std::size_t j = i;
    while (starts && j < out.size() && (std::isdigit(static_cast<unsigned char>(out[j])) || out[j] == '.')) ++j;
    if (starts && j < out.size() && out[j] == 'e' && j + 1 < out.size() &&
        (std::isdigit(static_cast<unsigned char>(out[j + 1])) || out[j + 1] == '+' || out[j + 1] == '-')) {
      std::size_t k = j + 1;
      if (out[k] == '+' || out[k] == '-') ++k;
      while (k < out.size() && std::isdigit(static_cast<unsigned char>(out[k]))) ++k;
      std::string number = out.substr(i, k - i);
      if (number.back() == '.') number.pop_back();
      written += PowerOfTen(number);
      i = k;
      continue;
    }
    if (j > i) {
      written += out.substr(i, j - i);
      i = j;
    } else {
      written += out[i++];
    }
  }
  return written;
}

// ---- The parts of the report, each a section ----

std::string About(const ReportInput& in) {
  std::string s = "<table class=\"about\">\n";
  s += Row(Head("Gear set") + "<td data-column=\"file\">" + Html(in.set_name) + "</td>");
  s += Row(Head("Program") + Cell(Html(in.program)));
  s += Row(Head("Date") + Cell(Html(in.date)));
  s += Row(Head("Command line") + Cell("<code>" + Html(in.command_line) + "</code>"));
  if (!in.method_name.empty()) {
    s += Row(Head("Method") + Cell(Html(in.method_name)));
    s += Row(Head("Units") + Cell(in.si ? "SI, the method's own" : "US customary, the method's own"));
  } else {
    s += Row(Head("Method") + Cell("AGMA 218.01-1982 for pitting resistance and bending strength; the factors that "
                                   "method takes as 1 as given below, with AGMA 2001's curves and tables where named"));
    s += Row(Head("Units") + Cell(in.si ? "SI (the method's US figures converted)" : "US customary"));
  }
  s += Row(Head("Digits") + Cell("results to four significant digits, inputs as given; the csv of the same run "
                                 "(<code>--format csv</code>) holds every digit, as does each number's data-value in "
                                 "this file"));
  return s + "</table>\n";
}

bool Rated(const ReportInput& in) { return in.rating.status == RatingStatus::kRated; }

// Whether a record field counts for this set: a Brinell value for a member of hardness kind 0 or
// 1, a Rockwell value (shown only) for one of kind 2, the pinion's finish on the one hardness path
// that reads it; every other field always.
bool Used(const FieldInfo& f, const GearSetDescription& g) {
  const std::string name = f.name;
  if (name == "gear_brinell") return g.gear_hardness_kind == 0.0f || g.gear_hardness_kind == 1.0f;
  if (name == "pinion_brinell") return g.pinion_hardness_kind == 0.0f || g.pinion_hardness_kind == 1.0f;
  if (name == "gear_rockwell") return g.gear_hardness_kind == 2.0f;
  if (name == "pinion_rockwell") return g.pinion_hardness_kind == 2.0f;
  if (name == "pinion_surface_finish") return SurfaceHardenedPinionWithThroughHardenedGear(g);
  return true;
}

// Every record field that counts for the set, with its value (an enumerated one in words too),
// its unit and its meaning from the field table, as rated (the diameters snapped to whole tooth
// numbers); then the fields left out.
std::string Inputs(const ReportInput& in) {
  GearSetDescription rated = in.set;
  if (Rated(in) || in.rating.pinion_diameter != 0.0f) {
    rated.pinion_diameter = in.rating.pinion_diameter;
    rated.gear_diameter = in.rating.gear_diameter;
  }
  std::string s = "<h2>Inputs</h2>\n" + TableWithHead("inputs", Head("Field") + Head("Value") + Head("Unit") + Head("Meaning"));
  std::string unused;
  for (const FieldInfo& f : kFields) {
    if (!Used(f, in.set)) {
      unused += (unused.empty() ? "" : ", ") + std::string("<code>") + f.name + "</code>";
      continue;
    }
    const FieldRow& row = FieldRowOf(f);
    const Unit unit = FieldUnit(f.name);
    const double us = f.single ? static_cast<double>(rated.*f.single) : static_cast<double>(rated.*f.integer);
    const std::string name = NameInUnits(f.name, unit, in.si);
    const std::string unit_text = in.si && unit != Unit::kNone ? UnitText(unit, true) : Html(row.unit);
    // A value as given: in SI as --with-inputs echoes it, the shortest text that gives the record's
    // single back; the diameters as rated (snapped) as the rating's columns give them.
    const bool snapped = f.single == &GearSetDescription::pinion_diameter || f.single == &GearSetDescription::gear_diameter;
    std::string value;
    if (in.si && unit != Unit::kNone && !snapped && std::isfinite(rated.*f.single))
      value = InputCell(name, SiEchoText(unit, rated.*f.single));
    else
      value = InputCell(name, CsvText(InUnits(unit, us, in.si)));
    // A choice in words, its code beside.
    if (const std::string words = ChoiceName(f.name, us); !words.empty())
      value = "<td class=\"choice\" data-value=\"" + CsvText(us) + "\" data-column=\"" + Html(name) + "\">" +
              Html(words) + " (" + CsvText(us) + ")</td>";
    const std::string meaning = in.si && unit == Unit::kDiametralPitch
                                    ? std::string("normal module m<sub>n</sub> = 25.4 mm / P<sub>n</sub>")
                                    : Html(row.meaning);
    s += Row("<td class=\"name\">" + Html(name) + "</td>" + value + UnitCell(unit_text) + Cell(meaning));
  }
  s += kTableEnd;
  if (!unused.empty())
    s += "<p>Not used by this set's hardness kinds, and left out: " + unused +
         " (a Brinell value counts for kinds 0 and 1, a Rockwell value for kind 2, the pinion's finish for a "
         "surface-hardened pinion with a through-hardened gear).</p>\n";
  return s;
}

// The geometry the rating derives from the record.
std::string Geometry(const ReportInput& in) {
  const RatingResult& r = in.rating;
  const bool si = in.si;
  std::string s = "<h2>Derived geometry</h2>\n" + TableWithHead("geometry", Head("Quantity") + Head("Value") + Head("Unit"));
  auto result = [&](const char* label, const char* name) {
    s += Row(Cell(label) + ResultCell(in, name) + "<td class=\"unit\">" + UnitText(ColumnUnit(name), si) + "</td>");
  };
  auto other = [&](const char* label, const std::string& column, double us, Unit unit) {
    s += Row(Cell(label) + NumberCell(column, InUnits(unit, us, si)) + "<td class=\"unit\">" + UnitText(unit, si) +
             "</td>");
  };
  result("Pinion teeth N<sub>p</sub>", "pinion_teeth");
  result("Gear teeth N<sub>g</sub>", "gear_teeth");
  other("Gear ratio m<sub>G</sub>", "gear_ratio", static_cast<double>(r.geometry.gear_ratio), Unit::kNone);
  result("Pinion pitch diameter d", "pinion_diameter");
  result("Gear pitch diameter D", "gear_diameter");
  if (Rated(in)) {
    other("Pinion outside diameter d<sub>o</sub>", "pinion_outside_diameter",
          static_cast<double>(r.pitting.pinion_outside_diameter), Unit::kInch);
    other("Gear outside diameter D<sub>o</sub>", "gear_outside_diameter",
          static_cast<double>(r.pitting.gear_outside_diameter), Unit::kInch);
  }
  result("Center distance C", "center_distance");
  other(si ? "Transverse module m<sub>t</sub>" : "Transverse diametral pitch P<sub>t</sub>",
        si ? "transverse_module" : "transverse_diametral_pitch",
        static_cast<double>(r.geometry.transverse_diametral_pitch), Unit::kDiametralPitch);
  if (in.set.helix_angle != 0.0f)
    other("Axial pitch p<sub>x</sub>", "axial_pitch", static_cast<double>(r.geometry.axial_pitch), Unit::kInch);
  if (Rated(in)) {
    for (const DesignColumn& c : ContactRatioColumns())
      s += Row(Cell(std::strcmp(c.name, "face_contact_ratio") == 0 ? "Face contact ratio m<sub>F</sub>"
                                                                   : "Transverse contact ratio m<sub>p</sub>") +
               NumberCell(c.name, static_cast<double>(c.value(in.design))) + "<td></td>");
  }
  result("Pitch line velocity v<sub>t</sub>", "pitch_line_velocity");
  std::string limit = "Pitch line velocity limit of quality number " + ShortestText(r.quality_number);
  if (r.quality_number == 0.0f) limit = "Pitch line velocity limit of the quality number";
  result(limit.c_str(), "max_pitch_line_velocity");
  s += Row(Cell("Over the velocity limit") + "<td class=\"num\" data-column=\"over_velocity_limit\">" +
           (r.over_velocity_limit ? "yes" : "no") + "</td><td></td>");
  return s + kTableEnd;
}

// A factor row: its symbol, what it is, its value (a csv column's cell, or a number), its source.
std::string FactorRow(const std::string& symbol, const char* what, const std::string& value_cell,
                      const std::string& source) {
  return Row(Cell(symbol) + Cell(what) + value_cell + Cell(source));
}

// What the life factors of a member follow, in words.
std::string LifeLinesText(LifeLines lines, LifeCurve curve, bool pitting, float brinell) {
  std::string s;
  switch (lines) {
    case LifeLines::kThroughHardened:
      s = pitting ? "through-hardened steel" : "through-hardened steel at " + ShortestText(brinell) + " HB";
      break;
    case LifeLines::kCaseCarburized:
      s = "case-carburized steel";
      break;
    case LifeLines::kNitrided:
      s = "nitrided steel";
      break;
    case LifeLines::kNone:
      return "no curve for the material";
  }
  return s + (curve == LifeCurve::kCritical ? ", critical service" : ", general service");
}

// A factor option's spelling, and the source of a factor it gives directly, from the options' table.
std::string OptionName(std::optional<double> FactorOptions::*value) { return FactorOptionOf(value)->option; }
std::string GivenSource(std::optional<double> FactorOptions::*value, const FactorOptions& o) {
  return GivenSource(*FactorOptionOf(value), o);
}

std::string LifeSource(const ReportInput& in, bool pitting, bool gear) {
  const FactorOptions& o = in.factors;
  if (pitting && o.life_factor_pitting) return GivenSource(&FactorOptions::life_factor_pitting, o);
  if (!pitting && o.life_factor_bending) return GivenSource(&FactorOptions::life_factor_bending, o);
  if (!o.LifeGiven()) return "1: no life given";
  const LifeLines lines = gear ? GearLifeLines(o, in.set) : PinionLifeLines(o, in.set);
  const float brinell = gear ? in.set.gear_brinell : in.set.pinion_brinell;
  return std::string("AGMA 2001 ") + (pitting ? "pitting stress cycle factor Z<sub>N</sub>" : "bending stress cycle factor Y<sub>N</sub>") +
         " at the member's load cycles (" + Html(LifeLinesText(lines, o.life_curve, pitting, brinell)) + ")";
}

// Where CH comes from, by the hardness path of the pair.
std::string HardnessRatioSource(const ReportInput& in) {
  const GearSetDescription& g = in.set;
  switch (HardnessPathOf(g)) {
    case HardnessPath::kThroughHardened:
      return "AGMA 218.01 curve of the Brinell ratio H<sub>BP</sub>/H<sub>BG</sub> = " +
             Shown(static_cast<double>(in.rating.brinell_ratio)) + " and the gear ratio";
    case HardnessPath::kSurfaceHardenedPinion:
      return "AGMA 218.01 curve of the gear's Brinell hardness, " + ShortestText(g.gear_brinell) +
             " HB, and the surface-hardened pinion's finish, " +
             (in.si ? ShortestText(SiSingle(Unit::kMicroinch, static_cast<double>(g.pinion_surface_finish))) + " &#181;m"
                    : ShortestText(g.pinion_surface_finish) + " &#181;in");
    case HardnessPath::kNone:
      break;
  }
  return g.pinion_hardness_kind == 3.0f ? "1: the pinion has no hardness (hardness kind 3)"
                                        : "1: the gear is not through-hardened (hardness kind " +
                                              ShortestText(g.gear_hardness_kind) + ")";
}

std::string Factors(const ReportInput& in) {
  const RatingResult& r = in.rating;
  const FactorOptions& o = in.factors;
  const AppliedFactors& f = in.design.factors;
  std::string s = "<h2>Rating factors</h2>\n" +
                  TableWithHead("factors", Head("Symbol") + Head("Factor") + Head("Value") + Head("Source"));
  auto engine = [&](const std::string& symbol, const char* what, const char* name, const std::string& source) {
    s += FactorRow(symbol, what, ResultCell(in, name), source);
  };
  if (Rated(in)) {
    engine("I", "pitting resistance geometry factor", "I",
           "AGMA 218.01: from the line of action and the load sharing ratio m<sub>N</sub> = " +
               Shown(static_cast<double>(r.pitting.load_sharing_ratio)));
    const char* j_source = "AGMA 218.01: the Lewis parabola inscribed in the fillet the hob tip generates "
                           "(critical-section search)";
    engine("J<sub>G</sub>", "gear bending geometry factor", "J_gear", r.gear_j_found ? j_source : "not found: no critical section");
    engine("J<sub>P</sub>", "pinion bending geometry factor", "J_pinion",
           r.pinion_j_found ? j_source : "not found: no critical section");
    engine("K<sub>v</sub> = C<sub>v</sub>", "dynamic factor", "Kv",
           "AGMA 218.01 dynamic factor curve of quality number " + ShortestText(r.quality_number) +
               " at the pitch line velocity");
    engine("C<sub>m</sub> = K<sub>m</sub>", "load distribution factor", "Cm",
           "AGMA 218.01 empirical method: pinion proportion factor C<sub>pf</sub> = " +
               Shown(static_cast<double>(r.pinion_proportion_factor)) + ", mesh alignment factor C<sub>ma</sub> = " +
               Shown(static_cast<double>(r.mesh_alignment_factor)) + " (mounting and gearing type)");
    engine("C<sub>p</sub>", "elastic coefficient", "Cp",
           std::string("AGMA 218.01 table of the pair of materials, ") + UnitText(Unit::kRootPsi, in.si) +
               (in.si ? " (converted from the table's &#8730;psi)" : ""));
    engine("C<sub>H</sub>", "hardness ratio factor (gear pitting)", "CH", HardnessRatioSource(in));
  }
  auto factor = [&](const std::string& symbol, const char* what, const char* column, float value,
                    const std::string& source) {
    s += FactorRow(symbol, what, NumberCell(column, static_cast<double>(value)), source);
  };
  factor("K<sub>a</sub> = C<sub>a</sub>", "application (overload) factor", "Ka", f.Ka,
         GivenSource(&FactorOptions::application_factor, o));
  factor("C<sub>s</sub> = K<sub>s</sub>", "size factor", "Cs", f.Cs, GivenSource(&FactorOptions::size_factor, o));
  factor("C<sub>f</sub>", "surface condition factor", "Cf", f.Cf,
         GivenSource(&FactorOptions::surface_condition_factor, o));
  std::string temperature = "1: not given";
  if (o.temperature_factor) temperature = GivenSource(&FactorOptions::temperature_factor, o);
  else if (o.temperature)
    temperature = "at " + ShortestText(static_cast<float>(InUnits(Unit::kFahrenheit, *o.temperature, in.si))) + " " +
                  UnitText(Unit::kFahrenheit, in.si) +
                  " (" + OptionName(&FactorOptions::temperature) + "), by the rule of AGMA 218.01's time: 1 up to 160 &#176;F, (460 + T)/620 above";
  factor("K<sub>T</sub> = C<sub>T</sub>", "temperature factor", "KT", f.KT, temperature);
  factor("K<sub>R</sub>", "reliability factor, bending", "KR", f.KR,
         o.reliability ? "AGMA 2001 reliability factor table at R = " + ShortestText(static_cast<float>(*o.reliability)) +
                             " (" + OptionName(&FactorOptions::reliability) + "), linear in log<sub>10</sub>(1 &#8722; R) between its rows"
                       : std::string("1: not given (R = 0.99)"));
  factor("C<sub>R</sub>", "reliability factor, pitting", "CR", f.CR,
         o.reliability_factor_pitting ? GivenSource(&FactorOptions::reliability_factor_pitting, o) : std::string("equal to K<sub>R</sub>"));
  if (o.LifeGiven()) {
    const std::string cycles_source =
        o.cycles ? GivenSource(&FactorOptions::cycles, o)
                 : "60 &#215; " + ShortestText(static_cast<float>(*o.life_hours)) + " h &#215; pinion speed (" +
                       OptionName(&FactorOptions::life_hours) + ")";
    factor("N<sub>P</sub>", "pinion load cycles", "pinion_cycles", f.pinion_cycles, cycles_source);
    factor("N<sub>G</sub>", "gear load cycles", "gear_cycles", f.gear_cycles, "pinion cycles &#215; N<sub>p</sub>/N<sub>g</sub>");
  }
  factor("C<sub>L</sub> gear", "life factor, pitting", "gear_CL", f.gear_CL, LifeSource(in, true, true));
  factor("C<sub>L</sub> pinion", "life factor, pitting", "pinion_CL", f.pinion_CL, LifeSource(in, true, false));
  factor("K<sub>L</sub> gear", "life factor, bending", "gear_KL", f.gear_KL, LifeSource(in, false, true));
  factor("K<sub>L</sub> pinion", "life factor, bending", "pinion_KL", f.pinion_KL, LifeSource(in, false, false));
  s += kTableEnd;
  s += "<p>Pitting powers are multiplied by (C<sub>L</sub>/(C<sub>T</sub> C<sub>R</sub>))&#178;/(C<sub>s</sub> "
       "C<sub>f</sub> C<sub>a</sub>), bending powers by K<sub>L</sub>/(K<sub>T</sub> K<sub>R</sub> K<sub>s</sub> "
       "K<sub>a</sub>).</p>\n";
  return s;
}

// The columns of one mode in the ratings table, in the order of kModes.
struct ModeColumns {
  const char* power;        // the allowable power's result column
  const char* factor;       // the load's safety factor in power
  const char* stress;
  const char* allowable;
  const char* stress_sf;
  const char* life;
};
constexpr ModeColumns kModeColumns[kModeCount] = {
    {"gear_pitting_hp", "gear_pitting_sf", "contact_stress", "gear_contact_allowable",
     "gear_pitting_stress_sf", "gear_pitting_life_hours"},
    {"pinion_pitting_hp", "pinion_pitting_sf", "contact_stress", "pinion_contact_allowable",
     "pinion_pitting_stress_sf", "pinion_pitting_life_hours"},
    {"gear_bending_hp", "gear_bending_sf", "gear_bending_stress", "gear_bending_allowable",
     "gear_bending_stress_sf", "gear_bending_life_hours"},
    {"pinion_bending_hp", "pinion_bending_sf", "pinion_bending_stress", "pinion_bending_allowable",
     "pinion_bending_stress_sf", "pinion_bending_life_hours"},
};

// The life asked for, in hours at the pinion speed: the hours given, or the pinion's cycles over
// its revolutions per hour; not a number without a life.
double RequiredHours(const ReportInput& in) {
  const FactorOptions& o = in.factors;
  if (o.life_hours) return *o.life_hours;
  if (o.cycles) return HoursOfCycles(*o.cycles, static_cast<double>(in.set.pinion_rpm), 1.0, 1.0);
  return std::nan("");
}

// A mode's life at the load for a reader: its hours, or in words why it has none, with the hours
// at which its curve ends when it carries beyond them.
std::string LifeCell(const ReportInput& in, int m) {
  const ModeLife& life = in.design.load.life[m];
  const ModeColumns& c = kModeColumns[m];
  if (life.note == LifeNote::kHours) return NumberCell(c.life, static_cast<double>(life.hours));
  if (life.note == LifeNote::kBelowFlatTop)
    return "<td class=\"num\" data-value=\"0\" data-column=\"" + std::string(c.life) + "\">0, " +
           LifeNoteText(life.note) + "</td>";
  std::string text = Sentence(LifeNoteText(life.note));
  text.pop_back();  // no full stop in a cell
  if (life.note == LifeNote::kPastCurveEnd && Rated(in)) {
    const bool gear = kModes[m].gear;
    const double hours = HoursOfCycles(kLifeCurveEndCycles, static_cast<double>(in.set.pinion_rpm),
                                       static_cast<double>(gear ? in.rating.geometry.gear_teeth : in.rating.geometry.pinion_teeth),
                                       static_cast<double>(in.rating.geometry.pinion_teeth));
    text += ": more than " + Shown(hours);
  }
  return "<td data-value=\"\" data-column=\"" + std::string(c.life) + "\"><i>" + text + "</i></td>";
}

// What the set is asked to do and whether it does: the load, the factors the customer sets
// (service and application factor, life, reliability, temperature) and, with a load, the verdict
// of each mode with its life against the life asked for.
std::string Requirements(const ReportInput& in) {
  const bool si = in.si;
  const FactorOptions& o = in.factors;
  const AppliedFactors& f = in.design.factors;
  const char* power = UnitText(Unit::kHorsepower, si);
  std::string s = "<section class=\"requirements\">\n<h2>Requirements and verdict</h2>\n<table class=\"requirements\">\n";
  auto line = [&](const char* label, const std::string& value, const std::string& unit) {
    s += Row(Head(label) + value + UnitCell(unit));
  };
  const LoadCells load = LoadCellsOf(in.rating, in.power, in.service_factor);
  if (in.power_given) {
    line("Transmitted power", NumberCell(ColumnNameIn("power", si), InUnits(Unit::kHorsepower, load.power, si)), power);
    line("Service factor required", NumberCell("service_factor", load.service_factor), "");
  } else if (!in.duty_html.empty()) {
    // A duty cycle is the load: its bins, damage and verdict stand in its own section.
    line("Transmitted power", Cell("a duty cycle: its bins and verdict follow the ratings"), "");
    line("Service factor required", NumberCell("service_factor", in.service_factor), "");
  } else {
    line("Transmitted power", Cell("not given: the allowable powers are what each mode carries"), "");
  }
  line("Pinion speed", InputCell("pinion_rpm", ShortestText(in.set.pinion_rpm)), FieldUnitText("pinion_rpm", si));
  line("Application factor K<sub>a</sub>", NumberCell("Ka", static_cast<double>(f.Ka)),
       o.application_factor ? "" : "not given");
  const double required = RequiredHours(in);
  if (std::isfinite(required))
    line("Life required", Cell(Shown(required) + (o.cycles ? " (" + Shown(*o.cycles) + " pinion load cycles)" : "")),
         "h");
  else
    line("Life required", Cell("not given: life factors 1"), "");
  line("Reliability", Cell(o.reliability ? Shown(*o.reliability) + " (K<sub>R</sub> = " + Shown(static_cast<double>(f.KR)) + ")"
                                         : std::string("not given: K<sub>R</sub> = 1 (0.99 in AGMA 2001's table)")),
       "");
  if (o.temperature)
    line("Oil temperature", Cell(Shown(InUnits(Unit::kFahrenheit, *o.temperature, si)) + " (K<sub>T</sub> = " +
                                 Shown(static_cast<double>(f.KT)) + ")"),
         UnitText(Unit::kFahrenheit, si));
  s += "</table>\n";

  // The verdict in a box: with a load, whether the set carries it; without, the least allowable
  // power and its mode; for a set that cannot be rated, why.
  if (!Rated(in)) return s + "<div class=\"verdict short\">No rating: " + Html(RefusalText(in.rating.refusal)) + "</div>\n</section>\n";
  if (!in.power_given) {
    if (!load.rated_hp) return s + "<div class=\"verdict short\">" + Html(JNote(in.rating)) + "</div>\n</section>\n";
    const double rated = InUnits(Unit::kHorsepower, static_cast<double>(*load.rated_hp), si);
    const char* duty = in.duty_html.empty() ? "" : " The verdict over the duty cycle follows the ratings.";
    return s + "<div class=\"verdict\">Least allowable transmitted power: <b>" + Shown(rated) + " " + power + "</b>, " +
           Html(load.governing) + " governs." + duty + "</div>\n</section>\n";
  }
  const LoadCheck c = CheckLoad(in.rating, in.power, in.service_factor);
  s += std::string("<div class=\"verdict ") + (c.carries ? "carries" : "short") + "\">" + Html(in.load_line) + "</div>\n";

  s += TableWithHead("verdicts", Head("Mode") + Head(std::string("Allowable power, ") + power) +
                                     Head("Safety factor (power)") + Head("Life at the load, h") + Head("Verdict"));
  for (int m = 0; m < kModeCount; ++m) {
    const ModeColumns& mode = kModeColumns[m];
    std::string cells = Cell(kModes[m].title) + ResultCell(in, mode.power);
    cells += NumberCell(mode.factor, static_cast<double>(load.factor[m].value_or(0.0f)), load.factor[m].has_value());
    cells += LifeCell(in, m);
    const bool carries = load.factor[m] && *load.factor[m] >= static_cast<float>(in.service_factor);
    // "carries for the 20000 h asked (SF 1.251 &#8805; 1.25)", "short (SF 0.3692 &lt; 1.25)".
    std::string verdict = "no rating (no J)";
    if (load.factor[m]) {
      verdict = carries ? "carries" : "short";
      if (std::isfinite(required)) verdict += std::string(carries ? " for" : " of") + " the " + Shown(required) + " h asked";
      verdict += " (SF " + Shown(static_cast<double>(*load.factor[m])) + (carries ? " &#8805; " : " &lt; ") +
                 Shown(in.service_factor) + ")";
    }
    s += Row(cells + "<td class=\"" + (carries ? "carries" : "short") + "\">" + verdict + "</td>");
  }
  s += kTableEnd;
  s += "<p>The safety factor in power is each mode's allowable power over the transmitted power; the set carries the "
       "load when each is at least the service factor. With a life asked for, a mode that carries lasts it: its life at "
       "the load is the hours at the pinion speed at which it stops carrying the power times the service factor on its "
       "stress cycle curve.</p>\n</section>\n";
  return s;
}

// The four allowable powers, and with a load the stresses, their allowables and the safety
// factors in stress, the rated power and the load's own quantities.
std::string Ratings(const ReportInput& in) {
  const bool si = in.si;
  const char* power = UnitText(Unit::kHorsepower, si);
  const char* stress = UnitText(Unit::kPsi, si);
  std::string head = Head("Mode") + Head(std::string("Allowable power, ") + power);
  if (in.power_given)
    head += Head(std::string("Stress, ") + stress) + Head(std::string("Allowable stress, ") + stress) +
            Head("Safety factor (stress)");
  std::string s = "<h2>Ratings</h2>\n" + TableWithHead("ratings", head);
  const LoadCells load = LoadCellsOf(in.rating, in.power, in.service_factor);
  for (int m = 0; m < kModeCount; ++m) {
    const ModeColumns& c = kModeColumns[m];
    std::string cells = Cell(kModes[m].title) + (Rated(in) ? ResultCell(in, c.power) : NumberCell(c.power, 0.0, false));
    if (in.power_given) cells += LoadCell(in, c.stress) + LoadCell(in, c.allowable) + LoadCell(in, c.stress_sf);
    s += Row(cells);
  }
  s += kTableEnd;
  if (!in.power_given) return s;

  s += "<table class=\"load\">\n";
  auto value = [&](const char* label, const std::string& cell, const char* unit) {
    s += Row(Cell(label) + cell + UnitCell(unit));
  };
  const double rated = static_cast<double>(load.rated_hp.value_or(0.0f));
  value("Rated power (the least allowable)",
        NumberCell(ColumnNameIn("rated_hp", si), InUnits(Unit::kHorsepower, rated, si), load.rated_hp.has_value()), power);
  value("Governing mode", "<td data-column=\"governing\">" + (load.governing ? Html(load.governing) : std::string("&#8212;")) + "</td>", "");
  value("Carries the load", std::string("<td data-column=\"carries\">") + (load.carries ? "yes" : "no") + "</td>", "");
  value("Tangential load W<sub>t</sub>", LoadCell(in, "tangential_load"), UnitText(Unit::kPound, si));
  value("Pinion torque", LoadCell(in, "pinion_torque"), UnitText(Unit::kPoundInch, si));
  s += "</table>\n";
  s += "<p>The safety factor in stress is the allowable stress over the working stress: for pitting the square root "
       "of the safety factor in power, for bending the same.</p>\n";
  return s;
}

// The rating's notes in the words of its report rows.
std::string Notes(const ReportInput& in) {
  std::vector<std::string> notes;
  const RatingResult& r = in.rating;
  if (!Rated(in)) {
    notes.push_back(Html(RefusalText(r.refusal)));
  } else {
    if (r.over_velocity_limit) {
      RatingResult speed_only = r;
      speed_only.gear_j_found = speed_only.pinion_j_found = true;
      notes.push_back(Html(RatingNote(speed_only, in.si ? SiReportUnits() : kScreenUnits)));
    }
    if (const std::string j = JNote(r); !j.empty()) notes.push_back(Html(j));
  }
  for (const std::string& n : in.design_notes) notes.push_back(Sentence(n));
  std::string s = "<h2>Notes</h2>\n";
  if (notes.empty())
    return s + "<p class=\"notes\">None: within the velocity limit, J found for both members, and nothing the "
               "entry screens or the published curves note.</p>\n";
  s += "<ul class=\"notes\">\n";
  for (const std::string& n : notes) s += "<li>" + n + "</li>\n";
  return s + "</ul>\n";
}

// An SVG document as an element of the page: without its XML declaration and namespace.
std::string Inline(const std::string& svg) {
  std::size_t at = 0;
  if (svg.rfind("<?xml", 0) == 0) {
    at = svg.find("?>");
    at = at == std::string::npos ? 0 : at + 2;
    while (at < svg.size() && (svg[at] == '\n' || svg[at] == '\r')) ++at;
  }
  std::string element = svg.substr(at);
  // The HTML parser puts an svg element in the SVG namespace itself: the attribute that names it
  // is left out, so that the page names no address at all.
  const std::string xmlns = " xmlns=\"http://www.w3.org/2000/svg\"";
  if (const std::size_t name = element.find(xmlns); name != std::string::npos && name < element.find('>'))
    element.erase(name, xmlns.size());
  return element;
}

// A sweep's chart with its heading, or nothing for one set.
std::string Chart(const ReportInput& in) {
  std::string s;
  if (!in.chart_svg.empty()) {
    s += "<section class=\"figure\">\n<h2>Sweep</h2>\n<p>" + Html(in.sweep) + "</p>\n<figure class=\"chart\">\n" +
         Inline(in.chart_svg) +
         "<figcaption>Allowable transmitted power of each mode along the sweep.</figcaption>\n</figure>\n</section>\n";
  }
  return s;
}

// The drawing and the chart, each with its heading in a section that a page break does not cut.
std::string Figures(const ReportInput& in) {
  std::string s = "<section class=\"figure\">\n<h2>Tooth form and critical section</h2>\n";
  if (in.tooth_svg.empty()) {
    s += "<p>No drawing: " + Html(in.tooth_note) + "</p>\n";
  } else {
    s += "<figure class=\"tooth\">\n" + Inline(in.tooth_svg) +
         "<figcaption>Pinion and gear tooth to one scale, each in its normal section, with the critical section of "
         "J, the Lewis parabola, the load line and the smallest fillet radius; dashed, ISO 6336's 30-degree "
         "tangents for comparison. Lengths in " + std::string(in.si ? "mm" : "inches") + ".</figcaption>\n</figure>\n";
  }
  s += "</section>\n";
  return s + Chart(in);
}

}  // namespace

std::string ReportHtml(const ReportInput& in) {
  std::string s = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  s += "<title>" + Html(in.title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  s += "<header>\n<h1>" + Html(in.title) + "</h1>\n<p class=\"set\">" + Html(in.caption) + "</p>\n" + About(in) +
       "</header>\n";
  if (!in.method_html.empty()) {
    s += in.method_html;
    s += Chart(in);
    return s + "<footer>" + Html(in.program) + ", " + Html(in.date) + "</footer>\n</body>\n</html>\n";
  }
  s += Requirements(in);
  s += Ratings(in);
  s += in.duty_html;
  s += Notes(in);
  if (Rated(in)) s += Factors(in);
  s += Geometry(in);
  s += Inputs(in);
  // The drawings last: a page break cannot cut them, and text before them flows on.
  s += Figures(in);
  s += "<footer>" + Html(in.program) + ", " + Html(in.date) + "</footer>\n</body>\n</html>\n";
  return s;
}

std::string ReportDate(const char* source_date_epoch, std::time_t now) {
  std::time_t when = now;
  if (source_date_epoch != nullptr && *source_date_epoch != '\0') {
    char* end = nullptr;
    const long long seconds = std::strtoll(source_date_epoch, &end, 10);
    if (end != nullptr && *end == '\0' && seconds >= 0) when = static_cast<std::time_t>(seconds);
  }
  std::tm utc{};
  char text[64];
  if (gmtime_r(&when, &utc) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc) == 0)
    return "unknown date";
  return text;
}

std::string CommandLineText(const std::string& program, const std::vector<std::string>& args) {
  std::string s = program;
  for (const std::string& a : args) {
    s += ' ';
    const bool plain = !a.empty() && a.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                         "0123456789-_.,/:=+@%") == std::string::npos;
    if (plain) {
      s += a;
      continue;
    }
    s += '\'';
    for (const char c : a) {
      if (c == '\'') s += "'\\''";
      else s += c;
    }
    s += '\'';
  }
  return s;
}

}  // namespace mesher
