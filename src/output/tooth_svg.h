// The tooth drawing: the pinion's and the gear's tooth side by side, to one scale, each with its
// critical section, Lewis parabola, load line, fillet radius and ISO's 30-degree tangents, and
// the J working values as labels.
#pragma once

#include <string>

#include "rating/tooth_outline.h"

namespace mesher {

struct ToothDrawing {
  std::string title;                   // what the set is: its file name, "(defaults)", ...
  std::string caption;                 // the set in a line (GearSetCaption)
  float normal_diametral_pitch = 0.0f;  // Pn, 1/inch: the labels' lengths are in inches, or mm
  ToothOutline pinion;
  ToothOutline gear;
};

// The drawing as an SVG document. Each labelled value is the text of an element whose id is the
// value's --detail column name (`J_pinion`, `pinion_critical_thickness_in`, `gear_load_angle`,
// ...), as the shortest text that reads back as the same single. Under `si` the lengths and the
// scale bar are in mm, their ids those of the SI columns (`pinion_critical_thickness_mm`).
[[nodiscard]] std::string ToothSvg(const ToothDrawing& drawing, bool si = false);

}  // namespace mesher
