// The load-sharing advice shared by the face width entry and the helix angle entry.
#pragma once

#include "screens/flow.h"

namespace mesher {

// Works out the axial pitch from the record's helix angle and normal diametral pitch (the
// state is not changed); when the face is shorter than 1.6 axial pitches, beeps, clears the window,
// shows the load-sharing note and waits for a key. Returns true when the note was shown.
//
// A loaded gear-set file is not validated, so the pitch may be 0, negative, infinite or NaN:
// then no axial pitch can be worked out and no note is shown.
// The same holds when the quotient itself is not finite (a helix angle so small that its sine
// is 0 in single precision).
bool LoadSharingCheck(App& app);

// True when the pitch is a real one (above 0 and finite) but the helix angle is so small that
// 3.14159 / (sin psi x Pn) is not finite: below about 4.4E-38 degrees at 12 per inch, where
// psi vanishes or its sine times the pitch is below the smallest divisor a single allows.
bool HelixAngleGivesNoAxialPitch(float helix_angle, float normal_diametral_pitch);

}  // namespace mesher
