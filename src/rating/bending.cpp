#include "rating/bending.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "rating/angles.h"
#include "rating/constants.h"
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
// tooth form takes, each worked out once.
struct InputAngles {
  float phi_n, psi;
  float tan_phi_n, cos_phi_n, cos_psi;
};

InputAngles AnglesOf(const BendingInputs& in) {
  const float phi_n = RadiansByFactor(in.normal_pressure_angle);
  const float psi = RadiansByFactor(in.helix_angle);
  return {phi_n, psi, Tan(phi_n), Cos(phi_n), Cos(psi)};
}

// Pitch and base radii of the member and of its mate, the operating transverse pressure angle,
// the transverse base pitch, and along the line of action the start of the member's active
// profile (C1) and its highest point of single tooth contact (C4), one base pitch further.
void MeshGeometry(const BendingInputs& in, const InputAngles& a, BendingDetail& r) {
  const float N = in.own_teeth;
  const float Cn = in.center_distance_n;

  const float R = 1.0f / (a.cos_psi * 2.0f) * N;
  const float Rb = Cos(Atan(a.tan_phi_n / a.cos_psi)) * R;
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
  // One power of the stored cos psi, rounded once.
  const float Nn = N / Pow(a.cos_psi, 3.0f);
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
void StressCorrection(const BendingInputs& in, BendingDetail& r) {
  const float rho = in.hob_tip_radius_factor;
  const float phi_n = RadiansByFactor(in.normal_pressure_angle);
  const float psi = RadiansByFactor(in.helix_angle);
  const float eta = r.eta;

  const float rhoF = eta / (r.Rn - eta) * eta + rho;
  // The angle of the contact lines in degrees over 100, 0 for spur.
  const float w = Atan(Tan(psi) * Sin(phi_n)) * 1.8f / kPi;
  const float X = DolanBroghamerX(phi_n);
  const float H = 0.35f - X;
  const float L = 0.32f - X;
  const float M = X + 0.28f;
  const float sF = 2.0f * r.t;

  r.rhoF = rhoF;
  r.w = w;
  r.Ch = 1.0f / (1.0f - Sqrt((1.0f - w) * w));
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
  StressCorrection(in, r);
  const float cos_psi = Cos(RadiansByFactor(in.helix_angle));
  const float sF = r.sF;
  const float hF = r.hF;
  r.Y = 1.0f / ((6.0f * hF / r.Ch / sF / sF - Tan(r.phi_L) / sF) * r.Rn) * r.rL * cos_psi * cos_psi;
}

// The elementary functions of a pass: the full ones, or the branch-free ones that flag an
// argument whose result they cannot vouch for (then the pass is made again with the full ones).
struct FullFunctions {
  SinCosPair SinCos(float x) const { return mesher::SinCos(x); }
  float Sin(float x) const { return mesher::Sin(x); }
  float Tan(float x) const { return mesher::Tan(x); }
};
struct QuickFunctions {
  bool* unsure;
  SinCosPair SinCos(float x) const { return SinCosQuick(x, *unsure); }
  float Sin(float x) const { return SinCosQuick(x, *unsure).sin; }
  float Tan(float x) const { return TanQuick(x, *unsure); }
};

// One pass of the critical-section search at theta. Always inlined, so that the gear's and the
// pinion's passes, written one after the other, become one block whose two independent chains
// of operations the processor runs side by side.
template <typename Functions>
[[gnu::always_inline]] inline SectionPass EvaluatePass(const Functions& fn, const BendingDetail& r,
                                                       float rho, float theta) {
  const float Rn = r.Rn;
  SectionPass p;
  p.theta = theta;
  // The hob tip radius centre turned through theta: its distance A along the normal, B to the
  // fillet, and the angles beta and gamma of the point on the fillet.
  const SinCosPair of_theta = fn.SinCos(theta);
  p.A = r.eta / of_theta.sin;
  p.B = p.A - rho;
  p.beta = (r.xi - of_theta.cos * p.A) / Rn;
  p.gamma = theta - p.beta;
  const SinCosPair of_gamma = fn.SinCos(p.gamma);
  const SinCosPair of_beta = fn.SinCos(p.beta);
  // Half the tooth thickness at that point and the height of the load point above it.
  p.t = of_gamma.cos * p.B + of_beta.sin * Rn;
  p.hF = (r.rL - of_beta.cos * Rn) - p.B * of_gamma.sin;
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

[[gnu::always_inline]] inline SectionPass CriticalSectionSearch::QuickPass(bool& unsure) const {
  return EvaluatePass(QuickFunctions{&unsure}, *detail_, rho_, theta_);
}

SectionPass CriticalSectionSearch::FullPass() const {
  return EvaluatePass(FullFunctions{}, *detail_, rho_, theta_);
}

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
  return EvaluatePass(FullFunctions{}, detail, in.hob_tip_radius_factor, theta);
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

void BendingGeometryPair(const BendingInputs& first_in, const BendingInputs& second_in,
                         BendingDetail& first, BendingDetail& second) {
  // The two searches are independent chains of dependent operations: run side by side, each
  // fills the other's latency. Every pass is the same as when run alone.
  CriticalSectionSearch a(first_in, first);
  CriticalSectionSearch b(second_in, second);
  bool a_running = true;
  bool b_running = true;
  while (a_running && b_running) {
    // Both passes by the branch-free functions first, so that their instructions interleave.
    bool a_unsure = false;
    bool b_unsure = false;
    SectionPass pa = a.QuickPass(a_unsure);
    SectionPass pb = b.QuickPass(b_unsure);
    if (a_unsure) pa = a.FullPass();
    if (b_unsure) pb = b.FullPass();
    a_running = a.Advance(pa) == SearchEnding::kSearching;
    b_running = b.Advance(pb) == SearchEnding::kSearching;
  }
  while (a_running) a_running = a.Step() == SearchEnding::kSearching;
  while (b_running) b_running = b.Step() == SearchEnding::kSearching;
  a.Finish();
  b.Finish();
}

}  // namespace mesher
