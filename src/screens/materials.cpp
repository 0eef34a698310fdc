// The materials and factors screens: for the gear and the pinion, the material, its hardness
// (Brinell for through-hardened steel, Rockwell C for surface-hardened steel) and the
// allowable stress numbers Sat and Sac of AGMA 218.01; for a surface-hardened pinion running
// with a through-hardened gear, the pinion finish of the hardness ratio factor.
#include "screens/materials.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "rating/stress_numbers.h"
#include "ui/frame.h"
#include "ui/readers.h"
#include "model/numtext.h"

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
  std::array<float, kMaterialCount + 1> BuiltInTables::*low;   // the material's limits
  std::array<float, kMaterialCount + 1> BuiltInTables::*high;
};

const StressEntryTexts kSatEntry{
    "ENTER ALLOWABLE BENDING STRESS NUMBER Sat FOR & ",
    "(&).",
    " ",
    "AGMA 218.01 lists values of Sat ranging from&",
    "2. RE-ENTER Sat.",
    &BuiltInTables::material_sat_low,
    &BuiltInTables::material_sat_high,
};

const StressEntryTexts kSacEntry{
    "ENTER ALLOWABLE CONTACT STRESS NUMBER Sac FOR & ",
    " (&).",
    "",
    "AGMA 218.01 lists values of Sac ranging from&",
    "2. RE-ENTER Sac.",
    &BuiltInTables::material_sac_low,
    &BuiltInTables::material_sac_high,
};

// One stress number for the new material, with the existing value as the default of an empty
// entry. A value outside the material's limits raises a dialog: accept it, enter it again, or
// abandon the visit (nothing). A material outside the table has no limits, so every value
// goes through the dialog.
std::optional<float> StressNumberEntry(App& app, const StressEntryTexts& texts, const std::string& member,
                                       float material, float existing) {
  Screen& s = app.screen;
  const BuiltInTables& t = app.state.tables;
  const int row = TableIndex(material, kMaterialCount);
  const bool listed = row > 0;
  const float low = listed ? (t.*texts.low)[static_cast<std::size_t>(row)] : 0.0f;
  const float high = listed ? (t.*texts.high)[static_cast<std::size_t>(row)] : 0.0f;
  const std::string& name = MaterialName(t, material);

  for (;;) {
    s.ClearWindow();
    s.WriteLine();
    s.WriteLine(FormatWithPattern("& ENTERED AS MATERIAL.           ", {WithoutOuterBlanks(name)}));
    s.WriteLine();
    s.Write(FormatWithPattern(texts.entry_format, {member}));
    s.Write(FormatWithPattern("[&_-", {listed ? ShortNumberText(low) : std::string()}));
    s.Write(FormatWithPattern("&] ", {listed ? ShortNumberText(high) : std::string()}));
    s.Write(FormatWithPattern(texts.current_format, {ShortNumberText(existing)}));
    s.NewLine();
    const std::string line = ReadTypedLine(s, app.keys, texts.typing_prompt, false);
    const double typed = line.empty() ? existing : LeadingNumber(line);
    if (!line.empty() && TooLargeForSingle(typed)) {
      // A typed number no single holds is not offered for acceptance outside the listed range.
      // (A stray existing value kept by an empty entry goes through the dialog as it stands.)
      s.ClearWindow();
      s.WriteLine();
      s.BellLine();
      s.WriteLine(kNumberTooLarge);
      PressAnyKey(s, app.keys);
      continue;
    }
    const float value = ToSingle(typed);
    if (listed && low <= value && value <= high) return value;

    s.ClearWindow();
    s.WriteLine();
    s.BellLine();
    s.Write(FormatWithPattern(texts.dialog_format, {listed ? PlainNumberText(low) : std::string()}));
    s.Write(FormatWithPattern(" to&", {listed ? PlainNumberText(high) : std::string()}));
    s.Write(FormatWithPattern(" for &", {name}));
    s.NewLine();
    s.WriteLine("material. The value entered is outside this range.");
    s.WriteLine();
    s.WriteLine("1. ACCEPT VALUE ENTERED.");
    s.WriteLine(texts.reenter_choice);
    s.WriteLine("3. RETURN TO MATERIAL AND FACTORS MENU.");
    s.WriteLine();
    switch (NumberedChoice(s, app.keys, 3)) {
      case 1: return value;
      case 2: continue;
      default: return std::nullopt;
    }
  }
}

// A hardness typed in [low, high]; an empty entry stands for the existing hardness when there
// is one. The user leaves only with a value in range.
float HardnessEntry(App& app, std::string_view prompt_format, const std::string& member, float existing,
                    float low, float high, std::string_view refusal_1, std::string_view refusal_2) {
  Screen& s = app.screen;
  for (;;) {
    s.ClearWindow();
    s.WriteLine();
    s.Write(FormatWithPattern(prompt_format, {member}));
    if (existing > 0.0f) s.Write(FormatWithPattern(" (###)", {existing}));
    const std::string line = ReadTypedLine(s, app.keys, " ", false);
    const double typed = LeadingNumber(line);
    float value = ToSingle(typed);
    if (line.empty() && existing > 0.0f) value = existing;
    const bool too_large = TooLargeForSingle(typed);
    if (!too_large && low <= value && value <= high) return value;
    s.WriteLine();
    s.BellLine();
    if (too_large) {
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
    const std::string line = ReadTypedLine(s, app.keys, " ", false);
    if (line.empty()) return std::nullopt;
    // Tested before it is rounded to single precision.
    const double finish = LeadingNumber(line);
    constexpr double kFinestFinish = 16.0;
    constexpr double kRoughestFinish = 125.0;
    if (finish >= kFinestFinish && finish <= kRoughestFinish) {
      g.pinion_surface_finish = ToSingle(finish);
      return UpdateSummaryPanel(app);
    }
    s.BellLine();
    if (TooLargeForSingle(finish)) {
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

MemberMaterial MemberMaterialScreen(App& app, const MemberMaterial& existing, const std::string& member) {
  Screen& s = app.screen;
  Keyboard& keys = app.keys;

  // Material choice.
  s.ClearWindow();
  s.WriteLine("0. RETURN TO MATERIAL AND FACTORS MENU.     4. MODULAR (DUCTILE) IRON.");
  s.WriteLine("1. THROUGH HARDENED AND TEMPERED STEEL.     5. MALLEABLE IRON.");
  s.WriteLine("2. SURFACE HARDENED STEEL.                  6. ALUMINUM BRONZE.");
  s.WriteLine("3. CAST IRON                                7. TIN BRONZE.");
  s.WriteLine();
  s.WriteLine(FormatWithPattern("       EXISTING MATERIAL IS &.",
                                {WithoutOuterBlanks(MaterialName(app.state.tables, existing.material))}));
  s.WriteLine();
  s.SetColours(kPromptColours);
  s.Write("Enter the number of  your choice (or CR for existing material).");
  s.NewLine();
  s.SetColours(kNormalColours);

  float material = existing.material;
  for (;;) {
    const int key = keys.ReadKey();
    if (key == kKeyEnter) break;  // the existing material, as it stands
    if (key == '0') return existing;
    const char ch = static_cast<char>(key);
    const double value = key == 0 ? 0.0 : LeadingNumber(std::string_view(&ch, 1));
    if (value > 0.0 && value <= kMaterialCount) {
      material = static_cast<float>(value);
      break;
    }
    s.BellLine();
  }

  // Hardness, by material: Rockwell C for surface-hardened steel, none for materials 3 and
  // above, Brinell otherwise.
  Path path = Path::kOtherMaterial;
  float brinell = 0.0f;
  float rockwell = 0.0f;
  if (material == 2.0f) {
    rockwell = HardnessEntry(app, "ENTER ROCKWELL C HARDNESS FOR & [46-60].", member, existing.rockwell, 46.0f,
                             60.0f, "The program requires an entry for Rockwell C hardness within the range",
                             "of 46 thru 60 for case hardened steel gears.");
    path = Path::kSurfaceHardened;
  } else if (!(material >= 3.0f)) {
    brinell = HardnessEntry(app, "ENTER BRINELL HARDNESS FOR & [180-400].", member, existing.brinell, 180.0f,
                            400.0f, "The program requires an entry for brinell hardness within the range",
                            "of 180 thru 400 for through hardened steel gears.");
    s.ClearWindow();
    s.WriteLine();
    s.WriteLine(FormatWithPattern("### BRINELL ENTERED", {brinell}));
    s.WriteLine();
    s.WriteLine("1. CALCULATE MATERIAL FACTORS FROM BHN ENTERED.");
    s.WriteLine("2. ENTER MATERIAL FACTORS FROM KEYBOARD.");
    path = NumberedChoice(s, keys, 2) == 1 ? Path::kCalculated : Path::kTyped;
  }

  MemberMaterial next{};
  next.material = material;
  if (path == Path::kCalculated) {
    // Computed numbers are not range-tested: the panel shows them.
    s.ClearWindow();
    next.sac = SacFromBrinell(brinell);
    next.sat = SatFromBrinell(brinell);
  } else {
    const std::optional<float> sat = StressNumberEntry(app, kSatEntry, member, material, existing.sat);
    if (!sat) return existing;
    const std::optional<float> sac = StressNumberEntry(app, kSacEntry, member, material, existing.sac);
    if (!sac) return existing;
    next.sat = *sat;
    next.sac = *sac;
  }

  switch (path) {
    case Path::kOtherMaterial:
      next.hardness_kind = 3.0f;
      break;
    case Path::kCalculated:
      next.hardness_kind = 0.0f;
      next.brinell = brinell;
      break;
    case Path::kTyped:
      next.hardness_kind = 1.0f;
      next.brinell = brinell;
      break;
    case Path::kSurfaceHardened:
      next.hardness_kind = 2.0f;
      next.rockwell = rockwell;
      break;
  }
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
    const MemberMaterial next = MemberMaterialScreen(app, existing, gear ? "GEAR" : "PINION");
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
    if (g.pinion_hardness_kind == 2.0f && g.gear_hardness_kind <= 1.0f) {
      if (const auto handed_over = SurfaceFinishEntry(app)) return *handed_over;
    }
  }
}

}  // namespace mesher
