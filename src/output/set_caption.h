// The line that says which gear set a drawing or a chart shows.
#pragma once

#include <string>

#include "model/record.h"
#include "model/tables.h"
#include "rating/geometry.h"

namespace mesher {

// The tooth numbers, the normal diametral pitch, the pressure and helix angles, the face width,
// the pinion speed, and each member's material and hardness, in one line:
// "24/60 teeth, Pn 12, 20° PA, spur, face 1 in, 250 rpm; pinion THRU HD STL 245 HB, gear THRU HD STL
// 180 HB". Tooth numbers that are not finite are left out; a hardness kind without a hardness
// (irons, bronzes) gives the material alone. Under `si` the pitch is the normal module and the
// face width in mm, as --units si gives them: "mn 2.1166666 mm, ..., face 25.4 mm".
[[nodiscard]] std::string GearSetCaption(const GearSetDescription& g, const DerivedGeometry& geometry,
                                         const BuiltInTables& tables, bool si = false);

}  // namespace mesher
