// The summary panel on rows 1 to 14 and the over-speed warning: the derived geometry worked
// out by ComputeDerivedGeometry, shown with the materials and dimensions of the gear set.
#include "shell/flow.h"
#include "shell/input.h"
#include "shell/numtext.h"

namespace mesher {

namespace {

std::string Fmt(std::string_view format, const std::vector<FormatItem>& items) {
  return FormatWithPattern(format, items);
}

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
  s.Write(Fmt("Pitch line velocity (##### FPM) exceeds recommended maximum", {d.pitch_line_velocity}));
  s.Write(Fmt(" (##### FPM per AGMA 218.01) for AGMA quality number listed.",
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

void DrawPanel(App& app) {
  Screen& s = app.screen;
  ProgramState& st = app.state;
  const GearSetDescription& g = st.gear_set;
  st.gear_hardness_text = HardnessText(g.gear_hardness_kind, g.gear_brinell, g.gear_rockwell);
  st.pinion_hardness_text = HardnessText(g.pinion_hardness_kind, g.pinion_brinell, g.pinion_rockwell);
  DerivedGeometry& d = st.geometry;
  const BuiltInTables& t = st.tables;
  const bool spur = g.helix_angle == 0.0f;

  s.SetWindow(1, 14);
  s.ClearWindow();
  s.Locate(1, 1);
  s.SetColours(kPanelTitleBar);
  s.WriteRepeated('-', 25);
  s.Write("GEARSET FACTORS AND DIMENSIONS");
  s.WriteRepeated('-', 25);
  s.SetColours(kNormalColours);
  s.NewLine();

  auto right = [&](std::string_view format, const std::vector<FormatItem>& items) {
    s.LocateColumn(46);
    s.Write(Fmt(format, items));
  };

  // Row 2
  s.Write("           MATERIAL FACTORS");
  s.WriteRepeated(' ', 29);
  s.WriteLine("GEARSET DIMENSIONS");
  // Row 3
  s.Write("                  FOR GEAR    FOR PINION     ");
  s.Write(Fmt("PINION DIA. ###.### IN.", {g.pinion_diameter}));
  s.WriteLine(Fmt(" (### TEETH)", {d.pinion_teeth}));
  // Row 4
  s.Write(Fmt("MATERIAL.........&", {PanelMaterialName(t, g.gear_material)}));
  s.Write(Fmt(" &", {PanelMaterialName(t, g.pinion_material)}));
  s.Write(Fmt("     GEAR DIA.   ###.### IN.", {g.gear_diameter}));
  s.WriteLine(Fmt(" (### TEETH)", {d.gear_teeth}));
  // Row 5
  s.Write(Fmt("HARDNESS......... &   &", {st.gear_hardness_text, st.pinion_hardness_text}));
  right("FACE WIDTH   ##.### IN.", {g.face_width});
  s.NewLine();
  // Row 6
  s.Write(Fmt("Sat............... ######", {g.gear_sat}));
  s.Write(Fmt("     ######", {g.pinion_sat}));
  right("NORMAL DIA. PITCH ##.###", {g.normal_diametral_pitch});
  s.NewLine();
  // Row 7
  s.Write(Fmt("Sac............... ######", {g.gear_sac}));
  s.Write(Fmt("     ######", {g.pinion_sac}));
  if (spur) {
    right("SPUR GEAR", {});
  } else {
    right("TRANSVERSE DIA. PITCH ##.###", {d.transverse_diametral_pitch});
  }
  s.NewLine();
  // Row 8
  if (!spur) right("HELIX ANGLE   ##.### DEGREES.", {g.helix_angle});
  s.NewLine();
  // Row 9
  s.Write(GearsetTypeName(t, g.gearset_type));
  right("PINION RPM #######.##", {g.pinion_rpm});
  s.NewLine();
  // Row 10
  right("AGMA QUALITY NO. ##", {g.quality_number});
  s.NewLine();
  // Row 11
  if (g.pinion_hardness_kind == 2.0f && g.gear_hardness_kind <= 1.0f)
    s.Write(Fmt("### MICROINCHES RMS PINION FINISH", {g.pinion_surface_finish}));
  right("CENTER DISTANCE ###.### IN.", {d.center_distance});
  s.NewLine();
  // Row 12
  s.Write("CROWNED OR LEAD CORRECTED? - ");
  s.Write(g.crowned_flag == 1.0f ? "YES" : "NO");
  right("PITCH LINE VELOCITY ###### FPM.", {d.pitch_line_velocity});
  s.NewLine();
  // Row 13
  s.Write("MESH ADJ. AT ASSEMBLY OR SET LAPPED? - ");
  s.Write(g.lapped_flag == 1.0f ? "YES" : "NO");
  d.gear_ratio = d.gear_teeth / d.pinion_teeth;
  right("RATIO ##.### TO ONE.", {d.gear_ratio});
  s.NewLine();
  // Row 14, without a line end so that the panel window does not scroll
  s.Write(PinionMountingName(t, g.pinion_mounting));
  if (!spur) right("AXIAL PITCH ##.### IN.", {d.axial_pitch});

  s.SetWindow(16, 25);
}

}  // namespace

std::optional<ScreenId> UpdateSummaryPanel(App& app) {
  ProgramState& st = app.state;
  GearSetDescription& g = st.gear_set;

  const GeometryRun run = ComputeDerivedGeometry(g, st.geometry);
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
        DrawPanel(app);
        return chosen;
      }
    }
    st.geometry.dynamic_factor = run.dynamic_factor;
    st.dynamic_factor_known = true;
  }
  st.velocity_warning_suppressed = 0;
  DrawPanel(app);
  return std::nullopt;
}

}  // namespace mesher
