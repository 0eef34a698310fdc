// The summary panel on rows 1 to 14 and the over-speed warning: the derived geometry worked
// out by ComputeDerivedGeometry, shown with the materials and dimensions of the gear set.
#include <algorithm>
#include <array>

#include "model/hardness_path.h"
#include "model/numtext.h"
#include "screens/flow.h"
#include "ui/frame.h"
#include "ui/readers.h"

namespace mesher {

namespace {

std::string HardnessText(float kind, float brinell, float rockwell) {
  if (kind == 0.0f || kind == 1.0f) return PlainNumberText(brinell) + " BHN";
  if (kind == 2.0f) return " " + PlainNumberText(rockwell) + " Rc ";
  return "       ";
}

// A material's 11-character name; a number outside the table shows blanks in its place so
// that the columns after it stay where they belong.
std::string PanelMaterialName(const BuiltInTables& t, float material) {
  const std::string& name = MaterialName(t, material);
  return name.empty() ? std::string(11, ' ') : name;
}

// The over-speed warning and its menu. Returns the entry screen chosen, or nothing for
// "4. PROCEED USING VALUES ENTERED.".
std::optional<ScreenId> OverSpeedWarning(App& app) {
  Screen& s = app.screen;
  const DerivedGeometry& d = app.state.geometry;
  s.ClearWindow();
  s.WriteLine();
  s.BellLine();
  s.Write(FormatWithPattern("Pitch line velocity (##### FPM) exceeds recommended maximum", {d.pitch_line_velocity}));
  s.Write(FormatWithPattern(" (##### FPM per AGMA 218.01) for AGMA quality number listed.",
              {d.max_pitch_line_velocity}));
  s.NewLine();
  s.WriteLine();
  s.WriteLine("1. ENTER DIFFERENT PINION RPM.");
  s.WriteLine("2. ENTER DIFFERENT AGMA QUALITY NUMBER.");
  s.WriteLine("3. ENTER DIFFERENT GEAR DIAMETERS.");
  s.WriteLine("4. PROCEED USING VALUES ENTERED.");
  switch (NumberedChoice(s, app.keys, 4)) {
    case 1: return ScreenId::kPinionSpeedEntry;
    case 2: return ScreenId::kQualityNumberEntry;
    case 3: return ScreenId::kGearsetGeometryEntry;
    default: return std::nullopt;
  }
}

// Draws the panel from the state; it changes nothing in it.
void DrawPanel(Screen& s, const ProgramState& st) {
  const GearSetDescription& g = st.gear_set;
  const std::string gear_hardness = HardnessText(g.gear_hardness_kind, g.gear_brinell, g.gear_rockwell);
  const std::string pinion_hardness =
      HardnessText(g.pinion_hardness_kind, g.pinion_brinell, g.pinion_rockwell);
  const DerivedGeometry& d = st.geometry;
  const BuiltInTables& t = st.tables;
  const bool spur = g.helix_angle == 0.0f;

  s.SetWindow(1, 14);
  s.ClearWindow();
  DrawTopBar(s, kPanelTitleBar, BarText('-', 25, "GEARSET FACTORS AND DIMENSIONS"));

  // Rows 2 to 14 are composed as text first: a part "at column 46" overwrites what the left
  // part may have written there, and a row is cut at column 80, so that however wide a value
  // from a loaded file is, the panel window never scrolls.
  std::array<std::string, 15> rows{};
  auto put = [&](int row, std::string_view text) { rows[row] += text; };
  auto right = [&](int row, std::string_view format, const std::vector<FormatItem>& items) {
    std::string& r = rows[row];
    if (r.size() < 45) r.resize(45, ' ');
    const std::string text = FormatWithPattern(format, items);
    r.replace(45, std::min(text.size(), r.size() - 45), text);
  };

  put(2, "           MATERIAL FACTORS");
  put(2, std::string(29, ' '));
  put(2, "GEARSET DIMENSIONS");
  put(3, "                  FOR GEAR    FOR PINION     ");
  put(3, FormatWithPattern("PINION DIA. ###.### IN.", {g.pinion_diameter}));
  put(3, FormatWithPattern(" (### TEETH)", {d.pinion_teeth}));
  put(4, FormatWithPattern("MATERIAL.........&", {PanelMaterialName(t, g.gear_material)}));
  put(4, FormatWithPattern(" &", {PanelMaterialName(t, g.pinion_material)}));
  put(4, FormatWithPattern("     GEAR DIA.   ###.### IN.", {g.gear_diameter}));
  put(4, FormatWithPattern(" (### TEETH)", {d.gear_teeth}));
  put(5, FormatWithPattern("HARDNESS......... &   &", {gear_hardness, pinion_hardness}));
  right(5, "FACE WIDTH   ##.### IN.", {g.face_width});
  put(6, FormatWithPattern("Sat............... ######", {g.gear_sat}));
  put(6, FormatWithPattern("     ######", {g.pinion_sat}));
  right(6, "NORMAL DIA. PITCH ##.###", {g.normal_diametral_pitch});
  put(7, FormatWithPattern("Sac............... ######", {g.gear_sac}));
  put(7, FormatWithPattern("     ######", {g.pinion_sac}));
  if (spur) {
    right(7, "SPUR GEAR", {});
  } else {
    right(7, "TRANSVERSE DIA. PITCH ##.###", {d.transverse_diametral_pitch});
    right(8, "HELIX ANGLE   ##.### DEGREES.", {g.helix_angle});
  }
  put(9, GearsetTypeName(t, g.gearset_type));
  right(9, "PINION RPM #######.##", {g.pinion_rpm});
  right(10, "AGMA QUALITY NO. ##", {g.quality_number});
  if (SurfaceHardenedPinionWithThroughHardenedGear(g))
    put(11, FormatWithPattern("### MICROINCHES RMS PINION FINISH", {g.pinion_surface_finish}));
  right(11, "CENTER DISTANCE ###.### IN.", {d.center_distance});
  put(12, "CROWNED OR LEAD CORRECTED? - ");
  put(12, g.crowned_flag == 1.0f ? "YES" : "NO");
  right(12, "PITCH LINE VELOCITY ###### FPM.", {d.pitch_line_velocity});
  put(13, "MESH ADJ. AT ASSEMBLY OR SET LAPPED? - ");
  put(13, g.lapped_flag == 1.0f ? "YES" : "NO");
  right(13, "RATIO ##.### TO ONE.", {d.gear_ratio});
  put(14, PinionMountingName(t, g.pinion_mounting));
  if (!spur) right(14, "AXIAL PITCH ##.### IN.", {d.axial_pitch});

  for (int row = 2; row <= 14; ++row) {
    s.Locate(row, 1);
    s.Write(std::string_view(rows[row]).substr(0, kScreenCols));
  }

  s.SetWindow(16, 25);
}

}  // namespace

std::optional<ScreenId> UpdateSummaryPanel(App& app) {
  ProgramState& st = app.state;
  GearSetDescription& g = st.gear_set;

  const GeometryRun run = ComputeDerivedGeometry(g);
  const float earlier_dynamic_factor = st.geometry.dynamic_factor;
  st.geometry = run.geometry;
  st.geometry.dynamic_factor = earlier_dynamic_factor;
  g.pinion_diameter = run.pinion_diameter;
  g.gear_diameter = run.gear_diameter;

  if (run.over_limit && st.velocity_warning_suppressed == 1) {
    // Warning suppressed once: the earlier dynamic factor stays, if there is one; a rating
    // with no dynamic factor at all would show 0 horsepower.
    if (!st.dynamic_factor_known) {
      st.geometry.dynamic_factor = run.dynamic_factor;
      st.dynamic_factor_known = true;
    }
  } else {
    if (run.over_limit) {
      if (const auto chosen = OverSpeedWarning(app)) {
        // The entry screen chosen runs below a panel that shows the tooth numbers, diameters
        // and velocity just worked out, not those of the gear set before its change. The
        // dynamic factor and the flag stay as they were.
        DrawPanel(app.screen, st);
        return chosen;
      }
    }
    st.geometry.dynamic_factor = run.dynamic_factor;
    st.dynamic_factor_known = true;
  }
  st.velocity_warning_suppressed = 0;
  DrawPanel(app.screen, st);
  return std::nullopt;
}

}  // namespace mesher
