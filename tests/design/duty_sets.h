// A set's duty as a caller of the core works it out, for the duty's tests: rated afresh at each
// bin's speed and at its own, the factors worked out at its own.
#pragma once

#include <vector>

#include "design/duty_cycle.h"
#include "design/factors.h"
#include "model/record.h"
#include "model/tables.h"
#include "rating/rating.h"

namespace mesher::testing {

inline DutyResult CoreDutyOf(const GearSetDescription& g, const FactorOptions& o,
                             const std::vector<DutyBinAtSpeed>& bins, double service_factor) {
  const RatingResult at_set = RateFresh(g, FullTables());
  std::vector<RatingResult> at_bins;
  for (const DutyBinAtSpeed& bin : bins) {
    GearSetDescription at = g;
    at.pinion_rpm = bin.pinion_rpm;
    at_bins.push_back(RateFresh(at, FullTables()));
  }
  const AppliedFactors f = FactorsFor(o, g, at_set);
  return RateDuty(DutyInputsFor(bins, at_bins, at_set, g, o, f, service_factor));
}

}  // namespace mesher::testing
