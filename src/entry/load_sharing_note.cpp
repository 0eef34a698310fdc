#include "entry/load_sharing_note.h"

#include <cmath>

#include "rating/single_math.h"
#include "shell/input.h"

namespace mesher {

namespace {
constexpr float kPi = 3.14159f;           // the stored value used for pi throughout
constexpr float kLoadSharingPitches = 1.6f;  // face width wanted, in axial pitches
}  // namespace

bool LoadSharingCheck(App& app) {
  GearSetDescription& g = app.state.gear_set;
  DerivedGeometry& d = app.state.geometry;

  const float degrees_times_pi = g.helix_angle * kPi;
  d.helix_angle_rad = degrees_times_pi / 180.0f;

  const float pitch = g.normal_diametral_pitch;
  if (!(pitch > 0.0f) || !std::isfinite(pitch)) return false;
  const float sin_psi = Sin(d.helix_angle_rad);
  const float denom = sin_psi * pitch;
  const float axial_pitch = kPi / denom;
  if (!std::isfinite(axial_pitch)) return false;
  d.axial_pitch = axial_pitch;

  const float wanted_face = kLoadSharingPitches * d.axial_pitch;
  if (!(wanted_face > g.face_width)) return false;

  Screen& s = app.screen;
  s.Bell();
  s.ClearWindow();
  s.WriteLine();
  s.WriteLine("NOTE: The face width is less than 1.6 times the axial pitch. It may");
  s.WriteLine("      be to your advantage to increase the helix angle or face width");
  s.WriteLine("      to take advantage of load sharing.");
  s.WriteLine();
  PressAnyKey(s, app.keys);
  return true;
}

}  // namespace mesher
