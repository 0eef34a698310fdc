// The materials and factors screens: for the gear and the pinion, the material, its hardness
// (Brinell for through-hardened steel, Rockwell C for surface-hardened steel) and the
// allowable stress numbers Sat and Sac of AGMA 218.01; for a surface-hardened pinion running
// with a through-hardened gear, the pinion finish of the hardness ratio factor.
#include "screens/materials.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "model/field_table.h"
#include "model/hardness_path.h"
#include "model/numtext.h"
#include "rating/stress_numbers.h"
#include "ui/frame.h"
#include "ui/readers.h"

namespace mesher {

namespace {

// The title bar on row 15 in dashes, then the menu window of rows 16 to 25, cleared.
void TitleBar(Screen& s, Colours colours, int left_dashes, std::string_view title) {
  DrawFrame(s, colours, BarText('-', left_dashes, title));
}

std::string WithoutOuterBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// How the member's values were obtained on this visit; it decides the hardness kind and which
// hardness is kept.
enum class Path { kOtherMaterial, kCalculated, kTyped, kSurfaceHardened };

// The differences between the bending (Sat) and contact (Sac) stress number entries.
struct StressEntryTexts {
  std::string_view entry_format;    // the prompt line up to the limits
  std::string_view current_format;  // the existing value in parentheses
  std::string_view typing_prompt;   // written before the typed line
  std::string_view dialog_format;   // first line of the out-of-range dialog
  std::string_view reenter_choice;
  float GearSetDescription::*gear_field;  // whose rows give the material's limits
  float GearSetDescription::*pinion_field;
};

const StressEntryTexts kSatEntry{
    "ENTER ALLOWABLE BENDING STRESS NUMBER Sat FOR & ",
    "(&).",
    " ",
    "AGMA 218.01 lists values of Sat ranging from&",
    "2. RE-ENTER Sat.",
    &GearSetDescription::gear_sat,
    &GearSetDescription::pinion_sat,
};

const StressEntryTexts kSacEntry{
    "ENTER ALLOWABLE CONTACT STRESS NUMBER Sac FOR & ",
    " (&).",
    "",
    "AGMA 218.01 lists values of Sac ranging from&",
    "2. RE-ENTER Sac.",
    &GearSetDescription::gear_sac,
    &GearSetDescription::pinion_sac,
};

// The material's limits of a stress number as its entry screen shows them; none for a material
// outside the table.
struct ShownLimits {
  bool listed = false;
  float low = 0.0f;
  float high = 0.0f;
};

// The dialog on a stress number outside the material's limits: 1 accepts the value, 2 enters
// it again, 3 returns to the material and factors menu.
int OutsideLimitsChoice(App& app, const StressEntryTexts& texts, const ShownLimits& limits,
                        const std::string& name) {
  Screen& s = app.screen;
  s.ClearWindow();
  s.WriteLine();
  s.BellLine();
  s.Write(FormatWithPattern(texts.dialog_format, {limits.listed ? PlainNumberText(limits.low) : std::string()}));
  s.Write(FormatWithPattern(" to&", {limits.listed ? PlainNumberText(limits.high) : std::string()}));
  s.Write(FormatWithPattern(" for &", {name}));
  s.NewLine();
  s.WriteLine("material. The value entered is outside this range.");
  s.WriteLine();
  s.WriteLine("1. ACCEPT VALUE ENTERED.");
  s.WriteLine(texts.reenter_choice);
  s.WriteLine("3. RETURN TO MATERIAL AND FACTORS MENU.");
  s.WriteLine();
  return NumberedChoice(s, app.keys, 3);
}

// One stress number for the new material, with the existing value as the default of an empty
// entry. A value outside the material's limits raises a dialog: accept it, enter it again, or
// abandon the visit (nothing). A material outside the table has no limits, so every value
// goes through the dialog.
std::optional<float> StressNumberEntry(App& app, const StressEntryTexts& texts, Member member, float material,
                                       float existing) {
  Screen& s = app.screen;
  const BuiltInTables& t = app.state.tables;
  // The limits of the material chosen on this visit, which the record does not hold yet.
  GearSetDescription with_material = app.state.gear_set;
  const bool gear = member == Member::kGear;
  (gear ? with_material.gear_material : with_material.pinion_material) = material;
  const FieldRow& field = FieldRowOf(gear ? texts.gear_field : texts.pinion_field);
  const std::optional<AcceptedRange> limits = RangeOf(field, with_material, t);
  ShownLimits shown;
  if (limits) shown = {true, static_cast<float>(limits->low), static_cast<float>(limits->high)};
  const std::string& name = MaterialName(t, material);

  for (;;) {
    s.ClearWindow();
    s.WriteLine();
    s.WriteLine(FormatWithPattern("& ENTERED AS MATERIAL.           ", {WithoutOuterBlanks(name)}));
    s.WriteLine();
    s.Write(FormatWithPattern(texts.entry_format, {std::string(MemberName(member))}));
    s.Write(FormatWithPattern("[&_-", {shown.listed ? ShortNumberText(shown.low) : std::string()}));
    s.Write(FormatWithPattern("&] ", {shown.listed ? ShortNumberText(shown.high) : std::string()}));
    s.Write(FormatWithPattern(texts.current_format, {ShortNumberText(existing)}));
    s.NewLine();
    const TypedNumber typed = ReadNumber(s, app.keys, texts.typing_prompt);
    if (typed.TooLarge()) {
      // A typed number no single holds is not offered for acceptance outside the listed range.
      // (A stray existing value kept by an empty entry goes through the dialog as it stands.)
      s.ClearWindow();
      s.WriteLine();
      s.BellLine();
      s.WriteLine(kNumberTooLarge);
      PressAnyKey(s, app.keys);
      continue;
    }
    const float value = typed.Empty() ? existing : typed.value;
    if (limits && limits->Contains(static_cast<double>(value))) return value;
    switch (OutsideLimitsChoice(app, texts, shown, name)) {
      case 1: return value;
      case 2: continue;
      default: return std::nullopt;
    }
  }
}

// A hardness typed in [low, high]; an empty entry stands for the existing hardness when there
// is one. The user leaves only with a value in range.
float HardnessEntry(App& app, std::string_view prompt_format, Member member, float GearSetDescription::*field,
                    float existing, std::string_view refusal_1, std::string_view refusal_2) {
  Screen& s = app.screen;
  for (;;) {
    s.ClearWindow();
    s.WriteLine();
    s.Write(FormatWithPattern(prompt_format, {std::string(MemberName(member))}));
    if (existing > 0.0f) s.Write(FormatWithPattern(" (###)", {existing}));
    const TypedNumber typed = ReadNumber(s, app.keys, " ");
    float value = typed.value;
    if (typed.Empty() && existing > 0.0f) value = existing;
    if (!typed.TooLarge() && Accepts(app, field, static_cast<double>(value))) return value;
    s.WriteLine();
    s.BellLine();
    if (typed.TooLarge()) {
      s.WriteLine(kNumberTooLarge);
    } else {
      s.WriteLine(refusal_1);
      s.WriteLine(refusal_2);
    }
    s.WriteLine();
    PressAnyKey(s, app.keys);
  }
}

// The pinion finish, asked for a surface-hardened pinion with a through-hardened gear. An empty
// entry keeps it. Returns the entry screen the over-speed warning handed over to, if any.
std::optional<ScreenId> SurfaceFinishEntry(App& app) {
  Screen& s = app.screen;
  GearSetDescription& g = app.state.gear_set;
  for (;;) {
    s.ClearWindow();
    s.WriteLine();
    s.WriteLine("When surface hardened pinions are run with through hardened gears, a work");
    s.WriteLine("hardening effect is achieved.  The effect varies with the mating gear");
    s.WriteLine("hardness and the pinion finish.");
    s.WriteLine();
    s.Write(FormatWithPattern("Enter the surface finish of the pinion in microinches (16-125) [###].",
                              {g.pinion_surface_finish}));
    const TypedNumber finish = ReadNumber(s, app.keys, " ");
    if (finish.Empty()) return std::nullopt;
    // Tested before it is rounded to single precision.
    if (Accepts(app, &GearSetDescription::pinion_surface_finish, finish.typed)) {
      g.pinion_surface_finish = finish.value;
      return UpdateSummaryPanel(app);
    }
    s.BellLine();
    if (finish.TooLarge()) {
      // The window is cleared before the question comes again: the reason needs a pause.
      s.WriteLine(kNumberTooLarge);
      PressAnyKey(s, app.keys);
    }
  }
}

// The six fields of one member in the record.
struct MemberFields {
  float* hardness_kind;
  float* material;
  float* sac;
  float* sat;
  float* brinell;
  float* rockwell;
};

MemberFields FieldsOf(GearSetDescription& g, bool gear) {
  if (gear)
    return {&g.gear_hardness_kind, &g.gear_material, &g.gear_sac, &g.gear_sat, &g.gear_brinell, &g.gear_rockwell};
  return {&g.pinion_hardness_kind, &g.pinion_material, &g.pinion_sac,
          &g.pinion_sat,           &g.pinion_brinell,  &g.pinion_rockwell};
}

MemberMaterial Read(const MemberFields& f) {
  return {*f.hardness_kind, *f.material, *f.sac, *f.sat, *f.brinell, *f.rockwell};
}

void Write(const MemberFields& f, const MemberMaterial& m) {
  *f.hardness_kind = m.hardness_kind;
  *f.material = m.material;
  *f.sac = m.sac;
  *f.sat = m.sat;
  *f.brinell = m.brinell;
  *f.rockwell = m.rockwell;
}

}  // namespace

std::string_view MemberName(Member member) { return member == Member::kGear ? "GEAR" : "PINION"; }

namespace {

// The material choice, Enter keeping the existing material as it stands; nothing when the
// visit returns to the materials menu.
std::optional<float> MaterialChoice(App& app, float existing_material) {
  Screen& s = app.screen;
  s.ClearWindow();
  s.WriteLine("0. RETURN TO MATERIAL AND FACTORS MENU.     4. MODULAR (DUCTILE) IRON.");
  s.WriteLine("1. THROUGH HARDENED AND TEMPERED STEEL.     5. MALLEABLE IRON.");
  s.WriteLine("2. SURFACE HARDENED STEEL.                  6. ALUMINUM BRONZE.");
  s.WriteLine("3. CAST IRON                                7. TIN BRONZE.");
  s.WriteLine();
  s.WriteLine(FormatWithPattern("       EXISTING MATERIAL IS &.",
                                {WithoutOuterBlanks(MaterialName(app.state.tables, existing_material))}));
  s.WriteLine();
  s.SetColours(kPromptColours);
  s.Write("Enter the number of  your choice (or CR for existing material).");
  s.NewLine();
  s.SetColours(kNormalColours);

  // Any key but a row's digit, 0 or Enter gets a bell line.
  const int choice = MenuChoice(s, app.keys, kMaterialCount, {.prompt_on_last_row = false, .enter_chooses = true,
                                                              .bell_line = true});
  if (choice == 0) return std::nullopt;
  return choice == kEnterChoice ? existing_material : static_cast<float>(choice);
}

// The member's hardness for its material and the way it was obtained.
struct Hardness {
  Path path = Path::kOtherMaterial;
  float brinell = 0.0f;
  float rockwell = 0.0f;
};

// Hardness, by material: Rockwell C for surface-hardened steel, none for materials 3 and
// above, Brinell otherwise, with the choice of computing Sat and Sac from it.
Hardness HardnessFor(App& app, float material, const MemberMaterial& existing, Member member) {
  Screen& s = app.screen;
  const bool gear = member == Member::kGear;
  Hardness h;
  if (material == 2.0f) {
    h.rockwell = HardnessEntry(app, "ENTER ROCKWELL C HARDNESS FOR & [46-60].", member,
                               gear ? &GearSetDescription::gear_rockwell : &GearSetDescription::pinion_rockwell,
                               existing.rockwell,
                               "The program requires an entry for Rockwell C hardness within the range",
                               "of 46 thru 60 for case hardened steel gears.");
    h.path = Path::kSurfaceHardened;
  } else if (!(material >= 3.0f)) {
    h.brinell = HardnessEntry(app, "ENTER BRINELL HARDNESS FOR & [180-400].", member,
                              gear ? &GearSetDescription::gear_brinell : &GearSetDescription::pinion_brinell,
                              existing.brinell, "The program requires an entry for brinell hardness within the range",
                              "of 180 thru 400 for through hardened steel gears.");
    s.ClearWindow();
    s.WriteLine();
    s.WriteLine(FormatWithPattern("### BRINELL ENTERED", {h.brinell}));
    s.WriteLine();
    s.WriteLine("1. CALCULATE MATERIAL FACTORS FROM BHN ENTERED.");
    s.WriteLine("2. ENTER MATERIAL FACTORS FROM KEYBOARD.");
    h.path = NumberedChoice(s, app.keys, 2) == 1 ? Path::kCalculated : Path::kTyped;
  }
  return h;
}

// The hardness kind of the path taken, with the hardness it keeps.
void StoreHardness(const Hardness& h, MemberMaterial& next) {
  switch (h.path) {
    case Path::kOtherMaterial:
      next.hardness_kind = 3.0f;
      break;
    case Path::kCalculated:
      next.hardness_kind = 0.0f;
      next.brinell = h.brinell;
      break;
    case Path::kTyped:
      next.hardness_kind = 1.0f;
      next.brinell = h.brinell;
      break;
    case Path::kSurfaceHardened:
      next.hardness_kind = 2.0f;
      next.rockwell = h.rockwell;
      break;
  }
}

}  // namespace

MemberMaterial MemberMaterialScreen(App& app, const MemberMaterial& existing, Member member) {
  const std::optional<float> material = MaterialChoice(app, existing.material);
  if (!material) return existing;
  const Hardness hardness = HardnessFor(app, *material, existing, member);

  MemberMaterial next{};
  next.material = *material;
  if (hardness.path == Path::kCalculated) {
    // Computed numbers are not range-tested: the panel shows them.
    app.screen.ClearWindow();
    next.sac = SacFromBrinell(hardness.brinell);
    next.sat = SatFromBrinell(hardness.brinell);
  } else {
    const std::optional<float> sat = StressNumberEntry(app, kSatEntry, member, *material, existing.sat);
    if (!sat) return existing;
    const std::optional<float> sac = StressNumberEntry(app, kSacEntry, member, *material, existing.sac);
    if (!sac) return existing;
    next.sat = *sat;
    next.sac = *sac;
  }
  StoreHardness(hardness, next);
  return next;
}

ScreenId MaterialsMenu(App& app) {
  Screen& s = app.screen;
  ProgramState& st = app.state;
  GearSetDescription& g = st.gear_set;
  for (;;) {
    TitleBar(s, kPanelTitleBar, 30, "MATERIALS AND FACTORS");
    s.WriteLine();
    s.WriteLine("0. RETURN TO MAIN MENU.");
    s.WriteLine("1. ENTER MATERIAL AND ALLOWABLE STRESS FACTORS FOR GEAR.");
    s.WriteLine("2. ENTER MATERIAL AND ALLOWABLE STRESS FACTORS FOR PINION.");
    s.WriteLine();
    s.WriteLine();
    // The panel redraw after a member visit skips the over-speed warning.
    st.velocity_warning_suppressed = 1;
    const int choice = MenuChoice(s, app.keys, 2);
    if (choice == 0) return ScreenId::kMainMenu;

    const bool gear = choice == 1;
    if (gear) {
      TitleBar(s, kEntryTitleBar, 24, "MATERIALS AND FACTORS FOR GEAR");
    } else {
      TitleBar(s, kEntryTitleBar, 24, "MATERIALS AND FACTORS FOR PINION");
    }
    const MemberFields fields = FieldsOf(g, gear);
    const MemberMaterial existing = Read(fields);
    const MemberMaterial next = MemberMaterialScreen(app, existing, gear ? Member::kGear : Member::kPinion);
    Write(fields, next);

    if (const auto handed_over = UpdateSummaryPanel(app)) return *handed_over;

    // A pinion weaker than its gear is unusual design practice.
    if (g.gear_sac > g.pinion_sac || g.gear_sat > g.pinion_sat) {
      s.ClearWindow();
      s.WriteLine();
      s.Bell();
      s.WriteLine("NOTE: The material factors, Sat, or Sac indicate that the pinion");
      s.WriteLine("      material is not as strong as the gear material.  This is not");
      s.WriteLine("      normal design practice.");
      PressAnyKey(s, app.keys);
    }

    // A surface-hardened pinion with a through-hardened gear: the work hardening effect
    // depends on the pinion finish.
    if (SurfaceHardenedPinionWithThroughHardenedGear(g)) {
      if (const auto handed_over = SurfaceFinishEntry(app)) return *handed_over;
    }
  }
}

}  // namespace mesher
