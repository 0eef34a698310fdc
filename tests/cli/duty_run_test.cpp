// mesher-rate over a duty cycle (--duty): job25 over the example spectrum agrees with Miner's
// rule of the core to the bit, one bin is the life column of --power, a bad file never rates,
// --solve carries at its answer and not just below it, a sweep rates each point as alone, and the
// text rows and the report's section show it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "design/duty_columns.h"
#include "design/duty_cycle.h"
#include "design/duty_sets.h"
#include "design/duty_spectrum.h"
#include "design/factors.h"
#include "design/units.h"
#include "model/gearset_file.h"
#include "model/numtext.h"
#include "model/record.h"
#include "model/tables.h"
#include "rating/rating.h"

namespace mesher {
namespace {

using cli_testing::CsvRows;
using cli_testing::RunCli;
using cli_testing::Slurp;

const std::string kSource = MESHER_SOURCE_DIR;
const std::string kJob25 = kSource + "/examples/job25.ORS";
const std::string kExampleDuty = kSource + "/examples/duty.csv";

class DutyCli : public cli_testing::ScratchFolderTest {
 protected:
  DutyCli() : ScratchFolderTest("mesher_duty_") {}
  std::string File(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return Path(name);
  }
};

GearSetDescription Job25() {
  GearSetDescription g{};
  SetDefaults(g);
  EXPECT_TRUE(ReadGearSetFileNamed(kJob25, g).Read());
  return g;
}

// The core's duty of a set over a duty file's spectrum, each bin's speed rated afresh.
DutyResult CoreDuty(const GearSetDescription& g, const FactorOptions& o, const std::string& file, bool si,
                    double service_factor) {
  const DutyRead read = ReadDutySpectrum(Slurp(file), {si, o.life_hours});
  EXPECT_EQ(read.error, "");
  return testing::CoreDutyOf(g, o, DutyBinsAtSpeed(read.spectrum, g.pinion_rpm), service_factor);
}

// A csv cell as the writer writes the core's cell.
std::string CsvOf(const DutyCell& c, DutyCellKind kind) {
  if (kind == DutyCellKind::kFlag) return c.flag ? "true" : "false";
  if (kind == DutyCellKind::kText) return c.text ? c.text : "";
  return c.has_value ? ShortestText(static_cast<float>(c.number)) : "";
}

// job25 over the example spectrum (shares of 20000 h), in US and SI units and at two service
// factors, the first of which the set carries (its spectrum SF on load is 0.608), the second not
// (a bin of the gear's pitting then lies above the curve's flat top): every duty column is the core's to the bit (the
// shortest text of a single names it exactly), and the run's status says whether it carries.
TEST_F(DutyCli, Job25OverTheExampleIsTheCoresMinerSum) {
  const GearSetDescription g = Job25();
  FactorOptions o;
  o.life_hours = 20000.0;
  bool carried_once = false, short_once = false;
  for (bool si : {false, true}) {
    for (double sf : {0.5, 1.6}) {
      SCOPED_TRACE(::testing::Message() << "si " << si << ", service factor " << sf);
      std::vector<std::string> args = {"--format", "csv", "--duty", kExampleDuty, "--life-hours", "20000",
                                       "--service-factor", ShortestText(static_cast<float>(sf)), kJob25};
      if (si) args.insert(args.begin(), {"--units", "si"});
      const cli_testing::CliRun run = RunCli(args);
      const auto rows = CsvRows(run.out);
      ASSERT_EQ(rows.size(), 1u) << run.err;
      const DutyResult core = CoreDuty(g, o, kExampleDuty, si, sf);
      const auto cells = DutyCells(core, si);
      const auto& columns = DutyColumns(si);
      for (std::size_t k = 0; k < kDutyColumnCount; ++k) {
        ASSERT_TRUE(rows[0].count(columns[k].name)) << columns[k].name;
        EXPECT_EQ(rows[0].at(columns[k].name), CsvOf(cells[k], columns[k].kind)) << columns[k].name;
      }
      EXPECT_NE(rows[0].at("gear_pitting_duty_stress_sf"), "");
      EXPECT_EQ(run.status, core.carried ? 0 : 3);
      (core.carried ? carried_once : short_once) = true;
      if (si) {
        EXPECT_TRUE(rows[0].count("gear_pitting_duty_equivalent_power_kw"));
      }
    }
  }
  EXPECT_TRUE(carried_once);
  EXPECT_TRUE(short_once);
}

// One bin of 3000 h at the set's speed is the life column of --power at that load, to the bit:
// at 25 hp the pitting modes have hours and the bending modes carry past the curve's end, at
// 60 hp every mode has hours.
TEST_F(DutyCli, OneBinIsTheLifeColumnOfPower) {
  for (const char* power : {"25", "60"}) {
    SCOPED_TRACE(power);
    const std::string duty = File("one.csv", std::string("hours,power\n3000,") + power + "\n");
    const auto at_load = CsvRows(RunCli({"--format", "csv", "--power", power, kJob25}).out);
    const auto over = CsvRows(RunCli({"--format", "csv", "--duty", duty, kJob25}).out);
    ASSERT_EQ(at_load.size(), 1u);
    ASSERT_EQ(over.size(), 1u);
    int with_hours = 0;
    for (const char* mode : {"gear_pitting", "pinion_pitting", "gear_bending", "pinion_bending"}) {
      const std::string life = at_load[0].at(std::string(mode) + "_life_hours");
      const std::string duty_life = over[0].at(std::string(mode) + "_duty_life_hours");
      EXPECT_EQ(duty_life, life) << mode;  // both empty past the curve's end
      if (!life.empty()) ++with_hours;
      if (life.empty()) {
        EXPECT_EQ(over[0].at(std::string(mode) + "_duty_bins_past_curve_end"), "1");
      }
    }
    EXPECT_EQ(with_hours, std::string(power) == "25" ? 2 : 4);
    // And the rating's own columns are those of the set without a load.
    const auto plain = CsvRows(RunCli({"--format", "csv", kJob25}).out);
    EXPECT_EQ(over[0].at("gear_pitting_hp"), plain[0].at("gear_pitting_hp"));
  }
}

// A bad spectrum never rates: a usage error (status 2) naming the row and column, and no output.
TEST_F(DutyCli, ABadFileIsRefusedNamingRowAndColumn) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "row 1: the file has no header"},
      {"100,25\n", "row 1: no header"},
      {"hours,powr\n1,2\n", "row 1, column 2 (powr): not a column of a duty file"},
      {"hours,power\n1,-2\n", "row 2, column power: -2 is negative"},
      {"hours,power\n1,2\n1,nan\n", "row 3, column power: the value is not a finite number"},
      {"share,power\n0.5,2\n0.4999,2\n", "row 2 to row 3, column share: the shares add up to 0.9999"},
      {"hours,power\n", "row 1: the header names the columns and no bin follows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string duty = File("bad.csv", c.text);
    const cli_testing::CliRun run = RunCli({"--duty", duty, "--life-hours", "1000", kJob25});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("mesher-rate: --duty " + duty + ": " + c.message), std::string::npos) << run.err;
  }
  const cli_testing::CliRun missing = RunCli({"--duty", Path("none.csv"), kJob25});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("No such file"), std::string::npos) << missing.err;
  const cli_testing::CliRun both = RunCli({"--duty", kExampleDuty, "--power", "25", kJob25});
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("--duty: the duty cycle is the load; not with --power"), std::string::npos);
}

// --solve face_width over the duty: the answer carries the spectrum and the next single below it
// does not, each as mesher-rate rates the set given that face.
TEST_F(DutyCli, SolveCarriesAtItsAnswerAndNotJustBelow) {
  const std::vector<std::string> common = {"--format", "csv", "--duty", kExampleDuty, "--life-hours", "20000",
                                           "--service-factor", "3"};
  std::vector<std::string> solve = common;
  solve.insert(solve.end(), {"--solve", "face_width", kJob25});
  const cli_testing::CliRun run = RunCli(solve);
  const auto rows = CsvRows(run.out);
  ASSERT_EQ(rows.size(), 1u) << run.err;
  EXPECT_EQ(rows[0].at("problem"), "");
  EXPECT_EQ(rows[0].at("carries"), "true");
  EXPECT_EQ(run.status, 0);
  const float face = std::stof(rows[0].at("face_width"));
  auto carries = [&](float f) {
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--set", "face_width=" + ShortestText(f), kJob25});
    return CsvRows(RunCli(args).out).at(0).at("carries");
  };
  EXPECT_EQ(carries(face), "true");
  EXPECT_EQ(carries(std::nextafter(face, 0.0f)), "false");
  EXPECT_GT(face, 2.0f);  // job25's face of 2 in does not carry the duty x 3
}

// A sweep over the duty is each point rated alone over it, on one thread or several.
TEST_F(DutyCli, ASweepIsEachPointAlone) {
  const std::vector<std::string> common = {"--format", "csv", "--duty", kExampleDuty, "--life-hours", "20000",
                                           "--service-factor", "0.5"};
  std::vector<std::string> sweep = common;
  sweep.insert(sweep.end(), {"--vary", "face_width=1.5:2.5:0.25", "--threads", "3", kJob25});
  const auto rows = CsvRows(RunCli(sweep).out);
  ASSERT_EQ(rows.size(), 5u);
  for (const auto& row : rows) {
    std::vector<std::string> one = common;
    one.insert(one.end(), {"--set", "face_width=" + row.at("face_width"), kJob25});
    const auto alone = CsvRows(RunCli(one).out);
    ASSERT_EQ(alone.size(), 1u);
    for (const DutyColumn& c : DutyColumns(false)) EXPECT_EQ(row.at(c.name), alone[0].at(c.name)) << c.name;
  }
  EXPECT_NE(rows.front().at("carries"), rows.back().at("carries"));  // the sweep crosses the boundary
}

// The text report's rows: the spectrum, a row per mode within 80 columns, the verdict.
TEST_F(DutyCli, TheTextReportHasTheDutyRows) {
  const cli_testing::CliRun run =
      RunCli({"--duty", kExampleDuty, "--life-hours", "20000", "--service-factor", "0.5", kJob25});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Duty cycle: 4 bins, 20000 h"), std::string::npos) << run.out;
  for (const char* title : {"Gear pitting", "Pinion pitting", "Gear bending", "Pinion bending"})
    EXPECT_NE(run.out.find(std::string("\n") + title + " "), std::string::npos) << title;
  EXPECT_NE(run.out.find("\nGear pitting governs: spectrum SF 0.608 on load, carries the duty x SF 0.5.\n"),
            std::string::npos);
  for (const std::string& line : cli_testing::Lines(run.out)) EXPECT_LE(line.size(), 80u) << line;
}

// A set that cannot be rated (its speed not above 0) has no duty: its duty cells are empty, it
// does not carry, and the text report says why in two lines.
TEST_F(DutyCli, ASetWithoutRatingHasNoDuty) {
  const std::vector<std::string> args = {"--duty", kExampleDuty, "--life-hours", "20000", "--set", "pinion_rpm=-150",
                                         kJob25};
  std::vector<std::string> csv = args;
  csv.insert(csv.begin(), {"--format", "csv"});
  const cli_testing::CliRun run = RunCli(csv);
  EXPECT_EQ(run.status, 3);
  const auto rows = CsvRows(run.out);
  ASSERT_EQ(rows.size(), 1u);
  for (const DutyColumn& c : DutyColumns(false))
    EXPECT_EQ(rows[0].at(c.name), c.kind == DutyCellKind::kFlag ? "false" : "") << c.name;
  const std::string text = RunCli(args).out;
  EXPECT_NE(text.find("\nDuty cycle: no bin rated, as the set has no rating.\n"
                      "Does not carry the duty x SF 1: the set has no rating.\n"),
            std::string::npos)
      << text;
}

// The report's section: the bins, each mode's cells as the csv writes them, an inline chart that
// parses as XML, and the verdict.
TEST_F(DutyCli, TheReportHasTheDutySection) {
  const std::string report = Path("r.html");
  const cli_testing::CliRun run =
      RunCli({"--duty", kExampleDuty, "--life-hours", "20000", "--service-factor", "0.58", "--report", report, kJob25});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string html = Slurp(report);
  // The requirements name the duty cycle as the load, with its service factor, not "not given".
  const std::size_t req = html.find("<section class=\"requirements\">");
  ASSERT_NE(req, std::string::npos);
  const std::string requirements = html.substr(req, html.find("</section>", req) - req);
  EXPECT_NE(requirements.find("a duty cycle: its bins and verdict follow the ratings"), std::string::npos);
  EXPECT_NE(requirements.find("data-column=\"service_factor\""), std::string::npos);
  EXPECT_EQ(requirements.find("Transmitted power</th><td>not given"), std::string::npos);
  const std::size_t at = html.find("<section class=\"duty\">");
  ASSERT_NE(at, std::string::npos);
  const std::string section = html.substr(at, html.find("</section>", at) - at);
  EXPECT_EQ(cli_testing::Count(section, "<tr><td class=\"num\">"), 4u);  // a row per bin
  const auto csv = CsvRows(
      RunCli({"--format", "csv", "--duty", kExampleDuty, "--life-hours", "20000", "--service-factor", "0.58", kJob25}).out);
  for (const DutyColumn& c : DutyColumns(false)) {
    if (c.kind != DutyCellKind::kNumber) continue;
    EXPECT_NE(section.find("data-value=\"" + csv[0].at(c.name) + "\" data-column=\"" + c.name + "\""),
              std::string::npos)
        << c.name;
  }
  EXPECT_NE(section.find("<div class=\"verdict carries\">"), std::string::npos);
  const std::size_t svg = section.find("<svg");
  ASSERT_NE(svg, std::string::npos);
  std::string chart = section.substr(svg, section.find("</svg>", svg) + 6 - svg);
  chart.insert(4, " xmlns=\"http://www.w3.org/2000/svg\"");
  if (!cli_testing::HaveTool("xmllint")) GTEST_SKIP() << "xmllint is absent (Debian's libxml2-utils)";
  const std::string file = File("chart.svg", chart);
  EXPECT_EQ(cli_testing::RunShell("xmllint --noout '" + file + "' 2>&1").status, 0);
  // A bar per bin and mode with damage, as the core finds them (the gear's pitting in the last bin).
  FactorOptions o;
  o.life_hours = 20000.0;
  int damaged = 0;
  for (const DutyModeResult& m : CoreDuty(Job25(), o, kExampleDuty, false, 0.58).modes)
    for (const DutyBinDamage& b : m.bins) damaged += b.damage > 0.0f ? 1 : 0;
  EXPECT_EQ(damaged, 1);
  EXPECT_EQ(cli_testing::RunShell("xmllint --xpath 'count(//*[local-name()=\"rect\"]/*[local-name()=\"title\"])' '" +
                                  file + "'").out,
            std::to_string(damaged) + "\n");
}

}  // namespace
}  // namespace mesher
