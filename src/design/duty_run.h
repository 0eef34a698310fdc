// A gear set rated over a duty cycle's load spectrum: the spectrum read from a duty file, its
// bins taken at the set's speed, the set rated at each bin's own speed by a method (so that Kv
// follows the bin's pitch line velocity), and Miner's rule over the bins (duty_cycle.h).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "design/duty_cycle.h"
#include "design/duty_spectrum.h"
#include "design/factors.h"
#include "model/record.h"
#include "rating/modes.h"
#include "rating/point_rater.h"

namespace mesher {

// A method's allowable power of each mode with a life factor of 1, for the set at a pinion speed:
// hp by RatingMode, not a number where the mode has no rating at that speed.
using DutyAllowablesAt = std::function<std::array<double, kModeCount>(float pinion_rpm)>;

// How a method rates a set over a spectrum: its allowables at any speed, each mode's curve (or
// why it has none), and the tooth numbers that turn pinion cycles into the gear's.
struct DutyMethod {
  DutyAllowablesAt allowables_at;
  std::array<DutyModeSetup, kModeCount> modes{};
  double pinion_teeth = 0.0;
  double gear_teeth = 0.0;
};

// AGMA 218.01 with the factor options, as the life columns rate it: `g` (a completed record) rated
// by `rater` at each speed asked for, the factors worked out at the set's own speed (none of them
// follows the speed once the life factor is 1). The method holds `rater` by reference.
DutyMethod Agma218DutyMethod(PointRater& rater, const GearSetDescription& g, const FactorOptions& options);

// A spectrum at a set: its bins at the set's speed, and the set's duty over them.
struct DutyRun {
  std::vector<DutyBinAtSpeed> bins;
  DutyResult result;
};

// The spectrum's bins at `set_pinion_rpm` rated by `method`, each bin's load x service factor: a
// bin at the set's own speed shares the set's allowables, every other speed is rated once.
DutyRun RateDutyRun(const DutySpectrum& spectrum, float set_pinion_rpm, const DutyMethod& method,
                    double service_factor);

// The same by AGMA 218.01 with the factor options, with a rater of the caller's (a sweep's
// worker keeps one for its duty, apart from the one that rates its points).
DutyRun RateDutyAgma218(PointRater& rater, const GearSetDescription& g, const FactorOptions& options,
                        const DutySpectrum& spectrum, double service_factor);

// The spectrum of a duty file: its text read by ReadDutySpectrum, or why there is none (a file
// that cannot be read, or is more than kDutyFileLimit bytes).
inline constexpr long kDutyFileLimit = 64L << 20;
DutyRead ReadDutyFile(const std::string& path, const DutyReadOptions& options);

// The least of each mode's spectrum SF on load over the service factor, 0 where a mode has none:
// by how much a set carries the spectrum (1 or more) or falls short.
double DutyMargin(const DutyResult& duty, double service_factor);

}  // namespace mesher
