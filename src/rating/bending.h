// Bending strength geometry factor J of AGMA 218.01-1982 for one member of the mesh: the
// critical fillet section found by the tangency of the Lewis parabola, the Dolan-Broghamer stress
// correction factor and the helix angle factor. All lengths are multiplied by Pn.
#pragma once

namespace mesher {

// The twelve inputs, in calling order.
struct BendingInputs {
  float own_teeth = 0.0f;              // N of the member rated
  float mate_teeth = 0.0f;             // N of its mate
  float normal_pressure_angle = 0.0f;  // degrees
  float helix_angle = 0.0f;            // degrees, 0 for spur
  float center_distance_n = 0.0f;      // C x Pn
  float load_sharing_ratio = 0.0f;     // mN
  float own_outside_radius_n = 0.0f;   // outside radius of the member rated x Pn
  float mate_outside_radius_n = 0.0f;  // outside radius of the mate x Pn
  float dedendum_factor = 0.0f;        // dedendum x Pn, the hob's addendum
  float hob_tip_radius_factor = 0.0f;  // rho
  float protuberance_factor = 0.0f;    // delta
  float backlash_factor = 0.0f;        // tooth thinning for backlash x Pn
};

// The critical-section search gives up after this many passes.
constexpr int kMaxCriticalSectionPasses = 200;

// How a critical-section search ended.
enum class SearchEnding {
  kSearching,  // not ended yet
  kFound,      // the residual fell below 1e-6, or below 1e-4 where theta could move no further
  kNotFinite,  // the residual, the divisor or the next theta is not a finite number, or q is 0
  kStalled,    // the step no longer moves theta and the residual stays at 1e-4 or above
  kCycle,      // theta alternates between two values, both residuals at 1e-4 or above
  kPassLimit,  // no end within kMaxCriticalSectionPasses passes
  kJNotFinite, // a critical section was found, but J from it is not a finite number
  kOffFillet,  // the residual's root lies where the hob tip cuts no fillet: theta, whole turns
               // taken off, is not inside (0, pi/2), so it is not the critical section
};

// The working values of one J computation. The critical-section values are those of the pass
// that ended the search (of a two-pass cycle, the pass with the smaller residual); when no
// critical section was found, those of the last pass that had one to offer.
struct BendingDetail {
  // Mesh geometry and load point.
  float R = 0.0f, Rb = 0.0f, Rb2 = 0.0f;  // pitch, base and mate's base radius
  float phi_r = 0.0f;                     // operating transverse pressure angle
  float pb = 0.0f;                        // transverse base pitch
  float C1 = 0.0f, C4 = 0.0f;             // start of active profile, HPSTC
  float Nn = 0.0f, Rn = 0.0f, Rbn = 0.0f; // form gear (virtual spur gear when helical)
  float tW = 0.0f;                        // tan of the pressure angle at the load point
  float xg = 0.0f;                        // generating rack shift
  float sn = 0.0f;                        // pitch line tooth thickness
  float phi_L = 0.0f;                     // load angle
  float rL = 0.0f;                        // load radius on the tooth centreline
  float xi = 0.0f, eta = 0.0f;            // centre of the hob tip radius
  // Critical section.
  float theta = 0.0f;
  float A = 0.0f, B = 0.0f, beta = 0.0f, gamma = 0.0f;
  float t = 0.0f;                         // half thickness at the critical section
  float f = 0.0f, q = 0.0f;               // residual and divisor of the last pass
  // Stress correction and result.
  float sF = 0.0f, hF = 0.0f, rhoF = 0.0f;
  float w = 0.0f, Ch = 1.0f;
  float X = 0.0f, H = 0.0f, L = 0.0f, M = 0.0f;
  float Kf = 0.0f, Y = 0.0f;
  float J = 0.0f;                         // 0 when no J was found
  int passes = 0;
  SearchEnding ending = SearchEnding::kSearching;
  bool converged = false;                 // J was found: a critical section and a finite J
  bool stalled = false;                   // the search ended where its step no longer moved theta
  bool cycled = false;                    // the search ended on a two-pass cycle of theta
};

// J with the full set of working values. No side effects.
BendingDetail BendingGeometryDetail(const BendingInputs& in);

// The gear's and the pinion's J, their two searches run side by side in one loop; each result
// is the same as BendingGeometryDetail's.
void BendingGeometryPair(const BendingInputs& first_in, const BendingInputs& second_in,
                         BendingDetail& first, BendingDetail& second);

// J = Y / (Kf mN) of a finished search, for the load sharing ratio `mN`: the search and Y and
// Kf do not depend on mN, so the detail of a search made for one mN gives, through this, the
// same J and the same ending as a search made for another. No critical section: J stays 0.
void ApplyLoadSharing(BendingDetail& detail, float mN);

// The Dolan-Broghamer X for a normal pressure angle in radians: the nearest whole number to
// phi_n x 0.49 x 100, divided by 100 (0.17 at 20 degrees).
float DolanBroghamerX(float phi_n);

// The working values of one pass of the critical-section search at the hob-tip angle theta: the
// distances A and B of the hob tip radius centre and of the fillet point from the pitch point,
// the angles beta (the member turned) and gamma (the fillet normal to the tooth's crosswise
// direction), the half thickness t of the fillet point and the height hF of the load point above
// it, with the search's residual f and divisor q. The fillet point lies at t from the tooth
// centreline and at rL - hF from the centre of the form gear.
struct SectionPass {
  float theta = 0.0f;
  float A = 0.0f, B = 0.0f, beta = 0.0f, gamma = 0.0f;
  float t = 0.0f, hF = 0.0f;
  float f = 0.0f, q = 0.0f;
};

// The search's own pass at any theta, for a detail that BendingGeometryDetail returned for `in`:
// sampled over theta it traces the fillet that the hob tip generates.
SectionPass CriticalSectionPassAt(const BendingInputs& in, const BendingDetail& detail, float theta);

// The outside radius x Pn of the form gear on which the tooth form is worked out, for a detail
// that BendingGeometryDetail returned for `in`: the member's own for a spur member, for a helical
// one the virtual pitch radius plus the member's addendum.
float FormGearOutsideRadius(const BendingInputs& in, const BendingDetail& detail);

}  // namespace mesher
