// Rating many variants of a gear set one after the other, as the sweeps of mesher-rate and of the
// module do, reusing J's search while its inputs stay the same.
#pragma once

#include "rating/bending.h"
#include "rating/rating.h"

namespace mesher {

// Rates each gear set as after a fresh start that loads it, each once. The critical-section
// searches of the two members are run again only when their inputs other than the load sharing
// ratio mN differ, bit for bit, from those of the last search: mN enters J only in its last
// division, J = Y / (Kf mN), which is made for every set. A face-width sweep of a spur set, or a
// helix-angle sweep at the same tooth numbers, thus searches rarely.
class PointRater {
 public:
  explicit PointRater(const BuiltInTables& tables) : tables_(tables) {}
  [[nodiscard]] RatingResult Rate(const GearSetDescription& input);
  long j_computations() const { return j_computations_; }  // how many times the searches ran
  // The searches behind the J of the set rated last, for its mN; nullptr when that set stopped
  // before its J.
  const BendingDetail* gear_search() const { return searched_for_last_ ? &gear_ : nullptr; }
  const BendingDetail* pinion_search() const { return searched_for_last_ ? &pinion_ : nullptr; }

 private:
  const BuiltInTables& tables_;
  bool searched_ = false;
  bool searched_for_last_ = false;  // the set rated last reached its J
  BendingInputPair key_{};  // the inputs of the last search, mN left 0
  BendingDetail gear_{};       // the last searches, for the mN of their own inputs
  BendingDetail pinion_{};
  long j_computations_ = 0;
};

}  // namespace mesher
