// Quality number, gearset type and pinion mounting: the AGMA quality number Qv, the gearset
// type that selects the Cma coefficients, the pinion mounting that gives Cpm (chosen, or worked
// out from the bearing locations), and the crowned and lapped questions that give Cmc and Ce.
#include "screens/quality.h"

#include <cmath>
#include <string>
#include <string_view>

#include "model/field_table.h"
#include "model/numtext.h"
#include "screens/flow.h"
#include "ui/frame.h"
#include "ui/readers.h"

namespace mesher {

namespace {

// S1/S below this gives Cpm 1.0, at or above it 1.1.
constexpr float kStraddleRatioLimit = 0.175f;

void SetMounting(ProgramState& st, std::int16_t mounting) {
  st.gear_set.pinion_mounting = mounting;
  DerivePinionProportionModifier(st.gear_set, st.factors);
}

// Reads one bearing distance; false when the entry is not a number greater than 0. A distance
// beyond the single range is told to be too large; one so small that it is 0 as a single is no
// distance either: it would give S1/S as infinity or no number at all.
bool ReadDistance(App& app, std::string_view prompt, float& distance) {
  Screen& s = app.screen;
  const TypedNumber typed = ReadNumber(s, app.keys, prompt);
  if (typed.TooLarge()) {
    // Refused like any other entry that is no distance, but with the reason and a pause.
    s.BellLine();
    s.WriteLine(kNumberTooLarge);
    PressAnyKey(s, app.keys);
    return false;
  }
  if (!(typed.typed > 0.0)) return false;
  distance = typed.value;
  return distance > 0.0f && std::isfinite(distance);
}

// Works out S1/S from the bearing span and the face centre's distance to a bearing, sets the
// mounting from it and shows the result. Nothing changes when either entry is refused.
ScreenId BearingLocationEntry(App& app) {
  Screen& s = app.screen;
  ProgramState& st = app.state;
  ClearMenuWindow(s);
  s.WriteLine();
  s.WriteLine("ENTER ANY NON NUMBER OR HIT THE ENTER KEY TO RETURN TO PREVIOUS MENU.");
  s.WriteLine();
  float span = 0.0f;
  if (!ReadDistance(app, "ENTER DISTANCE BETWEEN PINION SHAFT BEARINGS.   ", span))
    return ScreenId::kPinionMountingMenu;
  s.WriteLine();
  float to_bearing = 0.0f;
  if (!ReadDistance(app, "ENTER DISTANCE FROM CENTER OF PINION FACE TO EITHER BEARING.  ", to_bearing))
    return ScreenId::kPinionMountingMenu;

  // Offset of the face centre from the midpoint between the bearings, over the span.
  const float half_span = span / 2.0f;
  const float offset = std::fabs(half_span - to_bearing);
  const float ratio = offset / span;
  if (ratio < kStraddleRatioLimit) {
    SetMounting(st, 1);
  } else {
    SetMounting(st, 2);
  }
  if (const auto handed_over = UpdateSummaryPanel(app)) return *handed_over;
  s.ClearWindow();
  s.WriteLine();
  s.WriteLine();
  s.Write(FormatWithPattern("S1/S = #.###    ", {ratio}));
  s.WriteLine(FormatWithPattern("Cpm SET = #.#", {st.factors.pinion_proportion_modifier}));
  s.WriteLine();
  PressAnyKey(s, app.keys);
  return ScreenId::kQualityMenu;
}

// Choices 2 and 3 of the mounting menu: the mounting set directly, with its confirmation.
ScreenId ChosenMounting(App& app, std::int16_t mounting, std::string_view message) {
  Screen& s = app.screen;
  SetMounting(app.state, mounting);
  if (const auto handed_over = UpdateSummaryPanel(app)) return *handed_over;
  s.ClearWindow();
  s.Locate(20, 15);
  s.WriteLine(message);
  s.WriteLine();
  PressAnyKey(s, app.keys);
  return ScreenId::kQualityMenu;
}

void MountingExplanation(App& app) {
  Screen& s = app.screen;
  s.ClearWindow();
  s.WriteLine("The value of the pinion proportion modifier, Cpm, is based on the location");
  s.WriteLine("of the pinion relative to the midpoint between its shaft mounting bearings.");
  s.WriteLine("The value of S = the distance between the pinion shaft bearings.");
  s.WriteLine("The value of S1 = the distance from the midpoint between the shaft mounting");
  s.WriteLine("bearings to the location of the center of the gear face.");
  s.WriteLine();
  s.WriteLine("This program assumes the pinion is mounted between bearings. If the pinion");
  s.WriteLine("is overhung, use selection '2' in the previous menu and apply an appropriate");
  s.WriteLine("application factor to the horsepower calculatons.");
  PressAnyKey(s, app.keys);
}

// A yes/no question on a flag, whose correction factor `derive` works out again (0.8 for yes,
// 1.0 for no); Enter keeps both. Any other key beeps and the question is asked again.
ScreenId YesNoQuestion(App& app, std::string_view question, float& flag,
                       void (*derive)(const GearSetDescription&, CorrectionFactors&)) {
  Screen& s = app.screen;
  for (;;) {
    ClearMenuWindow(s);
    s.WriteLine();
    s.WriteLine(FormatWithPattern(question, {YesNoName(app.state.tables, flag)}));
    const int key = app.keys.ReadKey();
    if (key == kKeyEnter) return ScreenId::kQualityMenu;
    if (key == 'Y' || key == 'y' || key == 'N' || key == 'n') {
      const bool yes = key == 'Y' || key == 'y';
      flag = yes ? 1.0f : 0.0f;
      derive(app.state.gear_set, app.state.factors);
      if (const auto handed_over = UpdateSummaryPanel(app)) return *handed_over;
      return ScreenId::kQualityMenu;
    }
    // A key of two characters (arrows, function keys) is one refused key: its scan code is
    // not taken as an answer of its own.
    if (key == 0) app.keys.ReadKey();
    s.BellLine();
  }
}

}  // namespace

QualityRefusal RefuseQualityNumber(Screen& s, double typed) {
  if (TooLargeForSingle(typed)) {
    s.WriteLine(kNumberTooLarge);
    s.BellLine();
    return QualityRefusal::kTold;
  }
  const float qv = ToSingle(typed);
  const FieldRow& row = FieldRowOf(&GearSetDescription::quality_number);
  if (row.whole && !IsWholeNumber(static_cast<double>(qv))) {
    s.WriteLine("MUST BE AN INTEGER.");
    s.BellLine();
    return QualityRefusal::kTold;
  }
  if (!row.range.Contains(static_cast<double>(qv))) {
    s.BellLine();
    return QualityRefusal::kBeeped;
  }
  return QualityRefusal::kNone;
}

ScreenId QualityMenu(App& app) {
  Screen& s = app.screen;
  DrawFrame(s, kPlainBar, PlainBarText());
  s.WriteLine();
  s.WriteLine("0. RETURN TO MAIN MENU.");
  s.WriteLine("1. ENTER AGMA QUALITY NO.");
  s.WriteLine("2. ENTER TYPE OF GEARSET.  (FOR MESH ALIGNMENT FACTOR Cma)");
  s.WriteLine("3. ENTER PINION MOUNTING INFORMATION.  (FOR PINION PROPORTON MODIFIER Cpm)");
  s.WriteLine("4  CROWNED OR LEAD CORRECTED?  (FOR LEAD CORRECTION FACTOR Cmc)");
  s.WriteLine("5. LAPPED OR ADJUSTED AT ASSY?  (FOR MESH ALIGNMENT CORRECTON FACTOR Ce)");
  s.WriteLine();
  static constexpr ScreenId kChoices[] = {
      ScreenId::kMainMenu,           ScreenId::kQualityNumberEntry, ScreenId::kGearsetTypeMenu,
      ScreenId::kPinionMountingMenu, ScreenId::kCrownedQuestion,    ScreenId::kLappedQuestion,
  };
  return kChoices[MenuChoice(s, app.keys, 5)];
}

ScreenId QualityNumberEntry(App& app) {
  Screen& s = app.screen;
  GearSetDescription& g = app.state.gear_set;
  // A refusal that says why is left on the screen: the prompt is asked again below it rather
  // than in a cleared window, where the reason would vanish before anyone read it.
  bool clear = true;
  for (;;) {
    if (clear) {
      ClearMenuWindow(s);
      s.WriteLine();
    }
    s.Write(FormatWithPattern("ENTER AGMA QUALITY NUMBER [5-11] (##).", {g.quality_number}));
    const TypedNumber typed = ReadNumber(s, app.keys);
    if (typed.Empty()) return ScreenId::kQualityMenu;
    const QualityRefusal refusal = RefuseQualityNumber(s, typed.typed);
    if (refusal != QualityRefusal::kNone) {
      clear = refusal == QualityRefusal::kBeeped;
      continue;
    }
    g.quality_number = typed.value;
    // The new limit may put the pitch line velocity over it: the warning can hand over.
    if (const auto handed_over = UpdateSummaryPanel(app)) return *handed_over;
    return ScreenId::kQualityMenu;
  }
}

ScreenId GearsetTypeMenu(App& app) {
  Screen& s = app.screen;
  ProgramState& st = app.state;
  ClearMenuWindow(s);
  s.WriteLine();
  s.WriteLine("0. RETURN TO MAIN MENU.");
  s.WriteLine("1. OPEN GEARING.");
  s.WriteLine("2. COMMERCIAL ENCLOSED GEAR UNIT.");
  s.WriteLine("3. PRECISION ENCLOSED GEAR UNIT.");
  s.WriteLine("4. EXTRA PRECISION ENCLOSED GEAR UNIT.");
  s.WriteLine("5. RETURN TO PREVIOUS MENU.");
  s.WriteLine();
  s.WriteLine(FormatWithPattern("EXISTING TYPE IS &.", {GearsetTypeName(st.tables, st.gear_set.gearset_type)}));
  const int choice = MenuChoice(s, app.keys, 5);
  if (choice == 0) return ScreenId::kMainMenuRedraw;
  if (choice == 5) return ScreenId::kQualityMenu;
  st.gear_set.gearset_type = static_cast<std::int16_t>(choice);
  if (const auto handed_over = UpdateSummaryPanel(app)) return *handed_over;
  s.ClearWindow();
  s.WriteLine();
  s.Locate(20, 15);
  s.WriteLine(FormatWithPattern("GEAR TYPE SET TO &.", {GearsetTypeName(st.tables, st.gear_set.gearset_type)}));
  s.WriteLine();
  PressAnyKey(s, app.keys);
  return ScreenId::kQualityMenu;
}

ScreenId PinionMountingMenu(App& app) {
  Screen& s = app.screen;
  for (;;) {
    ClearMenuWindow(s);
    s.WriteLine();
    s.WriteLine("0. RETURN TO MAIN MENU.");
    s.WriteLine("1. DISPLAY EXPLANATION.");
    s.WriteLine("2. STRADDLE MOUNTED PINION WITH S1/S < 0.175.");
    s.WriteLine("3. STRADDLE MOUNTED PINION WITH S1/S >= 0.175.");
    s.WriteLine("4. ENTER PINION BEARING LOCATIONS--S1/S WILL BE CALCULATED FOR YOU.");
    s.WriteLine("5. RETURN TO PREVIOUS MENU.");
    switch (MenuChoice(s, app.keys, 5)) {
      case 0: return ScreenId::kMainMenu;
      case 1: MountingExplanation(app); continue;
      case 2: return ChosenMounting(app, 1, "Cpm set = 1.0 for S1/S < 0.175.");
      case 3: return ChosenMounting(app, 2, "Cpm set = 1.1 for S1/S >= 0.175.");
      case 4: return BearingLocationEntry(app);
      default: return ScreenId::kQualityMenu;
    }
  }
}

ScreenId CrownedQuestion(App& app) {
  return YesNoQuestion(app, "IS GEARSET EITHER CROWNED OR LEAD CORRECTED? [Y OR N] (&)",
                       app.state.gear_set.crowned_flag, DeriveLeadCorrectionFactor);
}

ScreenId LappedQuestion(App& app) {
  return YesNoQuestion(app, "IS GEARSET EITHER LAPPED OR ADJUSTED AT ASSEMBLY? [Y OR N] (&)",
                       app.state.gear_set.lapped_flag, DeriveAlignmentCorrectionFactor);
}

}  // namespace mesher
