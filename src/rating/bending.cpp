#include "rating/bending.h"

#include <cmath>
#include <cstring>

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
  const float scaled = phi_n * 0.49f;
  const float hundredths = scaled * 100.0f;
  // Rounded in floating point: no conversion to an integer, so any value is safe (a NaN stays a
  // NaN and shows up in J).
  const float whole = std::round(hundredths);
  return whole / 100.0f;
}

namespace {

// The values of steps A to t of one pass, with its residual f and divisor q.
struct SectionPass {
  float theta = 0.0f;
  float A = 0.0f, B = 0.0f, beta = 0.0f, gamma = 0.0f;
  float t = 0.0f, hF = 0.0f;
  float f = 0.0f, q = 0.0f;
};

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

// Steps up to the centre of the hob tip radius: everything the critical-section search needs.
void PrepareSection(const BendingInputs& in, BendingDetail& r) {
  const float N = in.own_teeth;
  const float rho = in.hob_tip_radius_factor;
  const float delta = in.protuberance_factor;
  const float ded = in.dedendum_factor;
  const float Cn = in.center_distance_n;

  // Conversions and mesh geometry.
  const float deg_to_rad = kPi / 180.0f;
  const float phi_n = in.normal_pressure_angle * deg_to_rad;
  const float psi = in.helix_angle * deg_to_rad;
  const float cos_psi = Cos(psi);
  const float tan_phi_n = Tan(phi_n);
  const float cos_phi_n = Cos(phi_n);

  const float two_cos_psi = cos_psi * 2.0f;
  const float inverse = 1.0f / two_cos_psi;
  r.R = inverse * N;

  const float tan_phi = tan_phi_n / cos_psi;
  const float phi = Atan(tan_phi);
  const float cos_phi = Cos(phi);
  r.Rb = cos_phi * r.R;

  const float Rb_mate = r.Rb * in.mate_teeth;
  r.Rb2 = Rb_mate / N;

  const float base_sum = r.Rb2 + r.Rb;
  const float c = base_sum / Cn;
  {
    const float c_sq = c * c;
    const float s_sq = 1.0f - c_sq;
    const float s = Sqrt(s_sq);
    const float denom = 1.0f + s;
    const float half_tangent = c / denom;
    const float half_angle = Atan(half_tangent);
    const float angle = 2.0f * half_angle;
    r.phi_r = kHalfPi - angle;
  }

  const float Rb_pi = r.Rb * kPi;
  const float Rb_two_pi = Rb_pi * 2.0f;
  r.pb = Rb_two_pi / N;

  {
    const float sin_phi_r = Sin(r.phi_r);
    const float along = sin_phi_r * Cn;
    const float mate_outside_sq = in.mate_outside_radius_n * in.mate_outside_radius_n;
    const float mate_base_sq = r.Rb2 * r.Rb2;
    const float mate_tangent = Sqrt(mate_outside_sq - mate_base_sq);
    r.C1 = along - mate_tangent;
    r.C4 = r.C1 + r.pb;
  }

  // Load point: the highest point of single tooth contact of a spur member, the tip of the
  // virtual spur tooth of a helical one.
  if (psi == 0.0f) {
    r.Nn = N;
    r.Rn = r.R;
    r.Rbn = r.Rb;
    r.tW = r.C4 / r.Rb;
  } else {
    // One power of the stored cos psi, rounded once.
    r.Nn = N / Pow(cos_psi, 3.0f);
    r.Rn = r.Nn / 2.0f;
    r.Rbn = cos_phi_n * r.Rn;
    const float less_pitch = in.own_outside_radius_n - r.R;
    const float virtual_outside = less_pitch + r.Rn;
    const float ratio = virtual_outside / r.Rbn;
    const float ratio_sq = ratio * ratio;
    const float tan_sq = ratio_sq - 1.0f;
    r.tW = Sqrt(tan_sq);
  }

  // Tooth thickness and load line.
  {
    const float twice_tan = tan_phi_n * 2.0f;
    const float shift = in.backlash_factor / twice_tan;
    r.xg = 0.0f - shift;
    const float xg_twice = r.xg * 2.0f;
    const float thinning = xg_twice * tan_phi_n;
    const float half_pi = kPi / 2.0f;
    r.sn = thinning + half_pi;
    const float sn_angle = r.sn / r.Nn;
    const float first = phi_n - sn_angle;
    const float second = r.tW - tan_phi_n;
    r.phi_L = first + second;
    const float cos_phi_L = Cos(r.phi_L);
    r.rL = r.Rbn / cos_phi_L;
  }

  // Centre of the hob tip radius.
  {
    const float flank = ded - rho;
    const float flank_run = flank * tan_phi_n;
    const float quarter_pi = kPi / 4.0f;
    const float with_pitch = flank_run + quarter_pi;
    const float tip_less_protuberance = rho - delta;
    const float tip_run = tip_less_protuberance / cos_phi_n;
    r.xi = with_pitch + tip_run;
    const float below_shift = r.xg - ded;
    r.eta = below_shift + rho;
  }
}

// The stress correction factor, the helix angle factor and J, from the pass that ended the
// search.
void FinishFactor(const BendingInputs& in, BendingDetail& r) {
  const float rho = in.hob_tip_radius_factor;
  const float deg_to_rad = kPi / 180.0f;
  const float phi_n = in.normal_pressure_angle * deg_to_rad;
  const float psi = in.helix_angle * deg_to_rad;
  const float cos_psi = Cos(psi);
  const float Rn = r.Rn;
  const float eta = r.eta;
  // Stress correction and result.
  {
    const float depth = Rn - eta;
    const float ratio = eta / depth;
    const float scaled = ratio * eta;
    r.rhoF = scaled + rho;
  }
  {
    const float tan_psi = Tan(psi);
    const float product = tan_psi * Sin(phi_n);
    const float angle = Atan(product);
    const float scaled = angle * 1.8f;
    r.w = scaled / kPi;
    const float rest = 1.0f - r.w;
    const float product_w = rest * r.w;
    const float root = Sqrt(product_w);
    const float denom = 1.0f - root;
    r.Ch = 1.0f / denom;
  }
  r.X = DolanBroghamerX(phi_n);
  r.H = 0.35f - r.X;
  r.L = 0.32f - r.X;
  r.M = r.X + 0.28f;
  r.sF = 2.0f * r.t;
  {
    const float fillet_ratio = r.sF / r.rhoF;
    const float fillet_term = Pow(fillet_ratio, r.L);
    const float height_ratio = r.sF / r.hF;
    const float height_term = Pow(height_ratio, r.M);
    const float product = fillet_term * height_term;
    r.Kf = product + r.H;
  }
  {
    const float six_hF = 6.0f * r.hF;
    const float by_Ch = six_hF / r.Ch;
    const float by_sF = by_Ch / r.sF;
    const float by_sF_sq = by_sF / r.sF;
    const float tan_phi_L = Tan(r.phi_L);
    const float radial = tan_phi_L / r.sF;
    const float bracket = by_sF_sq - radial;
    const float scaled = bracket * Rn;
    const float inverse_form = 1.0f / scaled;
    const float at_load = inverse_form * r.rL;
    const float once = at_load * cos_psi;
    r.Y = once * cos_psi;
  }
  {
    const float shared = r.Kf * in.load_sharing_ratio;
    r.J = r.Y / shared;
  }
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
[[gnu::always_inline]] inline SectionPass EvaluatePass(const Functions& fn, const BendingDetail& r, float rho, float theta) {
  SectionPass p;
  const float Rn = r.Rn;
  p.theta = theta;
  const SinCosPair of_theta = fn.SinCos(theta);
  p.A = r.eta / of_theta.sin;
  p.B = p.A - rho;
  const float cos_theta_A = of_theta.cos * p.A;
  const float xi_less = r.xi - cos_theta_A;
  p.beta = xi_less / Rn;
  p.gamma = theta - p.beta;
  const SinCosPair of_gamma = fn.SinCos(p.gamma);
  const SinCosPair of_beta = fn.SinCos(p.beta);
  const float cos_gamma_B = of_gamma.cos * p.B;
  const float sin_beta_Rn = of_beta.sin * Rn;
  p.t = cos_gamma_B + sin_beta_Rn;
  const float cos_beta_Rn = of_beta.cos * Rn;
  const float rL_less = r.rL - cos_beta_Rn;
  const float B_sin_gamma = p.B * of_gamma.sin;
  p.hF = rL_less - B_sin_gamma;

  // Residual: zero at the tangency, tan gamma = sF / (4 hF).
  const float tan_gamma = fn.Tan(p.gamma);
  const float tan_hF = tan_gamma * p.hF;
  const float twice = tan_hF * 2.0f;
  p.f = twice - p.t;

  const float A_sin_gamma = p.A * of_gamma.sin;
  const float Rn_theta = Rn * theta;
  const float arc = p.A / Rn_theta;
  const float sin_arc = fn.Sin(arc);
  const float weight = 1.0f - sin_arc;
  const float two_hF = 2.0f * p.hF;
  const float slant = two_hF / of_gamma.cos;
  const float slant_sq = slant * slant;
  const float bracket = slant_sq - B_sin_gamma;
  const float weighted = weight * bracket;
  p.q = A_sin_gamma + weighted;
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

void CriticalSectionSearch::Finish() {
  BendingDetail& r = *detail_;
  r.converged = r.ending == SearchEnding::kFound;
  if (!r.converged) {
    r.J = 0.0f;
    return;
  }
  FinishFactor(*in_, r);
  // A section at the very edge of the fillet (a height or a form term of 0) gives no J either;
  // the member then has no J, like one without a critical section.
  if (!std::isfinite(r.J)) {
    r.converged = false;
    r.ending = SearchEnding::kJNotFinite;
    r.J = 0.0f;
  }
}

}  // namespace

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

BendingDetail BendingGeometryDetail(float own_teeth, float mate_teeth, float normal_pressure_angle,
                                    float helix_angle, float center_distance_n,
                                    float load_sharing_ratio, float own_outside_radius_n,
                                    float mate_outside_radius_n, float dedendum_factor,
                                    float hob_tip_radius_factor, float protuberance_factor,
                                    float backlash_factor) {
  BendingInputs in;
  in.own_teeth = own_teeth;
  in.mate_teeth = mate_teeth;
  in.normal_pressure_angle = normal_pressure_angle;
  in.helix_angle = helix_angle;
  in.center_distance_n = center_distance_n;
  in.load_sharing_ratio = load_sharing_ratio;
  in.own_outside_radius_n = own_outside_radius_n;
  in.mate_outside_radius_n = mate_outside_radius_n;
  in.dedendum_factor = dedendum_factor;
  in.hob_tip_radius_factor = hob_tip_radius_factor;
  in.protuberance_factor = protuberance_factor;
  in.backlash_factor = backlash_factor;
  return BendingGeometryDetail(in);
}

float BendingGeometryFactor(float own_teeth, float mate_teeth, float normal_pressure_angle,
                            float helix_angle, float center_distance_n, float load_sharing_ratio,
                            float own_outside_radius_n, float mate_outside_radius_n,
                            float dedendum_factor, float hob_tip_radius_factor,
                            float protuberance_factor, float backlash_factor) {
  return BendingGeometryDetail(own_teeth, mate_teeth, normal_pressure_angle, helix_angle,
                               center_distance_n, load_sharing_ratio, own_outside_radius_n,
                               mate_outside_radius_n, dedendum_factor, hob_tip_radius_factor,
                               protuberance_factor, backlash_factor)
      .J;
}

}  // namespace mesher
