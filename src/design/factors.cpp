#include "design/factors.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "design/factor_options.h"
#include "design/units.h"
#include "model/numtext.h"

namespace mesher {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// AGMA 2001's reliability table: R and KR.
struct ReliabilityRow {
  double reliability;
  double factor;
};
constexpr ReliabilityRow kReliabilityRows[] = {
    {0.5, 0.70}, {0.9, 0.85}, {0.99, 1.00}, {0.999, 1.25}, {0.9999, 1.50},
};
constexpr double kLowestReliability = 0.5;
constexpr double kHighestReliability = 0.9999;

// The temperature up to which KT is 1, and the rule above it: (460 + T) / 620.
constexpr double kTemperatureLimit = 160.0;
constexpr double kRankineOffset = 460.0;
constexpr double kTemperatureDivisor = 620.0;
// Absolute zero, deg F (-273.15 deg C): no temperature lies at or below it.
constexpr double kAbsoluteZero = -459.67;

constexpr double kMinutesPerHour = 60.0;

bool Positive(const std::optional<double>& v) { return std::isfinite(*v) && *v > 0.0; }

std::string AtLeastOne(const char* option, const std::optional<double>& v) {
  if (!v || (std::isfinite(*v) && *v >= 1.0)) return {};
  return std::string(option) + " must be a number of at least 1";
}

std::string PositiveNumber(const char* option, const std::optional<double>& v) {
  if (!v || Positive(v)) return {};
  return std::string(option) + " must be a number above 0";
}

}  // namespace

bool FactorOptions::Any() const {
  const std::span<const FactorOptionSpec> table = FactorOptionTable();
  return std::any_of(table.begin(), table.end(), [&](const FactorOptionSpec& s) { return IsGiven(s, *this); });
}

bool FactorOptions::LifeGiven() const { return life_hours || cycles; }

std::string FactorOptionsFault(const FactorOptions& o, bool si) {
  if (o.life_hours && o.cycles) return "--life-hours and --cycles cannot both be given";
  if (o.reliability && !(*o.reliability >= kLowestReliability && *o.reliability <= kHighestReliability))
    return "--reliability must be within 0.5 to 0.9999";
  if (o.temperature && !std::isfinite(*o.temperature)) return "--temperature must be a number";
  if (o.temperature && !(*o.temperature > kAbsoluteZero)) {
    auto in_units = [&](double fahrenheit) {
      return si ? SignificantText(SiFromUs(Unit::kFahrenheit, fahrenheit), 8) + " deg C"
                : SignificantText(fahrenheit, 8) + " deg F";
    };
    return "--temperature " + in_units(*o.temperature) + " is not a temperature: absolute zero is " +
           in_units(kAbsoluteZero);
  }
  // The factors of at least 1, then those greater than 0, each named by its option.
  using Member = std::optional<double> FactorOptions::*;
  const Member at_least_one[] = {&FactorOptions::application_factor, &FactorOptions::size_factor,
                                 &FactorOptions::surface_condition_factor};
  for (const Member m : at_least_one)
    if (std::string fault = AtLeastOne(FactorOptionOf(m)->option, o.*m); !fault.empty()) return fault;
  const Member positive[] = {&FactorOptions::life_hours,          &FactorOptions::cycles,
                             &FactorOptions::temperature_factor,  &FactorOptions::life_factor_pitting,
                             &FactorOptions::life_factor_bending, &FactorOptions::reliability_factor_pitting};
  for (const Member m : positive)
    if (std::string fault = PositiveNumber(FactorOptionOf(m)->option, o.*m); !fault.empty()) return fault;
  return {};
}

LifeLines GearLifeLines(const FactorOptions& o, const GearSetDescription& g) {
  return LifeLinesOf(g.gear_hardness_kind, o.nitrided);
}

LifeLines PinionLifeLines(const FactorOptions& o, const GearSetDescription& g) {
  return LifeLinesOf(g.pinion_hardness_kind, o.nitrided);
}

std::string LifeCurveFault(const FactorOptions& o, const GearSetDescription& g) {
  if (!o.LifeGiven() || (o.life_factor_pitting && o.life_factor_bending)) return {};
  const char* option = o.life_hours ? "--life-hours" : "--cycles";
  const char* member = GearLifeLines(o, g) == LifeLines::kNone     ? "gear"
                       : PinionLifeLines(o, g) == LifeLines::kNone ? "pinion"
                                                                   : nullptr;
  if (member == nullptr) return {};
  return std::string(option) + ": the " + member +
         "'s material has no stress cycle curve (hardness kind 3); give --life-factor-pitting and "
         "--life-factor-bending";
}

double ReliabilityFactor(double reliability) {
  if (!(reliability >= kLowestReliability && reliability <= kHighestReliability)) return kNoValue;
  const double x = std::log10(1.0 - reliability);
  const std::size_t rows = std::size(kReliabilityRows);
  for (std::size_t k = 1; k < rows; ++k) {
    const ReliabilityRow& low = kReliabilityRows[k - 1];
    const ReliabilityRow& high = kReliabilityRows[k];
    const double x_low = std::log10(1.0 - low.reliability);
    const double x_high = std::log10(1.0 - high.reliability);
    if (x >= x_high || k + 1 == rows)
      return low.factor + (x - x_low) / (x_high - x_low) * (high.factor - low.factor);
  }
  return kNoValue;
}

double TemperatureFactor(double temperature) {
  if (!(temperature > kTemperatureLimit)) return std::isnan(temperature) ? kNoValue : 1.0;
  return (kRankineOffset + temperature) / kTemperatureDivisor;
}

AppliedFactors FactorsFor(const FactorOptions& o, const GearSetDescription& g, const RatingResult& r) {
  return FactorsFor(o, g, r.geometry.pinion_teeth, r.geometry.gear_teeth);
}

AppliedFactors FactorsFor(const FactorOptions& o, const GearSetDescription& g, float pinion_teeth, float gear_teeth) {
  AppliedFactors f;
  f.Ka = ToSingle(o.application_factor.value_or(1.0));
  f.Cs = ToSingle(o.size_factor.value_or(1.0));
  f.Cf = ToSingle(o.surface_condition_factor.value_or(1.0));
  if (o.temperature_factor) f.KT = ToSingle(*o.temperature_factor);
  else if (o.temperature) f.KT = ToSingle(TemperatureFactor(*o.temperature));
  if (o.reliability) f.KR = ToSingle(ReliabilityFactor(*o.reliability));
  f.CR = o.reliability_factor_pitting ? ToSingle(*o.reliability_factor_pitting) : f.KR;

  // Load cycles: one per revolution of each member.
  double pinion_cycles = kNoValue;
  if (o.cycles) pinion_cycles = *o.cycles;
  else if (o.life_hours) pinion_cycles = kMinutesPerHour * *o.life_hours * static_cast<double>(g.pinion_rpm);
  const double gear_cycles = pinion_cycles * static_cast<double>(pinion_teeth) / static_cast<double>(gear_teeth);
  f.pinion_cycles = ToSingle(pinion_cycles);
  f.gear_cycles = ToSingle(gear_cycles);

  const LifeLines gear_lines = GearLifeLines(o, g);
  const LifeLines pinion_lines = PinionLifeLines(o, g);
  if (o.life_factor_pitting) {
    f.gear_CL = f.pinion_CL = ToSingle(*o.life_factor_pitting);
  } else if (o.LifeGiven()) {
    f.gear_CL = ToSingle(PittingCycleFactor(gear_lines, o.life_curve, gear_cycles));
    f.pinion_CL = ToSingle(PittingCycleFactor(pinion_lines, o.life_curve, pinion_cycles));
  }
  if (o.life_factor_bending) {
    f.gear_KL = f.pinion_KL = ToSingle(*o.life_factor_bending);
  } else if (o.LifeGiven()) {
    f.gear_KL = ToSingle(BendingCycleFactor(gear_lines, o.life_curve, static_cast<double>(g.gear_brinell), gear_cycles));
    f.pinion_KL = ToSingle(BendingCycleFactor(pinion_lines, o.life_curve, static_cast<double>(g.pinion_brinell), pinion_cycles));
  }
  return f;
}

void ApplyFactors(const AppliedFactors& f, RatingResult& r) {
  const double Ka = static_cast<double>(f.Ka);
  const double Ca = static_cast<double>(f.Ka);
  const double Cs = static_cast<double>(f.Cs);
  const double Ks = static_cast<double>(f.Cs);
  const double Cf = static_cast<double>(f.Cf);
  const double CT = static_cast<double>(f.KT);
  const double KT = static_cast<double>(f.KT);
  const double CR = static_cast<double>(f.CR);
  const double KR = static_cast<double>(f.KR);
  auto pitting = [&](float P, double CL) {
    const double life = CL / (CT * CR);
    return ToSingle(static_cast<double>(P) * (life * life) / (Cs * Cf * Ca));
  };
  auto bending = [&](float P, double KL) { return ToSingle(static_cast<double>(P) * KL / (KT * KR * Ks * Ka)); };
  r.gear_pitting_hp = pitting(r.gear_pitting_hp, static_cast<double>(f.gear_CL));
  r.pinion_pitting_hp = pitting(r.pinion_pitting_hp, static_cast<double>(f.pinion_CL));
  r.gear_bending_hp = bending(r.gear_bending_hp, static_cast<double>(f.gear_KL));
  r.pinion_bending_hp = bending(r.pinion_bending_hp, static_cast<double>(f.pinion_KL));
}

}  // namespace mesher
