// Allowable transmitted horsepower of a gear set by AGMA 218.01-1982, for pitting resistance and
// for bending strength of each member, with every factor used. Pure computation; the report
// screen only formats the result.
#pragma once

#include "rating/bending.h"
#include "rating/geometry.h"
#include "rating/kept.h"
#include "rating/pitting.h"
#include "rating/refusal.h"
#include "model/record.h"
#include "model/tables.h"

namespace mesher {

// The bending geometry factors of the two members.
struct JFactors {
  float gear_j_factor = 0.0f;
  float pinion_j_factor = 0.0f;
  bool gear_j_found = true;   // false: no critical section, the factor has no value
  bool pinion_j_found = true;
};

// The bending geometry factors of the last rating, reused while they fit the inputs.
struct JFactorCache : JFactors {
  bool j_factors_current = false;  // the two factors were computed from the present inputs
  // An input of J changed: the next rating computes both factors again.
  void MarkStale() { j_factors_current = false; }
};

enum class RatingStatus {
  kRated,        // every horsepower value and factor is a finite number
  kBrinellZero,  // a through-hardened member has Brinell hardness 0: no hardness ratio factor
  kUnratable,    // the gear set cannot be rated; `refusal` says why
};

struct RatingResult {
  RatingStatus status = RatingStatus::kUnratable;
  // Why the set has no rating when the status is not kRated; of kind kNone otherwise.
  Refusal refusal;

  PittingResult pitting;               // I, mN and their working values

  float elastic_coefficient = 0.0f;       // Cp, sqrt(psi), a multiple of 100
  float mesh_alignment_factor = 0.0f;     // Cma
  float pinion_proportion_ratio = 0.0f;   // F / (10 d), at least 0.05
  float pinion_proportion_factor = 0.0f;  // Cpf
  float load_distribution_factor = 0.0f;  // Cm = Km
  float brinell_ratio = 0.0f;             // HBP / HBG (through-hardened pair only)
  float hardness_ratio_factor = 0.0f;     // CH, applied to the gear's pitting rating
  float pinion_pitting_hp = 0.0f;         // Pac, hp
  float gear_pitting_hp = 0.0f;
  float bending_load_term = 0.0f;         // W = np d Kv F / 126000
  float pinion_bending_hp = 0.0f;         // Pat, hp
  float gear_bending_hp = 0.0f;
  float gear_j_factor = 0.0f;             // J, 0 when no critical section was found
  float pinion_j_factor = 0.0f;
  float gear_outside_radius_n = 0.0f;     // inputs of J: lengths x Pn (worked out on every
  float pinion_outside_radius_n = 0.0f;   // rating; a cached J was computed from the same ones)
  float center_distance_n = 0.0f;
  float gear_ratio = 0.0f;                // mG = Ng / Np, computed again
  float center_distance = 0.0f;           // (d + D) / 2, computed again
  float dynamic_factor = 0.0f;            // Kv = Cv as used: for the present velocity and Qv
  float quality_number = 0.0f;            // Qv of the limit
  float max_pitch_line_velocity = 0.0f;   // the limit of the present quality number
  bool over_velocity_limit = false;       // the present velocity is strictly above it

  bool j_recomputed = false;              // J was computed by this rating, not reused
  // false: the member's critical-section search found no critical section, so its J and its
  // bending rating have no value (both are left 0 and shown as such by no output).
  bool gear_j_found = true;
  bool pinion_j_found = true;

  // The record and derived geometry the rating was made from (snapped diameters).
  float pinion_diameter = 0.0f;           // d
  float gear_diameter = 0.0f;             // D
  DerivedGeometry geometry;

  // Every field equal (a quantity without a finite value is equal to none).
  friend bool operator==(const RatingResult&, const RatingResult&) = default;
};

// The rating is made in stages, each a function of its own: the pitting stage, the inputs of J,
// the pair of J, and the horsepower stage. ComputeRating runs them in turn.

// The pitting stage: the dynamic factor for the present velocity, the checks of the inputs,
// I and mN, the factors Cp, Cma, Cpf, Cm and CH, the pitting horsepower of both members, the
// bending load term, and the lengths of J (outside radii and center distance x Pn). The status is
// kRated when the set goes on to the bending stage; otherwise the result is final. The derived
// geometry must be that of the record as snapped by DeriveGeometry.
[[nodiscard]] RatingResult RatePitting(const GearSetDescription& g, const CorrectionFactors& factors,
                                       const DerivedGeometry& geometry, const BuiltInTables& tables);

// The inputs of J for the gear and for the pinion, from the record, the derived geometry and a
// pitting stage that went through: the tooth proportions of each member, its outside radius and
// its mate's, the center distance (lengths x Pn) and the load sharing ratio mN.
struct BendingInputPair {
  BendingInputs gear;
  BendingInputs pinion;
};
BendingInputPair BendingInputsOf(const GearSetDescription& g, const DerivedGeometry& geometry,
                                 const RatingResult& pitting);

// The pair of J from their searches (each detail as BendingGeometryDetail leaves it).
inline JFactors JFactorsOf(const BendingDetail& gear, const BendingDetail& pinion) {
  return JFactors{gear.J, pinion.J, gear.converged, pinion.converged};
}
// Both searches run and the pair of J.
JFactors ComputeJFactors(const BendingInputPair& in);

// The horsepower stage: the bending horsepower of both members from the J pair, the gear ratio
// and center distance worked out again, and the check that every value can be shown. Takes a
// pitting stage that went through; the result is final.
[[nodiscard]] RatingResult RateBending(const GearSetDescription& g, const DerivedGeometry& geometry,
                                       RatingResult pitting, const JFactors& j);

// Rates the gear set through the stages. J is taken from `cache` when it is current; otherwise
// both factors are computed and stored in it and it is marked current. An unratable set or a
// Brinell hardness of 0 leaves the cache untouched.
[[nodiscard]] RatingResult ComputeRating(const GearSetDescription& g, const CorrectionFactors& factors,
                                         const DerivedGeometry& geometry, const BuiltInTables& tables,
                                         JFactorCache& cache);

// The parts of the pitting stage that most sweeps do not move, kept for the inputs they were
// worked out from (compared bit for bit, as J's searches are): the walk along the line of action
// with its check (I, mN and their working values), and the factors Cp, Cma, Cpf, Cm and CH with
// the check of a Brinell hardness of 0. A rating through a keeper gives the bits of one without;
// a sweep of speed or of the allowable stress numbers works each out once. One keeper serves one
// thread of ratings, all with the same tables.
class StageKeeper {
 public:
  struct Walk {
    PittingResult pitting;
    Refusal fault;  // PittingFault's refusal of it
  };
  struct Factors {
    float elastic_coefficient = 0.0f;
    float mesh_alignment_factor = 0.0f;
    float pinion_proportion_ratio = 0.0f;
    float pinion_proportion_factor = 0.0f;
    float load_distribution_factor = 0.0f;
    float brinell_ratio = 0.0f;
    float hardness_ratio_factor = 0.0f;
    Refusal brinell_zero;  // the refusal of a through-hardened member of Brinell hardness 0
  };
  // The walk of the record (diameters snapped) and its derived geometry.
  const Walk& WalkOf(const GearSetDescription& g, const DerivedGeometry& geometry);
  // The factors of the record with its correction factors and gear ratio, from `tables`.
  const Factors& FactorsOf(const GearSetDescription& g, const CorrectionFactors& factors, float gear_ratio,
                           const BuiltInTables& tables);

 private:
  KeptForLastInputs<Walk, 13> walk_;
  KeptForLastInputs<Factors, 14> factors_;
};

// The pitting stage as RatePitting makes it, into `r` (a result as it starts), with the walk and
// the factors taken from `keeper`; returns whether the rating goes on to the bending stage.
[[nodiscard]] bool RatePittingInto(const GearSetDescription& g, const CorrectionFactors& factors,
                                   const DerivedGeometry& geometry, const BuiltInTables& tables, StageKeeper& keeper,
                                   RatingResult& r);
// The horsepower stage as RateBending makes it, into the result of a pitting stage that went
// through.
void RateBendingInto(const GearSetDescription& g, const DerivedGeometry& geometry, const JFactors& j,
                     RatingResult& r);

// A rating that went through (status kRated), moved to another pinion speed, quality number or
// allowable stress numbers with nothing else of its record or correction factors changed: the
// dynamic factor, the velocity limit and the powers worked out again in place, the rest kept
// (those values enter nothing else). False, with `r` to be rated in full, when one of them is not
// a finite number, the speed is not above 0 or the quality number gives no dynamic factor: the
// stages say which refusal comes first.
[[nodiscard]] bool RerateLoadTerms(const GearSetDescription& g, const DerivedGeometry& geometry, RatingResult& r);

// A rating as after a fresh start that loads `g`: correction factors derived from zero, the
// geometry derived (diameters snapped, dynamic factor for the present speed) and an empty J cache.
[[nodiscard]] RatingResult RateFresh(GearSetDescription g, const BuiltInTables& tables);

}  // namespace mesher
