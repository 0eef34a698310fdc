// The factors of the tooth root stress and the bending strength of ISO 6336-3:2019 method B: the
// critical section at the 30 degree tangent of the root fillet and from it the form factor YF and
// the stress correction factor YS; the helix angle, rim thickness and deep tooth factors; the
// relative notch sensitivity, relative surface and size factors.
#pragma once

#include <optional>

#include "rating/iso6336/inputs.h"
#include "rating/iso6336/materials.h"
#include "rating/iso6336/result.h"

namespace mesher::iso6336 {

// The critical section of one member and the two factors of it.
struct RootSection {
  float theta = 0.0f;      // the auxiliary angle of the fillet's 30 degree tangent, rad
  float sFn = 0.0f;        // root chord, mm
  float rhoF = 0.0f;       // fillet radius there, mm
  float den = 0.0f;        // diameter of the outer point of single contact, virtual gear, mm
  float alpha_Fen = 0.0f;  // load direction angle there, rad
  float hFe = 0.0f;        // bending moment arm, mm
  float f_eps = 1.0f;      // load sharing of YF (2019)
  float YF = 0.0f;
  float qs = 0.0f;         // notch parameter sFn / (2 rhoF)
  float YS = 0.0f;
};

// The critical section of the pinion (`pinion` true) or the gear cut by the basic rack, or the
// refusal: no solution of the 30 degree tangent, or a notch parameter outside YS's range.
[[nodiscard]] std::optional<Refusal> WorkOutRootSection(const Geometry& g, const RackInputs& rack, float mn,
                                                        float alpha_n, bool pinion, Edition form_factor,
                                                        RootSection& out);

float RootHelixFactor(const Geometry& g, Edition edition);  // Ybeta
float DeepToothFactor(const Geometry& g, std::optional<int> accuracy_grade, bool profile_modified, Edition edition);  // YDT
// YB of a rim of thickness sR under a tooth of depth h; 1 for a solid blank. nullopt below
// sR / h = 0.5, which the standard does not cover.
std::optional<float> RimThicknessFactor(std::optional<float> sR, float h);

// The relative notch sensitivity factor YdeltarelT at the reference point (method B by the
// slip-layer thickness) and at the static point. nullopt where the slip-layer thickness needs
// a yield strength that is not given (the caller then takes the simplified rule).
std::optional<float> NotchSensitivityReference(Material m, std::optional<float> yield_strength, float qs);
float NotchSensitivitySimplified(float qs);
std::optional<float> NotchSensitivityStatic(Material m, std::optional<float> yield_strength, float YS);

// YRrelT of the root roughness Rz (um) and YX of the normal module, at the reference point;
// nullopt outside the roughness range of YRrelT.
std::optional<float> RelativeSurfaceFactor(Material m, float Rz);
float SizeFactor(Material m, float mn);

}  // namespace mesher::iso6336
