#include "cli/svg_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "cli/utf8_json.h"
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

// Text for XML: the markup characters as entities; a valid UTF-8 sequence as it is, but for the
// two code points XML does not allow (U+FFFE, U+FFFF); a byte of no valid sequence (a file name
// in another encoding) as a character reference to its Latin-1 reading, so that the chart is
// UTF-8 whatever the name's bytes. Control characters have no place in XML 1.0 text.
std::string Escape(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      const std::size_t length = Utf8Length(text, at);
      if (length == 0) {
        out += "&#x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15] + ";";
        ++at;
      } else {
        const std::string sequence = text.substr(at, length);
        out += sequence == "\xef\xbf\xbe" || sequence == "\xef\xbf\xbf" ? "?" : sequence;
        at += length;
      }
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c < 0x20 ? '?' : static_cast<char>(c);
    }
    ++at;
  }
  return out;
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
// of a sweep that keeps every point: a ring on the line and the field's value there, the
// boundary --solve finds when `boundary` can say, else the straight line's between the points.
template <typename X, typename Y>
std::string RequiredCrossings(const FieldSweep& xs, const std::vector<PlotSamples::Sample> (&curves)[kModeCount],
                              double required, long panel, const BoundaryFinder& boundary, X px, Y py, double left,
                              double right) {
  const std::size_t n = curves[0].size();
  for (const auto& curve : curves)
    if (curve.size() != n || static_cast<long>(n) != xs.count) return "";  // a long sweep, thinned
  auto least = [&](std::size_t j, double& value) {
    value = std::numeric_limits<double>::infinity();
    for (const auto& curve : curves) {
      if (!curve[j].known) return false;
      value = std::min(value, static_cast<double>(curve[j].hp));
    }
    return true;
  };
  std::string s;
  for (std::size_t j = 0; j + 1 < n; ++j) {
    double a = 0.0, b = 0.0;
    if (!least(j, a) || !least(j + 1, b) || (a >= required) == (b >= required)) continue;
    const double from = xs.At(static_cast<long>(j)), to = xs.At(static_cast<long>(j) + 1);
    const double found = boundary ? boundary(panel, from, to) : std::numeric_limits<double>::quiet_NaN();
    const bool solved = std::isfinite(found);
    const double x = solved ? found : from + (required - a) / (b - a) * xs.step;
    const double cx = px(x), cy = py(required);
    const bool near_right = cx > right - 60, near_left = cx < left + 60;
    const char* anchor = near_right ? "end" : near_left ? "start" : "middle";
    s += "<circle class=\"crossing\" cx=\"" + Coord(cx) + "\" cy=\"" + Coord(cy) +
         "\" r=\"5\" fill=\"white\" stroke=\"black\" stroke-width=\"1.5\"/>\n";
    char value[32];
    std::snprintf(value, sizeof value, "%.4g", x);
    const std::string shown = solved ? " = " + ShortestText(static_cast<float>(x)) : std::string(" \u2248 ") + value;
    // On a white halo, legible over the curves.
    s += "<text class=\"crossing\" x=\"" + Coord(cx) + "\" y=\"" + Coord(cy - 9) + "\" text-anchor=\"" + anchor +
         "\" font-size=\"11\" stroke=\"white\" stroke-width=\"3\" paint-order=\"stroke\">" +
         Escape(std::string(xs.field->name) + shown) + "</text>\n";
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
           Escape(ShortenedInTheMiddle(lines[k], room)) + "</text>\n";
  return s;
}

// The drawing area of one chart on the page.
struct PlotArea {
  double left, top, width, height;
};

// The stretches of chart `panel` over the velocity limit of the quality number, shaded and named.
template <typename X>
std::string OverVelocityShades(const FieldSweep& xs, PlotSamples& samples, long panel, const PlotArea& area, X px) {
  std::string s;
  for (const auto& [first, last] : samples.OverVelocity(panel)) {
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
std::string FaceContactMarks(const FieldSweep& xs, PlotSamples& samples, long panel, const PlotArea& area, X px) {
  std::string s;
  for (const double position : samples.FaceContactPassesOne(panel)) {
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

const char* FieldUnit(const FieldInfo& f) {
  const std::string n = f.name;
  if (n == "pinion_diameter" || n == "gear_diameter" || n == "face_width") return "in";
  if (n == "normal_diametral_pitch") return "1/in";
  if (n == "pinion_rpm") return "rpm";
  if (n == "normal_pressure_angle" || n == "helix_angle") return "deg";
  if (n.find("_sac") != std::string::npos || n.find("_sat") != std::string::npos) return "psi";
  if (n.find("brinell") != std::string::npos) return "HB";
  if (n.find("rockwell") != std::string::npos) return "HRC";
  if (n == "pinion_surface_finish") return "microinch";
  return "";
}

PlotPoint PlotPointOf(const RatingResult& r) {
  PlotPoint p;
  p.over_velocity = r.over_velocity_limit;
  if (r.status != RatingStatus::kRated) return p;
  p.face_contact_ratio = r.pitting.face_contact_ratio;
  const float hp[kModeCount] = {r.gear_pitting_hp, r.pinion_pitting_hp, r.gear_bending_hp, r.pinion_bending_hp};
  const bool known[kModeCount] = {true, true, r.gear_j_found, r.pinion_j_found};
  for (int m = 0; m < kModeCount; ++m) {
    p.hp[m] = hp[m];
    p.known[m] = known[m] && std::isfinite(hp[m]);
  }
  return p;
}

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

void PlotSamples::Bin::Take(long position, float hp, bool known) {
  if (!known) {
    if (first_gap < 0 || position < first_gap) first_gap = position;
    last_gap = std::max(last_gap, position);
    return;
  }
  // Ties go to the earlier point, so that the order in which workers merge does not matter.
  if (low_at < 0 || hp < low || (hp == low && position < low_at)) {
    low = hp;
    low_at = position;
  }
  if (high_at < 0 || hp > high || (hp == high && position < high_at)) {
    high = hp;
    high_at = position;
  }
}

void PlotSamples::Bin::Merge(const Bin& other) {
  if (other.low_at >= 0) {
    Take(other.low_at, other.low, true);
    Take(other.high_at, other.high, true);
  }
  if (other.first_gap >= 0) {
    Take(other.first_gap, 0.0f, false);
    Take(other.last_gap, 0.0f, false);
  }
}

PlotSamples::PlotSamples(const RateOptions& options, unsigned workers)
    : per_panel_(std::max(1L, options.sweeps.empty() ? 1L : options.sweeps.back().count)),
      panels_(options.sweeps.size() == 2 ? std::max(1L, options.sweeps[0].count) : 1L),
      exact_(per_panel_ <= kPlotExactPoints) {
  if (exact_) {
    points_.resize(static_cast<std::size_t>(panels_ * per_panel_));
  } else {
    bins_.resize(static_cast<std::size_t>(panels_ * kPlotBins * kModeCount));
    over_bins_.resize(static_cast<std::size_t>(panels_ * kPlotBins));
    contact_bins_.assign(static_cast<std::size_t>(panels_ * kPlotBins),
                         {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()});
    pending_.resize(std::max(1u, workers));
  }
}

void PlotSamples::Add(unsigned worker, long index, const PlotPoint& p) {
  if (exact_) {
    points_[static_cast<std::size_t>(index)] = p;
    return;
  }
  const long position = index % per_panel_;
  const long key = index / per_panel_ * kPlotBins + BinOf(position);
  Pending& pending = pending_[worker];
  if (pending.key != key) {
    Flush(pending);
    pending.key = key;
  }
  for (int m = 0; m < kModeCount; ++m) pending.bins[m].Take(position, p.hp[m], p.known[m]);
  pending.over_velocity = pending.over_velocity || p.over_velocity;
  if (std::isfinite(p.face_contact_ratio)) {
    pending.contact_low = std::min(pending.contact_low, p.face_contact_ratio);
    pending.contact_high = std::max(pending.contact_high, p.face_contact_ratio);
  }
}

void PlotSamples::Flush(Pending& pending) {
  if (pending.key < 0) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (int m = 0; m < kModeCount; ++m)
      bins_[static_cast<std::size_t>(pending.key * kModeCount + m)].Merge(pending.bins[m]);
    if (pending.over_velocity) over_bins_[static_cast<std::size_t>(pending.key)] = 1;
    auto& [low, high] = contact_bins_[static_cast<std::size_t>(pending.key)];
    low = std::min(low, pending.contact_low);
    high = std::max(high, pending.contact_high);
  }
  pending = Pending{};
}

void PlotSamples::FlushAll() {
  for (Pending& pending : pending_) Flush(pending);
}

std::vector<PlotSamples::Sample> PlotSamples::Curve(long panel, int mode) {
  std::vector<Sample> curve;
  if (exact_) {
    for (long i = 0; i < per_panel_; ++i) {
      const PlotPoint& p = points_[static_cast<std::size_t>(panel * per_panel_ + i)];
      curve.push_back(Sample{i, p.hp[mode], p.known[mode]});
    }
    return curve;
  }
  FlushAll();
  for (long b = 0; b < kPlotBins; ++b) {
    const Bin& bin = bins_[static_cast<std::size_t>((panel * kPlotBins + b) * kModeCount + mode)];
    // A gap of the run between positions `after` and `before` (a gap anywhere in that stretch
    // of the run when it lies between the two extremes).
    auto gap_between = [&](long after, long before) {
      return bin.first_gap >= 0 && bin.first_gap < before && bin.last_gap > after;
    };
    long previous = -1;
    if (bin.low_at >= 0) {
      const bool low_first = bin.low_at <= bin.high_at;
      const Sample first{low_first ? bin.low_at : bin.high_at, low_first ? bin.low : bin.high, true};
      const Sample second{low_first ? bin.high_at : bin.low_at, low_first ? bin.high : bin.low, true};
      for (const Sample& s : {first, second}) {
        if (s.position == previous) continue;
        if (gap_between(previous, s.position)) curve.push_back(Sample{});
        curve.push_back(s);
        previous = s.position;
      }
    }
    if (gap_between(previous, per_panel_)) curve.push_back(Sample{});
  }
  return curve;
}

std::vector<std::pair<long, long>> PlotSamples::OverVelocity(long panel) {
  FlushAll();
  // Over or not at each of the panel's points, or at each of its runs of points.
  const long count = exact_ ? per_panel_ : kPlotBins;
  auto over = [&](long k) {
    if (exact_) return points_[static_cast<std::size_t>(panel * per_panel_ + k)].over_velocity;
    return over_bins_[static_cast<std::size_t>(panel * kPlotBins + k)] != 0;
  };
  auto first_position = [&](long k) { return exact_ ? k : (k * per_panel_ + kPlotBins - 1) / kPlotBins; };
  std::vector<std::pair<long, long>> stretches;
  for (long k = 0; k < count; ++k) {
    if (!over(k)) continue;
    long end = k;
    while (end + 1 < count && over(end + 1)) ++end;
    const long last = end + 1 < count ? first_position(end + 1) - 1 : per_panel_ - 1;
    if (last >= first_position(k)) stretches.emplace_back(first_position(k), last);
    k = end;
  }
  return stretches;
}

std::vector<double> PlotSamples::FaceContactPassesOne(long panel) {
  FlushAll();
  std::vector<double> at;
  if (exact_) {
    for (long k = 0; k + 1 < per_panel_; ++k) {
      const auto a = static_cast<double>(points_[static_cast<std::size_t>(panel * per_panel_ + k)].face_contact_ratio);
      const auto b =
          static_cast<double>(points_[static_cast<std::size_t>(panel * per_panel_ + k + 1)].face_contact_ratio);
      if (std::isfinite(a) && std::isfinite(b) && (a > 1.0) != (b > 1.0))
        at.push_back(static_cast<double>(k) + (1.0 - a) / (b - a));
    }
    return at;
  }
  // A run whose points reach both sides of 1, or two neighbouring runs on either side of it.
  auto contact = [&](long b) { return contact_bins_[static_cast<std::size_t>(panel * kPlotBins + b)]; };
  auto middle = [&](long b) { return (static_cast<double>(b) + 0.5) * static_cast<double>(per_panel_) / kPlotBins; };
  for (long b = 0; b < kPlotBins; ++b) {
    const auto [low, high] = contact(b);
    if (!(low <= high)) continue;
    if (low <= 1.0f && high > 1.0f) {
      at.push_back(middle(b));
    } else if (b + 1 < kPlotBins) {
      const auto [next_low, next_high] = contact(b + 1);
      const bool rises = high <= 1.0f && next_low > 1.0f && next_low <= next_high;
      const bool falls = low > 1.0f && next_high <= 1.0f && next_low <= next_high;
      if (rises || falls) at.push_back((middle(b) + middle(b + 1)) / 2.0);
    }
  }
  return at;
}

double PlotSamples::Highest() {
  FlushAll();
  double top = 0.0;
  for (const PlotPoint& p : points_)
    for (int m = 0; m < kModeCount; ++m)
      if (p.known[m]) top = std::max(top, static_cast<double>(p.hp[m]));
  for (const Bin& bin : bins_)
    if (bin.high_at >= 0) top = std::max(top, static_cast<double>(bin.high));
  return top;
}

std::string SweepPlotSvg(const RateOptions& options, const std::string& title, const std::string& caption,
                         PlotSamples& samples, const BoundaryFinder& boundary) {
  const FieldSweep& xs = options.sweeps.back();
  const bool grid = options.sweeps.size() == 2;
  const long panels = grid ? options.sweeps[0].count : 1;
  const long columns = std::min<long>(panels, 3);
  const long rows = (panels + columns - 1) / columns;
  const double width = columns * kPanelWidth;
  const double height = kLegendHeight + rows * kPanelHeight;
  const double required = options.power_given ? options.power * options.service_factor : 0.0;

  // One horsepower scale for every chart, from 0, so that the charts compare at a glance.
  const double top = std::max(required, samples.Highest());
  const double y_step = NiceStep(top > 0.0 ? top : 1.0, 5);
  const double y_top = std::max(y_step, std::ceil(top * 1.05 / y_step) * y_step);
  const double x_low = std::min(xs.At(0), xs.At(xs.count - 1));
  const double x_high = std::max(xs.At(0), xs.At(xs.count - 1));
  const double x_span = x_high > x_low ? x_high - x_low : 1.0;
  const double x_step = NiceStep(x_span, 6);

  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Coord(width) + "\" height=\"" + Coord(height) +
       "\" viewBox=\"0 0 " + Coord(width) + " " + Coord(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  // The title, the set's name shortened in the middle to the width of the chart (about 7.6 px a
  // character of the bold 13 px font).
  constexpr std::string_view kTitle = "Allowable horsepower: ";
  const std::size_t title_room = static_cast<std::size_t>((width - 20.0) / 7.6) - kTitle.size();
  s += "<text class=\"title\" x=\"10\" y=\"18\" font-size=\"13\" font-weight=\"bold\">" +
       Escape(std::string(kTitle) + ShortenedInTheMiddle(title, title_room)) + "</text>\n";
  s += CaptionLines(caption, width);
  // Legend: entries of 130 points, on a second row when the first is full.
  std::vector<std::string> labels, strokes;
  for (int m = 0; m < kModeCount; ++m) {
    labels.push_back(ModeName(static_cast<RatingMode>(m)));
    strokes.push_back(std::string("stroke=\"") + kStyles[m].colour + "\" stroke-width=\"" + Coord(kStyles[m].width) +
                      "\" stroke-dasharray=\"" + kStyles[m].dash + "\"");
  }
  if (options.power_given) {
    labels.push_back("required " + Num(options.power) + " hp x " + Num(options.service_factor));
    strokes.push_back("stroke=\"black\" stroke-width=\"1.5\" stroke-dasharray=\"2 2\"");
  }
  double lx = 10, ly = 66;
  for (std::size_t k = 0; k < labels.size(); ++k) {
    const double entry = k + 1 == labels.size() && options.power_given ? 200 : 130;
    if (lx + entry > width) {
      lx = 10;
      ly += 18;
    }
    s += "<line x1=\"" + Coord(lx) + "\" y1=\"" + Coord(ly) + "\" x2=\"" + Coord(lx + 30) + "\" y2=\"" + Coord(ly) +
         "\" " + strokes[k] + "/>\n";
    if (k < static_cast<std::size_t>(kModeCount)) s += MarkerAt(kStyles[k], lx + 15, ly);
    s += "<text x=\"" + Coord(lx + 36) + "\" y=\"" + Coord(ly + 4) + "\">" + Escape(labels[k]) + "</text>\n";
    lx += entry;
  }

  for (long panel = 0; panel < panels; ++panel) {
    const double ox = (panel % columns) * kPanelWidth;
    const double oy = kLegendHeight + (panel / columns) * kPanelHeight;
    const double plot_w = kPanelWidth - kLeft - kRight;
    const double plot_h = kPanelHeight - kTop - kBottom;
    auto px = [&](double x) { return ox + kLeft + (x - x_low) / x_span * plot_w; };
    auto py = [&](double y) { return oy + kTop + plot_h - y / y_top * plot_h; };
    s += "<g>\n";
    if (grid) {
      const FieldSweep& slow = options.sweeps[0];
      const std::string unit = FieldUnit(*slow.field);
      s += "<text x=\"" + Coord(ox + kLeft) + "\" y=\"" + Coord(oy + 22) + "\" font-weight=\"bold\">" +
           Escape(std::string(slow.field->name) + " = " + Num(slow.At(panel)) + (unit.empty() ? "" : " " + unit)) +
           "</text>\n";
    }
    s += "<rect x=\"" + Coord(ox + kLeft) + "\" y=\"" + Coord(oy + kTop) + "\" width=\"" + Coord(plot_w) +
         "\" height=\"" + Coord(plot_h) + "\" fill=\"none\" stroke=\"#888\"/>\n";
    const PlotArea area{ox + kLeft, oy + kTop, plot_w, plot_h};
    s += OverVelocityShades(xs, samples, panel, area, px);
    // Horsepower axis with grid lines.
    const std::vector<double> y_ticks = AxisTicks(0.0, y_top * (1 + 1e-9), y_step);
    const std::vector<std::string> y_texts = TickTexts(y_ticks, y_step);
    for (std::size_t k = 0; k < y_ticks.size(); ++k) {
      const double y = y_ticks[k];
      s += "<line x1=\"" + Coord(ox + kLeft) + "\" y1=\"" + Coord(py(y)) + "\" x2=\"" + Coord(ox + kLeft + plot_w) +
           "\" y2=\"" + Coord(py(y)) + "\" stroke=\"#ddd\"/>\n";
      s += "<text class=\"tick\" x=\"" + Coord(ox + kLeft - 6) + "\" y=\"" + Coord(py(y) + 4) +
           "\" text-anchor=\"end\">" + y_texts[k] + "</text>\n";
    }
    s += "<text transform=\"translate(" + Coord(ox + 16) + "," + Coord(oy + kTop + plot_h / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">allowable power (hp)</text>\n";
    // Axis of the varied field.
    const std::vector<double> x_ticks =
        AxisTicks(std::ceil(x_low / x_step - 1e-9) * x_step, x_high + x_step * 1e-9, x_step);
    const std::vector<std::string> x_texts = TickTexts(x_ticks, x_step);
    for (std::size_t k = 0; k < x_ticks.size(); ++k) {
      const double x = x_ticks[k];
      s += "<line x1=\"" + Coord(px(x)) + "\" y1=\"" + Coord(oy + kTop + plot_h) + "\" x2=\"" + Coord(px(x)) +
           "\" y2=\"" + Coord(oy + kTop + plot_h + 5) + "\" stroke=\"#888\"/>\n";
      s += "<text class=\"tick\" x=\"" + Coord(px(x)) + "\" y=\"" + Coord(oy + kTop + plot_h + 18) +
           "\" text-anchor=\"middle\">" + x_texts[k] + "</text>\n";
    }
    s += "<text x=\"" + Coord(ox + kLeft + plot_w / 2) + "\" y=\"" + Coord(oy + kPanelHeight - 12) +
         "\" text-anchor=\"middle\">" + Escape(AxisLabel(*xs.field)) + "</text>\n";
    if (options.power_given) {
      s += "<line x1=\"" + Coord(ox + kLeft) + "\" y1=\"" + Coord(py(required)) + "\" x2=\"" +
           Coord(ox + kLeft + plot_w) + "\" y2=\"" + Coord(py(required)) +
           "\" stroke=\"black\" stroke-width=\"1.5\" stroke-dasharray=\"2 2\"/>\n";
    }
    // The curves; an unknown value ends a stretch and the next known one starts a new one. A
    // short sweep marks every point; a longer one about kMarkersPerCurve points of each curve,
    // each curve at points of its own, so that curves that coincide still show every marker.
    std::vector<PlotSamples::Sample> curves[kModeCount];
    for (int m = 0; m < kModeCount; ++m) curves[m] = samples.Curve(panel, m);
    for (int m = 0; m < kModeCount; ++m) {
      const std::vector<PlotSamples::Sample>& curve = curves[m];
      const long spacing = xs.count <= 40 ? 1 : std::max(1L, static_cast<long>(curve.size()) / kMarkersPerCurve);
      const long offset = spacing * m / kModeCount + spacing / (2 * kModeCount);
      std::string d, dots;
      bool open = false;
      auto known_at = [&](std::size_t j) { return j < curve.size() && curve[j].known; };
      for (std::size_t j = 0; j < curve.size(); ++j) {
        const PlotSamples::Sample& p = curve[j];
        if (!p.known) {
          open = false;
          continue;
        }
        // A value between two gaps is a stretch of one point: a path alone would not show it.
        const bool alone = !open && !known_at(j + 1);
        const double x = xs.At(p.position);
        d += (open ? " L" : " M") + Coord(px(x)) + " " + Coord(py(static_cast<double>(p.hp)));
        open = true;
        if (alone || static_cast<long>(j) % spacing == offset % spacing)
          dots += MarkerAt(kStyles[m], px(x), py(static_cast<double>(p.hp)));
      }
      if (!d.empty())
        s += "<path d=\"" + d.substr(1) + "\" fill=\"none\" stroke=\"" + kStyles[m].colour + "\" stroke-width=\"" +
             Coord(kStyles[m].width) + "\" stroke-dasharray=\"" + kStyles[m].dash + "\"/>\n";
      s += dots;
    }
    if (options.power_given)
      s += RequiredCrossings(xs, curves, required, panel, boundary, px, py, ox + kLeft, ox + kLeft + plot_w);
    s += FaceContactMarks(xs, samples, panel, area, px);
    s += "</g>\n";
  }
  s += "</svg>\n";
  return s;
}

}  // namespace mesher
