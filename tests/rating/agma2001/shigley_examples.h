// The pair of Shigley's Examples 14-4 and 14-5 and the inputs the examples take, for the tests
// of the rating and of the method that rates it.
//
// Source: R. G. Budynas and J. K. Nisbett, Shigley's Mechanical Engineering Design, 10th edition,
// McGraw-Hill, chapter 14: Example 14-4 (a spur pair) and Example 14-5 (the same pair helical).
#pragma once

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "model/record.h"
#include "rating/agma2001/rating.h"
#include "rating/geometry.h"

namespace mesher::agma2001::testing {

inline double D(float x) { return static_cast<double>(x); }

// The examples' pair: 17 and 52 teeth of 20 degree normal pressure angle, normal diametral pitch
// 10, face width 1.5 in, 4 hp at 1800 rev/min of the pinion, quality number 6, straddle-mounted
// with the bearings immediately adjacent (S1/S below 0.175), uncrowned, not lapped, a commercial
// enclosed unit; both members grade 1 through-hardened steel, 240 HB pinion and 200 HB gear,
// E 30 Mpsi, Poisson's ratio 0.30; 10^8 pinion cycles, reliability 0.90.
inline GearSetDescription ExamplePair(float helix_angle, DerivedGeometry& geometry) {
  GearSetDescription g = DefaultGearSet();
  const double cos_psi = std::cos(D(helix_angle) * 3.14159265358979 / 180.0);
  g.normal_diametral_pitch = 10.0f;
  g.helix_angle = helix_angle;
  g.normal_pressure_angle = 20.0f;
  g.pinion_diameter = static_cast<float>(17.0 / (10.0 * cos_psi));
  g.gear_diameter = static_cast<float>(52.0 / (10.0 * cos_psi));
  g.pinion_addendum_factor = 1.0f;
  g.gear_addendum_factor = 1.0f;
  g.pinion_dedendum_factor = 1.25f;
  g.gear_dedendum_factor = 1.25f;
  g.face_width = 1.5f;
  g.pinion_rpm = 1800.0f;
  g.quality_number = 6.0f;
  g.gearset_type = 2;
  g.pinion_mounting = 1;
  g.crowned_flag = 0.0f;
  g.lapped_flag = 0.0f;
  g.pinion_material = 1.0f;
  g.gear_material = 1.0f;
  g.pinion_hardness_kind = 0.0f;
  g.gear_hardness_kind = 0.0f;
  g.pinion_brinell = 240.0f;
  g.gear_brinell = 200.0f;
  DeriveGeometry(g, geometry);
  return g;
}

// The example's own dynamic factor: Shigley's Eqs. 14-27 and 14-28 take the exponent of B as
// 2/3 where the standard writes 0.667 (see Agma2001Examples.TheStandardsDynamicFactor).
inline float BookDynamicFactor(float vt) {
  const double B = 0.25 * std::pow(12.0 - 6.0, 2.0 / 3.0);
  const double A = 50.0 + 56.0 * (1.0 - B);
  return static_cast<float>(std::pow((A + std::sqrt(D(vt))) / A, B));
}

// The stress cycle factors of the example, the upper curves of Figs. 14-14 and 14-15 at 10^8
// pinion cycles and 10^8 / mG gear cycles: YN = 1.3558 N^-0.0178, ZN = 1.4488 N^-0.023.
inline float BookYN(double cycles) { return static_cast<float>(1.3558 * std::pow(cycles, -0.0178)); }
inline float BookZN(double cycles) { return static_cast<float>(1.4488 * std::pow(cycles, -0.023)); }

inline Inputs ExampleInputs(const GearSetDescription& g, const DerivedGeometry& geometry, float I, float J_P, float J_G) {
  Inputs in;
  in.power = 4.0f;
  in.Ko = 1.0f;
  in.reliability = 0.90;
  in.Cp = 2300.0f;  // Table 14-8, steel on steel
  in.I = I;
  const float vt = static_cast<float>(3.14159265358979 * D(g.pinion_diameter) * 1800.0 / 12.0);
  in.Kv = BookDynamicFactor(vt);
  const double pinion_cycles = 1e8;
  const double gear_cycles = pinion_cycles / D(geometry.gear_ratio);
  SteelMaterial pinion{SteelTreatment::kThroughHardened, 1, 240.0f, 0.0f, false};
  SteelMaterial gear{SteelTreatment::kThroughHardened, 1, 200.0f, 0.0f, false};
  in.pinion.material = pinion;
  in.gear.material = gear;
  // The size factors as the example prints them (Sec. 14-10 eq. (a) with the Lewis form factors
  // 0.303 and 0.412 of Table 14-2): the rating takes Ks as given.
  in.pinion.Ks = 1.043f;
  in.gear.Ks = 1.052f;
  in.pinion.J = J_P;
  in.gear.J = J_G;
  in.pinion.YN = BookYN(pinion_cycles);
  in.gear.YN = BookYN(gear_cycles);
  in.pinion.ZN = BookZN(pinion_cycles);
  in.gear.ZN = BookZN(gear_cycles);
  return in;
}

// A printed figure: the name, the value worked out, the figure as printed and the unit of its
// last digit.
struct Printed {
  const char* name;
  double value;
  double printed;
  double last_digit;
};

inline void ExpectPrinted(const std::vector<Printed>& rows) {
  for (const Printed& p : rows) EXPECT_NEAR(p.value, p.printed, p.last_digit / 2.0) << p.name;
}

}  // namespace mesher::agma2001::testing
