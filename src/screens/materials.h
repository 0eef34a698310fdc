// The materials and factors screens: each member's material, hardness and allowable stress
// numbers Sat and Sac, and the pinion finish of a surface-hardened pinion.
#pragma once

#include <string_view>

#include "screens/flow.h"

namespace mesher {

// The six values of one member that a visit to its screens works on.
struct MemberMaterial {
  float hardness_kind = 0.0f;  // 0 Brinell, Sat/Sac computed; 1 Brinell, typed; 2 Rockwell C; 3 none
  float material = 0.0f;       // row of the material table
  float sac = 0.0f;            // allowable contact stress number, psi
  float sat = 0.0f;            // allowable bending stress number, psi
  float brinell = 0.0f;        // BHN
  float rockwell = 0.0f;       // Rc
};

enum class Member { kGear, kPinion };
std::string_view MemberName(Member member);  // "GEAR" or "PINION", as the prompts name it

// The material, hardness and stress-number screens for one member, drawn in the window of
// rows 16 to 25. Returns the new six values: those entered, or the existing ones unchanged
// when the visit is cancelled.
MemberMaterial MemberMaterialScreen(App& app, const MemberMaterial& existing, Member member);

}  // namespace mesher
