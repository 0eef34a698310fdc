#include "rating/load_check.h"

namespace mesher {

LoadCheck CheckLoad(const RatingResult& r, double power, double service_factor) {
  const float values[kModeCount] = {r.gear_pitting_hp, r.pinion_pitting_hp, r.gear_bending_hp, r.pinion_bending_hp};
  const bool known[kModeCount] = {true, true, r.gear_j_found, r.pinion_j_found};
  return CheckModes(r.status == RatingStatus::kRated, values, known, power, service_factor);
}

LoadCheck CheckModes(bool rated, const float (&values)[kModeCount], const bool (&known)[kModeCount], double power,
                     double service_factor) {
  LoadCheck c;
  if (!rated) return c;
  c.rated = true;
  const float required = static_cast<float>(service_factor);
  c.all_known = true;
  c.carries = true;
  for (int m = 0; m < kModeCount; ++m) {
    c.allowable[m] = values[m];
    c.known[m] = known[m];
    c.factor[m] = static_cast<float>(static_cast<double>(values[m]) / power);
    if (!known[m]) {
      c.all_known = false;
      c.carries = false;
      continue;
    }
    if (!(c.factor[m] >= required)) c.carries = false;
  }
  if (c.all_known) {
    int least = 0;
    for (int m = 1; m < kModeCount; ++m)
      if (values[m] < values[least]) least = m;
    c.governing = static_cast<RatingMode>(least);
    c.rated_hp = values[least];
  }
  return c;
}

}  // namespace mesher
