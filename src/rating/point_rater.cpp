#include "rating/point_rater.h"

namespace mesher {

const RatingResult& PointRater::Rate(const GearSetDescription& input) {
  PairGeometry pair = pair_.Get(
      {input.helix_angle, input.normal_diametral_pitch, input.pinion_diameter, input.gear_diameter},
      [&] { return DerivePairGeometry(input); });
  pair.pitch_line_velocity = PitchLineVelocity(input.pinion_rpm, pair.pinion_diameter);
  MethodInputs inputs;
  inputs.tables = &tables_;
  const MethodResult rated = method_.Rate(input, pair, inputs);
  return *static_cast<const RatingResult*>(rated.own);
}

}  // namespace mesher
