#include "rating/tooth_outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>

namespace mesher {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The default gear set's pinion (24 teeth on 60 at Pn 12, 20 degrees, addenda 1, dedenda 1.4,
// hob tip radius 0.35, backlash 0.024, center distance 42 / Pn) with changes.
double D(float x) { return static_cast<double>(x); }

struct Member {
  const char* name;
  float own_teeth = 24.0f, mate_teeth = 60.0f;
  float helix_angle = 0.0f, load_sharing_ratio = 1.0f;
  float dedendum = 1.4f, hob_tip_radius = 0.35f, protuberance = 0.0f;
};

BendingInputs InputsOf(const Member& m) {
  const double cos_psi = std::cos(D(m.helix_angle) * kPi / 180.0);
  BendingInputs in;
  in.own_teeth = m.own_teeth;
  in.mate_teeth = m.mate_teeth;
  in.normal_pressure_angle = 20.0f;
  in.helix_angle = m.helix_angle;
  in.center_distance_n = static_cast<float>((D(m.own_teeth) + D(m.mate_teeth)) / (2.0 * cos_psi));
  in.load_sharing_ratio = m.load_sharing_ratio;
  in.own_outside_radius_n = static_cast<float>(D(m.own_teeth) / (2.0 * cos_psi) + 1.0);
  in.mate_outside_radius_n = static_cast<float>(D(m.mate_teeth) / (2.0 * cos_psi) + 1.0);
  in.dedendum_factor = m.dedendum;
  in.hob_tip_radius_factor = m.hob_tip_radius;
  in.protuberance_factor = m.protuberance;
  in.backlash_factor = 0.024f;
  return in;
}

double Radius(PlanePoint p) { return std::hypot(p.x, p.y); }
double Distance(PlanePoint a, PlanePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The segment of a polyline nearest to p, with its distance.
struct Nearest {
  double distance = std::numeric_limits<double>::infinity();
  PlanePoint from, to;
};
Nearest NearestSegment(const Polyline& line, PlanePoint p) {
  Nearest best;
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    const PlanePoint a = line[k], b = line[k + 1];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double s = length2 == 0.0 ? 0.0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    const double d = Distance(p, {a.x + dx * s, a.y + dy * s});
    if (d < best.distance) best = {d, a, b};
  }
  return best;
}

// The angle between the outline's direction near p and the centreline, 0 to pi / 2.
double AngleToCentreline(const Polyline& line, PlanePoint p) {
  const Nearest n = NearestSegment(line, p);
  return std::atan2(std::fabs(n.to.x - n.from.x), std::fabs(n.to.y - n.from.y));
}

// Where the right half of the outline crosses the radius r (the flank, above the fillet).
std::optional<PlanePoint> RightEdgeAtRadius(const Polyline& line, double r) {
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    const PlanePoint a = line[k], b = line[k + 1];
    if (a.x < 0.0 || (Radius(a) - r) * (Radius(b) - r) > 0.0) continue;
    const double s = (r - Radius(a)) / (Radius(b) - Radius(a));
    return PlanePoint{a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s};
  }
  return std::nullopt;
}

// The width of the outline at the height y, between its first crossings either side.
double WidthAtHeight(const Polyline& line, double y) {
  double left = std::numeric_limits<double>::quiet_NaN(), right = left;
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    const PlanePoint a = line[k], b = line[k + 1];
    if ((a.y - y) * (b.y - y) > 0.0 || a.y == b.y) continue;
    const double x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
    if (x < 0.0 && std::isnan(left)) left = x;
    if (x > 0.0) right = x;  // the last crossing on the right, walking from left to right
  }
  return right - left;
}

TEST(ToothOutline, DefaultPinionAgainstHandWorkedGeometry) {
  // Worked in double precision: Rn = 24 / 2 = 12, Rbn = 12 cos 20 deg = 11.2763114, outside
  // radius 12 + 1 = 13, root radius 12 - 1.4 - 0.024 / (2 tan 20 deg) = 10.5670303 (the
  // backlash taken as a shift of the hob). The flank is the involute with the pitch-line
  // thickness pi / 2 - 0.024: at radius r its polar angle from the centreline is
  // sn / (2 Rn) + inv(20 deg) - inv(acos(Rbn / r)), which puts it at x = 0.7728629 at r = 12
  // and x = 0.5895733 at r = 12.5.
  const ToothOutline t = ToothOutlineOf(InputsOf({"default pinion"}));
  EXPECT_NEAR(t.pitch_radius, 12.0, 1e-6);
  EXPECT_NEAR(t.base_radius, 11.2763114, 1e-5);
  EXPECT_NEAR(t.outside_radius, 13.0, 1e-6);
  EXPECT_NEAR(t.root_radius, 10.5670303, 1e-5);
  EXPECT_NEAR(t.half_pitch_angle, kPi / 24.0, 1e-6);
  ASSERT_FALSE(t.outline.empty());
  double lowest = 1e9, highest = 0.0;
  for (const PlanePoint& p : t.outline) {
    lowest = std::min(lowest, Radius(p));
    highest = std::max(highest, Radius(p));
  }
  EXPECT_NEAR(lowest, 10.5670303, 1e-5);
  EXPECT_NEAR(highest, 13.0, 1e-6);
  const struct {
    double r, x;
  } flank[] = {{12.0, 0.7728629}, {12.5, 0.5895733}};
  for (const auto& f : flank) {
    const std::optional<PlanePoint> p = RightEdgeAtRadius(t.outline, f.r);
    ASSERT_TRUE(p.has_value()) << f.r;
    EXPECT_NEAR(p->x, f.x, 2e-5) << "flank at radius " << f.r;
  }
  // The tooth as drawn is sF thick at the height of the critical section.
  ASSERT_TRUE(t.has_section);
  EXPECT_NEAR(WidthAtHeight(t.outline, t.section_right.y), t.detail.sF, 5e-4);
}

// Every mark sits where the search says, on the outline the hob cuts.
TEST(ToothOutline, MarksLieOnTheOutlineTheyDescribe) {
  const Member members[] = {
      {"default pinion"},
      {"default gear", 60.0f, 24.0f},
      {"helical pinion 25 deg", 20.0f, 70.0f, 25.0f, 0.9f, 1.35f, 0.5f},
      {"undercut 12-tooth pinion", 12.0f, 40.0f},
      {"hob with protuberance", 24.0f, 60.0f, 0.0f, 1.0f, 1.4f, 0.35f, 0.02f},
      {"full-radius hob: the fillets meet", 24.0f, 60.0f, 0.0f, 1.0f, 1.4f, 0.45f},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.name);
    const BendingInputs in = InputsOf(m);
    const ToothOutline t = ToothOutlineOf(in);
    const BendingDetail& d = t.detail;
    ASSERT_TRUE(t.has_section);
    ASSERT_GT(t.outline.size(), 100u);
    EXPECT_FALSE(t.cut_through);
    EXPECT_EQ(t.helical, m.helix_angle != 0.0f);

    // Symmetric, between the space centrelines, from the root circle to the outside circle.
    for (std::size_t k = 0; k < t.outline.size(); ++k) {
      const PlanePoint p = t.outline[k], q = t.outline[t.outline.size() - 1 - k];
      ASSERT_DOUBLE_EQ(p.x, -q.x);
      ASSERT_DOUBLE_EQ(p.y, q.y);
      ASSERT_LE(std::fabs(std::atan2(p.x, p.y)), t.half_pitch_angle + 1e-9);
      ASSERT_GE(Radius(p), t.root_radius - 1e-9);
      ASSERT_LE(Radius(p), t.outside_radius + 1e-9);
    }

    // The critical section: both tangency points on the fillet, sF apart, hF below the load
    // line's crossing, where the Lewis parabola touches the fillet.
    for (const PlanePoint& p : {t.section_left, t.section_right})
      EXPECT_LT(NearestSegment(t.outline, p).distance, 5e-4);
    EXPECT_NEAR(Distance(t.section_left, t.section_right), d.sF, 1e-6);
    EXPECT_NEAR(t.load_line_crossing.y - t.section_right.y, d.hF, 1e-6);
    const double parabola_slope = std::atan(D(d.sF) / (4.0 * D(d.hF)));  // to the centreline
    EXPECT_NEAR(AngleToCentreline(t.outline, t.section_right), parabola_slope, 0.01);
    EXPECT_LT(NearestSegment(t.lewis_parabola, t.section_right).distance, 1e-3);
    EXPECT_LT(NearestSegment(t.lewis_parabola, t.load_line_crossing).distance, 1e-3);

    // The load point is on the flank, and the load line through it crosses the centreline at rL
    // at the load angle.
    EXPECT_LT(NearestSegment(t.outline, t.load_point).distance, 5e-4);
    EXPECT_NEAR(t.load_line_crossing.y, d.rL, 1e-6);
    // (rL is a single: its last bit moves the angle by about 1e-6)
    EXPECT_NEAR(std::atan2(t.load_point.y - D(d.rL), t.load_point.x), D(d.phi_L), 1e-5);
    EXPECT_NEAR(t.load_angle_degrees, D(d.phi_L) * 180.0 / kPi, 1e-9);

    // The fillet radius circle touches the outline without cutting it.
    double closest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k + 1 < t.outline.size(); ++k)
      closest = std::min(closest, NearestSegment({t.outline[k], t.outline[k + 1]}, t.fillet_circle_centre).distance);
    EXPECT_NEAR(closest, D(d.rhoF), 2e-3 * D(d.rhoF));

    // ISO's section: where the outline's tangent makes 30 degrees with the centreline; the two
    // tangents meet on the centreline.
    ASSERT_TRUE(t.has_iso_section);
    EXPECT_LT(NearestSegment(t.outline, t.iso_right).distance, 5e-4);
    EXPECT_NEAR(AngleToCentreline(t.outline, t.iso_right), kPi / 6.0, 0.01);
    EXPECT_NEAR(std::atan2(t.iso_right.x, t.iso_apex.y - t.iso_right.y), kPi / 6.0, 1e-9);
    EXPECT_EQ(t.iso_left.x, -t.iso_right.x);
    EXPECT_NEAR(WidthAtHeight(t.outline, t.iso_right.y), t.iso_thickness, 5e-4);
  }
}

TEST(ToothOutline, FullRadiusHobEndsTheOutlineOnTheSpaceCentrelines) {
  const ToothOutline sharp = ToothOutlineOf(InputsOf({"default pinion"}));
  const ToothOutline full = ToothOutlineOf(InputsOf({"full radius", 24.0f, 60.0f, 0.0f, 1.0f, 1.4f, 0.45f}));
  // With the default hob a stretch of root circle lies between the fillets; with the full
  // radius the fillets meet above it, on the space centreline.
  EXPECT_NEAR(Radius(sharp.outline.back()), sharp.root_radius, 1e-9);
  EXPECT_GT(Radius(full.outline.back()), full.root_radius + 1e-4);
  EXPECT_NEAR(std::atan2(full.outline.back().x, full.outline.back().y), full.half_pitch_angle, 1e-6);
}

TEST(ToothOutline, MemberWithoutJIsDrawnWithoutItsSection) {
  // A 5-tooth spur pinion at 22 degrees with addendum 1.45, cut by a sharp hob of dedendum 1.85:
  // undercut through, its search finds no critical section.
  BendingInputs in = InputsOf({"5 teeth", 5.0f, 84.0f, 0.0f, 1.0f, 1.85f, 0.0f});
  in.normal_pressure_angle = 22.0f;
  in.own_outside_radius_n = 2.5f + 1.45f;
  const ToothOutline t = ToothOutlineOf(in);
  ASSERT_FALSE(t.detail.converged);
  EXPECT_FALSE(t.has_section);
  EXPECT_TRUE(t.lewis_parabola.empty());
  EXPECT_FALSE(t.outline.empty());  // the tooth itself is still drawn
  // The fillets meet on the centreline below the tip: the outline runs down it there, and there
  // is no ISO section to compare.
  EXPECT_TRUE(t.cut_through);
  EXPECT_FALSE(t.has_iso_section);
  int on_centreline = 0;
  for (const PlanePoint& p : t.outline) on_centreline += std::fabs(p.x) < 1e-4 && p.y < t.pitch_radius;
  EXPECT_GE(on_centreline, 2);
  EXPECT_LT(NearestSegment(t.outline, t.load_point).distance, 5e-4);
  EXPECT_STRNE(NoJReason(t.detail.ending), "");
}

TEST(ToothOutline, EveryEndingWithoutJHasItsOwnReason) {
  EXPECT_STREQ(NoJReason(SearchEnding::kFound), "");
  std::set<std::string> reasons;
  for (SearchEnding e : {SearchEnding::kNotFinite, SearchEnding::kStalled, SearchEnding::kCycle,
                         SearchEnding::kPassLimit, SearchEnding::kJNotFinite, SearchEnding::kOffFillet}) {
    const std::string reason = NoJReason(e);
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(reasons.insert(reason).second) << reason;
  }
}

TEST(ToothOutline, InputsWithoutFiniteValuesGiveNoOutline) {
  BendingInputs in = InputsOf({"default pinion"});
  in.center_distance_n = std::numeric_limits<float>::quiet_NaN();
  in.dedendum_factor = std::numeric_limits<float>::quiet_NaN();
  const ToothOutline t = ToothOutlineOf(in);
  EXPECT_TRUE(t.outline.empty());
  EXPECT_FALSE(t.has_section);
}

}  // namespace
}  // namespace mesher
