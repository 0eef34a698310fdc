#include "output/report_duty.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "design/duty_columns.h"
#include "design/duty_rows.h"
#include "design/units.h"
#include "model/numtext.h"
#include "output/xml_text.h"

namespace mesher {

namespace {

constexpr const char* kDash = "&#8212;";

// A number for a reader, four significant digits; a dash without a finite value.
std::string Shown(double v) {
  if (!std::isfinite(v)) return std::isinf(v) && v > 0 ? "&#8734;" : kDash;
  return SignificantText(static_cast<double>(static_cast<float>(v)), 4);
}

// A cell of a csv column: for a reader, with every digit in data-value.
std::string ColumnCell(const std::string& column, const DutyCell& cell) {
  const std::string csv = cell.has_value ? ShortestText(static_cast<float>(cell.number)) : std::string();
  return "<td class=\"num\" data-value=\"" + csv + "\" data-column=\"" + XmlText(column) + "\">" +
         (cell.has_value ? Shown(cell.number) : std::string(kDash)) + "</td>";
}

std::string NumberCell(double v) { return "<td class=\"num\">" + Shown(v) + "</td>"; }

// The modes' colours, as the sweep's chart draws them.
constexpr const char* kModeColours[kModeCount] = {"#1f77b4", "#2ca02c", "#d62728", "#9467bd"};

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// The axis's top: 1, 2 or 5 times a power of ten at or above `v` (above 0).
double NiceTop(double v) {
  const double p = std::pow(10.0, std::floor(std::log10(v)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= v * (1.0 - 1e-12)) return m * p;
  return 10.0 * p;
}

}  // namespace

std::string DutyDamageSvg(const DutyRun& duty) {
  const std::size_t bins = duty.bins.size();
  const double left = 64.0, right = 16.0, top = 28.0, bottom = 44.0;
  const double plot_w = std::max(440.0, 54.0 * static_cast<double>(bins));
  const double plot_h = 200.0;
  const double width = left + plot_w + right;
  const double height = top + plot_h + bottom + 22.0;
  // The largest finite damage of a bin sets the scale; a bin of infinite damage (above the flat
  // top) fills the height, hatched.
  double largest = 0.0;
  for (const DutyModeResult& m : duty.result.modes)
    for (const DutyBinDamage& b : m.bins)
      if (std::isfinite(b.damage)) largest = std::max(largest, static_cast<double>(b.damage));
  const double ymax = largest > 0.0 ? NiceTop(largest) : 1.0;
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Number(width) + " " + Number(height) +
                  "\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
                  "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"11\" role=\"img\">\n";
  s += "<title>Damage per bin and mode</title>\n";
  s += "<defs><pattern id=\"duty-static\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\">"
       "<path d=\"M0 6L6 0\" stroke=\"#000\" stroke-width=\"1\"/></pattern></defs>\n";
  s += "<rect x=\"0\" y=\"0\" width=\"" + Number(width) + "\" height=\"" + Number(height) + "\" fill=\"#fff\"/>\n";
  // The axis and its ticks.
  const double y0 = top + plot_h;
  for (int t = 0; t <= 4; ++t) {
    const double v = ymax * t / 4.0;
    const double y = y0 - plot_h * t / 4.0;
    s += "<line x1=\"" + Number(left) + "\" y1=\"" + Number(y) + "\" x2=\"" + Number(left + plot_w) + "\" y2=\"" +
         Number(y) + "\" stroke=\"#ddd\"/>\n";
    s += "<text x=\"" + Number(left - 6) + "\" y=\"" + Number(y + 4) + "\" text-anchor=\"end\">" +
         XmlText(SignificantText(v, 3)) + "</text>\n";
  }
  s += "<line x1=\"" + Number(left) + "\" y1=\"" + Number(top) + "\" x2=\"" + Number(left) + "\" y2=\"" + Number(y0) +
       "\" stroke=\"#333\"/>\n";
  s += "<line x1=\"" + Number(left) + "\" y1=\"" + Number(y0) + "\" x2=\"" + Number(left + plot_w) + "\" y2=\"" +
       Number(y0) + "\" stroke=\"#333\"/>\n";
  s += "<text x=\"14\" y=\"" + Number(top + plot_h / 2) + "\" text-anchor=\"middle\" transform=\"rotate(-90 14 " +
       Number(top + plot_h / 2) + ")\">damage n/N</text>\n";
  // The bars: a group per bin, a bar per mode.
  const double group = bins > 0 ? plot_w / static_cast<double>(bins) : plot_w;
  const double bar = group * 0.8 / kModeCount;
  for (std::size_t i = 0; i < bins; ++i) {
    const double gx = left + group * static_cast<double>(i) + group * 0.1;
    for (int m = 0; m < kModeCount; ++m) {
      const DutyModeResult& mode = duty.result.modes[static_cast<std::size_t>(m)];
      if (i >= mode.bins.size()) continue;
      const double d = static_cast<double>(mode.bins[i].damage);
      if (!(d > 0.0)) continue;
      const bool infinite = std::isinf(d);
      const double h = infinite ? plot_h : plot_h * d / ymax;
      const double x = gx + bar * m;
      s += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y0 - h) + "\" width=\"" + Number(bar) + "\" height=\"" +
           Number(h) + "\" fill=\"" + (infinite ? std::string("url(#duty-static)") : std::string(kModeColours[m])) +
           "\" stroke=\"" + kModeColours[m] + "\"><title>" + XmlText(std::string("bin ") + std::to_string(i + 1) +
           ", " + kModes[m].name + ": " + (infinite ? std::string("above the flat top") : SignificantText(d, 4))) +
           "</title></rect>\n";
    }
    s += "<text x=\"" + Number(gx + group * 0.4) + "\" y=\"" + Number(y0 + 16) + "\" text-anchor=\"middle\">" +
         std::to_string(i + 1) + "</text>\n";
  }
  s += "<text x=\"" + Number(left + plot_w / 2) + "\" y=\"" + Number(y0 + 32) + "\" text-anchor=\"middle\">bin</text>\n";
  // The legend.
  for (int m = 0; m < kModeCount; ++m) {
    const double x = left + 8.0 + 108.0 * m;
    s += "<rect x=\"" + Number(x) + "\" y=\"8\" width=\"10\" height=\"10\" fill=\"" + kModeColours[m] + "\"/>\n";
    s += "<text x=\"" + Number(x + 14) + "\" y=\"17\">" + XmlText(kModes[m].name) + "</text>\n";
  }
  s += "</svg>\n";
  return s;
}

std::string DutySectionHtml(const DutyRun& duty, double service_factor, bool si) {
  const DutyResult& d = duty.result;
  std::string s = "<section class=\"duty\">\n<h2>Duty cycle</h2>\n";
  if (duty.bins.empty())
    return s + "<p>No bin rated, as the set has no rating.</p>\n<div class=\"verdict short\">" +
           XmlText(DutyRows(duty, service_factor, si).back()) + "</div>\n</section>\n";
  s += "<p>" + std::to_string(duty.bins.size()) + " bins, " + Shown(static_cast<double>(d.hours)) + " hours, " +
       Shown(static_cast<double>(d.pinion_cycles)) +
       " pinion load cycles, rated by Miner's rule on each member's stress cycle curve at each bin's load &#215; SF " +
       XmlText(ShortestText(static_cast<float>(service_factor))) + ", each bin at its own speed.</p>\n";
  // The bins.
  const char* power_unit = si ? "kW" : "hp";
  s += "<table class=\"duty-bins\">\n<thead><tr><th>Bin</th><th>Hours</th><th>Pinion rpm</th><th>Power, " +
       std::string(power_unit) + "</th><th>Pinion cycles</th>";
  for (const ModeInfo& mode : kModes) s += "<th>Damage, " + XmlText(mode.name) + "</th>";
  s += "</tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < duty.bins.size(); ++i) {
    const DutyBinAtSpeed& b = duty.bins[i];
    s += "<tr><td class=\"num\">" + std::to_string(i + 1) + "</td>" + NumberCell(b.hours) +
         NumberCell(static_cast<double>(b.pinion_rpm)) + NumberCell(si ? SiFromUs(Unit::kHorsepower, b.power) : b.power) +
         NumberCell(b.pinion_cycles);
    for (const DutyModeResult& m : d.modes)
      s += NumberCell(i < m.bins.size() ? static_cast<double>(m.bins[i].damage) : std::nan(""));
    s += "</tr>\n";
  }
  s += "</tbody>\n</table>\n";
  // Each mode.
  const auto& columns = DutyColumns(si);
  const auto cells = DutyCells(d, si);
  s += "<table class=\"duty\">\n<thead><tr><th>Mode</th><th>Damage</th><th>Life, hours</th><th>Spectrum SF, "
       "stress</th><th>Equivalent power, " +
       std::string(power_unit) + "</th><th>Bins past the curve's end</th><th>Note</th></tr></thead>\n<tbody>\n";
  for (std::size_t m = 0; m < kModeCount; ++m) {
    s += "<tr><td>" + XmlText(kModes[m].title) + "</td>";
    for (std::size_t q = 0; q < kDutyModeQuantities; ++q) {
      const std::size_t k = q * kModeCount + m;
      s += ColumnCell(columns[k].name, cells[k]);
    }
    s += "<td>" + XmlText(DutyNoteText(d.modes[m].note)) + "</td></tr>\n";
  }
  s += "</tbody>\n</table>\n";
  // The chart, inlined without the namespace attribute (the HTML parser supplies it).
  std::string svg = DutyDamageSvg(duty);
  const std::string xmlns = " xmlns=\"http://www.w3.org/2000/svg\"";
  if (const std::size_t at = svg.find(xmlns); at != std::string::npos) svg.erase(at, xmlns.size());
  s += "<figure class=\"chart\">\n" + svg +
       "<figcaption>Damage n/N each bin does in each mode; a hatched bar is a bin above the curve's flat top "
       "(infinite damage).</figcaption>\n</figure>\n";
  s += std::string("<div class=\"verdict ") + (d.carried ? "carries" : "short") + "\">" +
       XmlText(DutyVerdict(d, service_factor)) + "</div>\n</section>\n";
  return s;
}

}  // namespace mesher
