// Gearset dimensions: pinion and gear pitch diameters with the face width, and the normal
// diametral pitch. The diameters typed here are nominal: the next summary panel snaps them to
// the pitch diameters of whole tooth numbers.
#include <optional>
#include <string>
#include <string_view>

#include "screens/load_sharing_note.h"
#include "screens/flow.h"
#include "model/field_table.h"
#include "model/numtext.h"
#include "ui/frame.h"
#include "ui/readers.h"

namespace mesher {

namespace {

using G = GearSetDescription;

// The face width over a diameter outside these is unusual design practice: a note only.
constexpr float kMinFaceRatio = 0.1f;
constexpr float kMaxFaceRatio = 1.5f;

// Writes "TEXT (&)" with the current value as its short text and reads the typed number; the
// entry follows the closing parenthesis directly. A number beyond the single range, which no
// dimension can be, is refused as too large before anything is stored.
TypedNumber PromptWithCurrent(App& app, std::string_view format, float current) {
  app.screen.Write(FormatWithPattern(format, {ShortNumberText(current)}));
  return ReadNumber(app.screen, app.keys);
}

// A diameter greater than 0, before it is compared with the other one.
bool UsableDiameter(float GearSetDescription::*field, float v) {
  return FieldRowOf(field).range.Contains(static_cast<double>(v));
}

bool FaceRatioInRange(float r) { return r >= kMinFaceRatio && r <= kMaxFaceRatio; }

void ShowEntryError(Screen& s, Keyboard& keys, std::string_view message) {
  s.WriteLine();
  s.BellLine();
  s.WriteLine(message);
  PressAnyKey(s, keys);
}

// The pinion and gear diameters. Each is stored as soon as it is typed, and checked afterwards:
// an invalid one shows as the current value of the next prompt. False when the entry starts
// again from the pinion diameter.
bool EnterDiameters(App& app) {
  Screen& s = app.screen;
  GearSetDescription& g = app.state.gear_set;
  const TypedNumber pinion = PromptWithCurrent(app, "ENTER PINION DIAMETER (&)", g.pinion_diameter);
  if (pinion.TooLarge()) {
    ShowEntryError(s, app.keys, kNumberTooLarge);
    return false;
  }
  if (!pinion.Empty()) g.pinion_diameter = pinion.value;
  if (!UsableDiameter(&G::pinion_diameter, g.pinion_diameter)) {
    ShowEntryError(s, app.keys, "MUST BE GREATER THAN ZERO.");
    return false;
  }

  for (;;) {
    s.ClearWindow();
    s.WriteLine();
    const TypedNumber gear = PromptWithCurrent(app, "ENTER GEAR DIAMETER (&)", g.gear_diameter);
    if (gear.kind == TypedNumber::Kind::kValue) g.gear_diameter = gear.value;
    if (!gear.TooLarge() && UsableDiameter(&G::gear_diameter, g.gear_diameter)) break;
    ShowEntryError(s, app.keys, gear.TooLarge() ? kNumberTooLarge : std::string_view("MUST BE GREATER THAN ZERO."));
  }

  // The gear's range begins at the pinion diameter.
  if (!Accepts(app, &G::gear_diameter, static_cast<double>(g.gear_diameter))) {
    ShowEntryError(s, app.keys, "Gear diameter must not be less than pinion diameter");
    return false;
  }
  return true;
}

// The face width, asked until one is in range; the candidate is stored by the caller only then.
float EnterFaceWidth(App& app) {
  Screen& s = app.screen;
  const GearSetDescription& g = app.state.gear_set;
  for (;;) {
    s.ClearWindow();
    s.WriteLine();
    const TypedNumber typed = PromptWithCurrent(app, "ENTER FACE WIDTH IN INCHES [.01-40.0] (&)", g.face_width);
    const float face = typed.Empty() ? g.face_width : typed.value;
    if (!typed.TooLarge() && Accepts(app, &G::face_width, static_cast<double>(face))) return face;
    s.BellLine();
    // A NaN face width (only a loaded file can hold one, kept by a blank entry) is not at
    // least .01 either and gets that message.
    if (typed.TooLarge()) {
      s.WriteLine(kNumberTooLarge);
    } else {
      const bool too_wide = static_cast<double>(face) > FieldRowOf(&G::face_width).range.high;
      s.WriteLine(too_wide ? "MUST NOT BE MORE THAN 40." : "MUST NOT BE LESS THAN .01.");
    }
    PressAnyKey(s, app.keys);
  }
}

// The face-to-diameter proportions: true when both are usual, or when the note about them is
// accepted; false when the dimensions are to be entered again.
bool ProportionsAccepted(App& app) {
  Screen& s = app.screen;
  const GearSetDescription& g = app.state.gear_set;
  s.ClearWindow();
  const float pinion_face_ratio = g.face_width / g.pinion_diameter;
  const float gear_face_ratio = g.face_width / g.gear_diameter;
  const bool pinion_ok = FaceRatioInRange(pinion_face_ratio);
  const bool gear_ok = FaceRatioInRange(gear_face_ratio);
  if (pinion_ok && gear_ok) return true;

  if (!pinion_ok)
    s.WriteLine(FormatWithPattern("Face of pinion is###.### times its diameter.", {pinion_face_ratio}));
  if (!gear_ok) {
    s.WriteLine();
    s.WriteLine(FormatWithPattern("Face of gear is ###.### times its diameter.", {gear_face_ratio}));
  }
  s.BellLine();
  s.WriteLine("NOTE--This may not meet normal design practices.");
  s.WriteLine();
  s.WriteLine("0. ACCEPT VALUES AS ENTERED AND RETURN TO MAIN MENU.");
  s.WriteLine("1. RE-ENTER DIAMETERS AND/OR FACE WIDTH.");
  return MenuChoice(s, app.keys, 1) == 0;
}

// The note on a pitch that may leave the pinion undercut, and its menu: the screen that comes
// next, with the pitch stored where the choice accepts it, or nothing to enter the pitch again.
std::optional<ScreenId> UndercutNote(App& app, float pitch) {
  Screen& s = app.screen;
  s.ClearWindow();
  s.WriteLine();
  s.WriteLine("The diametral pitch entered results in a pinion with less than 17 teeth.");
  s.WriteLine("The J factor calculated by this program may not be accurate");
  s.WriteLine("due to undercutting.");
  s.WriteLine();
  s.BellLine();
  s.WriteLine("0. RETURN TO MAIN MENU.");
  s.WriteLine("1. ACCEPT DIAMETRAL PITCH AS ENTERED AND RETURN TO MAIN MENU.");
  s.WriteLine("2. ACCEPT DIAMETRAL PITCH AS ENTERED AND RE-ENTER PINION AND GEAR DIAMETERS.");
  s.WriteLine("3. RE-ENTER DIAMETRAL PITCH.");
  switch (MenuChoice(s, app.keys, 3)) {
    case 0:
      return ScreenId::kMainMenuRedraw;
    case 1:
      app.state.gear_set.normal_diametral_pitch = pitch;
      return ScreenId::kMainMenuRedraw;
    case 2:
      app.state.gear_set.normal_diametral_pitch = pitch;
      return ScreenId::kGearsetGeometryEntry;
    default:
      return std::nullopt;
  }
}

}  // namespace

ScreenId GearsetGeometryEntry(App& app) {
  Screen& s = app.screen;
  GearSetDescription& g = app.state.gear_set;

  for (;;) {
    app.state.j_cache.MarkStale();
    DrawFrame(s, kEntryTitleBar, BarText(' ', 29, "GEARSET GEOMETRY ENTRY"));
    s.WriteLine();
    if (!EnterDiameters(app)) continue;

    g.face_width = EnterFaceWidth(app);
    app.state.j_cache.MarkStale();

    // Helical sets only; a pitch from a loaded file that gives no finite axial pitch shows no
    // note.
    if (g.helix_angle != 0.0f) LoadSharingCheck(app);

    if (ProportionsAccepted(app)) return ScreenId::kMainMenuRedraw;
  }
}

ScreenId DiametralPitchEntry(App& app) {
  Screen& s = app.screen;
  GearSetDescription& g = app.state.gear_set;

  for (;;) {
    DrawFrame(s, kPlainBar, PlainBarText());
    s.WriteLine();
    s.WriteLine();

    // Opening the screen is enough: whatever is entered, the next panel shows no over-speed
    // warning and the next rating recomputes J.
    app.state.velocity_warning_suppressed = 1;
    app.state.j_cache.MarkStale();

    // Asked until a pitch is accepted or the undercut note sends the entry back to the top.
    for (;;) {
      const TypedNumber typed =
          PromptWithCurrent(app, "ENTER NORMAL DIAMETRIAL PITCH (&)", g.normal_diametral_pitch);
      if (typed.Empty()) return ScreenId::kMainMenuRedraw;
      const float candidate = typed.value;
      if (typed.TooLarge() || !Accepts(app, &G::normal_diametral_pitch, static_cast<double>(candidate))) {
        s.ClearWindow();
        s.WriteLine();
        s.BellLine();
        s.WriteLine(typed.TooLarge() ? kNumberTooLarge : std::string_view("MUST BE A NUMBER GREATER THAN ZERO."));
        s.WriteLine();
        continue;
      }

      // The stored pinion diameter with the normal pitch gives the nominal tooth number.
      if (!PinionMayBeUndercut(g.pinion_diameter, candidate)) {
        g.normal_diametral_pitch = candidate;
        return ScreenId::kMainMenuRedraw;
      }
      if (const std::optional<ScreenId> next = UndercutNote(app, candidate)) return *next;
      break;
    }
  }
}

}  // namespace mesher
