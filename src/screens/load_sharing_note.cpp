/*
 * Judges whether the face is wide enough in axial pitches and, if not, holds the entry screen with
 * a note until a key is pressed.
 */
#include "screens/load_sharing_note.h"

#include <cmath>

#include "rating/angles.h"
#include "rating/geometry.h"
#include "ui/readers.h"

namespace mesher {

namespace {
constexpr float kLoadSharingPitches = 1.6f;  // face width wanted, in axial pitches

// NaN fails the first comparison; infinity passes it and is stopped by the second.
bool UsablePitch(float pitch) { return pitch > 0.0f && std::isfinite(pitch); }
}  // namespace

bool HelixAngleGivesNoAxialPitch(float helix_angle, float normal_diametral_pitch) {
  // An unusable pitch answers false, so the helix angle is not blamed for it.
  if (!UsablePitch(normal_diametral_pitch)) return false;
  return !std::isfinite(AxialPitch(RadiansPiFirst(helix_angle), normal_diametral_pitch));
}

bool LoadSharingCheck(App& app) {
  const GearSetDescription& g = app.state.gear_set;

  const float pitch = g.normal_diametral_pitch;
  if (!UsablePitch(pitch)) return false;
  const float axial_pitch = AxialPitch(RadiansPiFirst(g.helix_angle), pitch);
  if (!std::isfinite(axial_pitch)) return false;

  const float wanted_face = kLoadSharingPitches * axial_pitch;
  // An axial pitch of 2 wants a face of 3.2: 3.0 gets the note, 3.2 does not. The negated test
  // also returns here for a NaN face.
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
