#include "rating/tooth_outline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace mesher {

namespace {

constexpr double kExactPi = 3.14159265358979323846;  // the drawing's own, not the rating's stored value
constexpr int kFilletSamples = 400;
constexpr int kEdgeSamples = 320;
constexpr int kArcSamples = 32;
constexpr int kParabolaSamples = 40;
constexpr double kIsoTangentAngle = kExactPi / 6.0;  // 30 degrees to the centreline

double D(float x) { return static_cast<double>(x); }

// The point at `radius` whose direction from the centre makes `polar` with the centreline,
// positive towards +x.
PlanePoint Polar(double radius, double polar) { return {radius * std::sin(polar), radius * std::cos(polar)}; }
double PolarAngle(PlanePoint p) { return std::atan2(p.x, p.y); }
double Radius(PlanePoint p) { return std::hypot(p.x, p.y); }
PlanePoint Mirrored(PlanePoint p) { return {-p.x, p.y}; }
PlanePoint Along(PlanePoint from, PlanePoint to, double s) {
  return {from.x + (to.x - from.x) * s, from.y + (to.y - from.y) * s};
}
bool Finite(PlanePoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool AllFinite(const Polyline& line) { return std::all_of(line.begin(), line.end(), Finite); }

Polyline Arc(double radius, double from, double to) {
  Polyline arc;
  for (int k = 0; k <= kArcSamples; ++k) arc.push_back(Polar(radius, from + (to - from) * k / kArcSamples));
  return arc;
}

// The fillet point of the search's own pass at theta.
PlanePoint FilletPoint(const BendingInputs& in, const BendingDetail& d, double theta) {
  const SectionPass p = CriticalSectionPassAt(in, d, static_cast<float>(theta));
  return {D(p.t), D(d.rL) - D(p.hF)};
}

// The involute of the +x flank: it leaves the base circle at the polar angle
// sn / (2 Rn) + inv(phi), phi the pressure angle at the pitch circle, and at the roll angle e it
// lies at the radius Rbn sqrt(1 + e^2), turned back by inv = e - atan e.
struct Involute {
  double base_radius;
  double base_angle;
  double PolarAt(double e) const { return base_angle - (e - std::atan(e)); }
  double RollAt(double radius) const {
    return radius > base_radius ? std::sqrt(radius * radius / (base_radius * base_radius) - 1.0) : 0.0;
  }
};

Involute FlankInvolute(const BendingDetail& d) {
  const double phi = std::acos(D(d.Rbn) / D(d.Rn));
  return {D(d.Rbn), D(d.sn) / (2.0 * D(d.Rn)) + (std::tan(phi) - phi)};
}

// The fillet the hob tip generates, from its end on the flank (the tip radius tangent to the
// hob's straight flank, theta = phi) to the root (theta = pi / 2), where it is deepest. Each
// point's radius and polar angle are worked out once here: the outline looks them up for every
// radius it samples the tooth's edge at.
struct Fillet {
  Polyline points;
  std::vector<double> radius;  // of each point
  std::vector<double> polar;   // of each point
};

Fillet FilletCurve(const BendingInputs& in, const BendingDetail& d, double phi) {
  Fillet fillet;
  fillet.points.reserve(kFilletSamples + 1);
  for (int k = 0; k < kFilletSamples; ++k)
    fillet.points.push_back(FilletPoint(in, d, phi + (kExactPi / 2.0 - phi) * k / kFilletSamples));
  fillet.points.push_back(FilletPoint(in, d, kExactPi / 2.0));
  fillet.radius.reserve(fillet.points.size());
  fillet.polar.reserve(fillet.points.size());
  for (const PlanePoint& p : fillet.points) {
    fillet.radius.push_back(Radius(p));
    fillet.polar.push_back(PolarAngle(p));
  }
  return fillet;
}

// Where the involute flank begins: at the fillet's end on the flank when the fillet meets the
// involute there; else (an undercut tooth, a hob with protuberance) the fillet cuts into an
// involute that runs down to the base circle.
double InvoluteStart(const Involute& inv, PlanePoint fillet_end) {
  constexpr double kMeets = 1e-4;  // radians
  const double r = Radius(fillet_end);
  const bool meets = std::fabs(inv.PolarAt(inv.RollAt(r)) - PolarAngle(fillet_end)) < kMeets;
  return meets ? r : inv.base_radius;
}

// The edge of the tooth on the +x side at radius r: the smallest polar angle there of the
// involute (above where it begins) and of every branch of the fillet (a fillet that loops back
// crosses r more than once). The hob takes away everything beyond it.
std::optional<double> EdgeAt(double r, const Involute& inv, double involute_from, const Fillet& fillet) {
  double edge = std::numeric_limits<double>::infinity();
  if (r >= involute_from && r >= inv.base_radius) edge = inv.PolarAt(inv.RollAt(r));
  for (std::size_t k = 0; k + 1 < fillet.radius.size(); ++k) {
    const double ra = fillet.radius[k];
    const double rb = fillet.radius[k + 1];
    if (!(std::min(ra, rb) <= r && r <= std::max(ra, rb))) continue;
    const double s = ra == rb ? 0.0 : (r - ra) / (rb - ra);
    const double a = fillet.polar[k];
    edge = std::min(edge, a + (fillet.polar[k + 1] - a) * s);
  }
  if (!std::isfinite(edge)) return std::nullopt;
  return edge;
}

// The point between a and b at the polar angle `polar`.
PlanePoint AtPolar(PlanePoint a, PlanePoint b, double polar) {
  return Along(a, b, (polar - PolarAngle(a)) / (PolarAngle(b) - PolarAngle(a)));
}

// The +x half of the outline, from the centreline at the tip down to the right space centreline:
// the tooth's edge sampled by radius (closer near the root, where the fillet turns into the root
// circle), then the root circle. A pointed tooth starts where its flanks meet; where the fillets
// of neighbouring teeth meet, the half ends on the space centreline. A tooth that the fillets
// cut through below its tip (`cut_through`) runs down the centreline where nothing is left.
Polyline RightHalf(const Involute& inv, double involute_from, const Fillet& fillet, double outside,
                   double half_pitch, bool& cut_through) {
  const double root = fillet.radius.back();
  Polyline half;
  std::optional<PlanePoint> previous;
  cut_through = false;
  bool in_cut = false;
  for (int k = 0; k <= kEdgeSamples; ++k) {
    const double s = 1.0 - static_cast<double>(k) / kEdgeSamples;
    const double r = k == kEdgeSamples ? root : root + (outside - root) * s * s;
    const std::optional<double> edge = EdgeAt(r, inv, involute_from, fillet);
    if (!edge) continue;
    const PlanePoint p = Polar(r, *edge);
    if (*edge <= 0.0) {
      // Above where the flanks of a pointed tooth meet, or where the tooth is cut through.
      if (!half.empty() && !in_cut) {
        half.push_back(AtPolar(*previous, p, 0.0));
        cut_through = in_cut = true;
      }
      previous = p;
      continue;
    }
    if (in_cut) {
      half.push_back(AtPolar(*previous, p, 0.0));
      in_cut = false;
    }
    if (*edge >= half_pitch) {
      if (previous) half.push_back(AtPolar(*previous, p, half_pitch));
      return half;
    }
    if (half.empty() && previous) half.push_back(AtPolar(*previous, p, 0.0));
    if (half.empty()) half = Arc(r, 0.0, *edge);  // the tip, ending at p
    else half.push_back(p);
    previous = p;
  }
  if (!half.empty()) {
    const PlanePoint last = half.back();
    const Polyline arc = Arc(Radius(last), PolarAngle(last), half_pitch);
    half.insert(half.end(), arc.begin() + 1, arc.end());
  }
  return half;
}

Polyline WholeOutline(const Polyline& right) {
  Polyline outline;
  for (auto p = right.rbegin(); p != right.rend(); ++p) outline.push_back(Mirrored(*p));
  outline.insert(outline.end(), right.begin() + 1, right.end());
  if (!AllFinite(outline)) outline.clear();
  return outline;
}

// The load point W on the flank and the load line: tangent to the base circle at T, at the polar
// angle -phiL, W lies Rbn tW from T along it, and it crosses the centreline at rL.
void LoadMarks(const BendingDetail& d, ToothOutline& t) {
  const double phiL = D(d.phi_L);
  const double Rbn = D(d.Rbn);
  const PlanePoint T = Polar(Rbn, -phiL);
  const PlanePoint direction{std::cos(phiL), std::sin(phiL)};
  const double along = Rbn * D(d.tW);
  t.load_point = {T.x + direction.x * along, T.y + direction.y * along};
  t.load_line_crossing = {0.0, D(d.rL)};
  const PlanePoint beyond{-t.load_point.x, 2.0 * t.load_line_crossing.y - t.load_point.y};
  t.load_line = {t.load_point, t.load_line_crossing, beyond};
  t.load_arrow_tail = {t.load_point.x + direction.x, t.load_point.y + direction.y};
  t.load_angle_degrees = phiL * 180.0 / kExactPi;
  t.has_load = Finite(t.load_point) && Finite(t.load_line_crossing) && Finite(beyond) && Finite(t.load_arrow_tail) &&
               std::isfinite(t.load_angle_degrees);
  if (!t.has_load) t.load_line.clear();
}

void SectionMarks(const BendingInputs& in, const BendingDetail& d, ToothOutline& t) {
  t.has_section = d.converged;
  if (!t.has_section) return;
  const double half = D(d.t);
  const double top = D(d.rL);
  t.section_right = {half, top - D(d.hF)};
  t.section_left = Mirrored(t.section_right);
  // The Lewis parabola: vertex at the load line's crossing, through both tangency points.
  for (int k = 0; k <= kParabolaSamples; ++k) {
    const double x = half * 1.2 * (2.0 * k / kParabolaSamples - 1.0);
    t.lewis_parabola.push_back({x, top - D(d.hF) * (x / half) * (x / half)});
  }
  // The smallest fillet radius, at the root point: its centre lies outwards on the radius there.
  const PlanePoint root = FilletPoint(in, d, kExactPi / 2.0);
  const double scale = (Radius(root) + D(d.rhoF)) / Radius(root);
  t.fillet_circle_centre = {root.x * scale, root.y * scale};
  t.fillet_circle_radius = D(d.rhoF);
  t.has_section = AllFinite(t.lewis_parabola) && Finite(t.section_right) && Finite(t.fillet_circle_centre) &&
                  std::isfinite(t.fillet_circle_radius) && Finite(t.load_line_crossing);
  if (!t.has_section) t.lewis_parabola.clear();
}

// The fillet point whose tangent makes 30 degrees with the centreline: gamma, the angle of the
// fillet normal to the crosswise direction, is the tangent's angle to the centreline.
void IsoMarks(const BendingInputs& in, const BendingDetail& d, double phi, ToothOutline& t) {
  auto gamma_less = [&](double theta) {
    return D(CriticalSectionPassAt(in, d, static_cast<float>(theta)).gamma) - kIsoTangentAngle;
  };
  double low = phi;
  double high = kExactPi / 2.0;
  const double at_low = gamma_less(low);
  const double at_high = gamma_less(high);
  if (!(at_low * at_high < 0.0)) return;
  for (int k = 0; k < 60; ++k) {
    const double mid = (low + high) / 2.0;
    ((gamma_less(mid) < 0.0) == (at_low < 0.0) ? low : high) = mid;
  }
  const PlanePoint p = FilletPoint(in, d, (low + high) / 2.0);
  if (!Finite(p) || PolarAngle(p) >= t.half_pitch_angle) return;
  t.has_iso_section = true;
  t.iso_right = p;
  t.iso_left = Mirrored(p);
  t.iso_apex = {0.0, p.y + p.x / std::tan(kIsoTangentAngle)};
  t.iso_thickness = 2.0 * p.x;
}

}  // namespace

ToothOutline ToothOutlineOf(const BendingInputs& in) {
  ToothOutline t;
  t.inputs = in;
  t.detail = BendingGeometryDetail(in);
  const BendingDetail& d = t.detail;
  t.helical = in.helix_angle != 0.0f;
  t.pitch_radius = D(d.Rn);
  t.base_radius = D(d.Rbn);
  t.outside_radius = D(FormGearOutsideRadius(in, d));
  t.half_pitch_angle = kExactPi / D(d.Nn);

  const Involute inv = FlankInvolute(d);
  const double phi = std::acos(D(d.Rbn) / D(d.Rn));
  const Fillet fillet = FilletCurve(in, d, phi);
  t.root_radius = fillet.radius.back();
  const Polyline right = RightHalf(inv, InvoluteStart(inv, fillet.points.front()), fillet, t.outside_radius,
                                   t.half_pitch_angle, t.cut_through);
  if (!right.empty()) t.outline = WholeOutline(right);
  t.base_circle = Arc(t.base_radius, -t.half_pitch_angle, t.half_pitch_angle);
  t.pitch_circle = Arc(t.pitch_radius, -t.half_pitch_angle, t.half_pitch_angle);
  if (!AllFinite(t.base_circle)) t.base_circle.clear();
  if (!AllFinite(t.pitch_circle)) t.pitch_circle.clear();

  LoadMarks(d, t);
  SectionMarks(in, d, t);
  if (!t.cut_through) IsoMarks(in, d, phi, t);
  return t;
}

MemberDetails JSearchesOfRating(const GearSetDescription& g, const RatingResult& r) {
  const BendingInputPair in = BendingInputsOf(g, r.geometry, r);
  MemberDetails details;
  BendingGeometryPair(in.gear, in.pinion, details.gear, details.pinion);
  details.normal_diametral_pitch = g.normal_diametral_pitch;
  return details;
}

const char* NoJReason(SearchEnding ending) {
  switch (ending) {
    case SearchEnding::kSearching:
    case SearchEnding::kFound:
      return "";
    case SearchEnding::kNotFinite:
      return "the search met a value that is not a finite number";
    case SearchEnding::kStalled:
      return "the search stalled with its residual at 1e-4 or above";
    case SearchEnding::kCycle:
      return "the search cycled between two angles, neither a tangency";
    case SearchEnding::kPassLimit:
      return "the search did not end within 200 passes";
    case SearchEnding::kJNotFinite:
      return "the section found gives no finite J";
    case SearchEnding::kOffFillet:
      return "the search's root lies where the hob tip cuts no fillet";
  }
  return "";
}

}  // namespace mesher
