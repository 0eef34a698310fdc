#include "rating/bending.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "rating/angles.h"
#include "rating/constants.h"
#include "rating/kept.h"
#include "rating/single_math.h"

namespace mesher {

namespace {
constexpr float kHalfPi = 1.5708f;    // the stored value used in the arc cosine
constexpr float kResidualLimit = 0.000001f;
// A search that single precision cannot take further ends at a residual below this.
constexpr float kSettledResidualLimit = 0.0001f;
}  // namespace

float DolanBroghamerX(float phi_n) {
  // Rounded in floating point: no conversion to an integer, so any value is safe (a NaN stays a
  // NaN and shows up in J).
  return std::round(phi_n * 0.49f * 100.0f) / 100.0f;
}

namespace {

// The working values of two passes of the critical-section search side by side, in the lanes of
// one vector register: the members of SectionPass, in its order.
struct SectionPassLanes {
  FloatLanes theta{};
  FloatLanes A{}, B{}, beta{}, gamma{};
  FloatLanes t{}, hF{};
  FloatLanes f{}, q{};
};

// The pass of one search (T float) or of two side by side (T FloatLanes).
template <typename T>
struct SectionPassKind;
template <>
struct SectionPassKind<float> {
  using Type = SectionPass;
};
template <>
struct SectionPassKind<FloatLanes> {
  using Type = SectionPassLanes;
};
template <typename T>
using SectionPassOf = typename SectionPassKind<T>::Type;

// What a pass takes from the tooth form: the form gear's pitch radius, the hob tip radius centre
// (xi, eta), the load radius and the hob tip radius.
template <typename T>
struct SectionConstants {
  T Rn, xi, eta, rL, rho;
};

SectionConstants<float> ConstantsOf(const BendingDetail& r, float rho) { return {r.Rn, r.xi, r.eta, r.rL, rho}; }

// One member's critical-section search, a pass at a time, so that two can run side by side.
class CriticalSectionSearch {
 public:
  CriticalSectionSearch(const BendingInputs& in, BendingDetail& detail);
  // The pass at the present theta by the branch-free functions; when `unsure` comes back set, it
  // must be made again by FullPass.
  SectionPass QuickPass(bool& unsure) const;
  SectionPass FullPass() const;
  SearchEnding Advance(const SectionPass& p);  // takes the pass; kSearching while the search goes on
  SearchEnding Step();                         // one pass
  void Finish();                               // J from the pass that ended the search

  SectionConstants<float> Constants() const;
  float Theta() const { return theta_; }
  // The pass before the present theta; its theta is a NaN before the first pass.
  SectionPass Previous() const;
  // Takes the search on after `passes` passes made elsewhere, to the present theta.
  void Resume(int passes, const SectionPass& previous, float theta);

 private:
  SearchEnding Decide(const SectionPass& p);
  BendingDetail* detail_;
  const BendingInputs* in_;
  float rho_;
  float theta_;
  SectionPass previous_{};
  bool has_previous_ = false;
};

// The normal pressure angle and the helix angle in radians, with the functions of them that the
// tooth form and the stress correction take. Both members of a set have the same two angles, and
// most sweeps move neither, so they are kept for the last pair of a thread.
struct InputAngles {
  float phi_n, psi;
  float tan_phi_n, cos_phi_n, cos_psi;
  float cos_phi_t;     // cosine of the transverse pressure angle, arctan(tan phi_n / cos psi)
  float cube_cos_psi;  // cos^3 psi, one power rounded once (helical only)
  float w, Ch, X;      // contact line angle term, helix angle factor, Dolan-Broghamer X
};

InputAngles WorkOutAngles(float normal_pressure_angle, float helix_angle) {
  InputAngles a{};
  a.phi_n = RadiansByFactor(normal_pressure_angle);
  a.psi = RadiansByFactor(helix_angle);
  a.tan_phi_n = Tan(a.phi_n);
  a.cos_phi_n = Cos(a.phi_n);
  a.cos_psi = Cos(a.psi);
  a.cos_phi_t = Cos(Atan(a.tan_phi_n / a.cos_psi));
  if (a.psi != 0.0f) a.cube_cos_psi = Pow(a.cos_psi, 3.0f);
  // The angle of the contact lines in degrees over 100, 0 for spur.
  a.w = Atan(Tan(a.psi) * Sin(a.phi_n)) * 1.8f / kPi;
  a.Ch = 1.0f / (1.0f - Sqrt((1.0f - a.w) * a.w));
  a.X = DolanBroghamerX(a.phi_n);
  return a;
}

InputAngles AnglesOf(const BendingInputs& in) {
  thread_local KeptForLastInputs<InputAngles, 2> kept;
  return kept.Get({in.normal_pressure_angle, in.helix_angle},
                  [&] { return WorkOutAngles(in.normal_pressure_angle, in.helix_angle); });
}

// Pitch and base radii of the member and of its mate, the operating transverse pressure angle,
// the transverse base pitch, and along the line of action the start of the member's active
// profile (C1) and its highest point of single tooth contact (C4), one base pitch further.
void MeshGeometry(const BendingInputs& in, const InputAngles& a, BendingDetail& r) {
  const float N = in.own_teeth;
  const float Cn = in.center_distance_n;

  const float R = 1.0f / (a.cos_psi * 2.0f) * N;
  const float Rb = a.cos_phi_t * R;
  const float Rb2 = Rb * in.mate_teeth / N;
  // cos phi_r: the sum of the base radii over the center distance; phi_r is its arc cosine.
  const float c = (Rb2 + Rb) / Cn;
  const float phi_r = kHalfPi - ArcSine(c);
  const float pb = Rb * kPi * 2.0f / N;
  const float C1 = Sin(phi_r) * Cn - Sqrt(Squared(in.mate_outside_radius_n) - Squared(Rb2));

  r.R = R;
  r.Rb = Rb;
  r.Rb2 = Rb2;
  r.phi_r = phi_r;
  r.pb = pb;
  r.C1 = C1;
  r.C4 = C1 + pb;
}

// Load point: the highest point of single tooth contact of a spur member; for a helical one, the
// tip of its virtual spur tooth, whose outside radius is the virtual pitch radius plus the
// member's addendum. Nn, Rn and Rbn are the spur gear on which the tooth form is worked out.
void LoadPoint(const BendingInputs& in, const InputAngles& a, BendingDetail& r) {
  const float N = in.own_teeth;
  if (a.psi == 0.0f) {
    r.Nn = N;
    r.Rn = r.R;
    r.Rbn = r.Rb;
    r.tW = r.C4 / r.Rb;
    return;
  }
  const float Nn = N / a.cube_cos_psi;
  const float Rn = Nn / 2.0f;
  const float Rbn = a.cos_phi_n * Rn;
  r.Nn = Nn;
  r.Rn = Rn;
  r.Rbn = Rbn;
  r.tW = Sqrt(Squared(FormGearOutsideRadius(in, r) / Rbn) - 1.0f);
}

// Tooth thickness at the pitch line after thinning for backlash, and the load line: its angle
// phi_L to the tooth centreline and the radius rL at which it crosses it.
void LoadLine(const BendingInputs& in, const InputAngles& a, BendingDetail& r) {
  const float phi_n = a.phi_n;
  const float tan_phi_n = a.tan_phi_n;
  // The thinning taken as a shift of the generating rack (the profile shift itself is 0).
  const float xg = 0.0f - in.backlash_factor / (tan_phi_n * 2.0f);
  const float sn = xg * 2.0f * tan_phi_n + kPi / 2.0f;
  const float phi_L = (phi_n - sn / r.Nn) + (r.tW - tan_phi_n);
  r.xg = xg;
  r.sn = sn;
  r.phi_L = phi_L;
  r.rL = r.Rbn / Cos(phi_L);
}

// Centre (xi, eta) of the hob tip radius rho, the hob's addendum taken as the member's dedendum,
// with the tip protuberance delta.
void HobTipCentre(const BendingInputs& in, const InputAngles& a, BendingDetail& r) {
  const float ded = in.dedendum_factor;
  const float rho = in.hob_tip_radius_factor;
  const float delta = in.protuberance_factor;
  r.xi = (ded - rho) * a.tan_phi_n + kPi / 4.0f + (rho - delta) / a.cos_phi_n;
  r.eta = r.xg - ded + rho;
}

// Everything the critical-section search needs.
void PrepareSection(const BendingInputs& in, BendingDetail& r) {
  const InputAngles a = AnglesOf(in);
  MeshGeometry(in, a, r);
  LoadPoint(in, a, r);
  LoadLine(in, a, r);
  HobTipCentre(in, a, r);
}

// The Dolan-Broghamer stress correction factor Kf at the critical section found, with the fillet
// radius rhoF there, and the helix angle factor Ch.
void StressCorrection(const BendingInputs& in, const InputAngles& a, BendingDetail& r) {
  const float rho = in.hob_tip_radius_factor;
  const float eta = r.eta;

  const float rhoF = eta / (r.Rn - eta) * eta + rho;
  const float X = a.X;
  const float H = 0.35f - X;
  const float L = 0.32f - X;
  const float M = X + 0.28f;
  const float sF = 2.0f * r.t;

  r.rhoF = rhoF;
  r.w = a.w;
  r.Ch = a.Ch;
  r.X = X;
  r.H = H;
  r.L = L;
  r.M = M;
  r.sF = sF;
  r.Kf = Pow(sF / rhoF, L) * Pow(sF / r.hF, M) + H;
}

// The tooth form factor Y of the Lewis parabola through the load point, and Kf, from the pass
// that ended the search.
void FinishFactor(const BendingInputs& in, BendingDetail& r) {
  const InputAngles a = AnglesOf(in);
  StressCorrection(in, a, r);
  const float cos_psi = a.cos_psi;
  const float sF = r.sF;
  const float hF = r.hF;
  r.Y = 1.0f / ((6.0f * hF / r.Ch / sF / sF - Tan(r.phi_L) / sF) * r.Rn) * r.rL * cos_psi * cos_psi;
}

// The elementary functions of a pass: the full ones, or the branch-free ones that flag an
// argument whose result they cannot vouch for (then the pass is made again with the full ones),
// or the branch-free ones of two searches in the lanes of one vector register.
struct FullFunctions {
  SinCosPair SinCos(float x) const { return mesher::SinCos(x); }
  float Sin(float x) const { return mesher::Sin(x); }
  float Tan(float x) const { return mesher::Tan(x); }
};
struct QuickFunctions {
  bool* unsure;
  SinCosPair SinCos(float x) const { return SinCosQuick(x, *unsure); }
  float Sin(float x) const { return SinQuick(x, *unsure); }
  float Tan(float x) const { return TanQuick(x, *unsure); }
};
struct LaneFunctions {
  LaneMask* sure;
  SinCosLanes SinCos(FloatLanes x) const { return SinCosQuickLanes(x, *sure); }
  FloatLanes Sin(FloatLanes x) const { return SinQuickLanes(x, *sure); }
  FloatLanes Tan(FloatLanes x) const { return TanQuickLanes(x, *sure); }
};

// One pass of the critical-section search at theta, of one search or of two in the lanes of a
// vector register (each lane takes the same operations as a search alone).
template <typename Functions, typename T>
[[gnu::always_inline]] inline SectionPassOf<T> EvaluatePass(const Functions& fn, const SectionConstants<T>& c,
                                                            T theta) {
  const T Rn = c.Rn;
  SectionPassOf<T> p;
  p.theta = theta;
  // The hob tip radius centre turned through theta: its distance A along the normal, B to the
  // fillet, and the angles beta and gamma of the point on the fillet.
  const auto of_theta = fn.SinCos(theta);
  p.A = c.eta / of_theta.sin;
  p.B = p.A - c.rho;
  p.beta = (c.xi - of_theta.cos * p.A) / Rn;
  p.gamma = theta - p.beta;
  const auto of_gamma = fn.SinCos(p.gamma);
  const auto of_beta = fn.SinCos(p.beta);
  // Half the tooth thickness at that point and the height of the load point above it.
  p.t = of_gamma.cos * p.B + of_beta.sin * Rn;
  p.hF = (c.rL - of_beta.cos * Rn) - p.B * of_gamma.sin;
  // Residual: zero at the tangency of the Lewis parabola, tan gamma = sF / (4 hF).
  p.f = fn.Tan(p.gamma) * p.hF * 2.0f - p.t;
  // Divisor of the step to the next theta.
  p.q = p.A * of_gamma.sin +
        (1.0f - fn.Sin(p.A / (Rn * theta))) * (Squared(2.0f * p.hF / of_gamma.cos) - p.B * of_gamma.sin);
  return p;
}

bool SameSingle(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void Keep(BendingDetail& r, const SectionPass& p) {
  r.theta = p.theta;
  r.A = p.A;
  r.B = p.B;
  r.beta = p.beta;
  r.gamma = p.gamma;
  r.t = p.t;
  r.hF = p.hF;
  r.f = p.f;
  r.q = p.q;
}

// The end of a search that single precision can take no further: the pass kept ends it when
// its residual is small enough to be the tangency, else there is no critical section.
SearchEnding Settle(BendingDetail& r, const SectionPass& kept, SearchEnding why) {
  Keep(r, kept);
  return std::fabs(kept.f) < kSettledResidualLimit ? SearchEnding::kFound : why;
}

SectionConstants<float> CriticalSectionSearch::Constants() const { return ConstantsOf(*detail_, rho_); }

SectionPass CriticalSectionSearch::Previous() const {
  if (has_previous_) return previous_;
  SectionPass none;
  none.theta = std::numeric_limits<float>::quiet_NaN();
  return none;
}

void CriticalSectionSearch::Resume(int passes, const SectionPass& previous, float theta) {
  detail_->passes = passes;
  has_previous_ = passes > 0;
  previous_ = previous;
  theta_ = theta;
}

[[gnu::always_inline]] inline SectionPass CriticalSectionSearch::QuickPass(bool& unsure) const {
  return EvaluatePass(QuickFunctions{&unsure}, Constants(), theta_);
}

SectionPass CriticalSectionSearch::FullPass() const { return EvaluatePass(FullFunctions{}, Constants(), theta_); }

SearchEnding CriticalSectionSearch::Advance(const SectionPass& p) {
  BendingDetail& r = *detail_;
  ++r.passes;
  Keep(r, p);
  r.ending = Decide(p);
  if (r.ending == SearchEnding::kSearching) {
    previous_ = p;
    has_previous_ = true;
  }
  return r.ending;
}

SearchEnding CriticalSectionSearch::Step() {
  bool unsure = false;
  const SectionPass quick = QuickPass(unsure);
  return Advance(unsure ? FullPass() : quick);
}

SearchEnding CriticalSectionSearch::Decide(const SectionPass& p) {
  BendingDetail& r = *detail_;
  if (std::fabs(p.f) < kResidualLimit) return SearchEnding::kFound;
  if (!std::isfinite(p.f) || !std::isfinite(p.q) || p.q == 0.0f) return SearchEnding::kNotFinite;
  const float step = p.f / p.q;
  const float next = p.theta - step;
  if (!std::isfinite(next)) return SearchEnding::kNotFinite;
  if (SameSingle(next, p.theta)) {
    r.stalled = true;
    return Settle(r, p, SearchEnding::kStalled);
  }
  if (has_previous_ && SameSingle(next, previous_.theta)) {
    r.cycled = true;
    // A two-pass cycle: the pass of the two with the smaller residual, the later one on a tie.
    const SectionPass& kept = std::fabs(previous_.f) < std::fabs(p.f) ? previous_ : p;
    return Settle(r, kept, SearchEnding::kCycle);
  }
  if (r.passes >= kMaxCriticalSectionPasses) return SearchEnding::kPassLimit;
  theta_ = next;
  return SearchEnding::kSearching;
}

CriticalSectionSearch::CriticalSectionSearch(const BendingInputs& in, BendingDetail& detail)
    : detail_(&detail), in_(&in), rho_(in.hob_tip_radius_factor), theta_(kPi / 4.0f) {
  detail = BendingDetail{};
  PrepareSection(in, detail);
}

// Whether the hob tip angle theta, whole turns taken off, lies inside (0, pi/2), the quarter turn
// over which the tip radius cuts the fillet. The residual's functions repeat every whole turn, so
// the search may find the section's own root a turn or more away; a root elsewhere in the turn
// is no tangency on the fillet. In double precision, with the exact pi.
bool OnTheFillet(float theta) {
  constexpr double kTurn = 2.0 * std::numbers::pi;
  double within = std::fmod(static_cast<double>(theta), kTurn);  // exact
  if (within < 0.0) within += kTurn;
  return within > 0.0 && within < std::numbers::pi / 2.0;
}

void CriticalSectionSearch::Finish() {
  BendingDetail& r = *detail_;
  if (r.ending == SearchEnding::kFound && !OnTheFillet(r.theta)) r.ending = SearchEnding::kOffFillet;
  if (r.ending == SearchEnding::kFound) FinishFactor(*in_, r);
  ApplyLoadSharing(r, in_->load_sharing_ratio);
}

}  // namespace

void ApplyLoadSharing(BendingDetail& r, float mN) {
  // A search that found its critical section ends kFound, or kJNotFinite when J came out
  // without a finite value for an earlier mN; Y and Kf are those of the section either way.
  const bool section = r.ending == SearchEnding::kFound || r.ending == SearchEnding::kJNotFinite;
  r.converged = section;
  r.J = 0.0f;
  if (!section) return;
  r.ending = SearchEnding::kFound;
  r.J = r.Y / (r.Kf * mN);
  // A section at the very edge of the fillet (a height or a form term of 0) gives no J either;
  // the member then has no J, like one without a critical section.
  if (!std::isfinite(r.J)) {
    r.converged = false;
    r.ending = SearchEnding::kJNotFinite;
    r.J = 0.0f;
  }
}

SectionPass CriticalSectionPassAt(const BendingInputs& in, const BendingDetail& detail, float theta) {
  return EvaluatePass(FullFunctions{}, ConstantsOf(detail, in.hob_tip_radius_factor), theta);
}

float FormGearOutsideRadius(const BendingInputs& in, const BendingDetail& detail) {
  return in.own_outside_radius_n - detail.R + detail.Rn;
}

BendingDetail BendingGeometryDetail(const BendingInputs& in) {
  BendingDetail r;
  CriticalSectionSearch search(in, r);
  while (search.Step() == SearchEnding::kSearching) {
  }
  search.Finish();
  return r;
}

namespace {

FloatLanes Lanes(float a, float b) { return FloatLanes{a, b, a, b}; }

SectionConstants<FloatLanes> Lanes(const SectionConstants<float>& a, const SectionConstants<float>& b) {
  return {Lanes(a.Rn, b.Rn), Lanes(a.xi, b.xi), Lanes(a.eta, b.eta), Lanes(a.rL, b.rL), Lanes(a.rho, b.rho)};
}

SectionPassOf<FloatLanes> Lanes(const SectionPass& a, const SectionPass& b) {
  return {Lanes(a.theta, b.theta), Lanes(a.A, b.A),   Lanes(a.B, b.B), Lanes(a.beta, b.beta), Lanes(a.gamma, b.gamma),
          Lanes(a.t, b.t),         Lanes(a.hF, b.hF), Lanes(a.f, b.f), Lanes(a.q, b.q)};
}

SectionPass Lane(const SectionPassOf<FloatLanes>& p, int k) {
  return {p.theta[k], p.A[k], p.B[k], p.beta[k], p.gamma[k], p.t[k], p.hF[k], p.f[k], p.q[k]};
}

LaneMask IsFinite(FloatLanes x) { return (std::bit_cast<LaneMask>(x) & 0x7fffffff) < 0x7f800000; }

// All ones in each lane whose pass Decide would take on to `next` (the same tests, bit for bit):
// no tangency yet, finite values, a step that moves theta and does not return it to the theta
// before. The pass limit is the caller's.
LaneMask GoesOn(const SectionPassOf<FloatLanes>& p, FloatLanes next, FloatLanes previous_theta) {
  const FloatLanes abs_f = std::bit_cast<FloatLanes>(std::bit_cast<LaneMask>(p.f) & 0x7fffffff);
  const LaneMask next_bits = std::bit_cast<LaneMask>(next);
  return ~(abs_f < kResidualLimit) & IsFinite(p.f) & IsFinite(p.q) & (p.q != 0.0f) & IsFinite(next) &
         (next_bits != std::bit_cast<LaneMask>(p.theta)) & (next_bits != std::bit_cast<LaneMask>(previous_theta));
}

// The two searches in the two lanes of one vector register, pass for pass. While both go on and
// every function is vouched for, a pass is two lanes of the same operations; any other pass is
// handed to the searches themselves (the full functions for a flagged lane, the decision of how
// the search ends), after which a search still going on comes back into its lane. A search that
// has ended leaves its lane to a copy of the other.
void SearchSideBySide(CriticalSectionSearch& a, CriticalSectionSearch& b) {
  CriticalSectionSearch* const searches[2] = {&a, &b};
  bool going[2] = {true, true};
  int passes = 0;
  SectionConstants<FloatLanes> c = Lanes(a.Constants(), b.Constants());
  FloatLanes theta = Lanes(a.Theta(), b.Theta());
  SectionPassOf<FloatLanes> previous = Lanes(a.Previous(), b.Previous());
  for (;;) {
    LaneMask sure = ~LaneMask{};
    const SectionPassOf<FloatLanes> p = EvaluatePass(LaneFunctions{&sure}, c, theta);
    const FloatLanes next = p.theta - p.f / p.q;
    const LaneMask on = sure & GoesOn(p, next, previous.theta);
    if ((on[0] & on[1]) != 0 && passes + 1 < kMaxCriticalSectionPasses) {
      previous = p;
      theta = next;
      ++passes;
      continue;
    }
    for (int k = 0; k < 2; ++k) {
      if (!going[k]) continue;
      CriticalSectionSearch& search = *searches[k];
      search.Resume(passes, Lane(previous, k), theta[k]);
      going[k] = search.Advance(sure[k] != 0 ? Lane(p, k) : search.FullPass()) == SearchEnding::kSearching;
    }
    ++passes;
    if (!going[0] && !going[1]) return;
    const CriticalSectionSearch& first = *searches[going[0] ? 0 : 1];
    const CriticalSectionSearch& second = *searches[going[1] ? 1 : 0];
    c = Lanes(first.Constants(), second.Constants());
    theta = Lanes(first.Theta(), second.Theta());
    previous = Lanes(first.Previous(), second.Previous());
  }
}

}  // namespace

void BendingGeometryPair(const BendingInputs& first_in, const BendingInputs& second_in,
                         BendingDetail& first, BendingDetail& second) {
  // The two searches are independent chains of dependent operations: run side by side, each
  // fills the other's latency. Every pass is the same as when run alone.
  CriticalSectionSearch a(first_in, first);
  CriticalSectionSearch b(second_in, second);
  SearchSideBySide(a, b);
  a.Finish();
  b.Finish();
}

}  // namespace mesher
