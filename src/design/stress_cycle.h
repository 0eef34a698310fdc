// Stress cycle factors of AGMA 2001 (the successor of AGMA 218.01's life factors): the pitting
// factor ZN (CL) and the bending factor YN (KL) of a member after N load cycles, and the number
// of cycles at which a member's factor falls to a given value.
#pragma once

namespace mesher {

// The lines a member's factors follow, by its material and heat treatment.
enum class LifeLines {
  kThroughHardened,  // through-hardened steel: pitting 2.466 N^-0.056, bending by Brinell hardness
  kCaseCarburized,   // surface-hardened steel, case carburized
  kNitrided,         // surface-hardened steel, nitrided
  kNone,             // irons and bronzes: no curve
};

// The general lines, or the critical-service lines for the long-life end (pitting above 1e7
// cycles, bending above 3e6).
enum class LifeCurve { kGeneral, kCritical };

// The lines of a member of hardness kind 0 or 1 (Brinell: through-hardened) or 2 (Rockwell C:
// case carburized, or nitrided when `nitrided`); any other kind has none.
LifeLines LifeLinesOf(float hardness_kind, bool nitrided);

// Pitting stress cycle factor ZN at N cycles, in double precision: 2.466 N^-0.056 from 1e4 to
// 1e7 cycles for steel (nitrided 1.249 N^-0.0138), 1.4488 N^-0.023 above 1e7 (the critical
// curve continues 2.466 N^-0.056), and below 1e4 the value at 1e4. Not a number for kNone.
double PittingCycleFactor(LifeLines lines, LifeCurve curve, double cycles);

// Bending stress cycle factor YN at N cycles, in double precision: above 3e6 cycles
// 1.3558 N^-0.0178 (critical 1.6831 N^-0.0323); from 1e3 to 3e6 the member's line, for
// through-hardened steel taken linearly in the Brinell hardness between the 160, 250 and 400 HB
// lines (the end line outside 160 to 400 HB), 6.1514 N^-0.1192 case carburized and
// 3.517 N^-0.0817 nitrided; below 1e3 the value at 1e3. Not a number for kNone.
double BendingCycleFactor(LifeLines lines, LifeCurve curve, double brinell, double cycles);

// Where the factor flattens: fewer cycles than this take the value here.
constexpr double kPittingFlatTopCycles = 1e4;
constexpr double kBendingFlatTopCycles = 1e3;
// The curves are not taken past this many cycles.
constexpr double kLifeCurveEndCycles = 1e10;

// The cycles at which a factor stops reaching `needed`, on the member's curve.
struct CyclesToFactor {
  enum class Kind {
    kCycles,        // `cycles` holds the last count at which the factor is at least `needed`
    kPastCurveEnd,  // the factor is at least `needed` up to kLifeCurveEndCycles
    kBelowFlatTop,  // even the flat top of the curve is below `needed`
    kNoCurve,       // the member has no curve (or `needed` is not a number)
  };
  Kind kind = Kind::kNoCurve;
  double cycles = 0.0;
};
CyclesToFactor PittingCyclesTo(LifeLines lines, LifeCurve curve, double needed);
CyclesToFactor BendingCyclesTo(LifeLines lines, LifeCurve curve, double brinell, double needed);

}  // namespace mesher
