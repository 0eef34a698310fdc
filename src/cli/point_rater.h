// Rating many variants of a gear set one after the other, reusing J while its inputs stay the same.
#pragma once

#include "rating/rating.h"

namespace mesher {

// The twelve inputs of the two bending geometry factor computations, as the rating works them
// out: tooth numbers, pressure and helix angles, center distance and outside radii times Pn,
// the load sharing ratio, and each member's dedendum, hob tip, protuberance and backlash.
struct JInputs {
  float values[16] = {};
  bool SameBits(const JInputs& other) const;  // compared bit for bit
};
JInputs JInputsOf(const GearSetDescription& g, const RatingResult& r);

// Rates each gear set as after a fresh start that loads it, except that J is taken from the
// previous rating when J's computed inputs are the same, bit for bit. A face-width sweep of a
// spur set (or of a helical set whose face contact ratio stays at or below 1, so that the load
// sharing ratio stays 1) thus computes J once.
class PointRater {
 public:
  explicit PointRater(const BuiltInTables& tables) : tables_(tables) {}
  RatingResult Rate(const GearSetDescription& input);
  long j_computations() const { return j_computations_; }

 private:
  const BuiltInTables& tables_;
  JFactorCache cache_{};
  JInputs key_{};
  long j_computations_ = 0;
};

}  // namespace mesher
