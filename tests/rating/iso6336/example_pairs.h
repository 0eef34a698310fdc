// The pairs the tests of the ISO 6336 engine rate: the helical pair of ISO/TR 6336-30 example 1
// with every factor worked out by the program, and that example as the report gives it.
#pragma once

#include "rating/iso6336/inputs.h"

namespace mesher::iso6336::testing {

// The helical pair of ISO/TR 6336-30 example 1 with every factor worked out by the program
// (KHbeta by method C).
inline Inputs HelicalPair() {
  Inputs in;
  in.pair.normal_module = 8.0f;
  in.pair.normal_pressure_angle = 20.0f;
  in.pair.helix_angle = 15.8f;
  in.pair.center_distance = 500.0f;
  in.pair.face_width = 100.0f;
  in.pair.accuracy_grade = 5;
  in.pinion.teeth = 17;
  in.pinion.profile_shift = 0.145f;
  in.gear.teeth = 103;
  in.gear.profile_shift = 0.0f;
  for (MemberInputs* m : {&in.pinion, &in.gear}) {
    m->material = Material::kCaseCarburizedSteel;
    m->quality = Quality::kMQ;
    m->hardness_hv = 700.0f;
    m->roughness_ra = 1.0f;
  }
  in.rack = {1.0f, 1.4f, 0.39f, 0.0f};
  in.load.pinion_torque = 9000.0f;
  in.load.pinion_rpm = 360.0f;
  in.load.life_hours = 50000.0f;
  in.viscosity_40 = 320.0f;
  return in;
}

// ISO/TR 6336-30:2017, Annex A, example 1: a single helical, case-carburized pair (mn 8 mm, alpha_n
// 20 deg, beta 15.8 deg, z 17/103, a 500 mm, b 100 mm, x2 0 with x1 from the center distance
// printed as 0.145, tip diameters 159.66 and 872.35 mm, basic rack dedendum 11.2 mm and root
// radius 3.12 mm, accuracy grade 5, tip relief 70 um, Ra 1 um; T1 9000 N m at 360 1/min, KA 1,
// 50000 h, SHmin 1; mineral oil of 320 mm2/s at 40 C; sigma_Hlim 1500 and sigma_Flim 500 MPa).
// The report works to the 2006 editions of ISO 6336-1 and -2; its KHbeta comes by method C from
// pinion shaft data the inputs here leave out. It is given as 1.15956, the value the printed
// contact stresses imply with the program's Kv: (sigma_H / sigma_H0)^2 / Kv = (1301.35343 /
// 1206.58207)^2 / 1.00319 = 1.15956. The printed KFbeta (1.12803 = KHbeta^NF) then checks NF of
// ISO 6336-1 eq. (72) with the teeth's own depths, and with the contact stress the program's
// unrounded Kv (printed as 1.003 only).
inline Inputs TR6336_30Example1() {
  Inputs in = HelicalPair();
  in.pinion.tip_diameter = 159.66f;
  in.gear.tip_diameter = 872.35f;
  for (MemberInputs* m : {&in.pinion, &in.gear}) {
    m->sigma_h_lim = 1500.0f;
    m->sigma_f_lim = 500.0f;
    m->tip_relief = 70.0f;
  }
  in.load.application_factor = 1.0f;
  in.load.min_contact_sf = 1.0f;
  in.Given(FactorId::kKHbeta) = 1.15956f;
  in.editions = {Edition::k2006, Edition::k2006, Edition::k2006, Edition::k2006, Edition::k2006};
  return in;
}

}  // namespace mesher::iso6336::testing
