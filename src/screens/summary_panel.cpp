// The summary panel on rows 1 to 14 and the over-speed warning: the derived geometry worked
// out by DeriveGeometry, shown with the materials and dimensions of the gear set.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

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

// Rows 2 to 14 of the panel, composed as text first: a part "at column 46" overwrites what the
// left part may have written there, and a row is cut at column 80, so that however wide a value
// from a loaded file is, the panel window never scrolls. In every row the left parts come first.
class PanelText {
 public:
  // Appends to the row.
  void Put(int row, std::string_view text) { rows_[row] += text; }
  // Writes the formatted text from column 46, over whatever stands there.
  void Right(int row, std::string_view format, const std::vector<FormatItem>& items) {
    std::string& r = rows_[row];
    if (r.size() < 45) r.resize(45, ' ');
    const std::string text = FormatWithPattern(format, items);
    r.replace(45, std::min(text.size(), r.size() - 45), text);
  }
  void Show(Screen& s) const {
    for (int row = 2; row <= 14; ++row) {
      s.Locate(row, 1);
      s.Write(std::string_view(rows_[row]).substr(0, kScreenCols));
    }
  }

 private:
  std::array<std::string, 15> rows_{};
};

// Rows 2 to 8: the material factors of both members beside the gearset dimensions.
void ComposeMaterialRows(PanelText& p, const GearSetDescription& g, const DerivedGeometry& d,
                         const BuiltInTables& t) {
  const std::string gear_hardness = HardnessText(g.gear_hardness_kind, g.gear_brinell, g.gear_rockwell);
  const std::string pinion_hardness =
      HardnessText(g.pinion_hardness_kind, g.pinion_brinell, g.pinion_rockwell);
  p.Put(2, "           MATERIAL FACTORS");
  p.Put(2, std::string(29, ' '));
  p.Put(2, "GEARSET DIMENSIONS");
  p.Put(3, "                  FOR GEAR    FOR PINION     ");
  p.Put(3, FormatWithPattern("PINION DIA. ###.### IN.", {g.pinion_diameter}));
  p.Put(3, FormatWithPattern(" (### TEETH)", {d.pinion_teeth}));
  p.Put(4, FormatWithPattern("MATERIAL.........&", {PanelMaterialName(t, g.gear_material)}));
  p.Put(4, FormatWithPattern(" &", {PanelMaterialName(t, g.pinion_material)}));
  p.Put(4, FormatWithPattern("     GEAR DIA.   ###.### IN.", {g.gear_diameter}));
  p.Put(4, FormatWithPattern(" (### TEETH)", {d.gear_teeth}));
  p.Put(5, FormatWithPattern("HARDNESS......... &   &", {gear_hardness, pinion_hardness}));
  p.Right(5, "FACE WIDTH   ##.### IN.", {g.face_width});
  p.Put(6, FormatWithPattern("Sat............... ######", {g.gear_sat}));
  p.Put(6, FormatWithPattern("     ######", {g.pinion_sat}));
  p.Right(6, "NORMAL DIA. PITCH ##.###", {g.normal_diametral_pitch});
  p.Put(7, FormatWithPattern("Sac............... ######", {g.gear_sac}));
  p.Put(7, FormatWithPattern("     ######", {g.pinion_sac}));
  if (g.helix_angle == 0.0f) {
    p.Right(7, "SPUR GEAR", {});
  } else {
    p.Right(7, "TRANSVERSE DIA. PITCH ##.###", {d.transverse_diametral_pitch});
    p.Right(8, "HELIX ANGLE   ##.### DEGREES.", {g.helix_angle});
  }
}

// Rows 9 to 14: the gearset type, finish, crowning, lapping and mounting beside the speed, the
// quality number and the derived center distance, velocity, ratio and axial pitch.
void ComposeServiceRows(PanelText& p, const GearSetDescription& g, const DerivedGeometry& d,
                        const BuiltInTables& t) {
  p.Put(9, GearsetTypeName(t, g.gearset_type));
  p.Right(9, "PINION RPM #######.##", {g.pinion_rpm});
  p.Right(10, "AGMA QUALITY NO. ##", {g.quality_number});
  if (SurfaceHardenedPinionWithThroughHardenedGear(g))
    p.Put(11, FormatWithPattern("### MICROINCHES RMS PINION FINISH", {g.pinion_surface_finish}));
  p.Right(11, "CENTER DISTANCE ###.### IN.", {d.center_distance});
  p.Put(12, "CROWNED OR LEAD CORRECTED? - ");
  p.Put(12, g.crowned_flag == 1.0f ? "YES" : "NO");
  p.Right(12, "PITCH LINE VELOCITY ###### FPM.", {d.pitch_line_velocity});
  p.Put(13, "MESH ADJ. AT ASSEMBLY OR SET LAPPED? - ");
  p.Put(13, g.lapped_flag == 1.0f ? "YES" : "NO");
  p.Right(13, "RATIO ##.### TO ONE.", {d.gear_ratio});
  p.Put(14, PinionMountingName(t, g.pinion_mounting));
  if (g.helix_angle != 0.0f) p.Right(14, "AXIAL PITCH ##.### IN.", {d.axial_pitch});
}

// Draws the panel from the state; it changes nothing in it.
void DrawPanel(Screen& s, const ProgramState& st) {
  s.SetWindow(1, 14);
  s.ClearWindow();
  DrawTopBar(s, kPanelTitleBar, BarText('-', 25, "GEARSET FACTORS AND DIMENSIONS"));
  PanelText panel;
  ComposeMaterialRows(panel, st.gear_set, st.geometry, st.tables);
  ComposeServiceRows(panel, st.gear_set, st.geometry, st.tables);
  panel.Show(s);
  s.SetWindow(16, 25);
}

}  // namespace

std::optional<ScreenId> UpdateSummaryPanel(App& app) {
  ProgramState& st = app.state;
  GearSetDescription& g = st.gear_set;

  // The rating works the dynamic factor out for the speed it rates at, so the panel keeps none
  // of its own beyond the present one.
  DeriveGeometry(g, st.geometry);
  const bool over_limit = st.geometry.pitch_line_velocity > st.geometry.max_pitch_line_velocity;

  if (over_limit && st.velocity_warning_suppressed != 1) {
    if (const auto chosen = OverSpeedWarning(app)) {
      // The entry screen chosen runs below a panel that shows the tooth numbers, diameters and
      // velocity just worked out, not those of the gear set before its change. The flag stays
      // as it was.
      DrawPanel(app.screen, st);
      return chosen;
    }
  }
  st.velocity_warning_suppressed = 0;
  DrawPanel(app.screen, st);
  return std::nullopt;
}

}  // namespace mesher
