// mesher-rate --report: the design report's numbers against the csv row of the same set, its
// inputs, factors and notes, its bytes under SOURCE_DATE_EPOCH, and the file rules it shares with
// the chart and the drawing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "model/field_table.h"
#include "model/file_save.h"
#include "model/numtext.h"
#include "output/xml_text.h"

namespace mesher {
namespace {

using cli_testing::CliRun;
using cli_testing::RunCli;
using cli_testing::Slurp;

// The report's cells of csv columns, by column name: the csv's text of each element with a
// data-column attribute, its data-value where it has one (a number, its every digit), else its
// text up to the next tag; in `shown` the text a reader sees, up to the next tag.
std::map<std::string, std::string> ReportCells(const std::string& html,
                                               std::map<std::string, std::string>* shown = nullptr) {
  const std::string key = "data-column=\"";
  const std::string value_key = "data-value=\"";
  std::map<std::string, std::string> cells;
  for (std::size_t at = html.find(key); at != std::string::npos; at = html.find(key, at + 1)) {
    const std::size_t name = at + key.size();
    const std::size_t quote = html.find('"', name);
    const std::size_t text = quote + 2;  // after the quote and the tag's end
    const std::string column = html.substr(name, quote - name);
    EXPECT_EQ(html[quote + 1], '>') << column;
    const std::string seen = html.substr(text, html.find('<', text) - text);
    std::string value = seen;
    const std::size_t tag = html.rfind('<', at);
    const std::size_t attribute = html.find(value_key, tag);
    if (attribute != std::string::npos && attribute < at) {
      const std::size_t from = attribute + value_key.size();
      value = html.substr(from, html.find('"', from) - from);
    }
    // A column shown twice (the allowable powers in the verdict and the ratings) shows one value.
    if (cells.count(column)) {
      EXPECT_EQ(cells[column], value) << column;
    }
    cells[column] = value;
    if (shown) (*shown)[column] = seen;
  }
  return cells;
}

// The fields the report leaves out as its set's hardness kinds do not use them: the names in
// code of its paragraph that says so.
std::set<std::string> LeftOut(const std::string& html) {
  std::set<std::string> names;
  const std::size_t from = html.find("<p>Not used by this set's hardness kinds");
  if (from == std::string::npos) return names;
  const std::size_t to = html.find("</p>", from);
  for (std::size_t at = html.find("<code>", from); at < to; at = html.find("<code>", at + 1))
    names.insert(html.substr(at + 6, html.find("</code>", at) - at - 6));
  return names;
}

// A report cell as the csv writes the same value.
std::string AsCsv(const std::string& cell) {
  if (cell == "&#8212;") return "";
  if (cell == "yes") return "true";
  if (cell == "no") return "false";
  return cell;
}

class Report : public cli_testing::ScratchFolderTest {
 protected:
  Report() : ScratchFolderTest("mesher_report_") {}
  void SetUp() override {
    ScratchFolderTest::SetUp();
    ::setenv("SOURCE_DATE_EPOCH", "1766620800", 1);
  }
  void TearDown() override {
    ::unsetenv("SOURCE_DATE_EPOCH");
    ScratchFolderTest::TearDown();
  }
  // The report of a run with `args` (and the run's status and streams).
  std::string ReportOf(std::vector<std::string> args, CliRun* run = nullptr, const std::string& name = "r.html") {
    args.push_back("--report");
    args.push_back(Path(name));
    const CliRun r = RunCli(args);
    if (run) *run = r;
    return Slurp(Path(name));
  }
};

// Every number of the csv row (with its inputs) is in the report, its every digit in the cell's
// data-value: the geometry, the factors, the four powers, the load's columns and every record
// field as rated, in US units and in SI. A reader sees the results to four significant digits and
// the inputs as given. The csv columns the report leaves out are the problem text, the factor
// options as typed (the factors table gives their values and names the options) and the hardness
// fields the set's kinds do not use, which it names.
TEST_F(Report, EveryCsvValueIsInTheReportAsTheCsvWritesIt) {
  const std::set<std::string> not_in_report = {
      "problem",     "application_factor", "life_hours",          "cycles",     "reliability",
      "reliability_factor_pitting", "temperature", "temperature_c",  "temperature_factor", "size_factor",
      "surface_condition_factor",   "life_factor_pitting",             "life_factor_bending", "life_class",
      "life_curve"};
  const struct {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"spur, a load, a life and factors",
       {"--defaults", "--power", "0.4", "--service-factor", "1.25", "--life-hours", "20000", "--reliability", "0.999",
        "--application-factor", "1.1", "--temperature", "200"}},
      {"helical in SI with a load",
       {"--defaults", "--units", "si", "--set", "helix_angle=20", "--set", "helical_flag=1", "--power", "1.5"}},
      {"without a load", {"--defaults", "--set", "face_width=1.5"}},
      {"a member without J", {"--defaults", "--set", "pinion_protuberance_factor=1.6", "--power", "1"}},
      {"a surface-hardened pinion in SI, a face typed as 55 mm",
       {"--defaults", "--units", "si", "--set", "pinion_material=2", "--set", "pinion_rockwell=58", "--set",
        "pinion_sac=1300", "--set", "pinion_sat=380", "--set", "face_width=55", "--power", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> csv_args = c.args;
    for (const char* a : {"--format", "csv", "--with-inputs"}) csv_args.push_back(a);
    const std::vector<std::map<std::string, std::string>> rows = cli_testing::CsvRows(RunCli(csv_args).out);
    ASSERT_EQ(rows.size(), 1u);
    const std::string html = ReportOf(c.args);
    std::map<std::string, std::string> shown;
    const std::map<std::string, std::string> cells = ReportCells(html, &shown);
    const std::set<std::string> left_out = LeftOut(html);
    const std::set<std::string> inputs = [] {
      std::set<std::string> names;
      for (const FieldInfo& f : kFields) {
        names.insert(f.name);
        names.insert(std::string(f.name) + "_mm");
        names.insert(std::string(f.name) + "_mpa");
        names.insert(std::string(f.name) + "_um");
      }
      names.insert("normal_module_mm");
      return names;
    }();
    for (const auto& [column, value] : rows[0]) {
      if (not_in_report.count(column)) continue;
      if (left_out.count(column) || left_out.count(column.substr(0, column.rfind('_')))) continue;
      ASSERT_TRUE(cells.count(column)) << column << " is not in the report";
      EXPECT_EQ(AsCsv(cells.at(column)), value) << column;
      // A result to four significant digits, an input as given.
      const bool number = !value.empty() && value != "true" && value != "false" &&
                          value.find_first_not_of("0123456789.-+e") == std::string::npos;
      if (number && !inputs.count(column)) {
        std::string expected = SignificantText(std::stod(value), 4);
        if (const std::size_t e = expected.find('e'); e != std::string::npos)
          expected = expected.substr(0, e) + "&#8201;&#215;&#8201;10";
        EXPECT_EQ(shown.at(column).substr(0, expected.size()), expected) << column;
      } else if (number) {
        // An input as given; a choice in words with its code beside.
        const std::string seen = shown.at(column);
        const std::string code = " (" + value + ")";
        const bool in_words = seen.size() > code.size() && seen.compare(seen.size() - code.size(), code.size(), code) == 0;
        EXPECT_TRUE(seen == value || in_words) << column << ": " << seen;
      }
    }
    if (std::string(c.what).find("surface-hardened") != std::string::npos) {
      EXPECT_EQ(left_out, (std::set<std::string>{"gear_rockwell", "pinion_brinell"}));
      EXPECT_EQ(cells.at("face_width_mm"), "55");
    }
  }
}

// What a customer reads first: the requirements (the load, the service and application factors,
// the life and the reliability asked for) and the verdict of each mode, its safety factor against
// the one required and its life at the load against the life asked for, as the csv has them.
TEST_F(Report, RequirementsAndTheVerdictOfEachModeComeFirst) {
  const std::vector<std::string> args = {std::string(MESHER_SOURCE_DIR) + "/examples/job25.ORS", "--power", "25",
                                         "--service-factor", "1.25", "--life-hours", "20000", "--reliability", "0.999"};
  const std::string html = ReportOf(args);
  std::vector<std::string> csv_args = args;
  csv_args.insert(csv_args.end(), {"--format", "csv"});
  const auto rows = cli_testing::CsvRows(RunCli(csv_args).out);
  ASSERT_EQ(rows.size(), 1u);
  const std::size_t requirements = html.find("<h2>Requirements and verdict</h2>");
  ASSERT_NE(requirements, std::string::npos);
  EXPECT_EQ(html.find("<h2>"), requirements) << "the first section";
  for (const char* row : {"<th>Transmitted power</th><td class=\"num\" data-value=\"25\" data-column=\"power\">25</td>"
                          "<td class=\"unit\">hp</td>",
                          "<th>Service factor required</th><td class=\"num\" data-value=\"1.25\"",
                          "<th>Life required</th><td>20000</td><td class=\"unit\">h</td>",
                          "<th>Reliability</th><td>0.999 (K<sub>R</sub> = 1.25)</td>"})
    EXPECT_NE(html.find(row, requirements), std::string::npos) << row;
  const std::size_t verdicts = html.find("<table class=\"verdicts\">");
  ASSERT_NE(verdicts, std::string::npos);
  const struct {
    const char* mode;
    const char* verdict;
  } modes[] = {
      {"gear_pitting", "short of the 20000 h asked (SF 0.3692 &lt; 1.25)"},
      {"pinion_pitting", "short of the 20000 h asked (SF 0.5279 &lt; 1.25)"},
      {"gear_bending", "carries for the 20000 h asked (SF 1.251 &#8805; 1.25)"},
      {"pinion_bending", "carries for the 20000 h asked (SF 1.306 &#8805; 1.25)"},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    const std::string life = std::string(m.mode) + "_life_hours";
    const std::size_t at = html.find("data-column=\"" + life + "\"", verdicts);
    ASSERT_NE(at, std::string::npos);
    const std::size_t row = html.rfind("<tr>", at);
    const std::string line = html.substr(row, html.find("</tr>", at) - row);
    EXPECT_NE(line.find("data-value=\"" + rows[0].at(life) + "\" data-column=\"" + life + "\""), std::string::npos)
        << line;
    EXPECT_NE(line.find("data-value=\"" + rows[0].at(std::string(m.mode) + "_sf") + "\""), std::string::npos) << line;
    EXPECT_NE(line.find(m.verdict), std::string::npos) << line;
  }
  // A life past the curve's end says so, with the hours at which the curve ends: 1e10 pinion cycles
  // at 1750 rpm.
  EXPECT_NE(html.find("<i>Beyond the curve&apos;s 1&#8201;&#215;&#8201;10<sup>10</sup> cycles: more than 95240</i>"),
            std::string::npos);
}

// A sweep's report is that of the set as given, with the chart; the rows still go to the output.
TEST_F(Report, ASweepsReportIsTheSetAsGivenWithItsChart) {
  CliRun run;
  const std::string html =
      ReportOf({"--defaults", "--power", "0.8", "--vary", "face_width=0.5:2:0.25", "--title", "Face study", "--plot",
                Path("chart.svg")},
               &run);
  EXPECT_EQ(run.status, 3) << run.err;  // the narrow faces do not carry
  EXPECT_EQ(cli_testing::Lines(run.out).size(), 8u);  // the header and seven rows
  const std::vector<std::map<std::string, std::string>> alone =
      cli_testing::CsvRows(RunCli({"--defaults", "--power", "0.8", "--format", "csv", "--with-inputs"}).out);
  const std::map<std::string, std::string> cells = ReportCells(html);
  for (const char* column : {"face_width", "gear_pitting_hp", "rated_hp", "carries"})
    EXPECT_EQ(AsCsv(cells.at(column)), alone[0].at(column)) << column;
  EXPECT_EQ(cli_testing::Count(html, "<svg"), 2u);  // the tooth drawing and the chart
  // The chart is --plot's, without its XML declaration and the namespace HTML gives it.
  std::string chart = Slurp(Path("chart.svg"));
  chart.erase(0, chart.find("<svg"));
  chart.erase(chart.find(" xmlns=\"http://www.w3.org/2000/svg\""), 35);
  EXPECT_NE(html.find(chart), std::string::npos);
  EXPECT_NE(html.find("The rows vary face_width from 0.5 to 2 in steps of 0.25 (7 points"), std::string::npos);
  EXPECT_NE(html.find("<h1>Face study</h1>"), std::string::npos);
  // The parts in their order, each once.
  std::size_t at = 0;
  for (const char* heading : {"Requirements and verdict", "Ratings", "Notes", "Rating factors", "Derived geometry",
                              "Inputs", "Tooth form and critical section", "Sweep"}) {
    const std::string h2 = std::string("<h2>") + heading + "</h2>";
    EXPECT_EQ(cli_testing::Count(html, h2), 1u) << heading;
    const std::size_t found = html.find(h2);
    ASSERT_NE(found, std::string::npos) << heading;
    EXPECT_GT(found, at) << heading << " is out of order";
    at = found;
  }
}

// Without --title the report is titled by the file it rates, or as standard input.
TEST_F(Report, TheTitleIsTheFileNameByDefault) {
  const std::string set = Write("drive & co.ors", DefaultGearSet());
  EXPECT_NE(ReportOf({set}).find("<h1>" + XmlText(set) + "</h1>"), std::string::npos);
  const cli_testing::CliRun piped = cli_testing::RunShell(std::string(MESHER_RATE_BINARY) + " - --report '" +
                                                          Path("piped.html") + "' < '" + set + "'");
  EXPECT_EQ(piped.status, 0);
  const std::string html = Slurp(Path("piped.html"));
  EXPECT_NE(html.find("<h1>(standard input)</h1>"), std::string::npos);
  EXPECT_NE(html.find("data-column=\"file\">-<"), std::string::npos);
}

// Each input row holds the field's name, its value (a choice in words, its code beside), its unit
// and its meaning from the field table; in SI the unit and the name follow the units. A hardness
// field the set's kinds do not use is left out and named.
TEST_F(Report, EveryInputHasItsUnitAndMeaning) {
  const std::string us = ReportOf({"--defaults"});
  const std::set<std::string> left_out = {"gear_rockwell", "pinion_rockwell", "pinion_surface_finish"};
  EXPECT_EQ(LeftOut(us), left_out);
  for (const FieldRow& row : kFieldTable) {
    SCOPED_TRACE(row.name);
    const std::size_t at = us.find("<td class=\"name\">" + std::string(row.name) + "</td>");
    if (left_out.count(row.name)) {
      EXPECT_EQ(at, std::string::npos);
      continue;
    }
    ASSERT_NE(at, std::string::npos);
    const std::string line = us.substr(at, us.find("</tr>", at) - at);
    EXPECT_NE(line.find("<td class=\"unit\">" + XmlText(row.unit) + "</td>"), std::string::npos) << line;
    EXPECT_NE(line.find("<td>" + XmlText(row.meaning) + "</td>"), std::string::npos) << line;
  }
  for (const char* words : {"data-column=\"gear_material\">through-hardened and tempered steel (1)</td>",
                            "data-column=\"gear_hardness_kind\">Brinell, Sac and Sat from it (0)</td>",
                            "data-column=\"gearset_type\">commercial enclosed gear unit (2)</td>",
                            "data-column=\"pinion_mounting\">straddle-mounted, S1/S below 0.175 (1)</td>",
                            "data-column=\"crowned_flag\">no (0)</td>"})
    EXPECT_NE(us.find(words), std::string::npos) << words;
  const std::string si =
      ReportOf({"--defaults", "--units", "si", "--set", "face_width=55"}, nullptr, "si.html");
  EXPECT_NE(si.find("<td class=\"name\">face_width_mm</td><td class=\"num\" data-value=\"55\" "
                    "data-column=\"face_width_mm\">55</td><td class=\"unit\">mm</td>"),
            std::string::npos);
  EXPECT_NE(si.find("<td class=\"name\">normal_module_mm</td><td class=\"num\" data-value=\"2.1166667\" "
                    "data-column=\"normal_module_mm\">2.1166667</td><td class=\"unit\">mm</td><td>normal module"),
            std::string::npos);
  EXPECT_NE(si.find("<td class=\"name\">gear_sac_mpa</td>"), std::string::npos);
  EXPECT_NE(si.find("face 55 mm"), std::string::npos) << "the set's caption";
  EXPECT_NE(si.find("Lengths in mm."), std::string::npos) << "the tooth drawing's caption";
}

// Each factor's source: the option that gave it, the AGMA 2001 curve or table it was read from,
// or 1 for an option not given.
TEST_F(Report, EachFactorNamesItsSource) {
  const struct {
    std::vector<std::string> options;
    const char* column;
    const char* value_and_source;
  } cases[] = {
      {{}, "Ka", "1</td><td>1: not given; AGMA 218.01 leaves the overload to the service factor"},
      {{"--application-factor", "1.25"}, "Ka", "1.25</td><td>given (--application-factor)"},
      {{"--reliability", "0.999"}, "KR", "1.25</td><td>AGMA 2001 reliability factor table at R = 0.999"},
      {{"--reliability", "0.999"}, "CR", "1.25</td><td>equal to K<sub>R</sub>"},
      {{"--reliability-factor-pitting", "1.1"}, "CR", "1.1</td><td>given (--reliability-factor-pitting)"},
      {{"--temperature", "250"}, "KT", "1.145</td><td>at 250 &#176;F (--temperature), by the rule of AGMA 218.01's time"},
      {{"--units", "si", "--temperature", "95"}, "KT", "</td><td>at 95 &#176;C (--temperature)"},
      {{"--temperature-factor", "1.2"}, "KT", "1.2</td><td>given (--temperature-factor)"},
      {{"--size-factor", "1.05"}, "Cs", "1.05</td><td>given (--size-factor)"},
      {{"--surface-condition-factor", "1.1"}, "Cf", "1.1</td><td>given (--surface-condition-factor)"},
      {{"--life-hours", "20000"}, "gear_CL",
       "</td><td>AGMA 2001 pitting stress cycle factor Z<sub>N</sub> at the member's load cycles (through-hardened "
       "steel, general service)"},
      {{"--cycles", "1e9", "--life-curve", "critical"}, "pinion_KL",
       "</td><td>AGMA 2001 bending stress cycle factor Y<sub>N</sub> at the member's load cycles (through-hardened "
       "steel at 245 HB, critical service)"},
      {{"--cycles", "1e9"}, "pinion_cycles", "1&#8201;&#215;&#8201;10<sup>9</sup></td><td>given (--cycles)"},
      {{"--life-factor-bending", "0.9"}, "gear_KL", "0.9</td><td>given (--life-factor-bending)"},
      {{}, "gear_CL", "1</td><td>1: no life given"},
      {{}, "Kv", "</td><td>AGMA 218.01 dynamic factor curve of quality number 6 at the pitch line velocity"},
      {{}, "CH", "</td><td>AGMA 218.01 curve of the Brinell ratio"},
      {{"--set", "gear_material=2", "--set", "gear_rockwell=58", "--set", "gear_sac=180000", "--set", "gear_sat=55000"},
       "CH", "1</td><td>1: the gear is not through-hardened (hardness kind 2)"},
      {{"--set", "pinion_material=2", "--set", "pinion_rockwell=58", "--set", "pinion_sac=180000", "--set",
        "pinion_sat=55000"},
       "CH", "</td><td>AGMA 218.01 curve of the gear's Brinell hardness, 180 HB, and the surface-hardened pinion's "
             "finish, 64 &#181;in"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--defaults"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const std::string html = ReportOf(args);
    const std::size_t at = html.find("data-column=\"" + std::string(c.column) + "\">", html.find("<h2>Rating factors</h2>"));
    ASSERT_NE(at, std::string::npos) << c.column;
    EXPECT_NE(html.substr(at, html.find("</tr>", at) - at).find(c.value_and_source), std::string::npos)
        << c.column << " with " << testing::PrintToString(c.options) << ":\n"
        << html.substr(at, html.find("</tr>", at) - at);
  }
}

// The notes of an over-speed set and of a member without J in the words of the report rows; a
// set that cannot be rated says why and has no drawing.
TEST_F(Report, NotesAsTheReportRowsSayThem) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> expected;
  } cases[] = {
      {"over speed",
       {"--defaults", "--set", "pinion_rpm=10000"},
       {"<li>NOTE: 5236 FPM IS OVER THE 3937 FPM RECOMMENDED FOR AGMA QUALITY NO. 6.</li>",
        "data-column=\"over_velocity_limit\">yes<"}},
      {"no J for the pinion",
       {"--defaults", "--set", "pinion_protuberance_factor=1.6", "--power", "1"},
       {"<li>NOTE: NO CRITICAL SECTION FOUND FOR PINION; CHECK DEDENDUM, HOB TIP (CHOICE 4).</li>",
        "Does not carry 1 hp x SF 1: no J found for the pinion.", "data-column=\"J_pinion\">&#8212;<",
        "id=\"pinion_no_j\""}},
      {"both", {"--defaults", "--set", "pinion_protuberance_factor=1.6", "--set", "pinion_rpm=10000"},
       {"<li>NOTE: 5236 FPM IS OVER", "<li>NOTE: NO CRITICAL SECTION FOUND FOR PINION"}},
      {"cannot be rated",
       {"--defaults", "--set", "pinion_rpm=-150", "--power", "1"},
       {"No rating: ", "<p>No drawing: the set has no rating</p>"}},
      {"a design note", {"--defaults", "--set", "pinion_teeth=16"},
       {"<li>The pinion may be undercut: Pn d = 16 is not above 17.5 (16 teeth), so its J may not be accurate.</li>"}},
      {"none", {"--defaults"}, {"<p class=\"notes\">None: within the velocity limit, J found for both"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string html = ReportOf(c.args);
    for (const std::string& e : c.expected) EXPECT_NE(html.find(e), std::string::npos) << e;
  }
}

// The pair of Budynas and Nisbett, Shigley's Mechanical Engineering Design, 10th edition, Example
// 14-4 (spur, 17 and 52 teeth, Pn 10, grade 1 through-hardened steel 240 and 200 HB, 4 hp at
// 1800 rpm), rated by AGMA 2001-D04 with J and I as the example reads them from its figures.
std::vector<std::string> ShigleyExample14_4(std::vector<std::string> more) {
  std::vector<std::string> args = {
      "--defaults", "--set", "normal_diametral_pitch=10", "--set", "pinion_teeth=17", "--set", "gear_teeth=52", "--set",
      "helix_angle=0", "--set", "normal_pressure_angle=20", "--set", "face_width=1.5", "--set", "pinion_rpm=1800",
      "--set", "quality_number=6", "--set", "gearset_type=2", "--set", "pinion_mounting=1", "--set", "crowned_flag=0",
      "--set", "lapped_flag=0", "--set", "pinion_brinell=240", "--set", "gear_brinell=200", "--method", "agma2001",
      "--reliability", "0.9", "--cycles", "1e8", "--grade", "1", "--pinion-j", "0.30", "--gear-j", "0.40",
      "--geometry-i", "0.121"};
  // Under SI the pitch as a module and the face in mm: 25.4 / 10 mm and 1.5 x 25.4 mm.
  if (!more.empty() && more[0] == "--units")
    for (std::string& a : args) {
      if (a == "normal_diametral_pitch=10") a = "normal_module=2.54";
      if (a == "face_width=1.5") a = "face_width=38.1";
    }
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The text of the element after `attribute` (data-source="Kv"), up to the next tag.
std::string TextAfter(const std::string& html, const std::string& attribute) {
  const std::size_t at = html.find(attribute);
  if (at == std::string::npos) return "(none)";
  const std::size_t from = html.find('>', at) + 1;
  return html.substr(from, html.find("</td>", from) - from);
}

// A set rated by AGMA 2001-D04 (2101-D04 under SI): the report names the method in its heading,
// has every value of the csv row (the method's columns and the load's) in data-value, the verdict
// at the load with each mode's safety factor against the least asked for, every factor with its
// source, and where each stress number comes from.
TEST_F(Report, Agma2001HasTheMethodsSectionWithTheCsvsValues) {
  const struct {
    const char* what;
    std::vector<std::string> more;
    const char* heading;
  } cases[] = {
      {"US, 4 hp", {"--power", "4"}, "<h2>ANSI/AGMA 2001-D04</h2>"},
      {"SI, 3 kW, SH_min 1.2", {"--units", "si", "--power", "3", "--min-pitting-sf", "1.2"},
       "<h2>ANSI/AGMA 2101-D04 (metric)</h2>"},
      {"US, without a load", {}, "<h2>ANSI/AGMA 2001-D04</h2>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> csv_args = ShigleyExample14_4(c.more);
    for (const char* a : {"--format", "csv"}) csv_args.push_back(a);
    const CliRun csv = RunCli(csv_args);
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::map<std::string, std::string>> rows = cli_testing::CsvRows(csv.out);
    ASSERT_EQ(rows.size(), 1u);
    CliRun run;
    const std::string html = ReportOf(ShigleyExample14_4(c.more), &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(html.find(c.heading), std::string::npos);
    // No section of 218.01's in its place.
    EXPECT_EQ(html.find("Tooth form and critical section"), std::string::npos);
    std::map<std::string, std::string> shown;
    const std::map<std::string, std::string> cells = ReportCells(html, &shown);
    for (const auto& [column, value] : rows[0]) {
      if (column == "problem" || value.empty()) continue;
      ASSERT_TRUE(cells.count(column)) << column << " is not in the report";
      EXPECT_EQ(cells.at(column), value) << column;
      if (value != "true" && value != "false" && value.find_first_not_of("0123456789.-+e") == std::string::npos &&
          value.find('e') == std::string::npos) {
        EXPECT_EQ(shown.at(column), SignificantText(std::stod(value), 4)) << column;
      }
    }
    // Every factor with a source.
    for (const char* symbol : {"Ko", "Kv", "Km", "Cma", "Cp", "Cf", "I", "KR", "KT", "CH", "Ks_gear", "KB_pinion",
                               "ZN_pinion", "YN_gear", "J_pinion", "Sac_gear", "Sat_pinion"}) {
      const std::string source = TextAfter(html, "data-source=\"" + std::string(symbol) + "\"");
      EXPECT_FALSE(source.empty() || source == "(none)") << symbol;
    }
    EXPECT_EQ(TextAfter(html, "data-source=\"I\""), "given");
    // The stress numbers of both members by grade 1.
    for (const char* basis : {"Sac_pinion", "Sat_pinion", "Sac_gear", "Sat_gear"})
      EXPECT_EQ(TextAfter(html, "data-basis=\"" + std::string(basis) + "\"").rfind("grade 1: ", 0), 0u) << basis;
    if (c.more.empty()) {
      EXPECT_NE(html.find("No load given"), std::string::npos);
      EXPECT_FALSE(cells.count("carries"));
      continue;
    }
    EXPECT_EQ(cells.at("carries"), "true");
    EXPECT_NE(html.find("\">The set carries "), std::string::npos);
    EXPECT_EQ(shown.at("governing"), "gear pitting");
    EXPECT_NE(html.find(std::string("and SH_min ") + (c.more[0] == "--units" ? "1.2" : "1") + " and SF_min 1"),
              std::string::npos);
    for (const char* mode : {"Gear pitting SH ", "Pinion pitting SH ", "Gear bending SF ", "Pinion bending SF "})
      EXPECT_NE(html.find(mode), std::string::npos) << mode;
  }
}

// A given stress number is named as given, the other members' from the grade; a set short of the
// load says so; a set without a rating gives the refusal.
TEST_F(Report, Agma2001StressNumbersGivenAndTheVerdictShortOrRefused) {
  CliRun run;
  const std::string given = ReportOf(ShigleyExample14_4({"--set", "pinion_sac=100000", "--power", "40"}), &run);
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(TextAfter(given, "data-basis=\"Sac_pinion\""), "given (<code>--set pinion_sac</code>)");
  EXPECT_EQ(TextAfter(given, "data-basis=\"Sat_pinion\"").rfind("grade 1: ", 0), 0u);
  EXPECT_NE(given.find("data-value=\"false\" data-column=\"carries\">The set does not carry "), std::string::npos);
  EXPECT_NE(given.find(" (below 1)"), std::string::npos);

  const std::string refused = ReportOf(ShigleyExample14_4({"--set", "pinion_rpm=0"}), &run, "refused.html");
  EXPECT_NE(refused.find("data-column=\"problem\">Not rated: "), std::string::npos) << refused;
}

// The same run under SOURCE_DATE_EPOCH gives the same bytes, dated by it, with the command line;
// the report's output on the stream is that of the run without it.
TEST_F(Report, SameBytesUnderSourceDateEpochAndTheOutputUnchanged) {
  const std::vector<std::string> args = {"--defaults", "--power", "0.4", "--title", "Drive 'A'"};
  CliRun first, second;
  const std::string a = ReportOf(args, &first, "a.html");
  const std::string b = ReportOf(args, &second, "a.html");
  EXPECT_EQ(a, b);
  EXPECT_NE(a.find("2025-12-25 00:00:00 UTC"), std::string::npos);
  EXPECT_NE(a.find("<code>mesher-rate --defaults --power 0.4 --title &apos;Drive &apos;\\&apos;&apos;A&apos;\\&apos;"
                   "&apos;&apos; --report "),
            std::string::npos);
  const CliRun without = RunCli({"--defaults", "--power", "0.4"});
  EXPECT_EQ(first.out, without.out);
  EXPECT_EQ(first.status, without.status);
  EXPECT_EQ(first.err, without.err);
}

// Nothing outside the file: no address, no file named, no script, no style sheet to fetch.
TEST_F(Report, RefersToNothingOutsideItself) {
  const std::string html =
      ReportOf({"--defaults", "--power", "1", "--vary", "pinion_rpm=100:12000:100", "--set", "helix_angle=15",
                "--set", "helical_flag=1"});
  ASSERT_FALSE(html.empty());
  std::string lower = html;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* outside : {"http:", "https:", "ftp:", "file:", "src=", "href=", "<script", "<link", "<iframe",
                              "<object", "<embed", "<img", "@import", "xlink"})
    EXPECT_EQ(lower.find(outside), std::string::npos) << outside;
  // Only references within the page: url(#id).
  for (std::size_t at = lower.find("url("); at != std::string::npos; at = lower.find("url(", at + 1))
    EXPECT_EQ(lower[at + 4], '#') << lower.substr(at, 40);
  EXPECT_NE(html.find("@media print"), std::string::npos);
  EXPECT_NE(html.find("break-inside: avoid"), std::string::npos);
  EXPECT_EQ(html.find("@page"), std::string::npos);  // the paper is the printer's choice
}

// What --report and --title refuse before anything is rated.
TEST_F(Report, UsageErrors) {
  const std::string set = Write("set.ors", DefaultGearSet());
  const std::string html_set = Write("set.html", DefaultGearSet());
  const struct {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"--defaults", "--report", "r.htm"}, 2, "--report: expected a file name ending in .html"},
      {{"--defaults", "--report", ".html"}, 2, "--report: expected a file name ending in .html"},
      {{"--defaults", "--report", Path("r.html"), "--title", ""}, 2, "--title: expected a text"},
      {{"--defaults", "--title", "A"}, 2, "--title: names the report; give --report"},
      {{"--defaults", set, "--report", Path("r.html")}, 2,
       "--report: reports on one gear set (one file or --defaults; not with --solve)"},
      {{"--defaults", "--power", "1", "--solve", "face_width", "--report", Path("r.html")}, 2,
       "--report: reports on one gear set (one file or --defaults; not with --solve)"},
      {{"--defaults", "--units", "si", "--vary", "face_width=10:20:5", "--report", Path("r.html")}, 2,
       "--report: the sweep's chart is drawn in US units; not --vary with --units si"},
      {{"--defaults", "--vary", "face_width=1:2:1", "--vary", "pinion_rpm=100:200:100", "--vary",
        "quality_number=6:7:1", "--report", Path("r.html")},
       2, "--report: needs one or two --vary"},
      {{"--defaults", "--vary", "face_width=1:2:1", "--shard", "0/2", "--report", Path("r.html")}, 2,
       "--report: not with --shard (chart the whole sweep)"},
      {{html_set, "--report", html_set}, 2, "--report: " + html_set + " is the same file as the input"},
      {{"--defaults", "--report", Path("folder.html")}, 1, "cannot write the report: a folder"},
  };
  std::filesystem::create_directory(Path("folder.html"));
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status) << testing::PrintToString(c.args) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("r.html")));
}

// A report that cannot be written whole leaves the old file as it was, and says so.
TEST_F(Report, AFailedSaveLeavesTheOldReport) {
  const std::string name = Path("old.html");
  std::ofstream(name) << "the old report\n";
  // A second link: the save writes in place, where the failure is planted.
  ASSERT_EQ(::link(name.c_str(), Path("link.html").c_str()), 0);
  // The new report's write fails after a part of it; the old one goes back.
  int writes = 0;
  SetSaveFaultForTesting([&writes](SaveStep step) {
    return step == SaveStep::kWriteTarget && ++writes == 1 ? SaveFault{ENOSPC, 100} : SaveFault{};
  });
  const CliRun run = RunCli({"--defaults", "--report", name});
  SetSaveFaultForTesting(nullptr);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("mesher-rate: " + name + ": cannot write the report: "), std::string::npos) << run.err;
  EXPECT_EQ(Slurp(name), "the old report\n");
  // The next save writes it whole, through both links.
  EXPECT_EQ(RunCli({"--defaults", "--report", name}).status, 0);
  EXPECT_EQ(Slurp(name).rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(Slurp(name), Slurp(Path("link.html")));
}

}  // namespace
}  // namespace mesher
