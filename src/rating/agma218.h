// AGMA 218.01-1982 behind the method interface: the stages of rating.h, each kept for its inputs
// so that a sweep rates only what moved. A set that differs from the one rated last only in its
// pinion speed, quality number or allowable stress numbers has only its dynamic factor and powers
// worked out again; otherwise the walk along the line of action, the factors Cp, Cma, Cpf, Cm
// and CH, and J's critical-section searches are each worked out again only when their own inputs
// moved. The method's own result is the RatingResult its columns and its factors read.
#pragma once

#include <span>

#include "rating/bending.h"
#include "rating/method.h"
#include "rating/rating.h"

namespace mesher {

class Agma218Method final : public RatingMethod {
 public:
  MethodId Id() const override { return MethodId::kAgma218; }
  // The columns of mesher-rate's rows that the rating gives (ResultColumns), by name.
  std::span<const MethodColumn> Columns() const override;
  // `inputs.tables` is required. The rating is that of a fresh start that loads `g`, every bit
  // (with `inputs.corrections`, that of the screens that keep them): the walk, the factors and
  // the searches of J are worked out again only when their inputs differ, bit for bit, from those
  // of the last rating; the load sharing ratio mN enters J only in its last division,
  // J = Y / (Kf mN), which is made for every set.
  [[nodiscard]] MethodResult Rate(const GearSetDescription& g, const PairGeometry& geometry,
                                  const MethodInputs& inputs) override;

  // The method's own result of its last rating.
  const RatingResult& Last() const { return last_; }
  long j_computations() const { return j_computations_; }  // how many times the searches ran
  // How many ratings went through the stages, rather than their load terms alone.
  long staged_ratings() const { return staged_ratings_; }
  // The searches behind the J of the set rated last, for its mN; nullptr when that set stopped
  // before its J.
  const BendingDetail* gear_search() const { return searched_for_last_ ? &gear_ : nullptr; }
  const BendingDetail* pinion_search() const { return searched_for_last_ ? &pinion_ : nullptr; }

 private:
  void RateJ(const GearSetDescription& g, const DerivedGeometry& geometry);
  // Whether `g` with `factors` is the set rated last, rated through, but for its load terms.
  bool OnlyLoadTermsMoved(const GearSetDescription& g, const CorrectionFactors& factors) const;
  void Remember(const GearSetDescription& g, const CorrectionFactors& factors);

  RatingResult last_;
  // The set rated last but for its load terms (speed, quality number, Sac, Sat), with its
  // correction factors; `last_rated_` when it was rated through, from the same tables.
  GearSetDescription last_set_{};
  CorrectionFactors last_factors_{};
  bool last_rated_ = false;
  StageKeeper keeper_;
  const BuiltInTables* keeper_tables_ = nullptr;  // the tables the keeper's factors come from
  bool searched_ = false;
  bool searched_for_last_ = false;  // the set rated last reached its J
  BendingInputPair key_{};          // the inputs of the last search, mN left 0
  BendingDetail gear_{};            // the last searches, for the mN of their own inputs
  BendingDetail pinion_{};
  long j_computations_ = 0;
  long staged_ratings_ = 0;
};

// The factors of a result of AGMA 218.01, with their sources.
FactorView Agma218Factors(const RatingResult& r);

}  // namespace mesher
