// Pinion speed and helix angle: two one-prompt entry screens. The summary panel recomputes
// the pitch line velocity, the transverse pitch and the snapped diameters from what is
// entered here when the main menu is shown again.
#include <string>
#include <string_view>

#include "screens/load_sharing_note.h"
#include "screens/flow.h"
#include "model/numtext.h"
#include "ui/frame.h"
#include "ui/readers.h"

namespace mesher {

ScreenId PinionSpeedEntry(App& app) {
  Screen& s = app.screen;
  GearSetDescription& g = app.state.gear_set;
  DrawFrame(s, kPlainBar, PlainBarText());
  s.WriteLine();
  for (;;) {
    s.Write(FormatWithPattern("ENTER PINION RPM (&)", {ShortNumberText(g.pinion_rpm)}));
    const TypedNumber rpm = ReadNumber(s, app.keys);
    if (rpm.Empty()) return ScreenId::kMainMenuRedraw;
    // A number beyond the single range would be an infinite speed: refused as too large.
    if (!rpm.TooLarge() && Accepts(app, &GearSetDescription::pinion_rpm, static_cast<double>(rpm.value))) {
      g.pinion_rpm = rpm.value;
      return ScreenId::kMainMenuRedraw;
    }
    s.ClearWindow();
    s.BellLine();
    s.WriteLine(rpm.TooLarge() ? kNumberTooLarge : "MUST BE GREATER THAN ZERO.");
    s.WriteLine();
  }
}

ScreenId HelixAngleEntry(App& app) {
  Screen& s = app.screen;
  GearSetDescription& g = app.state.gear_set;

  // Opening the screen is enough: whatever is entered, the next panel shows no over-speed
  // warning and the next rating recomputes J.
  app.state.velocity_warning_suppressed = 1;
  app.state.j_cache.MarkStale();
  DrawFrame(s, kPlainBar, PlainBarText());

  for (;;) {
    s.WriteLine();
    s.Write(FormatWithPattern("ENTER HELIX ANGLE IN DEGREES. ENTER ZERO FOR SPUR GEAR (##.###)", {g.helix_angle}));
    const TypedNumber typed = ReadNumber(s, app.keys, " ", true);
    if (typed.Empty()) return ScreenId::kMainMenuRedraw;

    // Text that does not begin with a number converts to 0 and makes the set spur too. The
    // axial pitch of a spur set is left as it was: it is neither shown nor used.
    const float angle = typed.value;
    // Tested only on an angle other than 0, which the range takes as a spur set.
    const bool in_range = Accepts(app, &GearSetDescription::helix_angle, static_cast<double>(angle));
    std::string_view refusal = "Helix angle must be 0 or more, and not more than 45 degrees.";
    if (typed.TooLarge()) {
      refusal = kNumberTooLarge;
    } else if (angle == 0.0f) {
      g.helical_flag = 0.0f;
      g.helix_angle = 0.0f;
      return ScreenId::kMainMenuRedraw;
    } else if (in_range && HelixAngleGivesNoAxialPitch(angle, g.normal_diametral_pitch)) {
      // So small an angle has an infinite axial pitch, which neither the panel nor the rating
      // can use.
      refusal = "Helix angle is too small to give a finite axial pitch.";
    } else if (in_range) {
      g.helical_flag = 1.0f;
      g.helix_angle = angle;
      // A normal pitch from a loaded file that is not above 0, or not finite, gives no axial
      // pitch and no note.
      LoadSharingCheck(app);
      return ScreenId::kMainMenuRedraw;
    }

    s.BellLine();
    s.WriteLine(refusal);
    s.BellLine();
    PressAnyKey(s, app.keys);
    s.ClearWindow();
  }
}

}  // namespace mesher
