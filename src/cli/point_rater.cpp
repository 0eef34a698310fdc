#include "cli/point_rater.h"

#include <cstring>

namespace mesher {

bool JInputs::SameBits(const JInputs& other) const {
  return std::memcmp(values, other.values, sizeof values) == 0;
}

JInputs JInputsOf(const GearSetDescription& g, const RatingResult& r) {
  return JInputs{{r.geometry.gear_teeth, r.geometry.pinion_teeth, g.normal_pressure_angle, g.helix_angle,
                  r.center_distance_n, r.pitting.load_sharing_ratio, r.gear_outside_radius_n,
                  r.pinion_outside_radius_n, g.gear_dedendum_factor, g.pinion_dedendum_factor,
                  g.gear_hob_tip_radius_factor, g.pinion_hob_tip_radius_factor, g.gear_protuberance_factor,
                  g.pinion_protuberance_factor, g.gear_backlash_factor, g.pinion_backlash_factor}};
}

RatingResult PointRater::Rate(const GearSetDescription& input) {
  GearSetDescription g = input;
  CorrectionFactors factors{};
  DeriveCorrectionFactors(g, factors);
  DerivedGeometry geometry{};
  DeriveGeometry(g, geometry);
  // J's inputs are known only once the rating has worked them out (the load sharing ratio comes
  // from the pitting geometry), so the cached J is offered first and the rating is done again
  // with J computed when the inputs turn out to differ, or when the set was not rated (it may
  // have failed on the offered J).
  if (cache_.j_factors_current == 1) {
    RatingResult r = ComputeRating(g, factors, geometry, tables_, cache_);
    if (r.status == RatingStatus::kRated && JInputsOf(g, r).SameBits(key_)) return r;
    cache_.j_factors_current = 0;
  }
  RatingResult r = ComputeRating(g, factors, geometry, tables_, cache_);
  if (r.j_recomputed) {
    ++j_computations_;
    key_ = JInputsOf(g, r);
  }
  return r;
}

}  // namespace mesher
