// mesher-rate --detail and --tooth: the J working values of every row, and the drawing of both
// teeth, against the J the rating found and against a hand computation.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "rating/members_without_j.h"
#include "rating/rating.h"
#include "rating/tooth_outline.h"

namespace mesher {
namespace {

using cli_testing::CliRun;
using cli_testing::Lines;
using cli_testing::RunCli;
using cli_testing::RunShell;
using cli_testing::SplitCsv;
using Row = std::map<std::string, std::string>;

bool HaveTool(const char* name) { return RunShell(std::string("command -v ") + name + " >/dev/null 2>&1").status == 0; }

// The rows of a csv output by column name.
std::vector<Row> CsvRows(const std::string& out) {
  const std::vector<std::string> lines = Lines(out);
  std::vector<Row> rows;
  if (lines.empty()) return rows;
  const std::vector<std::string> header = SplitCsv(lines[0]);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::vector<std::string> cells = SplitCsv(lines[k]);
    Row row;
    for (std::size_t c = 0; c < header.size() && c < cells.size(); ++c) row[header[c]] = cells[c];
    rows.push_back(row);
  }
  return rows;
}

float Single(const std::string& text) { return std::stof(text); }

const char* const kMembers[] = {"gear", "pinion"};
const char* const kSectionColumns[] = {"critical_thickness", "lewis_height", "fillet_radius", "stress_correction",
                                       "form_factor", "critical_thickness_in", "lewis_height_in", "fillet_radius_in"};
const char* const kSearchColumns[] = {"load_radius", "load_angle", "theta", "passes", "virtual_teeth",
                                      "load_radius_in"};

class DetailAndTooth : public cli_testing::ScratchFolderTest {
 protected:
  DetailAndTooth() : ScratchFolderTest("mesher_detail_") {}
  static GearSetDescription Defaults() { return DefaultGearSet(); }
  static std::string Slurp(const std::string& path) { return cli_testing::Slurp(path); }
  // The text of the element of the SVG with this id, without xmllint's line end.
  static std::string SvgText(const std::string& svg, const std::string& id) {
    std::string text = RunShell("xmllint --xpath \"string(//*[@id='" + id + "'])\" '" + svg + "' 2>/dev/null").out;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
};

// Each member's values are those of the search that gave the row its J: Y / (Kf mN) is J bit for
// bit, the lengths in inches are the lengths over Pn, and a member without a critical section
// keeps only the values of where its search went.
TEST_F(DetailAndTooth, DetailValuesAreThoseOfTheSearchThatGaveJ) {
  GearSetDescription helical = Defaults();
  helical.helix_angle = 15.0f;
  helical.helical_flag = 1.0f;
  GearSetDescription without_j = Defaults();
  testing::PinionWithoutCriticalSection(without_j);
  GearSetDescription without_thickness = Defaults();
  testing::PinionSectionWithoutThickness(without_thickness);
  GearSetDescription unratable = Defaults();
  unratable.pinion_rpm = -150.0f;
  const struct {
    const char* name;
    GearSetDescription g;
  } sets[] = {{"spur", Defaults()},
              {"helical", helical},
              {"pinion_without_j", without_j},
              {"pinion_section_without_thickness", without_thickness},
              {"unratable", unratable}};
  for (const auto& set : sets) {
    SCOPED_TRACE(set.name);
    const std::string file = Write(std::string(set.name) + ".ORS", set.g);
    const CliRun run = RunCli({"--format", "csv", "--detail", file});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Row> rows = CsvRows(run.out);
    ASSERT_EQ(rows.size(), 1u);
    const Row& row = rows[0];
    const RatingResult r = RateFresh(set.g, FullTables());
    const bool rated = r.status == RatingStatus::kRated;
    const float Pn = set.g.normal_diametral_pitch;
    for (const char* member : kMembers) {
      SCOPED_TRACE(member);
      const std::string p = std::string(member) + "_";
      const bool found = rated && (std::string(member) == "gear" ? r.gear_j_found : r.pinion_j_found);
      for (const char* column : kSectionColumns) {
        ASSERT_EQ(row.count(p + column), 1u) << column;
        EXPECT_EQ(row.at(p + column).empty(), !found) << column;
      }
      for (const char* column : kSearchColumns) EXPECT_EQ(row.at(p + column).empty(), !rated) << column;
      if (!rated) continue;
      for (const char* length : {"load_radius", "critical_thickness", "lewis_height", "fillet_radius"}) {
        if (row.at(p + length).empty()) continue;
        EXPECT_EQ(Single(row.at(p + length + "_in")), Single(row.at(p + length)) / Pn) << length;
      }
      if (!found) continue;
      const float J = Single(row.at(std::string("J_") + member));
      const float mN = r.pitting.load_sharing_ratio;
      EXPECT_EQ(Single(row.at(p + "form_factor")) / (Single(row.at(p + "stress_correction")) * mN), J);
    }
  }
}

// Under SI the four lengths are in mm: their inches rounded once to single, times 25.4, rounded
// once more, in columns named _mm, in csv, json and the text table alike.
TEST_F(DetailAndTooth, DetailLengthsAreInMillimetresUnderSi) {
  for (const std::vector<std::string>& settings :
       {std::vector<std::string>{}, std::vector<std::string>{"--set", "helix_angle=20", "--set", "helical_flag=1"}}) {
    SCOPED_TRACE(settings.empty() ? "spur" : "helical");
    std::vector<std::string> args = {"--defaults", "--format", "csv", "--detail"};
    args.insert(args.end(), settings.begin(), settings.end());
    const Row us = CsvRows(RunCli(args).out).at(0);
    args.insert(args.end(), {"--units", "si"});
    const Row si = CsvRows(RunCli(args).out).at(0);
    for (const char* member : kMembers) {
      for (const char* length : {"load_radius", "critical_thickness", "lewis_height", "fillet_radius"}) {
        const std::string p = std::string(member) + "_" + length;
        SCOPED_TRACE(p);
        ASSERT_EQ(si.count(p + "_in"), 0u);
        const float mm = static_cast<float>(static_cast<double>(Single(us.at(p + "_in"))) * 25.4);
        EXPECT_EQ(Single(si.at(p + "_mm")), mm);
        EXPECT_EQ(si.at(p), us.at(p)) << "the lengths x Pn have no unit";
      }
    }
  }
  const std::string json = RunCli({"--defaults", "--format", "json", "--detail", "--units", "si"}).out;
  const Row csv = CsvRows(RunCli({"--defaults", "--format", "csv", "--detail", "--units", "si"}).out).at(0);
  EXPECT_NE(json.find("\"pinion_critical_thickness_mm\": " + csv.at("pinion_critical_thickness_mm")), std::string::npos);
  const std::string text = RunCli({"--defaults", "--detail", "--units", "si"}).out;
  EXPECT_NE(text.find("J WORKING VALUES (x Pn; mm)"), std::string::npos);
  EXPECT_NE(text.find("critical_thickness_mm"), std::string::npos);
  EXPECT_EQ(text.find("critical_thickness_in"), std::string::npos);
}

TEST_F(DetailAndTooth, DefaultSetAgainstHandWorkedLoadLines) {
  // Worked in double precision with the rating's stored constants (pi as 3.14159, pi / 2 as
  // 1.5708 in the operating pressure angle): each member's highest point of single tooth
  // contact, tW = C4 / Rb with C4 = sin(phi_r) C - sqrt(Ro_mate^2 - Rb_mate^2) + 2 pi Rb / N,
  // gives phiL = phi - sn / N + tW - tan phi (sn = pi / 2 - 0.024) and rL = Rb / cos phiL.
  const CliRun run = RunCli({"--defaults", "--format", "csv", "--detail"});
  ASSERT_EQ(run.status, 0);
  const Row row = CsvRows(run.out).at(0);
  const struct {
    const char* column;
    double value;
  } worked[] = {
      {"pinion_load_angle", 0.31280907}, {"pinion_load_radius", 11.8514283}, {"pinion_virtual_teeth", 24.0},
      {"gear_load_angle", 0.34413497},   {"gear_load_radius", 29.9466225},   {"gear_virtual_teeth", 60.0},
  };
  for (const auto& w : worked) EXPECT_NEAR(std::stod(row.at(w.column)), w.value, 2e-6 * w.value) << w.column;
  // And the search's worked values of the default pinion.
  EXPECT_NEAR(std::stod(row.at("pinion_critical_thickness")), 1.946, 0.0005);
  EXPECT_NEAR(std::stod(row.at("pinion_lewis_height")), 1.070, 0.0005);
  EXPECT_NEAR(std::stod(row.at("pinion_fillet_radius")), 0.440, 0.0005);
  EXPECT_NEAR(std::stod(row.at("pinion_theta")), 0.669, 0.0005);
}

// A sweep's rows and a solve's row hold the same values as the set of that point rated alone,
// and json holds what csv holds.
TEST_F(DetailAndTooth, SweepSolveAndJsonRowsMatchTheSetRatedAlone) {
  auto alone = [](const std::vector<std::string>& settings) {
    std::vector<std::string> args = {"--defaults", "--format", "csv", "--detail"};
    for (const std::string& s : settings) args.insert(args.end(), {"--set", s});
    return CsvRows(RunCli(args).out).at(0);
  };
  // A helix-angle sweep searches again at every point; a helical face-width sweep keeps its
  // searches while only mN moves.
  const struct {
    const char* field;
    const char* range;
    std::vector<std::string> settings;
  } sweeps[] = {{"helix_angle", "helix_angle=0:20:10", {"helical_flag=1"}},
                {"face_width", "face_width=0.5:3:1.25", {"helical_flag=1", "helix_angle=20"}}};
  for (const auto& s : sweeps) {
    SCOPED_TRACE(s.field);
    std::vector<std::string> args = {"--defaults", "--detail", "--vary", s.range};
    for (const std::string& setting : s.settings) args.insert(args.end(), {"--set", setting});
    const std::vector<Row> sweep = CsvRows(RunCli(args).out);
    ASSERT_EQ(sweep.size(), 3u);
    for (const Row& point : sweep) {
      std::vector<std::string> settings = s.settings;
      settings.push_back(std::string(s.field) + "=" + point.at(s.field));
      const Row one = alone(settings);
      for (const char* name : {"J_gear", "gear_theta", "pinion_form_factor", "gear_virtual_teeth", "pinion_passes",
                               "pinion_critical_thickness_in"})
        EXPECT_EQ(point.at(name), one.at(name)) << name << " at " << point.at(s.field);
    }
  }

  const std::vector<Row> solved =
      CsvRows(RunCli({"--defaults", "--format", "csv", "--detail", "--power", "1.2", "--solve", "face_width"}).out);
  ASSERT_EQ(solved.size(), 1u);
  const Row one = alone({"face_width=" + solved[0].at("face_width")});
  for (const char* name : {"gear_critical_thickness", "pinion_stress_correction", "pinion_theta"})
    EXPECT_EQ(solved[0].at(name), one.at(name)) << name;

  const std::string json = RunCli({"--defaults", "--format", "json", "--detail"}).out;
  const Row csv = alone({});
  for (const char* name : {"pinion_critical_thickness_in", "gear_passes", "gear_fillet_radius"})
    EXPECT_NE(json.find(std::string("\"") + name + "\": " + csv.at(name)), std::string::npos) << name;
  const std::string unrated = RunCli({"--defaults", "--format", "json", "--detail", "--set", "pinion_rpm=-150"}).out;
  EXPECT_NE(unrated.find("\"pinion_theta\": null"), std::string::npos);

  // The text report gains the table, within 80 columns.
  const CliRun text = RunCli({"--defaults", "--detail"});
  EXPECT_NE(text.out.find("J WORKING VALUES"), std::string::npos);
  EXPECT_NE(text.out.find("critical_thickness_in"), std::string::npos);
  for (const std::string& line : Lines(text.out)) EXPECT_LE(line.size(), 80u) << line;
}

// The drawing's labels are the --detail values of the same set, in inches, or in mm under SI.
TEST_F(DetailAndTooth, ToothDrawingLabelsAreTheDetailValues) {
  if (!HaveTool("xmllint")) GTEST_SKIP() << "xmllint is absent (Debian's libxml2-utils): the drawing cannot be read";
  GearSetDescription without_j = Defaults();
  testing::PinionWithoutCriticalSection(without_j);
  const struct {
    const char* name;
    std::vector<std::string> settings;
    GearSetDescription g;
  } sets[] = {
      {"spur", {}, Defaults()},
      {"helical", {"--set", "helix_angle=20", "--set", "helical_flag=1"}, Defaults()},
      {"pinion_without_j", {}, without_j},
      {"spur_si", {"--units", "si"}, Defaults()},
      {"helical_si", {"--units", "si", "--set", "helix_angle=20", "--set", "helical_flag=1"}, Defaults()},
  };
  for (const auto& set : sets) {
    SCOPED_TRACE(set.name);
    const std::string svg = Path(std::string(set.name) + ".svg");
    std::vector<std::string> args = {"--format", "csv", "--detail", "--tooth", svg, Write("set.ORS", set.g)};
    args.insert(args.end(), set.settings.begin(), set.settings.end());
    const bool si = std::find(args.begin(), args.end(), "si") != args.end();
    const std::string unit = si ? "mm" : "in";
    const CliRun run = RunCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const Row row = CsvRows(run.out).at(0);
    ASSERT_EQ(RunShell("xmllint --noout '" + svg + "' 2>&1").status, 0);
    for (const char* member : kMembers) {
      SCOPED_TRACE(member);
      const std::string p = member;
      auto labelled = [&](const std::string& id) {
        const std::string label = SvgText(svg, id);
        const std::size_t at = label.find(" = ");
        return at == std::string::npos ? std::string() : label.substr(at + 3, label.find(' ', at + 3) - at - 3);
      };
      EXPECT_EQ(labelled(p + "_load_angle"), row.at(p + "_load_angle"));
      const std::string J = row.at("J_" + p);
      EXPECT_EQ(labelled("J_" + p), J);
      EXPECT_EQ(SvgText(svg, p + "_no_j").empty(), !J.empty());
      for (const char* length : {"_critical_thickness_", "_lewis_height_", "_fillet_radius_"}) {
        const std::string column = p + length + unit;
        ASSERT_EQ(row.count(column), 1u) << column;
        EXPECT_EQ(labelled(column), row.at(column)) << column;
        if (!row.at(column).empty()) {
          EXPECT_NE(SvgText(svg, column).find(" " + unit), std::string::npos) << column;
        }
      }
    }
    EXPECT_NE(SvgText(svg, "scale_bar_length").find(" " + unit), std::string::npos);
    if (!HaveTool("rsvg-convert")) continue;
    const std::string png = Path(std::string(set.name) + ".png");
    ASSERT_EQ(RunShell("rsvg-convert -o '" + png + "' '" + svg + "' 2>&1").status, 0);
    EXPECT_EQ(Slurp(png).substr(1, 3), "PNG");
    if (const char* keep = std::getenv("MESHER_KEEP_PLOTS"))
      std::filesystem::copy_file(png, std::string(keep) + "/cli_tooth_" + set.name + ".png",
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

TEST_F(DetailAndTooth, ToothOptionRefusals) {
  const std::string set = Write("set.ORS", Defaults());
  const std::string svg_named_set = Write("in.svg", Defaults());
  const std::string pipe = Path("pipe.svg");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {"a sweep", {"--defaults", "--tooth", Path("t.svg"), "--vary", "face_width=1:2:1"}, 2, "one gear set"},
      {"a solve", {"--defaults", "--tooth", Path("t.svg"), "--power", "1", "--solve", "face_width"}, 2, "one gear set"},
      {"two sets", {"--defaults", "--tooth", Path("t.svg"), set}, 2, "one gear set"},
      {"not .svg", {"--defaults", "--tooth", Path("t.png")}, 2, "ending in .svg"},
      {"the input itself", {"--tooth", svg_named_set, svg_named_set}, 2, "is the same file as the input"},
      {"no such folder", {"--defaults", "--tooth", Path("none/t.svg")}, 1, "cannot write the tooth drawing"},
      {"a named pipe", {"--defaults", "--tooth", pipe}, 1, "cannot write the tooth drawing"},
      {"a set without rating", {"--defaults", "--set", "pinion_rpm=-150", "--tooth", Path("t.svg")}, 1,
       "no tooth drawing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(Path("t.svg")));
  }
  EXPECT_EQ(Slurp(svg_named_set), GearSetFileText(Defaults()));  // the input is left as it was
}

}  // namespace
}  // namespace mesher
