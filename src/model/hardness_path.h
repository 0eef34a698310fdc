// Which way the hardness ratio factor CH is found, from the two members' hardness kinds (0 and
// 1 Brinell, 2 Rockwell C, 3 none), as the rating reads them: one rule for the rating, the
// summary panel and the materials screen, whatever kind a loaded file holds.
#pragma once

#include "model/record.h"

namespace mesher {

enum class HardnessPath {
  kNone,                    // CH is 1: a pinion without hardness, or a gear not through-hardened
  kThroughHardened,         // from the Brinell hardness ratio of the two members
  kSurfaceHardenedPinion,   // a surface-hardened pinion with a through-hardened gear: from the
                            // gear's hardness and the pinion's surface finish
};

inline HardnessPath HardnessPathOf(const GearSetDescription& g) {
  if (g.pinion_hardness_kind == 3.0f || g.gear_hardness_kind >= 2.0f) return HardnessPath::kNone;
  if (g.pinion_hardness_kind != 2.0f) return HardnessPath::kThroughHardened;
  return HardnessPath::kSurfaceHardenedPinion;
}

// The path on which the pinion's surface finish counts, so that the panel shows it and the
// materials screen asks for it.
inline bool SurfaceHardenedPinionWithThroughHardenedGear(const GearSetDescription& g) {
  return HardnessPathOf(g) == HardnessPath::kSurfaceHardenedPinion;
}

}  // namespace mesher
