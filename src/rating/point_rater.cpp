#include "rating/point_rater.h"

#include <cstring>
#include <utility>

namespace mesher {

namespace {

// The inputs with the load sharing ratio left 0, to key the searches on.
BendingInputPair WithoutLoadSharing(BendingInputPair in) {
  in.gear.load_sharing_ratio = 0.0f;
  in.pinion.load_sharing_ratio = 0.0f;
  return in;
}

bool SameBits(const BendingInputPair& a, const BendingInputPair& b) {
  static_assert(sizeof(BendingInputPair) == 2 * 12 * sizeof(float), "no padding to compare");
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

RatingResult PointRater::Rate(const GearSetDescription& input) {
  GearSetDescription g = input;
  searched_for_last_ = false;
  CorrectionFactors factors{};
  DeriveCorrectionFactors(g, factors);
  DerivedGeometry geometry{};
  DeriveGeometry(g, geometry);
  RatingResult r = RatePitting(g, factors, geometry, tables_);
  if (r.status != RatingStatus::kRated) return r;

  const BendingInputPair in = BendingInputsOf(g, geometry, r);
  const BendingInputPair key = WithoutLoadSharing(in);
  if (!searched_ || !SameBits(key, key_)) {
    BendingGeometryPair(in.gear, in.pinion, gear_, pinion_);
    key_ = key;
    searched_ = true;
    ++j_computations_;
    r.j_recomputed = true;
  }
  const float mN = r.pitting.load_sharing_ratio;
  ApplyLoadSharing(gear_, mN);
  ApplyLoadSharing(pinion_, mN);
  searched_for_last_ = true;
  return RateBending(g, geometry, std::move(r), JFactorsOf(gear_, pinion_));
}

}  // namespace mesher
