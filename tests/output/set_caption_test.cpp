#include "output/set_caption.h"

#include <gtest/gtest.h>

#include <limits>

namespace mesher {
namespace {

TEST(GearSetCaption, SaysWhichSetIsShown) {
  GearSetDescription spur{};
  SetDefaults(spur);
  DerivedGeometry spur_geometry;
  DeriveGeometry(spur, spur_geometry);

  GearSetDescription helical = spur;
  helical.helix_angle = 15.0f;
  helical.pinion_material = 2.0f;
  helical.pinion_hardness_kind = 2.0f;
  helical.pinion_rockwell = 58.0f;
  helical.gear_material = 3.0f;
  helical.gear_hardness_kind = 3.0f;
  DerivedGeometry no_teeth;
  no_teeth.pinion_teeth = std::numeric_limits<float>::infinity();

  const struct {
    const char* name;
    const GearSetDescription& g;
    const DerivedGeometry& geometry;
    bool si;
    const char* caption;
  } cases[] = {
      {"the defaults", spur, spur_geometry, false,
       "24/60 teeth, Pn 12, 20° PA, spur, face 1 in, 250 rpm; pinion THRU HD STL 245 HB, gear THRU HD STL 180 HB"},
      {"helical, Rockwell C and a material without hardness", helical, no_teeth, false,
       "Pn 12, 20° PA, helix 15°, face 1 in, 250 rpm; pinion SURF HD STL 58 HRC, gear CAST IRON"},
      // The module 25.4 / 12 mm and the face width 25.4 mm as --units si echoes them: the shortest
      // texts that give the record's singles back.
      {"the defaults in SI", spur, spur_geometry, true,
       "24/60 teeth, mn 2.1166667 mm, 20° PA, spur, face 25.4 mm, 250 rpm; pinion THRU HD STL 245 HB, gear THRU HD STL "
       "180 HB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GearSetCaption(c.g, c.geometry, FullTables(), c.si), c.caption) << c.name;
}

}  // namespace
}  // namespace mesher
