// A gear set over a duty cycle by Miner's rule (Palmgren-Miner linear damage, ISO 6336-6:2019
// clause 4.3 and formula (3)): each bin of the load spectrum does n_i / N_i of a mode's life,
// n_i the member's load cycles in the bin and N_i the cycles to failure on the member's stress
// cycle curve at the bin's stress; the spectrum's damage D is their sum. Each mode (gear
// pitting, pinion pitting, gear bending, pinion bending) gets its damage, the life of the
// spectrum repeated until D = 1, the factor on every bin's stress at which D = 1 (the
// spectrum's safety factor, found by iteration as ISO 6336-6 clause 5.4 asks), the one load at
// the set's speed that does the same damage over the same cycles, and whether it carries the
// spectrum at the service factor.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "design/at_load.h"
#include "design/duty_spectrum.h"
#include "design/factors.h"
#include "design/stress_cycle.h"
#include "model/record.h"
#include "rating/rating.h"

namespace mesher {

// A member's stress cycle curve in one mode, as the life factor it allows after N load cycles:
// flat below `flat_top_cycles`, taken up to `end_cycles`.
struct DutyCurve {
  std::function<double(double cycles)> factor_at;
  std::function<CyclesToFactor(double needed)> cycles_to;  // the inverse, as the life columns use it
  double flat_top_cycles = 0.0;
  double end_cycles = 0.0;
};

// The project's curves (AGMA 2001's ZN and YN lines, stress_cycle.h): a member's pitting or
// bending lines, ending at kLifeCurveEndCycles.
DutyCurve PittingDutyCurve(LifeLines lines, LifeCurve curve);
DutyCurve BendingDutyCurve(LifeLines lines, LifeCurve curve, double brinell);

// What a mode's duty is, or why it has none.
enum class DutyNote {
  kDamage,       // the curve gives the spectrum's damage
  kNoDamage,     // every bin is carried past the curve's end (or has no cycles): D = 0
  kStatic,       // a bin's stress is above the curve's flat top: it fails at once, D infinite
  kFactorGiven,  // the life factor is given directly: every bin is rated at it, no damage to sum
  kNoCurve,      // the member's material has no stress cycle curve
  kNoJ,          // a bending mode of a member without J: no rating to follow
  kNoRating,     // a bin has no allowable power in the mode (no rating at its speed)
};

// How a mode is rated over the spectrum: on `curve` (note kDamage), at a life factor given
// directly (kFactorGiven, `given_factor`), or not at all (kNoCurve, kNoJ).
struct DutyModeSetup {
  DutyNote note = DutyNote::kNoCurve;
  DutyCurve curve;
  double given_factor = 0.0;
};

// The modes' setups for a set rated as `r` under the factor options, as the life columns follow
// them: a life factor given directly, the member's curve, or none (a bending mode without J, a
// material without a curve).
std::array<DutyModeSetup, kModeCount> DutyModeSetups(const FactorOptions& options, const AppliedFactors& factors,
                                                         const GearSetDescription& g, const RatingResult& r);

// Each mode's allowable power with a life factor of 1, in double precision from a rating without
// the factors applied (the engine's four powers) and the factors: pitting P (1 / (CT CR))^2 /
// (Cs Cf Ca), bending P / (KT KR Ks Ka), by RatingMode, hp. Not a number for a bending mode
// without J or a set without rating.
std::array<double, kModeCount> AllowablesAtUnitLifeFactor(const RatingResult& r, const AppliedFactors& factors);

struct DutyInputs {
  std::vector<DutyBinAtSpeed> bins;
  // For each bin, each mode's allowable power with a life factor of 1 at the bin's own speed
  // (Kv follows the bin's pitch line velocity), hp; a bin without one has no rating (kNoRating).
  std::vector<std::array<double, kModeCount>> allowable;
  // The same at the set's own speed: the equivalent power's.
  std::array<double, kModeCount> set_allowable{};
  std::array<DutyModeSetup, kModeCount> modes;
  double pinion_teeth = 0.0;  // the gear makes pinion_teeth / gear_teeth load cycles per pinion cycle
  double gear_teeth = 0.0;
  double service_factor = 1.0;
};

// The inputs of a set's duty: `bins` at their speeds, `at_bin_speed` the set rated at each bin's
// speed and `at_set_speed` at its own (both without the factors applied), the factor options and
// the factors worked out for the set.
DutyInputs DutyInputsFor(const std::vector<DutyBinAtSpeed>& bins, const std::vector<RatingResult>& at_bin_speed,
                         const RatingResult& at_set_speed, const GearSetDescription& g, const FactorOptions& options,
                         const AppliedFactors& factors, double service_factor);

// One bin in one mode, each value a single rounded once.
struct DutyBinDamage {
  float cycles = 0.0f;             // n_i, the member's load cycles in the bin
  float needed_factor = 0.0f;      // the life factor the bin's load x service factor needs
  float cycles_to_failure = 0.0f;  // N_i: infinity past the curve's end, 0 above its flat top
  float damage = 0.0f;             // n_i / N_i; 0 for a bin without cycles
};

// A mode over the spectrum, each value worked out in double precision and rounded once.
struct DutyModeResult {
  DutyNote note = DutyNote::kNoCurve;
  // D = sum n_i / N_i at every bin's load x service factor (as the life columns take the load):
  // 1 is the spectrum's life. Not a number without a curve.
  float damage = 0.0f;
  float life_hours = 0.0f;    // the spectrum's hours / D: infinity for D = 0, 0 for D infinite
  float life_cycles = 0.0f;   // the member's load cycles in that life
  // The factor S on every bin's stress at which D = 1 (without the service factor): the largest
  // single at which D is at most 1; infinity when no bin has both load and cycles. With a life
  // factor given, the factor by which the worst bin's stress could grow.
  float stress_sf = 0.0f;
  float load_sf = 0.0f;       // the same on load: S^2 in pitting, S in bending
  // The one power at the set's speed that does the same damage over the same load cycles: not a
  // number for D = 0 or infinite, or when that many cycles lie off the curve.
  float equivalent_power = 0.0f;
  int bins_past_curve_end = 0;   // bins with cycles whose stress the curve carries past its end
  int bins_above_flat_top = 0;   // bins with cycles whose stress no cycle carries
  bool carried = false;          // the mode carries the spectrum at the service factor (D <= 1)
  std::vector<DutyBinDamage> bins;
};

struct DutyResult {
  std::array<DutyModeResult, kModeCount> modes;  // by RatingMode
  float hours = 0.0f;            // the spectrum's hours
  float pinion_cycles = 0.0f;    // and pinion load cycles
  bool governing_known = false;  // every mode has a spectrum SF
  RatingMode governing = RatingMode::kGearPitting;  // the least spectrum SF on load
  bool carried = false;          // every mode carries the spectrum
};

// Miner's rule over the spectrum in each mode.
DutyResult RateDuty(const DutyInputs& inputs);

}  // namespace mesher
