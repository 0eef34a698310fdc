// The rating factors that AGMA 218.01's screens take as 1: overload (application factor), life
// (stress cycle factors), reliability, temperature, size and surface condition, worked out for
// one gear set and applied to the engine's four allowable powers.
#pragma once

#include <optional>
#include <string>

#include "design/stress_cycle.h"
#include "model/record.h"
#include "rating/rating.h"

namespace mesher {

// The factor options as given; an option not given leaves its factor at 1 (or its rule off).
// A factor given directly wins over the rule that would work it out.
struct FactorOptions {
  std::optional<double> application_factor;          // Ka = Ca, at least 1
  std::optional<double> life_hours;                  // hours at the pinion speed
  std::optional<double> cycles;                      // pinion load cycles
  bool nitrided = false;                             // surface-hardened members nitrided, not carburized
  bool life_class_given = false;
  LifeCurve life_curve = LifeCurve::kGeneral;
  bool life_curve_given = false;
  std::optional<double> reliability;                 // R, 0.5 to 0.9999
  std::optional<double> temperature;                 // oil or blank temperature, deg F
  std::optional<double> temperature_factor;          // KT = CT
  std::optional<double> size_factor;                 // Ks = Cs, at least 1
  std::optional<double> surface_condition_factor;    // Cf, at least 1
  std::optional<double> life_factor_pitting;         // CL of both members
  std::optional<double> life_factor_bending;         // KL of both members
  std::optional<double> reliability_factor_pitting;  // CR

  bool Any() const;        // some factor option is given
  bool LifeGiven() const;  // hours or cycles
};

// Why the options cannot be used together or a value is out of its range, as one line naming
// the option; empty when they can.
// The temperature is named in deg C under `si` (the options hold deg F).
std::string FactorOptionsFault(const FactorOptions& options, bool si = false);
// Why a life cannot be used for this set: a member without a stress cycle curve, unless both
// life factors are given directly. Empty when it can.
std::string LifeCurveFault(const FactorOptions& options, const GearSetDescription& g);

// Reliability factor KR of AGMA 2001 (0.70, 0.85, 1.00, 1.25, 1.50 at R = 0.5, 0.9, 0.99, 0.999,
// 0.9999), linear in log10(1 - R) between those rows, in double precision; R within 0.5 to 0.9999.
double ReliabilityFactor(double reliability);
// Temperature factor KT = CT at an oil or blank temperature in deg F: 1 up to 160 F,
// (460 + T) / 620 above.
double TemperatureFactor(double temperature);

// The factors of one set, each worked out in double precision and rounded once to single.
struct AppliedFactors {
  float Ka = 1.0f;  // application factor, Ca = Ka
  float Cs = 1.0f;  // size factor, Ks = Cs
  float Cf = 1.0f;  // surface condition factor
  float KT = 1.0f;  // temperature factor, CT = KT
  float KR = 1.0f;  // reliability factor for bending
  float CR = 1.0f;  // reliability factor for pitting
  float pinion_cycles = 0.0f;  // load cycles: not a number when no life is given
  float gear_cycles = 0.0f;
  float gear_CL = 1.0f;  // life factors, pitting (ZN) and bending (YN)
  float pinion_CL = 1.0f;
  float gear_KL = 1.0f;
  float pinion_KL = 1.0f;
};

// The member's curve, by its hardness kind and the life class.
LifeLines GearLifeLines(const FactorOptions& options, const GearSetDescription& g);
LifeLines PinionLifeLines(const FactorOptions& options, const GearSetDescription& g);

// The factors for a set rated as `r` (its tooth numbers give the gear's cycles). The options
// must have passed FactorOptionsFault and LifeCurveFault.
AppliedFactors FactorsFor(const FactorOptions& options, const GearSetDescription& g, const RatingResult& r);
// The same by the tooth numbers alone (what a rating by another method gives of the set).
AppliedFactors FactorsFor(const FactorOptions& options, const GearSetDescription& g, float pinion_teeth,
                          float gear_teeth);

// The four allowable powers with the factors, each in double precision from the engine's value
// and the factors, rounded once: pitting x (CL / (CT CR))^2 / (Cs Cf Ca), bending
// x KL / (KT KR Ks Ka). Factors of 1 leave every bit of the powers as they are.
void ApplyFactors(const AppliedFactors& f, RatingResult& r);

}  // namespace mesher
