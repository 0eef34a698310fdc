// The load a gear set must carry: the achieved service factor of each mode and member, the
// rated power and the mode that governs it.
#pragma once

#include "rating/modes.h"
#include "rating/rating.h"

namespace mesher {

struct LoadCheck {
  bool rated = false;          // false: the set has no rating (the problem column says why)
  float allowable[kModeCount] = {};
  float factor[kModeCount] = {};  // allowable hp / transmitted hp, as singles
  bool known[kModeCount] = {};    // false: a member's bending rating has no J to stand on
  bool all_known = false;
  float rated_hp = 0.0f;       // the least allowable value, when all four are known
  RatingMode governing = RatingMode::kGearPitting;
  bool carries = false;        // every achieved factor is at least the service factor
};

// AGMA's service factor is a ratio of powers: each mode's allowable horsepower over the
// transmitted horsepower. The set carries the load when every factor, as a single, is at
// least the required service factor (also a single).
LoadCheck CheckLoad(const RatingResult& r, double power, double service_factor);
// The same from the four allowable powers (in the unit of `power`) by RatingMode, whether each
// has a value, and whether the set is rated at all.
LoadCheck CheckModes(bool rated, const float (&values)[kModeCount], const bool (&known)[kModeCount], double power,
                     double service_factor);

}  // namespace mesher
