#include "design/duty_run.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace mesher {

DutyMethod Agma218DutyMethod(PointRater& rater, const GearSetDescription& g, const FactorOptions& options) {
  const RatingResult at_set = rater.Rate(g);  // a copy: the rater's result is good until its next rating
  const AppliedFactors factors = FactorsFor(options, g, at_set);
  DutyMethod method;
  method.modes = DutyModeSetups(options, factors, g, at_set);
  method.pinion_teeth = static_cast<double>(at_set.geometry.pinion_teeth);
  method.gear_teeth = static_cast<double>(at_set.geometry.gear_teeth);
  // The set's own speed from the rating at hand; another speed rated anew.
  const std::array<double, kModeCount> at_own_speed = AllowablesAtUnitLifeFactor(at_set, factors);
  method.allowables_at = [&rater, g, factors, at_own_speed](float pinion_rpm) {
    if (pinion_rpm == g.pinion_rpm) return at_own_speed;
    GearSetDescription at = g;
    at.pinion_rpm = pinion_rpm;
    return AllowablesAtUnitLifeFactor(rater.Rate(at), factors);
  };
  return method;
}

DutyRun RateDutyRun(const DutySpectrum& spectrum, float set_pinion_rpm, const DutyMethod& method,
                    double service_factor) {
  DutyRun run;
  DutyInputs in;
  // A set without a speed above 0 has no rating, and the bins that take its speed no cycles:
  // every mode is without a rating, and no bin is placed.
  if (!(set_pinion_rpm > 0.0f && std::isfinite(set_pinion_rpm))) {
    for (DutyModeSetup& m : in.modes) m.note = DutyNote::kNoRating;
    run.result = RateDuty(in);
    return run;
  }
  run.bins = DutyBinsAtSpeed(spectrum, set_pinion_rpm);
  in.bins = run.bins;
  in.set_allowable = method.allowables_at(set_pinion_rpm);
  in.allowable.reserve(run.bins.size());
  // Each speed once: a spectrum's bins often share a few speeds.
  std::vector<std::pair<float, std::array<double, kModeCount>>> rated = {{set_pinion_rpm, in.set_allowable}};
  for (const DutyBinAtSpeed& bin : run.bins) {
    auto it = std::find_if(rated.begin(), rated.end(), [&](const auto& r) { return r.first == bin.pinion_rpm; });
    if (it == rated.end()) {
      rated.emplace_back(bin.pinion_rpm, method.allowables_at(bin.pinion_rpm));
      it = rated.end() - 1;
    }
    in.allowable.push_back(it->second);
  }
  in.modes = method.modes;
  in.pinion_teeth = method.pinion_teeth;
  in.gear_teeth = method.gear_teeth;
  in.service_factor = service_factor;
  run.result = RateDuty(in);
  return run;
}

DutyRun RateDutyAgma218(PointRater& rater, const GearSetDescription& g, const FactorOptions& options,
                        const DutySpectrum& spectrum, double service_factor) {
  return RateDutyRun(spectrum, g.pinion_rpm, Agma218DutyMethod(rater, g, options), service_factor);
}

DutyRead ReadDutyFile(const std::string& path, const DutyReadOptions& options) {
  DutyRead read;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    read.error = std::strerror(errno);
    return read;
  }
  std::string text;
  char buf[65536];
  std::size_t n = 0;
  bool failed = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text.append(buf, n);
    if (static_cast<long>(text.size()) > kDutyFileLimit) break;
  }
  failed = std::ferror(f) != 0;
  const int error = errno;
  std::fclose(f);
  if (failed) {
    read.error = std::strerror(error != 0 ? error : EIO);
    return read;
  }
  if (static_cast<long>(text.size()) > kDutyFileLimit) {
    read.error = "the file is larger than " + std::to_string(kDutyFileLimit >> 20) + " MiB; a duty file is a table of bins";
    return read;
  }
  return ReadDutySpectrum(text, options);
}

double DutyMargin(const DutyResult& duty, double service_factor) {
  double least = std::numeric_limits<double>::infinity();
  for (const DutyModeResult& m : duty.modes) {
    const double sf = std::isnan(m.load_sf) ? 0.0 : static_cast<double>(m.load_sf);
    least = std::min(least, sf);
  }
  return least / service_factor;
}

}  // namespace mesher
