#include "cli/rate_cli.h"
#include "cli/cli_run.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/rate_options.h"
#include "rating/members_without_j.h"
#include "rating/rating.h"
#include "design/report_rows.h"
#include "support/harness.h"

namespace mesher {
namespace {

namespace fs = std::filesystem;

using cli_testing::CliRun;
using cli_testing::Lines;
using cli_testing::RunCli;
using cli_testing::SplitCsv;

class RateCliTest : public cli_testing::ScratchFolderTest {
 protected:
  RateCliTest() : ScratchFolderTest("mesher_rate_") {}
  void SetUp() override {
    ScratchFolderTest::SetUp();
    GearSetDescription spur{};
    SetDefaults(spur);
    Write("spur.ors", spur);
    GearSetDescription helical = spur;
    helical.helix_angle = 20.0f;
    helical.helical_flag = 1.0f;
    Write("helical.ors", helical);
  }
};

TEST_F(RateCliTest, DefaultReportRowsEqualTheScreenReport) {
  // The screen: start-up without files, then "2" at the main menu.
  testing::Harness h;
  h.keys.Type("2");
  h.Run(ScreenId::kMainMenuRedraw);
  ASSERT_EQ(h.last, ScreenId::kCalculateRatings);
  const CliRun r = RunCli({Path("spur.ors")});
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], Path("spur.ors"));
  for (int row = 16; row <= 23; ++row) {
    std::string line = lines[row - 15];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    EXPECT_EQ(line, h.Row(row)) << "row " << row;
  }
  EXPECT_EQ(lines[1], "                     ALLOWABLE TRANSMITTED HP");
  EXPECT_EQ(lines[2], "    FOR PITTING RESISTANCE: GEAR =    1.00   PINION =    1.51");
}

TEST_F(RateCliTest, CsvAndJsonFieldByField) {
  const CliRun csv = RunCli({"--format", "csv", Path("spur.ors"), Path("helical.ors")});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> lines = Lines(csv.out);
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> header = SplitCsv(lines[0]);
  const std::vector<std::string> kHeader = {
      "file", "pinion_teeth", "gear_teeth", "pinion_diameter", "gear_diameter", "center_distance",
      "pitch_line_velocity", "max_pitch_line_velocity", "over_velocity_limit", "I", "J_gear", "J_pinion", "Kv",
      "Cm", "Cp", "CH", "gear_pitting_hp", "pinion_pitting_hp", "gear_bending_hp", "pinion_bending_hp", "problem"};
  ASSERT_EQ(header, kHeader);
  for (int k = 0; k < 2; ++k) {
    const std::vector<std::string> row = SplitCsv(lines[1 + k]);
    ASSERT_EQ(row.size(), header.size());
    GearSetDescription g{};
    SetDefaults(g);
    if (k == 1) {
      g.helix_angle = 20.0f;
      g.helical_flag = 1.0f;
    }
    const RatingResult r = RateFresh(g, FullTables());
    auto number = [&](const char* name) {
      const auto at = std::find(header.begin(), header.end(), name) - header.begin();
      return std::stof(row[at]);
    };
    EXPECT_EQ(row[0], Path(k == 0 ? "spur.ors" : "helical.ors"));
    EXPECT_EQ(number("pinion_teeth"), k == 0 ? 24.0f : 23.0f);
    EXPECT_EQ(number("gear_teeth"), k == 0 ? 60.0f : 56.0f);
    EXPECT_EQ(number("pinion_diameter"), r.pinion_diameter);
    EXPECT_EQ(number("I"), r.pitting.pitting_geometry_factor);
    EXPECT_EQ(number("J_gear"), r.gear_j_factor);
    EXPECT_EQ(number("J_pinion"), r.pinion_j_factor);
    EXPECT_EQ(number("Kv"), r.dynamic_factor);
    EXPECT_EQ(number("Cm"), r.load_distribution_factor);
    EXPECT_EQ(number("Cp"), 2300.0f);
    EXPECT_EQ(number("CH"), r.hardness_ratio_factor);
    EXPECT_EQ(number("gear_pitting_hp"), r.gear_pitting_hp);
    EXPECT_EQ(number("pinion_bending_hp"), r.pinion_bending_hp);
    EXPECT_EQ(row[8], "false");
    EXPECT_EQ(row.back(), "");
  }
  EXPECT_NEAR(std::stof(SplitCsv(lines[2])[9]), 0.178f, 0.0005f);  // I of the helical example

  const CliRun json = RunCli({"--format", "json", Path("spur.ors"), Path("helical.ors")});
  ASSERT_EQ(json.status, 0);
  EXPECT_EQ(json.out.front(), '[');
  EXPECT_NE(json.out.find("\"file\": \"" + Path("spur.ors") + "\", \"pinion_teeth\": 24, \"gear_teeth\": 60"),
            std::string::npos);
  EXPECT_NE(json.out.find("\"Cp\": 2300, "), std::string::npos);
  EXPECT_NE(json.out.find("\"over_velocity_limit\": false"), std::string::npos);
  EXPECT_NE(json.out.find("\"problem\": null}\n]\n"), std::string::npos);
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '{'), 2);
}

// A member without J, in each format: the text report's '-' fields and row-19 note, empty csv
// cells, json null, and the `problem` column naming the member. The pitting values and the other
// member's J stay numbers.
TEST_F(RateCliTest, AMemberWithoutJInEveryFormat) {
  struct Case {
    const char* name;
    void (*change)(GearSetDescription&);
  };
  const Case cases[] = {
      {"5-tooth pinion whose search finds no critical section", testing::PinionWithoutCriticalSection},
      {"6-tooth pinion whose section has no thickness, J not finite", testing::PinionSectionWithoutThickness},
  };
  // The text format prints the report's rows, as the screen says them; a csv or json row names the
  // record fields to change.
  const std::string note = "NOTE: NO CRITICAL SECTION FOUND FOR PINION; CHECK DEDENDUM, HOB TIP (CHOICE 4).";
  const std::string row_note =
      "NOTE: NO CRITICAL SECTION FOUND FOR PINION; CHECK DEDENDUM, HOB TIP (pinion_dedendum_factor, "
      "pinion_hob_tip_radius_factor).";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GearSetDescription g{};
    SetDefaults(g);
    c.change(g);
    Write("nojp.ors", g);

    const CliRun text = RunCli({Path("nojp.ors")});
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> lines = Lines(text.out);
    ASSERT_EQ(lines.size(), 9u) << text.out;
    EXPECT_EQ(lines[3].substr(lines[3].size() - 18), "  PINION =--------") << lines[3];
    EXPECT_EQ(lines[3].find('-', 34), lines[3].size() - 8) << "the gear's bending rating is a number";
    EXPECT_EQ(lines[4], note);
    EXPECT_EQ(lines[6].substr(lines[6].size() - 16), "J(PINION)= -----") << lines[6];
    EXPECT_EQ(lines[2].find('-'), std::string::npos) << lines[2];

    const CliRun csv = RunCli({"--format", "csv", Path("nojp.ors")});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> rows = Lines(csv.out);
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::string> header = SplitCsv(rows[0]);
    const std::vector<std::string> row = SplitCsv(rows[1]);
    ASSERT_EQ(row.size(), header.size());
    auto cell = [&](const char* name) {
      return row[std::find(header.begin(), header.end(), name) - header.begin()];
    };
    EXPECT_EQ(cell("J_pinion"), "");
    EXPECT_EQ(cell("pinion_bending_hp"), "");
    EXPECT_GT(std::stof(cell("J_gear")), 0.0f);
    EXPECT_GT(std::stof(cell("gear_bending_hp")), 0.0f);
    EXPECT_GT(std::stof(cell("pinion_pitting_hp")), 0.0f);
    EXPECT_EQ(cell("problem"), row_note);

    const CliRun json = RunCli({"--format", "json", Path("nojp.ors")});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"J_pinion\": null, "), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"pinion_bending_hp\": null, "), std::string::npos) << json.out;
    EXPECT_EQ(json.out.find("\"J_gear\": null"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"problem\": \"" + row_note + "\"}"), std::string::npos) << json.out;
  }
}

TEST_F(RateCliTest, FaceWidthSweepAndTwoFieldGrid) {
  const CliRun sweep = RunCli({"--vary", "face_width=0.5:2:0.5", "--threads", "3", Path("spur.ors")});
  ASSERT_EQ(sweep.status, 0) << sweep.err;
  const std::vector<std::string> lines = Lines(sweep.out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(SplitCsv(lines[0])[1], "face_width");
  const char* kWidths[] = {"0.5", "1", "1.5", "2"};
  float previous = 0;
  for (int i = 0; i < 4; ++i) {
    const std::vector<std::string> row = SplitCsv(lines[1 + i]);
    EXPECT_EQ(row[1], kWidths[i]);
    GearSetDescription g{};
    SetDefaults(g);
    g.face_width = std::stof(kWidths[i]);
    const RatingResult r = RateFresh(g, FullTables());
    EXPECT_EQ(std::stof(row[17]), r.gear_pitting_hp) << kWidths[i];
    EXPECT_GT(r.gear_pitting_hp, previous);
    previous = r.gear_pitting_hp;
  }

  // A grid: the last field varies fastest; every point equals a fresh rating of that point.
  const CliRun grid = RunCli({"--format", "json", "--vary", "pinion_rpm=250:1000:250", "--vary",
                           "quality_number=5:7:1", Path("helical.ors")});
  ASSERT_EQ(grid.status, 0) << grid.err;
  EXPECT_EQ(std::count(grid.out.begin(), grid.out.end(), '{'), 12);
  const std::size_t second = grid.out.find("\"pinion_rpm\": 250, \"quality_number\": 6");
  const std::size_t fourth = grid.out.find("\"pinion_rpm\": 500, \"quality_number\": 5");
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(fourth, std::string::npos);
  EXPECT_LT(second, fourth);
  GearSetDescription g{};
  SetDefaults(g);
  g.helix_angle = 20.0f;
  g.helical_flag = 1.0f;
  g.pinion_rpm = 1000;
  g.quality_number = 7;
  const RatingResult last = RateFresh(g, FullTables());
  char expected[64];
  std::snprintf(expected, sizeof expected, "\"gear_bending_hp\": %.9g", static_cast<double>(last.gear_bending_hp));
  EXPECT_NE(grid.out.rfind(std::string(expected).substr(0, 24)), std::string::npos);
}

TEST_F(RateCliTest, ErrorsAndStatuses) {
  const struct { std::vector<std::string> args; int status; const char* message; } kCases[] = {
      {{"--set", "face_widht=2", "x"}, 2, "unknown field 'face_widht'"},
      {{"--set", "face_width=abc", "x"}, 2, "'abc' is not a number"},
      {{"--set", "face_width", "x"}, 2, "expected FIELD=VALUE"},
      {{"--set", "gearset_type=2.5", "x"}, 2, "gearset_type takes a whole number"},
      {{"--set", "face_width=1e39", "x"}, 2, "face_width takes a number within the single-precision range"},
      {{"--set", "pinion_rpm=-3.5e38", "x"}, 2, "within the single-precision range"},
      {{"--vary", "gear_sat=1e38:1e39:1e38", "x"}, 2, "within the single-precision range"},
      {{"--vary", "face_width=1:2", "x"}, 2, "malformed range"},
      {{"--vary", "face_width=1:2:x", "x"}, 2, "malformed range"},
      {{"--vary", "face_width=2:1:0.5", "x"}, 2, "the step must be non-zero"},
      {{"--vary", "nothing=1:2:1", "x"}, 2, "unknown field 'nothing'"},
      {{"--format", "xml", "x"}, 2, "unknown format 'xml'"},
      {{"--format", "text", "--vary", "face_width=1:2:1", "x"}, 2, "csv or json"},
      {{"--bogus"}, 2, "--bogus: unknown option"},
      {{}, 2, "no gear-set file given"},
  };
  for (const auto& c : kCases) {
    const CliRun r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }

  // An unreadable file is reported with its name and reason; the others are still rated.
  std::ofstream(dir_ / "short.ors") << "1 2 3\r\n";
  const CliRun r = RunCli({"--format", "csv", Path("missing.ors"), Path("short.ors"), dir_.string(), Path("spur.ors")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(Path("missing.ors") + ": unable to read file: no such file"), std::string::npos);
  EXPECT_NE(r.err.find(Path("short.ors") + ": unable to read file: fewer than 36 values"), std::string::npos);
  EXPECT_NE(r.err.find(dir_.string() + ": unable to read file"), std::string::npos);
  EXPECT_EQ(Lines(r.out).size(), 2u);

  // A set that cannot be rated is a row with its reason, not NaN.
  GearSetDescription zero{};
  SetDefaults(zero);
  zero.pinion_diameter = 0.01f;
  Write("zero.ors", zero);
  const CliRun z = RunCli({"--format", "csv", Path("zero.ors")});
  EXPECT_EQ(z.status, 0);
  const std::vector<std::string> row = SplitCsv(Lines(z.out)[1]);
  EXPECT_EQ(row[1], "0");
  EXPECT_EQ(row[9], "");
  EXPECT_FALSE(row.back().empty());
  EXPECT_EQ(z.out.find("nan"), std::string::npos);
  const CliRun zj = RunCli({"--format", "json", Path("zero.ors")});
  EXPECT_NE(zj.out.find("\"I\": null"), std::string::npos);
  EXPECT_EQ(zj.out.find("nan"), std::string::npos);
}

// No byte of a file name reaches the terminal as a control character: not through the text
// report's heading (the old fault: a file named a<ESC>]0;RETITLED<BEL><ESC>[2J.ors retitled and
// cleared the terminal), a --solve heading, or a message about the file, its report or an
// option-like argument.
TEST_F(RateCliTest, AFileNameWithControlCharactersIsQuotedWhereverItIsShown) {
  GearSetDescription g{};
  SetDefaults(g);
  const std::string hostile = "a\x1b]0;RETITLED\a\x1b[2J";
  const std::string set = Write(hostile + ".ors", g);
  const std::string shown = "\"" + dir_.string() + "/a\\033]0;RETITLED\\a\\033[2J.ors\"";
  auto no_control = [](const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
      const auto b = static_cast<unsigned char>(c);
      return (b < 0x20 && b != '\n') || b == 0x7f;
    });
  };
  const CliRun report = RunCli({set});
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(Lines(report.out).at(0), shown);
  EXPECT_TRUE(no_control(report.out));
  const CliRun solved = RunCli({set, "--power", "1", "--solve", "face_width"});
  EXPECT_EQ(Lines(solved.out).at(0).rfind(shown + ": face_width = ", 0), 0u) << solved.out;
  const struct {
    std::vector<std::string> args;
    std::string message;
  } kMessages[] = {
      {{Path(hostile + ".missing")}, "mesher-rate: \"" + dir_.string() + "/a\\033]0;RETITLED\\a\\033[2J.missing\": unable to read file: no such file"},
      {{"--defaults", "--report", Path("none/" + hostile + ".html")},
       "mesher-rate: \"" + dir_.string() + "/none/a\\033]0;RETITLED\\a\\033[2J.html\": cannot write the report: "},
      {{"--defaults", "--vary", "face_width=1:2:1", "--plot", hostile}, "mesher-rate: --plot: \"a\\033]0;RETITLED\\a\\033[2J\": the chart is an SVG file"},
      {{"-" + hostile}, "mesher-rate: \"-a\\033]0;RETITLED\\a\\033[2J\": unknown option (see --help)"},
  };
  for (const auto& m : kMessages) {
    const CliRun run = RunCli(m.args);
    EXPECT_EQ(run.err.rfind(m.message, 0), 0u) << run.err;
    EXPECT_TRUE(no_control(run.err)) << run.err;
  }
}

TEST_F(RateCliTest, BinaryHelpVersionAndUsageStatus) {
  const std::string bin = MESHER_RATE_BINARY;
  EXPECT_EQ(WEXITSTATUS(std::system((bin + " --help >/dev/null").c_str())), 0);
  EXPECT_EQ(WEXITSTATUS(std::system((bin + " --version >/dev/null").c_str())), 0);
  EXPECT_EQ(WEXITSTATUS(std::system((bin + " --set x=1 a 2>/dev/null").c_str())), 2);
  EXPECT_EQ(WEXITSTATUS(std::system((bin + " " + Path("missing.ors") + " 2>/dev/null").c_str())), 1);
}

}  // namespace
}  // namespace mesher
