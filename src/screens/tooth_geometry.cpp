// Tooth geometry factors: the factor display with its menu, the factor prompts for the pinion
// and the gear, the tip-interference advice and the normal pressure angle. Every factor is
// given for a normal diametral pitch of 1; the display also shows it divided by the pitch.
#include <array>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "model/field_table.h"
#include "model/numtext.h"
#include "screens/flow.h"
#include "ui/frame.h"
#include "ui/readers.h"

namespace mesher {

namespace {

using Lines = std::span<const std::string_view>;

constexpr std::string_view kAddendumMessage[] = {
    "The addendum factor must be between 0.0 and 2.0 to be accepted by this",
    "program.  Usual values are .8 or 1.0.  Values that vary greatly from",
    "these may produce erroneous results.  Use non-standard values for gears",
    "that are cut on an increased or decreased pitch diameter.",
};
constexpr std::string_view kDedendumMessage[] = {
    "The dedendum factor must be between 0.0 and 2.0 to be accepted by this",
    "program.  Usual values are 1.0, 1.157 or 1.4.  Values that vary greatly",
    "from these may produce erroneous results.  Use non-standard values",
    "for gears that are cut on an increased or decreased pitch diameter.",
};
constexpr std::string_view kPinionHobTipRadiusMessage[] = {
    "The hob tip radius factor must be between 0.0 and 0.5 to be accepted",
    "by this program.  A usual value is .35.  Values in the higher",
    "end of the acceptable range may represent impossible hob geometry",
};
constexpr std::string_view kGearHobTipRadiusMessage[] = {
    "The hob tip radius factor must be between 0.0 and 0.5 to be accepted",
    "by this program.  A usual value is .35.  Values in the higher end of",
    "the acceptable range may represent impossible hob geometry",
};
constexpr std::string_view kProtuberanceMessage[] = {
    "The hob tip protruberance factor must be between 0.0 and the value of",
    "the hob tip radius to be accepted by this program. Values in the higher",
    "end of the acceptable range may represent impractical hob geometry",
};
constexpr std::string_view kBacklashMessage[] = {
    "The backlash factor must be between 0.0 and 0.05 to be accepted by",
    "this program.  Values in the higher end of the acceptable range may",
    "may represent impractical design.",
};
constexpr std::string_view kPinionBacklashExplanation[] = {
    "(The pinion backlash factor equals the actual backlash cut on the",
    "pinion times the normal diametral pitch.)",
};
constexpr std::string_view kGearBacklashExplanation[] = {
    "(The gear backlash factor equals the actual backlash cut on the",
    "gear times the normal diametral pitch.)",
};

// The fields, prompts and texts of one member's prompt sequence.
struct MemberFactors {
  float GearSetDescription::*addendum;
  float GearSetDescription::*dedendum;
  float GearSetDescription::*hob_tip_radius;
  float GearSetDescription::*protuberance;
  float GearSetDescription::*backlash;
  std::string_view addendum_prompt;
  std::string_view dedendum_prompt;
  std::string_view hob_tip_radius_prompt;
  std::string_view protuberance_prompt;  // the bound (the hob tip radius), then the current value
  std::string_view backlash_prompt;
  Lines hob_tip_radius_message;
  Lines backlash_explanation;
};

const MemberFactors kPinion{
    &GearSetDescription::pinion_addendum_factor,
    &GearSetDescription::pinion_dedendum_factor,
    &GearSetDescription::pinion_hob_tip_radius_factor,
    &GearSetDescription::pinion_protuberance_factor,
    &GearSetDescription::pinion_backlash_factor,
    "ENTER PINION ADDENDUM FACTOR [0.00-2.00] (#.####)",
    "ENTER PINION DEDENDUM FACTOR  [0.00-2.00] (#.####) ",
    "ENTER PINION HOB TIP RADIUS FACTOR [0.0-0.5] (#.####) ",
    "ENTER PINION HOB TIP PROTRUBERANCE FACTOR [0.0-.###] (.####) ",
    "ENTER PINION BACKLASH FACTOR [0.00 - 0.05] (#.####) ",
    kPinionHobTipRadiusMessage,
    kPinionBacklashExplanation,
};

const MemberFactors kGear{
    &GearSetDescription::gear_addendum_factor,
    &GearSetDescription::gear_dedendum_factor,
    &GearSetDescription::gear_hob_tip_radius_factor,
    &GearSetDescription::gear_protuberance_factor,
    &GearSetDescription::gear_backlash_factor,
    "ENTER GEAR ADDENDUM FACTOR [0.0-2.0] (#.####) ",
    "ENTER GEAR DEDENDUM FACTOR [0.0-2.0] (#.####) ",
    "ENTER GEAR HOB TIP RADIUS FACTOR [0.0-0.5] (#.####)",
    "ENTER GEAR HOB TIP PROTRUBERANCE FACTOR [0.0-.###] (.####) ",
    "ENTER GEAR BACKLASH FACTOR [0.0-0.05] (#.####) ",
    kGearHobTipRadiusMessage,
    kGearBacklashExplanation,
};

// A factor as a length in inches. A pitch of 0 or less (only a loaded file can carry one) has
// no such length: the display shows the overflow marker instead of a meaningless number.
float ActualLength(float factor, float normal_diametral_pitch) {
  if (!(normal_diametral_pitch > 0.0f)) return std::numeric_limits<float>::quiet_NaN();
  return factor / normal_diametral_pitch;
}

// The factors and their actual lengths on rows 1 to 14, in place of the summary panel.
void DrawFactorDisplay(Screen& s, const GearSetDescription& g) {
  s.ResetWindow();
  s.SetColours(kNormalColours);
  s.ClearWindow();
  s.SetWindow(1, 14);
  DrawTopBar(s, kEntryTitleBar, BarText(' ', 32, "GEOMETRY FACTORS"));

  const float pn = g.normal_diametral_pitch;
  // A row is cut at column 80, so that a value too wide for its field (only a loaded file
  // brings one) cannot wrap and scroll the 14-row window.
  auto cut = [](std::string text) {
    if (text.size() > static_cast<std::size_t>(kScreenCols)) text.resize(kScreenCols);
    return text;
  };
  auto pair = [&](std::string_view format, float gear, float pinion) {
    s.WriteLine(cut(FormatWithPattern(format, {gear, pinion})));
  };
  auto actual = [&](std::string_view format, float gear, float pinion) {
    pair(format, ActualLength(gear, pn), ActualLength(pinion, pn));
  };
  pair("GEAR ADDENDUM FACTOR........ #.###    PINION ADDENDUM FACTOR....... #.###",
       g.gear_addendum_factor, g.pinion_addendum_factor);
  pair("GEAR DEDENDUM FACTOR........ #.###    PINION DEDENDUM FACTOR....... #.###",
       g.gear_dedendum_factor, g.pinion_dedendum_factor);
  pair("GEAR HOB TIP R. FACTOR...... #.###    PINION HOB TIP R. FACTOR..... #.###",
       g.gear_hob_tip_radius_factor, g.pinion_hob_tip_radius_factor);
  pair("GEAR HOB TIP PROTRUB. FACT.. #.###    PINION HOB TIP PROTRUB. FACT. #.###",
       g.gear_protuberance_factor, g.pinion_protuberance_factor);
  pair("GEAR BACKLASH FACTOR........ #.###    PINION BACKLASH FACTOR....... #.###",
       g.gear_backlash_factor, g.pinion_backlash_factor);
  s.WriteLine();
  actual("ACTUAL GEAR ADDENDUM........ #.###    ACTUAL PINION ADDENDUM....... #.###",
         g.gear_addendum_factor, g.pinion_addendum_factor);
  actual("ACTUAL GEAR DEDENDUM........ #.###    ACTUAL PINION DEDENDUM....... #.###",
         g.gear_dedendum_factor, g.pinion_dedendum_factor);
  actual("ACTUAL GEAR HOB TIP R....... #.###    ACTUAL PINION HOB TIP R...... #.###",
         g.gear_hob_tip_radius_factor, g.pinion_hob_tip_radius_factor);
  actual("ACT. GEAR HOB TIP PROTRUB... #.###    ACT. PINION HOB TIP PROTRUB.. #.###",
         g.gear_protuberance_factor, g.pinion_protuberance_factor);
  actual("ACTUAL BACKLASH CUT IN GEAR. #.###    ACTUAL BACKLASH CUT IN PINION #.###",
         g.gear_backlash_factor, g.pinion_backlash_factor);
  // Added first, then divided.
  const float backlash_sum = g.gear_backlash_factor + g.pinion_backlash_factor;
  s.WriteLine(cut(FormatWithPattern("        TOTAL BACKLASH FOR SET.... #.### IN.", {ActualLength(backlash_sum, pn)})));
  // The last row has no line end, so that the 14-row window does not scroll.
  s.Write(cut(FormatWithPattern("        NORMAL PRESSURE ANGLE..... ##.## DEGREES.", {g.normal_pressure_angle})));
}

void DrawFactorMenu(Screen& s) {
  DrawFrame(s, kEntryTitleBar, BarText(' ', 30, "GEOMETRY FACTOR MENU"));
  s.WriteLine();
  s.WriteLine("0. RETURN TO MAIN MENU.");
  s.WriteLine("1. ENTER PINION TOOTH GEOMETRY FACTORS.");
  s.WriteLine("2. SET GEAR TOOTH GEOMETRY FACTORS SAME AS FOR PINION.");
  s.WriteLine("3. ENTER GEAR TOOTH GEOMETRY FACTORS.");
  s.WriteLine("4. ENTER NORMAL PRESSURE ANGLE.");
}

// The entry window below the factor display, cleared, with its empty first line.
void ClearEntryWindow(Screen& s) {
  ClearMenuWindow(s);
  s.WriteLine();
}

// One factor prompt, repeated until the entry is blank (the factor is kept) or lies in the
// factor's range (it is stored and the J factors are no longer current).
void ReadFactor(App& app, const std::string& prompt, float GearSetDescription::*field, Lines message,
                Lines explanation = {}) {
  Screen& s = app.screen;
  float& factor = app.state.gear_set.*field;
  for (;;) {
    ClearEntryWindow(s);
    if (explanation.empty()) {
      s.Write(prompt);
    } else {
      s.WriteLine(prompt);
      for (std::string_view line : explanation) s.WriteLine(line);
    }
    const TypedNumber typed = ReadNumber(s, app.keys, " ");
    if (typed.Empty()) return;
    if (!typed.TooLarge() && Accepts(app, field, static_cast<double>(typed.value))) {
      factor = typed.value;
      app.state.j_cache.MarkStale();
      return;
    }
    s.BellLine();
    if (typed.TooLarge()) {
      s.WriteLine(kNumberTooLarge);
    } else {
      for (std::string_view line : message) s.WriteLine(line);
    }
    PressAnyKey(s, app.keys);
  }
}

}  // namespace

// Advice when an addendum reaches the mating member's dedendum, which invites tip
// interference. Rejects nothing.
static void TipInterferenceCheck(App& app) {
  Screen& s = app.screen;
  const GearSetDescription& g = app.state.gear_set;
  const bool pinion_tip_clear = g.gear_dedendum_factor > g.pinion_addendum_factor;
  const bool gear_tip_clear = g.pinion_dedendum_factor > g.gear_addendum_factor;
  if (pinion_tip_clear && gear_tip_clear) return;
  s.SetColours(kNormalColours);
  s.ClearWindow();
  s.BellLine();
  s.WriteLine("The addendum and dedendum factors entered do not meet normal design practice.");
  if (!pinion_tip_clear) {
    s.WriteLine(FormatWithPattern("The pinion addendum factor (#.####) should be less than the gear dedendum",
                    {g.pinion_addendum_factor}));
    s.WriteLine(FormatWithPattern("factor (#.####) to prevent tip interference.", {g.gear_dedendum_factor}));
  }
  if (!gear_tip_clear) {
    s.WriteLine(FormatWithPattern("The gear addendum factor (#.####) should be less than the pinion dedendum",
                    {g.gear_addendum_factor}));
    s.WriteLine(FormatWithPattern("factor (#.####) to prevent tip interference.", {g.pinion_dedendum_factor}));
  }
  s.WriteLine();
  s.WriteLine("(This may not apply to gear sets cut on non-standard pitch diameters.)");
  PressAnyKey(s, app.keys);
}

namespace {

// The five factor prompts of one member, with the tip-interference advice after the addendum
// and dedendum while the J factors are not current.
void PromptSequence(App& app, const MemberFactors& m) {
  GearSetDescription& g = app.state.gear_set;
  ReadFactor(app, FormatWithPattern(m.addendum_prompt, {g.*m.addendum}), m.addendum, kAddendumMessage);
  ReadFactor(app, FormatWithPattern(m.dedendum_prompt, {g.*m.dedendum}), m.dedendum, kDedendumMessage);
  if (!app.state.j_cache.j_factors_current) TipInterferenceCheck(app);
  ReadFactor(app, FormatWithPattern(m.hob_tip_radius_prompt, {g.*m.hob_tip_radius}), m.hob_tip_radius,
             m.hob_tip_radius_message);
  // The protuberance may not exceed the hob tip radius as it stands now.
  ReadFactor(app, FormatWithPattern(m.protuberance_prompt, {g.*m.hob_tip_radius, g.*m.protuberance}),
             m.protuberance, kProtuberanceMessage);
  ReadFactor(app, FormatWithPattern(m.backlash_prompt, {g.*m.backlash}), m.backlash, kBacklashMessage,
             m.backlash_explanation);
}

}  // namespace

ScreenId ToothGeometryEntry(App& app) {
  Screen& s = app.screen;
  ProgramState& st = app.state;
  GearSetDescription& g = st.gear_set;
  st.velocity_warning_suppressed = 1;
  DrawFactorDisplay(s, g);
  DrawFactorMenu(s);
  switch (MenuChoice(s, app.keys, 4)) {
    case 0:
      return ScreenId::kMainMenuRedraw;
    case 1:
      PromptSequence(app, kPinion);
      break;
    case 2:
      g.gear_addendum_factor = g.pinion_addendum_factor;
      g.gear_dedendum_factor = g.pinion_dedendum_factor;
      g.gear_hob_tip_radius_factor = g.pinion_hob_tip_radius_factor;
      g.gear_protuberance_factor = g.pinion_protuberance_factor;
      g.gear_backlash_factor = g.pinion_backlash_factor;
      st.j_cache.MarkStale();
      break;
    case 3:
      PromptSequence(app, kGear);
      break;
    default:
      return ScreenId::kPressureAngleEntry;
  }
  return ScreenId::kToothGeometryEntry;
}

ScreenId PressureAngleEntry(App& app) {
  Screen& s = app.screen;
  GearSetDescription& g = app.state.gear_set;
  ClearEntryWindow(s);
  for (;;) {
    s.Write(FormatWithPattern("ENTER NORMAL PRESSURE ANGLE IN DEGREES [14.0-27.5] (##.##)", {g.normal_pressure_angle}));
    const TypedNumber typed = ReadNumber(s, app.keys, " ");
    if (typed.Empty()) return ScreenId::kToothGeometryEntry;
    if (!typed.TooLarge() && Accepts(app, &GearSetDescription::normal_pressure_angle, static_cast<double>(typed.value))) {
      app.state.j_cache.MarkStale();
      g.normal_pressure_angle = typed.value;
      return ScreenId::kToothGeometryEntry;
    }
    // The message stays above the prompt, which is asked again at once.
    s.WriteLine();
    s.BellLine();
    if (typed.TooLarge()) {
      s.WriteLine(kNumberTooLarge);
    } else {
      s.WriteLine("The normal pressure angle must be between 14.0 and 27.5 to be accepted");
      s.WriteLine("by this program.  Usual values are 14.5, 20 or 25 degrees.");
    }
    s.WriteLine();
  }
}

}  // namespace mesher
