#include "output/report_agma2001.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "design/refusal_text.h"
#include "design/row_columns.h"
#include "model/numtext.h"
#include "output/xml_text.h"
#include "rating/modes.h"
#include "study/method_point.h"

namespace mesher {

namespace {

constexpr int kShownDigits = 4;

std::string Html(std::string_view text) { return XmlText(text); }

// A result for a reader: four significant digits, a power of ten written as one.
std::string Shown(float v) {
  const std::string text = SignificantText(static_cast<double>(v), kShownDigits);
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  return text.substr(0, e) + "&#8201;&#215;&#8201;10<sup>" + std::to_string(std::atoi(text.c_str() + e + 1)) + "</sup>";
}

// A value of a csv column inside a sentence: shown to four digits, every digit in data-value.
std::string Span(const std::string& column, float v) {
  return "<span data-value=\"" + ShortestText(v) + "\" data-column=\"" + Html(column) + "\">" + Shown(v) + "</span>";
}

// A number cell: four significant digits shown, the csv's text (every digit) in data-value, and
// the attribute `name` (data-column for a csv column) naming it; a dash without a value.
std::string NumberCell(const char* attribute, const std::string& name, float v, bool has_value) {
  const std::string named = name.empty() ? std::string() : " " + std::string(attribute) + "=\"" + Html(name) + "\"";
  if (!has_value || !std::isfinite(v)) return "<td class=\"num\"" + named + ">&#8212;</td>";
  return "<td class=\"num\" data-value=\"" + ShortestText(v) + "\"" + named + ">" + Shown(v) + "</td>";
}

// The method's columns by their US names, with the names and values the row gives them.
struct Columns {
  const MethodResult& m;
  bool si;

  const ColumnSpec* ColumnOf(std::string_view us_name) const {
    for (const ColumnSpec& entry : MethodColumnTable(MethodId::kAgma2001))
      if (entry.source == ColumnSource::kMethod && us_name == entry.name) return &entry;
    return nullptr;
  }
  bool Has(std::string_view us_name) const { return ColumnOf(us_name) != nullptr; }
  float Value(std::string_view us_name) const {
    const ColumnSpec* entry = ColumnOf(us_name);
    const MethodColumn& c = MethodColumns(MethodId::kAgma2001)[entry->at];
    return c.has_value(m) ? static_cast<float>(c.value(m)) : NAN;
  }
  std::string Name(std::string_view us_name) const { return ColumnNameIn(*ColumnOf(us_name), si); }
  std::string Cell(std::string_view us_name) const {
    const float v = Value(us_name);
    return NumberCell("data-column", Name(us_name), v, std::isfinite(v));
  }
};

struct ModeRow {
  RatingMode mode;
  const char* member;  // "gear", "pinion"
  bool pitting;
};
constexpr ModeRow kModeRows[] = {{RatingMode::kGearPitting, "gear", true},
                                 {RatingMode::kPinionPitting, "pinion", true},
                                 {RatingMode::kGearBending, "gear", false},
                                 {RatingMode::kPinionBending, "pinion", false}};

const agma2001::Mode& ModeOfResult(const agma2001::Result& r, RatingMode mode) {
  switch (mode) {
    case RatingMode::kGearPitting:
      return r.gear_pitting;
    case RatingMode::kPinionPitting:
      return r.pinion_pitting;
    case RatingMode::kGearBending:
      return r.gear_bending;
    case RatingMode::kPinionBending:
      break;
  }
  return r.pinion_bending;
}

// The safety factor column of a mode: SH_gear, SF_pinion, ...
std::string SafetyColumn(const ModeRow& m) { return std::string(m.pitting ? "SH_" : "SF_") + m.member; }

std::string Verdict(const RatedPoint& p, const MethodResult& m, const StudyRequest& request, const Columns& columns,
                    double sh_min, double sf_min) {
  if (m.status != RatingStatus::kRated)
    return "<p class=\"verdict\" data-column=\"problem\">Not rated: " + Html(RefusalText(m.refusal)) + "</p>\n";
  const char* unit = request.si ? "kW" : "hp";
  const std::string minima = "SH_min " + ShortestText(static_cast<float>(sh_min)) + " and SF_min " +
                             ShortestText(static_cast<float>(sf_min));
  if (!request.power_given)
    return "<p class=\"verdict\">No load given (<code>--power</code>): the allowable powers below are at " + minima +
           ".</p>\n";
  const LoadCells load = PointLoadCells(p, request);
  std::string s = std::string("<p class=\"verdict ") + (load.carries ? "carries" : "short") +
                  "\" data-value=\"" + (load.carries ? "true" : "false") + "\" data-column=\"carries\">";
  s += load.carries ? "The set carries " : "The set does not carry ";
  s += Span(ColumnNameIn("power", request.si), static_cast<float>(load.power)) + " " + unit + " at the service factor " +
       Span("service_factor", static_cast<float>(load.service_factor)) + " and " + minima;
  if (load.rated_hp) s += ": rated " + Span(ColumnNameIn("rated_hp", request.si), *load.rated_hp) + " " + unit;
  if (load.governing)
    s += std::string(", <span data-column=\"governing\">") + Html(load.governing) + "</span> governs";
  s += ". Safety factors at the load:";
  bool first = true;
  for (const ModeRow& r : kModeRows) {
    const float sf = columns.Value(SafetyColumn(r));
    const double least = r.pitting ? sh_min : sf_min;
    s += std::string(first ? " " : "; ") + ModeTitle(r.mode) + " " + (r.pitting ? "SH " : "SF ") +
         (std::isfinite(sf) ? Shown(sf) + (static_cast<double>(sf) >= least ? " (at least " : " (below ") +
                                  ShortestText(static_cast<float>(least)) + ")"
                            : std::string("&#8212;"));
    first = false;
  }
  return s + ".</p>\n";
}

// Where a member's stress number comes from: given, by the member's grade (with the table's
// source), or the record's.
std::string StressBasis(const StudyRequest& request, bool pinion, bool contact, const agma2001::Factor& f) {
  const PointInputs& named = request.point_inputs;
  const bool given = pinion ? (contact ? named.pinion_sac_given : named.pinion_sat_given)
                            : (contact ? named.gear_sac_given : named.gear_sat_given);
  const std::string field = std::string(pinion ? "pinion_" : "gear_") + (contact ? "sac" : "sat");
  if (given) return "given (<code>--set " + field + "</code>)";
  if (const std::optional<int> grade = MemberGrade(request.method_options, pinion))
    return "grade " + std::to_string(*grade) + ": " + Html(f.source);
  return "the record's <code>" + field + "</code>";
}

}  // namespace

std::string Agma2001MethodText(bool si) {
  return si ? "ANSI/AGMA 2101-D04 (metric edition of 2001-D04) for pitting resistance and bending strength; "
              "factors and stress numbers given win over the method's rules"
            : "ANSI/AGMA 2001-D04 for pitting resistance and bending strength; factors and stress numbers given win "
              "over the method's rules";
}

std::string Agma2001ReportSection(const RatedPoint& p, const StudyRequest& request) {
  const MethodResult m = p.Method();
  const agma2001::Result& r = p.agma2001->result;
  const bool si = request.si;
  const Columns columns{m, si};
  const double sh_min = request.method_options.min_pitting_sf.value_or(1.0);
  const double sf_min = request.method_options.min_bending_sf.value_or(1.0);
  const char* power_unit = si ? "kW" : "hp";
  const char* stress_unit = si ? "MPa" : "psi";

  std::string s = "<section class=\"agma2001\">\n<h2>";
  s += si ? "ANSI/AGMA 2101-D04 (metric)" : "ANSI/AGMA 2001-D04";
  s += "</h2>\n";
  s += Verdict(p, m, request, columns, sh_min, sf_min);
  std::optional<LoadCells> load;
  if (request.power_given) load = PointLoadCells(p, request);

  s += "<h3>Ratings</h3>\n<table class=\"ratings\">\n<tr><th>mode</th><th>allowable power, " + std::string(power_unit) +
       "</th><th>stress, " + stress_unit + "</th><th>allowable stress, " + stress_unit +
       "</th><th>safety factor</th><th>least, SH_min or SF_min</th>" +
       (load ? "<th>service factor achieved</th>" : "") + "</tr>\n";
  for (const ModeRow& row : kModeRows) {
    const std::string member = row.member;
    const agma2001::Mode& mode = ModeOfResult(r, row.mode);
    const bool rated = m.status == RatingStatus::kRated && m.mode(row.mode).has_value;
    s += "<tr><th>" + std::string(ModeTitle(row.mode)) + "</th>";
    s += columns.Cell(member + (row.pitting ? "_pitting_hp" : "_bending_hp"));
    s += columns.Cell(member + (row.pitting ? "_contact_stress" : "_bending_stress"));
    s += NumberCell("data-quantity", member + (row.pitting ? "_contact_allowable" : "_bending_allowable"),
                    mode.allowable_stress, rated);
    s += columns.Cell(SafetyColumn(row));
    s += NumberCell("data-quantity", row.pitting ? "SH_min" : "SF_min", static_cast<float>(row.pitting ? sh_min : sf_min),
                    true);
    if (load) {
      const std::optional<float>& achieved = load->factor[static_cast<int>(row.mode)];
      s += NumberCell("data-column", member + "_" + (row.pitting ? "pitting" : "bending") + "_sf", achieved.value_or(NAN),
                      achieved.has_value());
    }
    s += "</tr>\n";
  }
  s += "</table>\n";
  if (m.over_velocity_limit)
    s += "<p class=\"note\">The pitch line velocity is above the limit of the quality number's dynamic factor "
         "curve.</p>\n";

  // The pair's geometry: the method's columns up to the first factor.
  s += "<h3>Geometry</h3>\n<table class=\"geometry\">\n<tr><th>quantity</th><th>value</th></tr>\n";
  const std::span<const agma2001::NamedFactor> factors = agma2001::NamedFactors();
  auto is_factor = [&](std::string_view name) {
    for (const agma2001::NamedFactor& f : factors)
      if (name == f.symbol) return true;
    return false;
  };
  for (const ColumnSpec& entry : MethodColumnTable(MethodId::kAgma2001)) {
    if (entry.source == ColumnSource::kOverVelocity) {
      s += std::string("<tr><th><code>") + Html(entry.name) + "</code></th><td data-value=\"" +
           (m.over_velocity_limit ? "true" : "false") + "\" data-column=\"" + Html(entry.name) + "\">" +
           (m.over_velocity_limit ? "yes" : "no") + "</td></tr>\n";
      continue;
    }
    if (entry.source != ColumnSource::kMethod) continue;
    const std::string_view name = entry.name;
    if (is_factor(name) || name.find("_stress") != std::string_view::npos || name.find("_hp") != std::string_view::npos ||
        name.rfind("SH_", 0) == 0 || name.rfind("SF_", 0) == 0)
      continue;
    const std::string shown = ColumnNameIn(entry, si);
    s += "<tr><th><code>" + Html(shown) + "</code></th>" + columns.Cell(name) + "</tr>\n";
  }
  s += "</table>\n";

  if (m.status == RatingStatus::kRated) {
    // Every factor with its source; one that is a csv column is named by the column's name.
    s += "<h3>Factors</h3>\n<table class=\"factors\">\n<tr><th>factor</th><th>value</th><th>source</th></tr>\n";
    for (std::size_t k = 0; k < m.factors.size(); ++k) {
      const MethodFactor f = m.factors[k];
      const std::string symbol(f.symbol);
      const bool column = columns.Has(symbol);
      s += "<tr><th>" + Html(symbol) + "</th>" +
           NumberCell(column ? "data-column" : "data-factor", column ? columns.Name(symbol) : symbol, f.value,
                      std::isfinite(f.value)) +
           "<td data-source=\"" + Html(symbol) + "\">" + Html(f.source) + "</td></tr>\n";
    }
    s += "</table>\n";

    s += "<h3>Stress numbers</h3>\n<table class=\"stress-numbers\">\n<tr><th>member</th><th>Sac, " +
         std::string(stress_unit) + "</th><th>from</th><th>Sat, " + stress_unit + "</th><th>from</th></tr>\n";
    for (const bool pinion : {true, false}) {
      const agma2001::MemberFactors& f = pinion ? r.pinion : r.gear;
      const std::string member = pinion ? "pinion" : "gear";
      s += "<tr><th>" + member + "</th>" + NumberCell("data-factor", "Sac_" + member, f.Sac.value, true) +
           "<td data-basis=\"Sac_" + member + "\">" + StressBasis(request, pinion, true, f.Sac) + "</td>" +
           NumberCell("data-factor", "Sat_" + member, f.Sat.value, true) + "<td data-basis=\"Sat_" + member + "\">" +
           StressBasis(request, pinion, false, f.Sat) + "</td></tr>\n";
    }
    s += "</table>\n";
  }
  return s + "</section>\n";
}

}  // namespace mesher
