#include "rating/iso6336/geometry.h"

#include <cmath>
#include <string>

#include "rating/iso6336/arithmetic.h"

namespace mesher::iso6336 {

double Involute(double alpha) { return std::tan(alpha) - alpha; }

double InverseInvolute(double value) {
  // Newton's method on tan(a) - a - value, whose derivative is tan^2(a); started from the cube
  // root approximation inv(a) ~ a^3 / 3, it converges from above in a few steps.
  double a = std::cbrt(3.0 * value);
  for (int i = 0; i < 50; ++i) {
    const double t = std::tan(a);
    const double step = (t - a - value) / (t * t);
    a -= step;
    if (std::fabs(step) < 1e-15) break;
  }
  return a;
}

Refusal RefusalOf(RefusalKind kind, std::initializer_list<const char*> inputs, std::string message) {
  Refusal r;
  r.kind = kind;
  for (const char* name : inputs) r.inputs.emplace_back(name);
  r.message = std::move(message);
  return r;
}

namespace {

bool Positive(float x) { return std::isfinite(x) && x > 0.0f; }
bool Finite(float x) { return std::isfinite(x); }

struct MemberNames {
  const char* teeth;
  const char* profile_shift;
  const char* face_width;
  const char* tip_diameter;
};
constexpr MemberNames kPinionNames = {"pinion.teeth", "pinion.profile_shift", "pinion.face_width",
                                      "pinion.tip_diameter"};
constexpr MemberNames kGearNames = {"gear.teeth", "gear.profile_shift", "gear.face_width", "gear.tip_diameter"};

std::optional<Refusal> CheckInputs(const Inputs& in) {
  const PairInputs& p = in.pair;
  if (!Positive(p.normal_module)) {
    return RefusalOf(RefusalKind::kInvalidInput, {"pair.normal_module"}, "the normal module must be positive");
  }
  if (!(Finite(p.normal_pressure_angle) && p.normal_pressure_angle > 0.0f && p.normal_pressure_angle < 45.0f)) {
    return RefusalOf(RefusalKind::kInvalidInput, {"pair.normal_pressure_angle"},
                     "the normal pressure angle must lie between 0 and 45 degrees");
  }
  if (!(Finite(p.helix_angle) && std::fabs(p.helix_angle) < 45.0f)) {
    return RefusalOf(RefusalKind::kInvalidInput, {"pair.helix_angle"},
                     "the helix angle must lie between -45 and 45 degrees");
  }
  if (p.center_distance && !Positive(*p.center_distance)) {
    return RefusalOf(RefusalKind::kInvalidInput, {"pair.center_distance"}, "the center distance must be positive");
  }
  for (const auto* names : {&kPinionNames, &kGearNames}) {
    const MemberInputs& m = names == &kPinionNames ? in.pinion : in.gear;
    if (m.teeth < 5) {
      return RefusalOf(RefusalKind::kInvalidInput, {names->teeth}, "an external gear needs at least 5 teeth");
    }
    if (m.generating_profile_shift && !Finite(*m.generating_profile_shift)) {
      return RefusalOf(RefusalKind::kInvalidInput, {names->profile_shift}, "the generating profile shift must be a number");
    }
    if (m.profile_shift && !Finite(*m.profile_shift)) {
      return RefusalOf(RefusalKind::kInvalidInput, {names->profile_shift}, "the profile shift must be a number");
    }
    if (m.face_width && !Positive(*m.face_width)) {
      return RefusalOf(RefusalKind::kInvalidInput, {names->face_width}, "a face width must be positive");
    }
    if (m.tip_diameter && !Positive(*m.tip_diameter)) {
      return RefusalOf(RefusalKind::kInvalidInput, {names->tip_diameter}, "a tip diameter must be positive");
    }
  }
  if (in.pinion.teeth > in.gear.teeth) {
    return RefusalOf(RefusalKind::kInvalidInput, {"pinion.teeth", "gear.teeth"},
                     "the pinion is the member with fewer teeth");
  }
  if (p.face_width && !Positive(*p.face_width)) {
    return RefusalOf(RefusalKind::kInvalidInput, {"pair.face_width"}, "the face width must be positive");
  }
  if (!p.face_width && !(in.pinion.face_width && in.gear.face_width)) {
    return RefusalOf(RefusalKind::kInvalidInput, {"pair.face_width", "pinion.face_width", "gear.face_width"},
                     "give the common face width or the face width of both members");
  }
  const RackInputs& r = in.rack;
  if (!Positive(r.addendum) || !Positive(r.dedendum) || !(Finite(r.root_radius) && r.root_radius >= 0.0f) ||
      !(Finite(r.protuberance) && r.protuberance >= 0.0f)) {
    return RefusalOf(RefusalKind::kInvalidInput, {"rack.addendum", "rack.dedendum", "rack.root_radius",
                                                  "rack.protuberance"},
                     "the basic rack needs a positive addendum and dedendum and a root radius of 0 or more");
  }
  return std::nullopt;
}

// The transverse tooth thickness at the tip circle, mm (ISO 21771, the tooth thickness
// at a diameter, taken at the tip circle): da ((pi/2 + 2 x tan alpha_n) / z + inv alpha_t - inv alpha_at).
double TipThickness(const MemberGeometry& g, int z, double alpha_n, double alpha_t) {
  const double alpha_at = std::acos(D(g.db) / D(g.da));
  return D(g.da) * ((kPi / 2.0 + 2.0 * D(g.x) * std::tan(alpha_n)) / z + Involute(alpha_t) - Involute(alpha_at));
}

// The reference geometry of the pair (ISO 21771): the module, angles, ratio and diameters.
void WorkOutReferenceGeometry(const Inputs& in, float alpha_n, Geometry& g) {
  const PairInputs& p = in.pair;
  const int z1 = in.pinion.teeth;
  const int z2 = in.gear.teeth;
  const float mn = p.normal_module;
  g.mn = mn;
  g.beta = F(D(p.helix_angle) * kDegree);
  const double beta = std::fabs(D(g.beta));
  // mt = mn / cos beta (ISO 21771).
  g.mt = F(D(mn) / std::cos(beta));
  // alpha_t = arctan(tan alpha_n / cos beta) (ISO 21771).
  g.alpha_t = F(std::atan(std::tan(D(alpha_n)) / std::cos(beta)));
  // beta_b = arctan(tan beta cos alpha_t) (ISO 21771).
  g.beta_b = F(std::atan(std::tan(beta) * std::cos(D(g.alpha_t))));
  g.u = F(static_cast<double>(z2) / z1);
  // d = z mt; db = d cos alpha_t (ISO 21771).
  g.pinion.d = F(z1 * D(g.mt));
  g.gear.d = F(z2 * D(g.mt));
  g.pinion.db = F(D(g.pinion.d) * std::cos(D(g.alpha_t)));
  g.gear.db = F(D(g.gear.d) * std::cos(D(g.alpha_t)));
}

// The working pressure angle, the center distance and the profile shifts: from the center
// distance given and the shift of one member at least, or from both shifts.
std::optional<Refusal> WorkOutCenterDistance(const Inputs& in, float alpha_n, Geometry& g) {
  const PairInputs& p = in.pair;
  const int z1 = in.pinion.teeth;
  const int z2 = in.gear.teeth;
  // The reference center distance (d1 + d2) / 2.
  const float a_ref = F((D(g.pinion.d) + D(g.gear.d)) / 2.0);
  const double inv_alpha_t = Involute(D(g.alpha_t));
  const double tan_alpha_n = std::tan(D(alpha_n));
  if (p.center_distance) {
    g.center_distance = *p.center_distance;
    // cos alpha_wt = a_ref cos alpha_t / a (ISO 21771).
    const double cos_alpha_wt = D(a_ref) * std::cos(D(g.alpha_t)) / D(g.center_distance);
    if (!(cos_alpha_wt > 0.0 && cos_alpha_wt < 1.0)) {
      return RefusalOf(RefusalKind::kGeometry, {"pair.center_distance"},
                       "the center distance is too small for these teeth to mesh");
    }
    g.alpha_wt = F(std::acos(cos_alpha_wt));
    // x1 + x2 = (inv alpha_wt - inv alpha_t) (z1 + z2) / (2 tan alpha_n) (ISO 21771).
    g.shift_sum = F((Involute(D(g.alpha_wt)) - inv_alpha_t) * (z1 + z2) / (2.0 * tan_alpha_n));
    if (in.pinion.profile_shift && in.gear.profile_shift) {
      g.pinion.x = *in.pinion.profile_shift;
      g.gear.x = *in.gear.profile_shift;
    } else if (in.gear.profile_shift) {
      g.gear.x = *in.gear.profile_shift;
      g.pinion.x = F(D(g.shift_sum) - D(g.gear.x));
    } else if (in.pinion.profile_shift) {
      g.pinion.x = *in.pinion.profile_shift;
      g.gear.x = F(D(g.shift_sum) - D(g.pinion.x));
    } else {
      return RefusalOf(RefusalKind::kInvalidInput, {"pinion.profile_shift", "gear.profile_shift"},
                       "with a center distance give the profile shift of one member at least");
    }
    return std::nullopt;
  }
  g.pinion.x = in.pinion.profile_shift.value_or(0.0f);
  g.gear.x = in.gear.profile_shift.value_or(0.0f);
  g.shift_sum = F(D(g.pinion.x) + D(g.gear.x));
  // inv alpha_wt = inv alpha_t + 2 tan alpha_n (x1 + x2) / (z1 + z2) (ISO 21771).
  const double inv_alpha_wt = inv_alpha_t + 2.0 * tan_alpha_n * D(g.shift_sum) / (z1 + z2);
  if (!(inv_alpha_wt > 0.0 && inv_alpha_wt < Involute(80.0 * kDegree))) {
    return RefusalOf(RefusalKind::kGeometry, {"pinion.profile_shift", "gear.profile_shift"},
                     "the profile shifts leave no working pressure angle");
  }
  g.alpha_wt = F(InverseInvolute(inv_alpha_wt));
  // a = a_ref cos alpha_t / cos alpha_wt (ISO 21771).
  g.center_distance = F(D(a_ref) * std::cos(D(g.alpha_t)) / std::cos(D(g.alpha_wt)));
  return std::nullopt;
}

// Each member's tip, root and working pitch diameters, tooth depth and virtual tooth number.
std::optional<Refusal> WorkOutMembers(const Inputs& in, float alpha_n, Geometry& g) {
  const int z1 = in.pinion.teeth;
  const int z2 = in.gear.teeth;
  const float mn = in.pair.normal_module;
  const double beta = std::fabs(D(g.beta));
  const RackInputs& rack = in.rack;
  for (MemberGeometry* m : {&g.pinion, &g.gear}) {
    const MemberInputs& mi = m == &g.pinion ? in.pinion : in.gear;
    const int z = mi.teeth;
    m->z = z;
    // da = d + 2 (haP + x) mn, the tip diameter the rack and the shift give (ISO 21771,
    // without a change of addendum), unless it is given.
    m->da = mi.tip_diameter ? *mi.tip_diameter : F(D(m->d) + 2.0 * (D(rack.addendum) + D(m->x)) * D(mn));
    // df = d - 2 (hfP - xE) mn with the generating shift (ISO 21771).
    m->xE = mi.generating_profile_shift ? *mi.generating_profile_shift : m->x;
    m->df = F(D(m->d) - 2.0 * (D(rack.dedendum) - D(m->xE)) * D(mn));
    // h = (da - df) / 2, the tooth depth.
    m->h = F((D(m->da) - D(m->df)) / 2.0);
    // dw = 2 a z / (z1 + z2), the working pitch diameter.
    m->dw = F(2.0 * D(g.center_distance) * z / (z1 + z2));
    // zn = z / (cos^2 beta_b cos beta) (ISO 6336-3:2019 6.2, the virtual spur gear).
    m->zn = F(z / (std::cos(D(g.beta_b)) * std::cos(D(g.beta_b)) * std::cos(beta)));
    const MemberNames& names = m == &g.pinion ? kPinionNames : kGearNames;
    if (!(m->df > 0.0f) || !(m->da > m->db)) {
      return RefusalOf(RefusalKind::kGeometry, {names.teeth, names.profile_shift, names.tip_diameter},
                       "the tip circle must lie outside the base circle and the root circle above the axis");
    }
    if (!(TipThickness(*m, z, D(alpha_n), D(g.alpha_t)) > 0.0)) {
      return RefusalOf(RefusalKind::kGeometry, {names.profile_shift, names.tip_diameter},
                       "the teeth come to a point below the tip circle");
    }
  }
  return std::nullopt;
}

// The contact ratios along the line of action and the face widths.
std::optional<Refusal> WorkOutContact(const Inputs& in, Geometry& g) {
  const float mn = in.pair.normal_module;
  const double beta = std::fabs(D(g.beta));
  // Lengths along the line of action: from the pinion's base tangent point to where the gear's
  // tip and the pinion's tip cut it.
  const double line = D(g.center_distance) * std::sin(D(g.alpha_wt));
  const double tip1 = std::sqrt(D(g.pinion.da) * D(g.pinion.da) - D(g.pinion.db) * D(g.pinion.db)) / 2.0;
  const double tip2 = std::sqrt(D(g.gear.da) * D(g.gear.da) - D(g.gear.db) * D(g.gear.db)) / 2.0;
  if (line - tip2 < 0.0 || line - tip1 < 0.0) {
    return RefusalOf(RefusalKind::kGeometry, {"pinion.tip_diameter", "gear.tip_diameter", "pair.center_distance"},
                     "a tip reaches inside the mate's base circle: the teeth interfere");
  }
  // pbt = pi mt cos alpha_t, the transverse base pitch.
  g.pbt = F(kPi * D(g.mt) * std::cos(D(g.alpha_t)));
  // eps_alpha = (sqrt(da1^2 - db1^2) + sqrt(da2^2 - db2^2) - 2 a sin alpha_wt) / (2 pbt)
  // (ISO 21771).
  g.eps_alpha = F((tip1 + tip2 - line) / D(g.pbt));
  if (!(g.eps_alpha >= 1.0f)) {
    return RefusalOf(RefusalKind::kGeometry, {"pinion.tip_diameter", "gear.tip_diameter", "pair.center_distance"},
                     "the transverse contact ratio is below 1: the mesh does not carry the load continuously");
  }
  g.b = in.pair.face_width ? *in.pair.face_width : std::min(*in.pinion.face_width, *in.gear.face_width);
  // eps_beta = b sin beta / (pi mn) (ISO 21771).
  g.eps_beta = F(D(g.b) * std::sin(beta) / (kPi * D(mn)));
  g.eps_gamma = F(D(g.eps_alpha) + D(g.eps_beta));
  // eps_alpha_n = eps_alpha / cos^2 beta_b (ISO 6336-3:2019 6.2).
  g.eps_alpha_n = F(D(g.eps_alpha) / (std::cos(D(g.beta_b)) * std::cos(D(g.beta_b))));
  // The face width a member's root carries: its own, but no more than the common face width and
  // one module at each side (ISO 6336-3:2019).
  for (MemberGeometry* m : {&g.pinion, &g.gear}) {
    const MemberInputs& mi = m == &g.pinion ? in.pinion : in.gear;
    const float own = mi.face_width ? *mi.face_width : g.b;
    m->b = std::min(own, F(D(g.b) + 2.0 * D(mn)));
  }
  return std::nullopt;
}

}  // namespace

std::optional<Refusal> WorkOutGeometry(const Inputs& in, Geometry& g) {
  if (auto refusal = CheckInputs(in)) return refusal;
  // alpha_n in radians.
  const float alpha_n = F(D(in.pair.normal_pressure_angle) * kDegree);
  WorkOutReferenceGeometry(in, alpha_n, g);
  if (auto refusal = WorkOutCenterDistance(in, alpha_n, g)) return refusal;
  if (auto refusal = WorkOutMembers(in, alpha_n, g)) return refusal;
  return WorkOutContact(in, g);
}

}  // namespace mesher::iso6336
