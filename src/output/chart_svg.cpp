#include "output/chart_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "design/units.h"
#include "model/numtext.h"
#include "output/xml_text.h"

namespace mesher {

namespace {

// One colour, dash, width and marker per mode, told apart in print too, and where two curves
// coincide: the first is drawn widest, under the others, and each curve's markers stand at
// places of their own along it.
enum class Marker { kCircle, kSquare, kTriangle, kDiamond };
struct CurveStyle {
  const char* colour;
  const char* dash;
  double width;
  Marker marker;
};
constexpr CurveStyle kStyles[kModeCount] = {{"#d62728", "none", 4.0, Marker::kCircle},
                                            {"#1f77b4", "8 4", 2.0, Marker::kSquare},
                                            {"#2ca02c", "2 3", 2.2, Marker::kTriangle},
                                            {"#9467bd", "10 3 2 3", 1.6, Marker::kDiamond}};
constexpr long kMarkersPerCurve = 12;

constexpr double kPanelWidth = 460, kPanelHeight = 300;
constexpr double kLeft = 70, kRight = 44, kTop = 36, kBottom = 50;  // margins inside a panel
constexpr double kLegendHeight = 100;  // the title, the set's two lines and two rows of legend
constexpr std::size_t kMostTicks = 64;  // an axis shows about six

std::string Num(double v) {
  char buf[32];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
  return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

std::string Coord(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// A step of 1, 2 or 5 times a power of ten giving about `count` ticks over `span`.
double NiceStep(double span, int count) {
  if (!(span > 0.0)) return 1.0;
  const double raw = span / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double unit = raw / power;
  return power * (unit <= 1.0 ? 1.0 : unit <= 2.0 ? 2.0 : unit <= 5.0 ? 5.0 : 10.0);
}

// A marker of the mode's shape centred on (x, y).
std::string MarkerAt(const CurveStyle& style, double x, double y) {
  const std::string fill = std::string("fill=\"") + style.colour + "\"";
  auto point = [&](double dx, double dy) { return Coord(x + dx) + "," + Coord(y + dy); };
  switch (style.marker) {
    case Marker::kCircle:
      return "<circle cx=\"" + Coord(x) + "\" cy=\"" + Coord(y) + "\" r=\"3.5\" " + fill + "/>\n";
    case Marker::kSquare:
      return "<rect x=\"" + Coord(x - 3) + "\" y=\"" + Coord(y - 3) + "\" width=\"6\" height=\"6\" " + fill + "/>\n";
    case Marker::kTriangle:
      return "<polygon points=\"" + point(0, -4) + " " + point(3.6, 3) + " " + point(-3.6, 3) + "\" " + fill + "/>\n";
    case Marker::kDiamond:
      return "<polygon points=\"" + point(0, -4.2) + " " + point(4.2, 0) + " " + point(0, 4.2) + " " + point(-4.2, 0) +
             "\" " + fill + "/>\n";
  }
  return "";
}

// Where the least of the four curves crosses the required power, between two neighbouring points
// of the sweep: a ring on the line and the field's value there with its unit, the boundary
// --solve finds when `boundary` can say, else the straight line's between the points. The value
// stands below the line on the side where every curve is above it, clear of them, when it has
// room there; else above the ring, on a white halo over the curves.
template <typename X, typename Y>
std::string RequiredCrossings(const ChartAxis& xs, const ChartPoints& points, double required, long panel,
                              const BoundaryFinder& boundary, X px, Y py, double left, double right) {
  const std::string unit = FieldUnit(*xs.field);
  std::string s;
  for (const ChartCrossing& c : points.required_passed) {
    const double a = c.before, b = c.after;
    const double from = xs.At(c.position), to = xs.At(c.position + 1);
    const double found = boundary ? boundary(panel, from, to) : std::numeric_limits<double>::quiet_NaN();
    const bool solved = std::isfinite(found);
    const double x = solved ? found : from + (required - a) / (b - a) * xs.step;
    const double cx = px(x), cy = py(required);
    s += "<circle class=\"crossing\" cx=\"" + Coord(cx) + "\" cy=\"" + Coord(cy) +
         "\" r=\"5\" fill=\"white\" stroke=\"black\" stroke-width=\"1.5\"/>\n";
    // Four digits, or as many as tell it from the points either side, a tenth of a step.
    const double steps = std::fabs(x) / std::fabs(xs.step);
    const int digits = steps > 1.0 ? std::clamp(static_cast<int>(std::ceil(std::log10(steps))) + 1, 4, 9) : 4;
    char value[32];
    std::snprintf(value, sizeof value, "%.*g", digits, x);
    const std::string shown = (solved ? " = " + ShortestText(static_cast<float>(x)) : std::string(" \u2248 ") + value) +
                              (unit.empty() ? "" : " " + unit);
    const std::string label = std::string(xs.field->name) + shown;
    // The page side of the point that carries the load: every curve is above the line there.
    const double side = (b >= required ? px(to) : px(from)) >= cx ? 1.0 : -1.0;
    const auto characters = std::count_if(label.begin(), label.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
    const double width = static_cast<double>(characters) * 6.3;  // of 11 px text
    const double below = cy + 16;
    const bool clear = below + 3 <= py(0.0) && (side > 0 ? cx + 8 + width <= right : cx - 8 - width >= left);
    double tx = cx, ty = cy - 9;
    const char* anchor = cx > right - 60 ? "end" : cx < left + 60 ? "start" : "middle";
    if (clear) {
      tx = cx + side * 8;
      ty = below;
      anchor = side > 0 ? "start" : "end";
    }
    s += "<text class=\"crossing\" x=\"" + Coord(tx) + "\" y=\"" + Coord(ty) + "\" text-anchor=\"" + anchor +
         "\" font-size=\"11\" stroke=\"white\" stroke-width=\"3\" paint-order=\"stroke\">" + XmlText(label) +
         "</text>\n";
  }
  return s;
}

// The set's line under the title, on two lines when it is too long for one: its tooth numbers
// and sizes, then its materials and what the sweep varies (about 6.3 px a character).
std::string CaptionLines(const std::string& caption, double width) {
  const std::size_t room = static_cast<std::size_t>(width / 6.3) - 2;
  const std::size_t split = caption.find("; ");
  const bool two_lines = caption.size() > room && split != std::string::npos;
  const std::string lines[2] = {two_lines ? caption.substr(0, split + 1) : caption,
                                two_lines ? caption.substr(split + 2) : std::string()};
  std::string s;
  for (int k = 0; k < 2; ++k)
    if (!lines[k].empty())
      s += "<text class=\"caption\" x=\"10\" y=\"" + Coord(34 + 13 * k) + "\" font-size=\"11\" fill=\"#444\">" +
           XmlText(ShortenedInTheMiddle(lines[k], room)) + "</text>\n";
  return s;
}

// The drawing area of one chart on the page.
struct PlotArea {
  double left, top, width, height;
};

// The stretches of chart `panel` over the velocity limit of the quality number, shaded and named.
template <typename X>
std::string OverVelocityShades(const ChartAxis& xs, const ChartPoints& points, const PlotArea& area, X px) {
  std::string s;
  for (const auto& [first, last] : points.over_velocity) {
    const double left = std::min(px(xs.At(first)), px(xs.At(last)));
    const double right = std::max(px(xs.At(first)), px(xs.At(last)));
    s += "<rect class=\"over-velocity\" x=\"" + Coord(left) + "\" y=\"" + Coord(area.top) + "\" width=\"" +
         Coord(std::max(right - left, 2.0)) + "\" height=\"" + Coord(area.height) + "\" fill=\"#f7dcdc\"/>\n";
    const bool room = area.left + area.width - left > 150;
    s += "<text x=\"" + Coord(room ? left + 4 : area.left + area.width - 4) + "\" y=\"" + Coord(area.top + 14) +
         "\" font-size=\"11\" fill=\"#a33\"" + (room ? "" : " text-anchor=\"end\"") + ">over the velocity limit</text>\n";
  }
  return s;
}

// Dashed lines where a helical set's face contact ratio passes 1: J and I take another load point
// there. Named at the top, below the over-velocity label and clear of the marks on the required
// line.
template <typename X>
std::string FaceContactMarks(const ChartAxis& xs, const ChartPoints& points, const PlotArea& area, X px) {
  std::string s;
  for (const double position : points.face_contact_passes_one) {
    const double x = px(xs.from + position * xs.step);
    s += "<line class=\"face-contact\" x1=\"" + Coord(x) + "\" y1=\"" + Coord(area.top) + "\" x2=\"" + Coord(x) +
         "\" y2=\"" + Coord(area.top + area.height) +
         "\" stroke=\"#555\" stroke-width=\"1\" stroke-dasharray=\"4 4\"/>\n";
    s += "<text x=\"" + Coord(x + 3) + "\" y=\"" + Coord(area.top + 28) +
         "\" font-size=\"11\" fill=\"#555\" stroke=\"white\" stroke-width=\"3\" paint-order=\"stroke\">"
         "face contact ratio 1</text>\n";
  }
  return s;
}

std::string AxisLabel(const FieldInfo& f) {
  const std::string unit = FieldUnit(f);
  return unit.empty() ? f.name : std::string(f.name) + " (" + unit + ")";
}

}  // namespace

const char* FieldUnit(const FieldInfo& f) { return FieldUnitText(f.name); }

std::vector<std::string> TickTexts(const std::vector<double>& ticks, double step) {
  double largest = 0.0;
  for (double t : ticks) largest = std::max(largest, std::fabs(t));
  const bool scientific = largest >= 1e6 || (step > 0.0 && step < 1e-4);
  // Digits after the point that the step needs: 0.25 needs 2, 50 none.
  int decimals = 0;
  if (step > 0.0 && step < 1.0)
    for (double s = step; decimals < 12 && std::fabs(s - std::round(s)) > 1e-6 * s; s *= 10.0) ++decimals;
  int digits = 0;  // of the mantissa after its point, in scientific form
  if (scientific && step > 0.0 && largest > 0.0)
    digits = std::clamp(static_cast<int>(std::ceil(std::log10(largest / step) - 1e-9)), 0, 9);
  std::vector<std::string> texts;
  for (double t : ticks) {
    char buf[48];
    const double shown = std::fabs(t) < step * 1e-9 ? 0.0 : t;  // no -0 from a rounding
    if (scientific) std::snprintf(buf, sizeof buf, "%.*e", digits, shown);
    else std::snprintf(buf, sizeof buf, "%.*f", decimals, shown);
    texts.emplace_back(buf);
  }
  return texts;
}

std::vector<double> AxisTicks(double first, double last, double step) {
  std::vector<double> ticks;
  for (double x = first; x <= last && ticks.size() < kMostTicks; x += step) {
    ticks.push_back(x);
    if (!(x + step > x)) break;  // the step is lost in the value's rounding
  }
  return ticks;
}

namespace {

// The scales every chart of a sweep shares: one horsepower axis from 0, so that the charts
// compare at a glance, and the varied field's range.
struct ChartScales {
  double required = 0.0;  // HP x SF, 0 without a load
  double y_step = 0.0, y_top = 0.0;
  double x_low = 0.0, x_high = 0.0, x_span = 0.0, x_step = 0.0;
};

ChartScales ScalesOf(const SweepChart& chart) {
  const ChartAxis& xs = chart.x;
  ChartScales c;
  c.required = chart.power_given ? chart.power * chart.service_factor : 0.0;
  const double top = std::max(c.required, chart.highest);
  c.y_step = NiceStep(top > 0.0 ? top : 1.0, 5);
  c.y_top = std::max(c.y_step, std::ceil(top * 1.05 / c.y_step) * c.y_step);
  c.x_low = std::min(xs.At(0), xs.At(xs.count - 1));
  c.x_high = std::max(xs.At(0), xs.At(xs.count - 1));
  c.x_span = c.x_high > c.x_low ? c.x_high - c.x_low : 1.0;
  c.x_step = NiceStep(c.x_span, 6);
  return c;
}

// Where one chart of the sweep stands on the page, and its plotting area.
struct ChartPanel {
  const ChartScales& scales;
  long index;
  double ox, oy;  // the panel's top left corner
  double plot_w = kPanelWidth - kLeft - kRight;
  double plot_h = kPanelHeight - kTop - kBottom;
  double X(double x) const { return ox + kLeft + (x - scales.x_low) / scales.x_span * plot_w; }
  double Y(double y) const { return oy + kTop + plot_h - y / scales.y_top * plot_h; }
  PlotArea Area() const { return PlotArea{ox + kLeft, oy + kTop, plot_w, plot_h}; }
};

// The opening of the file, the title with the set's name shortened in the middle to the width of
// the chart (about 7.6 px a character of the bold 13 px font), the caption and the legend, whose
// entries of 130 points go on to a second row when the first is full.
std::string ChartHeading(const SweepChart& chart, double width, double height) {
  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Coord(width) + "\" height=\"" + Coord(height) +
       "\" viewBox=\"0 0 " + Coord(width) + " " + Coord(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  constexpr std::string_view kTitle = "Allowable horsepower: ";
  const std::size_t title_room = static_cast<std::size_t>((width - 20.0) / 7.6) - kTitle.size();
  s += "<text class=\"title\" x=\"10\" y=\"18\" font-size=\"13\" font-weight=\"bold\">" +
       XmlText(std::string(kTitle) + ShortenedInTheMiddle(chart.title, title_room)) + "</text>\n";
  s += CaptionLines(chart.caption, width);
  std::vector<std::string> labels, strokes;
  for (int m = 0; m < kModeCount; ++m) {
    labels.push_back(ModeName(static_cast<RatingMode>(m)));
    strokes.push_back(std::string("stroke=\"") + kStyles[m].colour + "\" stroke-width=\"" + Coord(kStyles[m].width) +
                      "\" stroke-dasharray=\"" + kStyles[m].dash + "\"");
  }
  if (chart.power_given) {
    labels.push_back("required " + Num(chart.power) + " hp x " + Num(chart.service_factor));
    strokes.push_back("stroke=\"black\" stroke-width=\"1.5\" stroke-dasharray=\"2 2\"");
  }
  double lx = 10, ly = 66;
  for (std::size_t k = 0; k < labels.size(); ++k) {
    const double entry = k + 1 == labels.size() && chart.power_given ? 200 : 130;
    if (lx + entry > width) {
      lx = 10;
      ly += 18;
    }
    s += "<line x1=\"" + Coord(lx) + "\" y1=\"" + Coord(ly) + "\" x2=\"" + Coord(lx + 30) + "\" y2=\"" + Coord(ly) +
         "\" " + strokes[k] + "/>\n";
    if (k < static_cast<std::size_t>(kModeCount)) s += MarkerAt(kStyles[k], lx + 15, ly);
    s += "<text x=\"" + Coord(lx + 36) + "\" y=\"" + Coord(ly + 4) + "\">" + XmlText(labels[k]) + "</text>\n";
    lx += entry;
  }
  return s;
}

// A panel's frame: the slower field's value over a grid's panel, and the box.
std::string PanelFrame(const SweepChart& chart, const ChartPanel& p) {
  std::string s;
  if (chart.grid) {
    const ChartAxis& slow = chart.slow;
    const std::string unit = FieldUnit(*slow.field);
    s += "<text x=\"" + Coord(p.ox + kLeft) + "\" y=\"" + Coord(p.oy + 22) + "\" font-weight=\"bold\">" +
         XmlText(std::string(slow.field->name) + " = " + Num(slow.At(p.index)) + (unit.empty() ? "" : " " + unit)) +
         "</text>\n";
  }
  s += "<rect x=\"" + Coord(p.ox + kLeft) + "\" y=\"" + Coord(p.oy + kTop) + "\" width=\"" + Coord(p.plot_w) +
       "\" height=\"" + Coord(p.plot_h) + "\" fill=\"none\" stroke=\"#888\"/>\n";
  return s;
}

// A panel's axes: the horsepower axis with its grid lines, the varied field's axis, and the
// required line.
std::string PanelTicks(const SweepChart& chart, const ChartPanel& p) {
  const ChartAxis& xs = chart.x;
  const ChartScales& c = p.scales;
  std::string s;
  const std::vector<double> y_ticks = AxisTicks(0.0, c.y_top * (1 + 1e-9), c.y_step);
  const std::vector<std::string> y_texts = TickTexts(y_ticks, c.y_step);
  for (std::size_t k = 0; k < y_ticks.size(); ++k) {
    const double y = y_ticks[k];
    s += "<line x1=\"" + Coord(p.ox + kLeft) + "\" y1=\"" + Coord(p.Y(y)) + "\" x2=\"" + Coord(p.ox + kLeft + p.plot_w) +
         "\" y2=\"" + Coord(p.Y(y)) + "\" stroke=\"#ddd\"/>\n";
    s += "<text class=\"tick\" x=\"" + Coord(p.ox + kLeft - 6) + "\" y=\"" + Coord(p.Y(y) + 4) +
         "\" text-anchor=\"end\">" + y_texts[k] + "</text>\n";
  }
  s += "<text transform=\"translate(" + Coord(p.ox + 16) + "," + Coord(p.oy + kTop + p.plot_h / 2) +
       ") rotate(-90)\" text-anchor=\"middle\">allowable power (hp)</text>\n";
  const std::vector<double> x_ticks =
      AxisTicks(std::ceil(c.x_low / c.x_step - 1e-9) * c.x_step, c.x_high + c.x_step * 1e-9, c.x_step);
  const std::vector<std::string> x_texts = TickTexts(x_ticks, c.x_step);
  for (std::size_t k = 0; k < x_ticks.size(); ++k) {
    const double x = x_ticks[k];
    s += "<line x1=\"" + Coord(p.X(x)) + "\" y1=\"" + Coord(p.oy + kTop + p.plot_h) + "\" x2=\"" + Coord(p.X(x)) +
         "\" y2=\"" + Coord(p.oy + kTop + p.plot_h + 5) + "\" stroke=\"#888\"/>\n";
    s += "<text class=\"tick\" x=\"" + Coord(p.X(x)) + "\" y=\"" + Coord(p.oy + kTop + p.plot_h + 18) +
         "\" text-anchor=\"middle\">" + x_texts[k] + "</text>\n";
  }
  s += "<text x=\"" + Coord(p.ox + kLeft + p.plot_w / 2) + "\" y=\"" + Coord(p.oy + kPanelHeight - 12) +
       "\" text-anchor=\"middle\">" + XmlText(AxisLabel(*xs.field)) + "</text>\n";
  if (chart.power_given) {
    s += "<line x1=\"" + Coord(p.ox + kLeft) + "\" y1=\"" + Coord(p.Y(c.required)) + "\" x2=\"" +
         Coord(p.ox + kLeft + p.plot_w) + "\" y2=\"" + Coord(p.Y(c.required)) +
         "\" stroke=\"black\" stroke-width=\"1.5\" stroke-dasharray=\"2 2\"/>\n";
  }
  return s;
}

// One curve; an unknown value ends a stretch and the next known one starts a new one. A short
// sweep marks every point; a longer one about kMarkersPerCurve points of each curve, each curve
// at points of its own, so that curves that coincide still show every marker.
std::string PanelCurve(const ChartAxis& xs, const ChartPanel& p, int m, const std::vector<ChartSample>& curve) {
  const long spacing = xs.count <= 40 ? 1 : std::max(1L, static_cast<long>(curve.size()) / kMarkersPerCurve);
  const long offset = spacing * m / kModeCount + spacing / (2 * kModeCount);
  std::string d, dots;
  bool open = false;
  auto known_at = [&](std::size_t j) { return j < curve.size() && curve[j].known; };
  for (std::size_t j = 0; j < curve.size(); ++j) {
    const ChartSample& point = curve[j];
    if (!point.known) {
      open = false;
      continue;
    }
    // A value between two gaps is a stretch of one point: a path alone would not show it.
    const bool alone = !open && !known_at(j + 1);
    const double x = xs.At(point.position);
    d += (open ? " L" : " M") + Coord(p.X(x)) + " " + Coord(p.Y(static_cast<double>(point.hp)));
    open = true;
    if (alone || static_cast<long>(j) % spacing == offset % spacing)
      dots += MarkerAt(kStyles[m], p.X(x), p.Y(static_cast<double>(point.hp)));
  }
  std::string s;
  if (!d.empty())
    s += "<path d=\"" + d.substr(1) + "\" fill=\"none\" stroke=\"" + kStyles[m].colour + "\" stroke-width=\"" +
         Coord(kStyles[m].width) + "\" stroke-dasharray=\"" + kStyles[m].dash + "\"/>\n";
  return s + dots;
}

}  // namespace

std::string SweepChartSvg(const SweepChart& chart) {
  const ChartAxis& xs = chart.x;
  const long panels = static_cast<long>(chart.panels.size());
  const long columns = std::min<long>(panels, 3);
  const long rows = (panels + columns - 1) / columns;
  const double width = columns * kPanelWidth;
  const ChartScales scales = ScalesOf(chart);
  std::string s = ChartHeading(chart, width, kLegendHeight + rows * kPanelHeight);
  for (long panel = 0; panel < panels; ++panel) {
    const ChartPoints& points = chart.panels[static_cast<std::size_t>(panel)];
    const ChartPanel p{scales, panel, (panel % columns) * kPanelWidth, kLegendHeight + (panel / columns) * kPanelHeight};
    auto px = [&p](double x) { return p.X(x); };
    auto py = [&p](double y) { return p.Y(y); };
    s += "<g>\n";
    s += PanelFrame(chart, p);
    s += OverVelocityShades(xs, points, p.Area(), px);
    s += PanelTicks(chart, p);
    for (int m = 0; m < kModeCount; ++m) s += PanelCurve(xs, p, m, points.curves[m]);
    if (chart.power_given)
      s += RequiredCrossings(xs, points, scales.required, panel, chart.boundary, px, py, p.ox + kLeft,
                             p.ox + kLeft + p.plot_w);
    s += FaceContactMarks(xs, points, p.Area(), px);
    s += "</g>\n";
  }
  s += "</svg>\n";
  return s;
}

}  // namespace mesher
