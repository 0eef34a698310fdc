#include "output/report_iso.h"

#include <cmath>
#include <string_view>

#include "model/numtext.h"
#include "output/xml_text.h"
#include "rating/modes.h"

namespace mesher {

namespace {

constexpr int kShownDigits = 4;

std::string Html(std::string_view text) { return XmlText(text); }

std::string Csv(double v) { return ShortestText(static_cast<float>(v)); }

// A cell of a csv column: four significant digits shown, every digit in data-value.
std::string NumberCell(const std::string& column, double v, bool has_value) {
  const float single = static_cast<float>(v);
  if (!has_value || !std::isfinite(single)) return "<td class=\"num\" data-column=\"" + Html(column) + "\">&#8212;</td>";
  return "<td class=\"num\" data-value=\"" + Csv(v) + "\" data-column=\"" + Html(column) + "\">" +
         SignificantText(static_cast<double>(single), kShownDigits) + "</td>";
}

const DesignCell* CellNamed(const std::vector<DesignCell>& cells, std::string_view name) {
  for (const DesignCell& c : cells)
    if (c.name == name) return &c;
  return nullptr;
}

std::string Column(const std::vector<DesignCell>& cells, const std::string& name) {
  const DesignCell* c = CellNamed(cells, name);
  return c ? NumberCell(name, c->number, c->has_value) : NumberCell(name, 0.0, false);
}

// The value part of the line `line` of the file: after the first '=', up to a comment outside
// quotes, trimmed.
std::string GivenText(const std::string& text, int line) {
  std::size_t start = 0;
  for (int k = 1; k < line && start != std::string::npos; ++k) {
    start = text.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos || start >= text.size()) return "";
  const std::size_t end = std::min(text.find('\n', start), text.size());
  std::string_view s(text.data() + start, end - start);
  const std::size_t eq = s.find('=');
  if (eq == std::string_view::npos) return "";
  s.remove_prefix(eq + 1);
  bool quoted = false;
  std::size_t k = 0;
  for (; k < s.size(); ++k) {
    if (s[k] == '"') quoted = !quoted;
    if (s[k] == '#' && !quoted) break;
  }
  s = s.substr(0, k);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

struct ModeRow {
  RatingMode mode;
  const char* member;  // "gear", "pinion"
  bool pitting;
};
constexpr ModeRow kModeRows[] = {{RatingMode::kGearPitting, "gear", true},
                                 {RatingMode::kPinionPitting, "pinion", true},
                                 {RatingMode::kGearBending, "gear", false},
                                 {RatingMode::kPinionBending, "pinion", false}};

std::string Verdict(const DesignDescription& d, const DesignRating& rating, const std::vector<DesignCell>& cells) {
  if (!rating.rated()) {
    const DesignRefusal& r = rating.refusals.front();
    return "<p class=\"verdict\" data-column=\"problem\">Not rated: " + Html(r.name.empty() ? r.message : r.name + ": " + r.message) +
           "</p>\n";
  }
  const DesignCell* carries = CellNamed(cells, "carries");
  const DesignCell* governing = CellNamed(cells, "governing");
  const DesignCell* torque = CellNamed(cells, "pinion_torque_nm");
  const DesignCell* power = CellNamed(cells, "power_kw");
  std::string s = "<p class=\"verdict\" data-column=\"carries\" data-value=\"";
  s += carries->flag ? "true\">The set carries" : "false\">The set does not carry";
  s += " the pinion torque of " + SignificantText(torque->number, 6) + " N m (" +
       SignificantText(power->number, kShownDigits) + " kW at " + SignificantText(static_cast<double>(d.iso6336.load.pinion_rpm), 6) +
       " rpm) at SHmin " + SignificantText(static_cast<double>(d.iso6336.load.min_contact_sf), 4) + " and SFmin " +
       SignificantText(static_cast<double>(d.iso6336.load.min_bending_sf), 4) + "; " + Html(governing->text) + " governs.</p>\n";
  return s;
}

}  // namespace

std::string IsoCaption(const DesignDescription& d) {
  const iso6336::Inputs& in = d.iso6336;
  return std::to_string(in.pinion.teeth) + " and " + std::to_string(in.gear.teeth) + " teeth, normal module " +
         ShortestText(in.pair.normal_module) + " mm, normal pressure angle " +
         ShortestText(in.pair.normal_pressure_angle) + " deg, helix angle " + ShortestText(in.pair.helix_angle) +
         " deg, pinion at " + ShortestText(in.load.pinion_rpm) + " rpm";
}

std::string IsoReportSection(const DesignDescription& d, const DesignRating& rating, const Iso6336Method& method,
                             const std::vector<DesignCell>& cells, const std::string& file_text) {
  std::string s = "<section class=\"iso6336\">\n<h2>ISO 6336-1/-2/-3/-5:2019 method B</h2>\n";
  s += Verdict(d, rating, cells);

  s += "<h3>Ratings</h3>\n<table class=\"ratings\">\n<tr><th>mode</th><th>allowable power, kW</th>"
       "<th>stress, MPa</th><th>allowable stress, MPa</th><th>safety factor</th><th>least, SHmin or SFmin</th></tr>\n";
  for (const ModeRow& m : kModeRows) {
    const std::string member = m.member;
    const std::string kind = m.pitting ? "pitting" : "bending";
    s += "<tr><th>" + std::string(ModeOf(m.mode).title) + "</th>";
    s += Column(cells, member + "_" + kind + "_kw");
    s += Column(cells, member + (m.pitting ? "_contact_stress" : "_bending_stress"));
    s += Column(cells, member + (m.pitting ? "_contact_allowable" : "_bending_allowable"));
    s += Column(cells, member + "_" + kind + "_stress_sf");
    s += Column(cells, m.pitting ? "SHmin" : "SFmin") + "</tr>\n";
  }
  s += "</table>\n";

  if (rating.rated()) {
    s += "<h3>Factors</h3>\n<table class=\"factors\">\n<tr><th>factor</th><th>value</th><th>source</th></tr>\n";
    const FactorView factors = rating.result.factors;
    for (std::size_t k = 0; k < factors.size(); ++k) {
      const MethodFactor f = factors[k];
      const std::string symbol(f.symbol);
      s += "<tr><th>" + Html(symbol) + "</th>" + NumberCell(symbol, static_cast<double>(f.value), true) + "<td data-source=\"" +
           Html(symbol) + "\">" + Html(f.source) + "</td></tr>\n";
    }
    s += "</table>\n";
    if (method.Last().result && !method.Last().result->notes.empty()) {
      s += "<h3>Notes</h3>\n<ul class=\"notes\">\n";
      for (const std::string& note : method.Last().result->notes) s += "<li>" + Html(note) + "</li>\n";
      s += "</ul>\n";
    }
  }

  s += "<h3>Inputs as the design file gives them</h3>\n<table class=\"inputs\">\n"
       "<tr><th>name</th><th>as given</th><th>line</th></tr>\n";
  for (const DesignGiven& g : d.given)
    s += "<tr><td><code>" + Html(g.name) + "</code></td><td data-input=\"" + Html(g.name) + "\">" +
         Html(GivenText(file_text, g.line)) + "</td><td class=\"num\">" + std::to_string(g.line) + "</td></tr>\n";
  s += "</table>\n</section>\n";
  return s;
}

}  // namespace mesher
