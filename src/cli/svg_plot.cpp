#include "cli/svg_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cli/utf8_json.h"

namespace mesher {

namespace {

// One colour and dash per mode, told apart in print too.
struct CurveStyle {
  const char* colour;
  const char* dash;
};
constexpr CurveStyle kStyles[kModeCount] = {
    {"#d62728", "none"}, {"#1f77b4", "none"}, {"#2ca02c", "6 3"}, {"#9467bd", "6 3"}};

constexpr double kPanelWidth = 460, kPanelHeight = 300;
constexpr double kLeft = 70, kRight = 20, kTop = 36, kBottom = 50;  // margins inside a panel
constexpr double kLegendHeight = 72;  // the title and two rows of legend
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
  if (r.status != RatingStatus::kRated) return p;
  const float hp[kModeCount] = {r.gear_pitting_hp, r.pinion_pitting_hp, r.gear_bending_hp, r.pinion_bending_hp};
  const bool known[kModeCount] = {true, true, r.gear_j_found, r.pinion_j_found};
  for (int m = 0; m < kModeCount; ++m) {
    p.hp[m] = hp[m];
    p.known[m] = known[m] && std::isfinite(hp[m]);
  }
  return p;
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
}

void PlotSamples::Flush(Pending& pending) {
  if (pending.key < 0) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (int m = 0; m < kModeCount; ++m)
      bins_[static_cast<std::size_t>(pending.key * kModeCount + m)].Merge(pending.bins[m]);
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

std::string SweepPlotSvg(const RateOptions& options, const std::string& title, PlotSamples& samples) {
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
  s += "<text x=\"10\" y=\"18\" font-size=\"14\" font-weight=\"bold\">" +
       Escape("Allowable transmitted horsepower, " + title) + "</text>\n";
  // Legend: entries of 130 points, on a second row when the first is full.
  std::vector<std::string> labels, strokes;
  for (int m = 0; m < kModeCount; ++m) {
    labels.push_back(ModeName(static_cast<RatingMode>(m)));
    strokes.push_back(std::string("stroke=\"") + kStyles[m].colour + "\" stroke-width=\"2\" stroke-dasharray=\"" +
                      kStyles[m].dash + "\"");
  }
  if (options.power_given) {
    labels.push_back("required " + Num(options.power) + " hp x " + Num(options.service_factor));
    strokes.push_back("stroke=\"black\" stroke-width=\"1.5\" stroke-dasharray=\"2 2\"");
  }
  double lx = 10, ly = 38;
  for (std::size_t k = 0; k < labels.size(); ++k) {
    const double entry = k + 1 == labels.size() && options.power_given ? 200 : 130;
    if (lx + entry > width) {
      lx = 10;
      ly += 18;
    }
    s += "<line x1=\"" + Coord(lx) + "\" y1=\"" + Coord(ly) + "\" x2=\"" + Coord(lx + 30) + "\" y2=\"" + Coord(ly) +
         "\" " + strokes[k] + "/>\n";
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
    // Horsepower axis with grid lines.
    for (const double y : AxisTicks(0.0, y_top * (1 + 1e-9), y_step)) {
      s += "<line x1=\"" + Coord(ox + kLeft) + "\" y1=\"" + Coord(py(y)) + "\" x2=\"" + Coord(ox + kLeft + plot_w) +
           "\" y2=\"" + Coord(py(y)) + "\" stroke=\"#ddd\"/>\n";
      s += "<text x=\"" + Coord(ox + kLeft - 6) + "\" y=\"" + Coord(py(y) + 4) + "\" text-anchor=\"end\">" + Num(y) +
           "</text>\n";
    }
    s += "<text transform=\"translate(" + Coord(ox + 16) + "," + Coord(oy + kTop + plot_h / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">allowable power (hp)</text>\n";
    // Axis of the varied field.
    for (const double x : AxisTicks(std::ceil(x_low / x_step - 1e-9) * x_step, x_high + x_step * 1e-9, x_step)) {
      s += "<line x1=\"" + Coord(px(x)) + "\" y1=\"" + Coord(oy + kTop + plot_h) + "\" x2=\"" + Coord(px(x)) +
           "\" y2=\"" + Coord(oy + kTop + plot_h + 5) + "\" stroke=\"#888\"/>\n";
      s += "<text x=\"" + Coord(px(x)) + "\" y=\"" + Coord(oy + kTop + plot_h + 18) + "\" text-anchor=\"middle\">" +
           Num(std::fabs(x) < x_step * 1e-9 ? 0.0 : x) + "</text>\n";
    }
    s += "<text x=\"" + Coord(ox + kLeft + plot_w / 2) + "\" y=\"" + Coord(oy + kPanelHeight - 12) +
         "\" text-anchor=\"middle\">" + Escape(AxisLabel(*xs.field)) + "</text>\n";
    if (options.power_given) {
      s += "<line x1=\"" + Coord(ox + kLeft) + "\" y1=\"" + Coord(py(required)) + "\" x2=\"" +
           Coord(ox + kLeft + plot_w) + "\" y2=\"" + Coord(py(required)) +
           "\" stroke=\"black\" stroke-width=\"1.5\" stroke-dasharray=\"2 2\"/>\n";
    }
    // The curves; an unknown value ends a stretch and the next known one starts a new one.
    const bool markers = xs.count <= 40;
    for (int m = 0; m < kModeCount; ++m) {
      const std::vector<PlotSamples::Sample> curve = samples.Curve(panel, m);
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
        if (markers || alone)
          dots += "<circle cx=\"" + Coord(px(x)) + "\" cy=\"" + Coord(py(static_cast<double>(p.hp))) + "\" r=\"2.5\" fill=\"" +
                  kStyles[m].colour + "\"/>\n";
      }
      if (!d.empty())
        s += "<path d=\"" + d.substr(1) + "\" fill=\"none\" stroke=\"" + kStyles[m].colour +
             "\" stroke-width=\"2\" stroke-dasharray=\"" + kStyles[m].dash + "\"/>\n";
      s += dots;
    }
    s += "</g>\n";
  }
  s += "</svg>\n";
  return s;
}

}  // namespace mesher
