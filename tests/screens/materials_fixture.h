// The materials screens on a harness: the shared fixture of the materials test files.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "screens/materials.h"
#include "support/harness.h"

namespace mesher::testing {

// The materials menu on a harness whose panel is drawn: the screen it hands on to, or nothing
// when the script ran out while a screen of the family was waiting.
inline std::optional<ScreenId> RunMenu(Harness& h) {
  try {
    return MaterialsMenu(h.app);
  } catch (const KeysExhausted&) {
    return std::nullopt;
  }
}

// A harness with the summary panel of its record already on the screen.
struct MaterialsRun {
  Harness h;
  MaterialsRun() = default;
  void DrawPanel() {
    h.screen.SetWindow(16, 25);
    ASSERT_EQ(UpdateSummaryPanel(h.app), std::nullopt);
  }
  GearSetDescription& g() { return h.state.gear_set; }
  // A surface-hardened pinion (Rockwell C 58, its Sac above any gear's) with the defaults'
  // through-hardened gear: the set whose pinion finish the materials screen asks for.
  void HardenPinionSurface() {
    g().pinion_material = 2;
    g().pinion_hardness_kind = 2;
    g().pinion_rockwell = 58;
    g().pinion_sac = 1e6f;
  }
  bool Shows(const std::string& text) const { return h.Text().find(text) != std::string::npos; }
};

inline MemberMaterial GearValues(const GearSetDescription& g) {
  return {g.gear_hardness_kind, g.gear_material, g.gear_sac, g.gear_sat, g.gear_brinell, g.gear_rockwell};
}
inline MemberMaterial PinionValues(const GearSetDescription& g) {
  return {g.pinion_hardness_kind, g.pinion_material, g.pinion_sac, g.pinion_sat, g.pinion_brinell, g.pinion_rockwell};
}

inline void ExpectSame(const MemberMaterial& actual, const MemberMaterial& expected) {
  EXPECT_EQ(actual.hardness_kind, expected.hardness_kind);
  EXPECT_EQ(actual.material, expected.material);
  EXPECT_EQ(actual.sac, expected.sac);
  EXPECT_EQ(actual.sat, expected.sat);
  EXPECT_EQ(actual.brinell, expected.brinell);
  EXPECT_EQ(actual.rockwell, expected.rockwell);
}
}  // namespace mesher::testing
