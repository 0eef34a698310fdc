// A gear set rated by ANSI/AGMA 2001-D04 (or, in metric units, by 2101-D04): the contact and
// bending stresses of each member, their allowable stresses at the least safety factors asked
// for, the safety factors, and the allowable transmitted power of each of the four modes
// (pinion and gear pitting, pinion and gear bending), with every factor by its symbol and the
// source it was taken from. Pure computation; no output is formatted here.
#pragma once

#include <cmath>
#include <optional>
#include <span>

#include "model/record.h"
#include "rating/agma2001/factors.h"
#include "rating/agma2001/geometry_factors.h"
#include "rating/agma2001/stress_numbers.h"
#include "rating/geometry.h"
#include "rating/refusal.h"

namespace mesher::agma2001 {

// What the rating takes for one member beside the record. Values carry the rating's units:
// lengths in inches or mm, stresses and moduli in psi or MPa.
struct MemberInputs {
  std::optional<float> Ks;                // size factor; none: 1
  std::optional<float> rim_thickness;     // tR below the tooth root; none: a solid blank (KB 1)
  std::optional<SteelMaterial> material;  // Sac and Sat from the tables by grade
  std::optional<float> Sac;               // a given stress number wins over the tables
  std::optional<float> Sat;
  std::optional<float> ZN;                // stress cycle factors, from the member's curves;
  std::optional<float> YN;                // none: 1 (10^7 cycles)
  // Where a given ZN or YN comes from (the curve a caller took it from, at the member's cycles),
  // for the factor's source; nullptr: "given".
  const char* ZN_source = nullptr;
  const char* YN_source = nullptr;
  float poisson = 0.3f;                   // Poisson's ratio
  std::optional<float> modulus;           // E; none: the record's material table
  std::optional<float> J;                 // a given J wins over 908
  float profile_shift = 0.0f;             // x of the member's tooth for 908's J
};

struct Inputs {
  Units units = Units::kUS;
  std::optional<float> power;        // transmitted power, hp or kW
  std::optional<float> Wt;           // or the tangential load, lbf or N
  std::optional<float> Ko;           // overload factor; none: 1
  std::optional<float> Cf;           // surface condition factor; none: 1
  std::optional<double> reliability; // R, 0.5 to 0.9999; none: 0.99 (KR 1)
  std::optional<float> KR;           // reliability factor given (both modes)
  std::optional<float> temperature;  // oil or blank temperature, deg F or deg C
  std::optional<float> KT;           // temperature factor given
  float SH_min = 1.0f;               // least pitting safety factor of the allowable powers
  float SF_min = 1.0f;               // least bending safety factor
  std::optional<float> I;            // given geometry factors win over 908
  std::optional<float> Kv;           // a dynamic factor known by other means
  std::optional<float> Cp;           // an elastic coefficient from a table
  MemberInputs pinion;
  MemberInputs gear;
};

// A factor with the clause or table it comes from ("given" when it was an input).
struct Factor {
  float value = 0.0f;
  const char* source = "";
};

// One mode of failure of one member. Without a transmitted load, the stress and the safety
// factor have no value; the allowable stress and power do.
struct Mode {
  float stress = 0.0f;            // sc or st
  float allowable_stress = 0.0f;  // at the least safety factor
  float safety_factor = 0.0f;     // SH or SF
  float allowable_power = 0.0f;   // hp or kW, at the least safety factor
};

// The factors that belong to each member.
struct MemberFactors {
  Factor Ks, KB, ZN, YN, J, Sac, Sat;
  Factor CH;                // the gear's hardness ratio factor; 1 for the pinion
  float ht = 0.0f;          // whole depth
  float mB = 0.0f;          // backup ratio tR / ht; 0 without a rim thickness
};

struct Result {
  // Why the set has no rating, as data (rating/refusal.h): the record's and the walk's faults
  // as AGMA 218.01's rating finds them, then the first factor without a value. Of kind kNone
  // when the four modes have their values; a member whose J was neither given nor found is no
  // refusal, its bending mode alone has no value (its `J.value` is not a number).
  Refusal refusal;
  Units units = Units::kUS;

  // The set as rated, in the rating's units.
  float d = 0.0f;             // pinion pitch diameter
  float F = 0.0f;             // face width
  float Pd = 0.0f;            // transverse diametral pitch (1/in) or 1 / transverse module (1/mm)
  float mG = 0.0f;            // gear ratio
  float rpm = 0.0f;           // pinion speed
  float vt = 0.0f;            // pitch line velocity
  float Wt = 0.0f;            // transmitted tangential load (not a number when none is given)

  Factor Ko, Kv, Cmc, Cpf, Cpm, Cma, Ce, Km, Cp, Cf, I, KR, KT;
  float B = 0.0f, A = 0.0f;   // the dynamic factor's exponent and constant
  float vt_max = 0.0f;        // end of the quality number's curve
  float pinion_proportion_ratio = 0.0f;  // F / (10 d), at least 0.05
  MemberFactors pinion, gear;

  Mode pinion_pitting, gear_pitting, pinion_bending, gear_bending;

  // Where the set lies outside what the standard covers (the values are still worked out).
  bool over_velocity_limit = false;   // vt above vt max of the quality number
  bool face_over_two_diameters = false;  // F / d above 2, beyond the load distribution method
  bool surface_ch_out_of_range = false;  // surface-hardened pinion's CH with a gear outside 180-400 HB

  // 908's working values (I and J taken from them unless given). With I and both J given, 908
  // is not run and these hold nothing; a member whose J is given is not searched.
  GeometryFactors geometry;
  bool geometry_rated = false;  // the record passed its checks and 908 was asked for its factors

  bool Rated() const { return refusal.kind == RefusalKind::kNone; }
  // Whether the member's J has a value: given, or found by 908's search.
  bool HasJ(const MemberFactors& m) const { return std::isfinite(m.J.value); }
};

// A factor of a result by its symbol: the set's, then each member's (`_gear`, `_pinion`); the
// gear's hardness ratio factor is CH (the pinion's is 1).
struct NamedFactor {
  const char* symbol;
  const Factor& (*of)(const Result&);
};
// Every factor of a result, in the order a method lists them.
std::span<const NamedFactor> NamedFactors();

// Rates the record, as DeriveGeometry snapped it, by 2001-D04 (inputs.units kUS) or 2101-D04
// (kMetric: the record's inches and psi are converted exactly; every input and result is metric).
// A record refused stops at its refusal, with the load and speed terms worked out.
[[nodiscard]] Result Rate(const GearSetDescription& g, const DerivedGeometry& geometry, const Inputs& inputs);
// The same, into `r` (a result as it starts), so that a method rating point after point keeps
// one result.
void RateInto(const GearSetDescription& g, const DerivedGeometry& geometry, const Inputs& inputs, Result& r);
// The same with 908's factors known: those of a rating (its `geometry`, when `geometry_rated`) of
// a record that differs from `g` at most in its speed, quality number and stress numbers, with
// the same profile shifts and the same factors wanted (WantedBy), which 908 does not read.
void RateInto(const GearSetDescription& g, const DerivedGeometry& geometry, const Inputs& inputs,
              const GeometryFactors& known, Result& r);
// What 908 is asked for by the inputs: the factors not given, with the members' profile shifts.
WantedFactors WantedBy(const Inputs& inputs);
ProfileShifts ShiftsOf(const Inputs& inputs);

}  // namespace mesher::agma2001
