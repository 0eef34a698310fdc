// mesher-rate on a design file: a file of AGMA 218.01 rates as the record it builds, given as a
// gear-set file with the equivalent options, byte for byte; a file of ISO 6336 gives the method's
// row, text and report section; a refused file rates nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_run.h"
#include "cli/design_mode.h"
#include "cli/rate_options.h"
#include "design/design_file.h"
#include "design/design_texts.h"
#include "design/units.h"

namespace mesher {
namespace {

using cli_testing::CliRun;
using cli_testing::CsvRows;
using cli_testing::RunCli;
using testing::ReadSource;
using testing::Replace;

class DesignFileCli : public cli_testing::ScratchFolderTest {
 protected:
  DesignFileCli() : ScratchFolderTest("design_file_cli_") {}
  std::string WriteText(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return Path(name);
  }
  // The design file NAME.toml of `text`, and NAME.ORS of the record it builds ("" when refused).
  std::pair<std::string, std::string> WriteWithRecord(const std::string& name, const std::string& text) {
    const std::string toml = WriteText(name + ".toml", text);
    const DesignFileRead read = ReadDesignFile(text, toml);
    return {toml, read.description ? Write(name + ".ORS", read.description->record) : std::string()};
  }
};

std::string ReplaceAll(std::string text, const std::string& find, const std::string& by) {
  for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + by.size()))
    text.replace(at, find.size(), by);
  return text;
}

// The run of a design file gives what the run of its record's .ORS file gives, but the name.
void ExpectSameRun(const std::vector<std::string>& by_toml, const std::vector<std::string>& by_ors,
                   const std::string& toml, const std::string& ors) {
  const CliRun a = RunCli(by_toml), b = RunCli(by_ors);
  EXPECT_EQ(a.status, b.status) << a.err << b.err;
  EXPECT_EQ(a.out, ReplaceAll(b.out, ors, toml));
  EXPECT_EQ(a.err, ReplaceAll(b.err, ors, toml));
  EXPECT_FALSE(a.out.empty());
}

// spur.toml as is, and with a load and design factors in the file: each rated by mesher-rate as
// the .ORS file of the record it builds with the options that give the same load and factors.
TEST_F(DesignFileCli, Agma218FileRatesAsItsRecordWithTheEquivalentOptions) {
  const std::string spur = ReadSource("examples/spur.toml");
  const std::string loaded = Replace(spur, "pinion_rpm = 1200",
                                     "pinion_rpm = 1200\npower = 12\nservice_factor = 1.25\napplication_factor = 1.1\n"
                                     "life_hours = 20000\nreliability = 0.999\n\n[factors]\nsize_factor = 1.05");
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> options;  // what the file gives, as mesher-rate's options
  } kCases[] = {
      {"spur", spur, {}},
      {"loaded", loaded,
       {"--power", "12", "--service-factor", "1.25", "--application-factor", "1.1", "--life-hours", "20000",
        "--reliability", "0.999", "--size-factor", "1.05"}},
  };
  const std::vector<std::vector<std::string>> kRuns = {
      {"--format", "text"}, {"--format", "csv"}, {"--format", "json"}, {"--format", "csv", "--vary", "face_width=1:2:0.5"},
      {"--format", "csv", "--set", "gear_brinell=260", "--units", "si"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto [toml, ors] = WriteWithRecord(c.name, c.text);
    ASSERT_FALSE(ors.empty());
    for (const std::vector<std::string>& run : kRuns) {
      // Under SI --power is in kW, the file's power in its own units: no option gives it alike.
      if (!c.options.empty() && run.back() == "si") continue;
      std::vector<std::string> by_toml = run, by_ors = run;
      by_toml.push_back(toml);
      by_ors.insert(by_ors.end(), c.options.begin(), c.options.end());
      by_ors.push_back(ors);
      SCOPED_TRACE(::testing::PrintToString(run));
      ExpectSameRun(by_toml, by_ors, toml, ors);
    }
  }
}

// ISO/TR 6336-30:2017, Annex A, example 1 (examples/iso6336.toml): the safety factors against
// pitting as the report prints them, SH1 = 1.02853 and SH2 = 1.08696, in every format.
TEST_F(DesignFileCli, IsoExampleOneThroughMesherRate) {
  const std::string file = std::string(MESHER_SOURCE_DIR) + "/examples/iso6336.toml";
  const CliRun csv = RunCli({"--format", "csv", file});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto rows = CsvRows(csv.out);
  ASSERT_EQ(rows.size(), 1u);
  const auto& row = rows[0];
  const double tolerance = 5e-6 + 4 * 1.2e-7;  // the printed digits, and a single's last places
  EXPECT_NEAR(std::stod(row.at("pinion_pitting_stress_sf")), 1.02853, tolerance);
  EXPECT_NEAR(std::stod(row.at("gear_pitting_stress_sf")), 1.08696, tolerance);
  EXPECT_EQ(row.at("file"), file);
  EXPECT_EQ(row.at("problem"), "");
  EXPECT_EQ(row.at("KHbeta"), "1.15956");  // given in the file: wins
  EXPECT_EQ(row.at("pinion_torque_nm"), "9000");
  EXPECT_EQ(row.at("carries"), "true");
  EXPECT_EQ(row.at("governing"), "pinion pitting");
  EXPECT_EQ(row.at("SHmin"), "1");
  EXPECT_EQ(row.at("SFmin"), "1");
  // The least of the four allowable powers, in kW as the method gives them.
  double least = 1e30;
  for (const char* mode : {"gear_pitting_kw", "pinion_pitting_kw", "gear_bending_kw", "pinion_bending_kw"})
    least = std::min(least, std::stod(row.at(mode)));
  EXPECT_EQ(std::stod(row.at("rated_kw")), least);
  EXPECT_GT(least, std::stod(row.at("power_kw")));

  const CliRun json = RunCli({"--format", "json", file});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"pinion_pitting_stress_sf\": " + row.at("pinion_pitting_stress_sf") + ","),
            std::string::npos);
  EXPECT_NE(json.out.find("\"problem\": null"), std::string::npos);
  EXPECT_NE(json.out.find("\"carries\": true"), std::string::npos);
  const CliRun text = RunCli({file});
  ASSERT_EQ(text.status, 0) << text.err;
  // One cell a line: the name, blanks, the csv's text.
  const std::size_t at = text.out.find("\npinion_pitting_stress_sf ");
  ASSERT_NE(at, std::string::npos) << text.out;
  const std::size_t value = text.out.find_first_not_of(' ', at + 25);
  EXPECT_EQ(text.out.substr(value, text.out.find('\n', value) - value), row.at("pinion_pitting_stress_sf"));
}

// The method's refusal of what the file gives is the row's problem, naming the file's names; no
// number has a value, the set carries nothing (status 3), and the text says only why.
TEST_F(DesignFileCli, IsoRefusalIsTheProblem) {
  const std::string thin = WriteText(
      "thin.toml", Replace(ReadSource("examples/iso6336.toml"), "tip_relief = 70\nelastic_modulus = 206000\npoisson_ratio = 0.3\n\n[rack]",
                           "tip_relief = 70\nelastic_modulus = 206000\npoisson_ratio = 0.3\nrim_thickness = 5\n\n[rack]"));
  const CliRun csv = RunCli({"--format", "csv", thin});
  EXPECT_EQ(csv.status, 3) << csv.err;
  const auto row = CsvRows(csv.out).at(0);
  EXPECT_EQ(row.at("problem").rfind("gear.rim_thickness: ", 0), 0u) << row.at("problem");
  for (const char* column : {"pinion_pitting_stress_sf", "Kv", "gear_pitting_kw", "rated_kw", "governing"})
    EXPECT_EQ(row.at(column), "") << column;
  EXPECT_EQ(row.at("carries"), "false");
  const CliRun text = RunCli({thin});
  // The heading, the problem, the least safety factors asked for and carries.
  EXPECT_EQ(cli_testing::Lines(text.out).size(), 5u) << text.out;
  EXPECT_NE(text.out.find("\nproblem                   gear.rim_thickness: "), std::string::npos) << text.out;
}

// A file with several faults is refused whole: every refusal with its line, nothing rated.
// Likewise what does not fit a design file: another gear set beside it, a method without a
// rater here, the record's options under ISO 6336.
TEST_F(DesignFileCli, RefusedFilesRateNothing) {
  const std::string iso = ReadSource("examples/iso6336.toml");
  const std::string bad = WriteText(
      "bad.toml", Replace(Replace(Replace(iso, "face_width = 100", "face_wdith = 100"), "teeth = 17", "teeth = 17.5"),
                          "normal_module = 8", "normal_diametral_pitch = 3"));
  const CliRun r = RunCli({"--format", "csv", bad});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  const std::vector<std::string> lines = cli_testing::Lines(r.err);
  EXPECT_GE(lines.size(), 3u) << r.err;
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("mesher-rate: " + bad + ":", 0), 0u) << line;
  for (const char* name : {"pair.face_wdith", "pinion.teeth", "pair.normal_diametral_pitch"})
    EXPECT_NE(r.err.find(name), std::string::npos) << name << "\n" << r.err;

  const std::string good = WriteText("good.toml", iso);
  const std::string agma2001 = std::string(MESHER_SOURCE_DIR) + "/examples/agma2001.toml";
  const struct {
    std::vector<std::string> args;
    const char* said;
  } kUnfit[] = {
      {{good, std::string(MESHER_SOURCE_DIR) + "/examples/spur.ORS"}, "rated alone"},
      {{"--defaults", good}, "rated alone"},
      {{"--detail", agma2001}, "--detail: rates by AGMA 218.01 only; not with --method agma2001"},
      {{"--vary", "face_width=1:2:1", good}, "--vary: not taken by a design file rated by iso6336"},
      {{"--power", "10", good}, "--power: not taken"},
      {{"--tooth", Path("t.svg"), good}, "--tooth: not taken"},
      {{Path("none.toml")}, "unable to read file"},
  };
  for (const auto& c : kUnfit) {
    const CliRun u = RunCli(c.args);
    SCOPED_TRACE(c.said);
    EXPECT_EQ(u.status, std::string(c.said) == "unable to read file" ? 1 : 2);
    EXPECT_EQ(u.out, "");
    EXPECT_NE(u.err.find(c.said), std::string::npos) << u.err;
  }
}

// The method the request names wins over the file's (--method, until its option joins, set on
// the request as the option sets it): agma2001.toml by agma218 rates as its record with the
// file's load and factors; a file that lacks what the method needs is refused with all of it.
TEST_F(DesignFileCli, TheRequestsMethodWinsOverTheFiles) {
  const auto run_by = [&](MethodId method, const std::vector<std::string>& args) {
    RateOptions options;
    std::string error;
    EXPECT_TRUE(ParseRateOptions(args, options, error)) << error;
    options.method = method;
    options.method_given = true;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CliRun r;
    r.status = RunDesignFile(args, options, out, err, false);
    r.out = cli_testing::ReadAll(out);
    r.err = cli_testing::ReadAll(err);
    std::fclose(out);
    std::fclose(err);
    return r;
  };
  const std::string agma2001 = WriteText("agma2001.toml", ReadSource("examples/agma2001.toml"));
  const DesignFileRead read = ReadDesignFile(ReadSource("examples/agma2001.toml"), agma2001);
  ASSERT_TRUE(read.description.has_value());
  const std::string ors = Write("agma2001.ORS", read.description->record);
  const CliRun by_218 = run_by(MethodId::kAgma218, {"--format", "csv", agma2001});
  const CliRun by_ors = RunCli({"--format", "csv", "--power", "40", "--application-factor", "1.25", "--reliability",
                                "0.999", "--temperature", "180", ors});
  EXPECT_EQ(by_218.status, by_ors.status) << by_218.err;
  EXPECT_EQ(by_218.out, ReplaceAll(by_ors.out, ors, agma2001));

  const std::string iso = std::string(MESHER_SOURCE_DIR) + "/examples/iso6336.toml";
  const CliRun iso_by_218 = run_by(MethodId::kAgma218, {iso});
  EXPECT_EQ(iso_by_218.status, 2);
  EXPECT_EQ(iso_by_218.out, "");
  for (const char* lacks : {"pinion.sac: missing", "gear.sat: missing", "pinion.profile_shift: agma218 rates teeth"})
    EXPECT_NE(iso_by_218.err.find(lacks), std::string::npos) << iso_by_218.err;
  const CliRun spur_by_iso = run_by(MethodId::kIso6336, {std::string(MESHER_SOURCE_DIR) + "/examples/spur.toml"});
  EXPECT_EQ(spur_by_iso.status, 2);
  EXPECT_EQ(spur_by_iso.out, "");
  EXPECT_NE(spur_by_iso.err.find("iso6336"), std::string::npos) << spur_by_iso.err;
}

// examples/agma2001.toml by its own method, and with its gear's rim thinned to give a KB: each
// rated by mesher-rate as the .ORS file of its record with --method agma2001 and the options
// that give the same load, grade and rim, cell for cell in every format and along a sweep of the
// gear's hardness, whose stress numbers follow it by grade.
TEST_F(DesignFileCli, Agma2001FileRatesAsItsRecordByTheMethodWithTheEquivalentOptions) {
  const std::string file = ReadSource("examples/agma2001.toml");
  const std::vector<std::string> load = {"--method", "agma2001", "--power", "40", "--application-factor", "1.25",
                                         "--reliability", "0.999", "--temperature", "180", "--grade", "1"};
  const struct {
    const char* name;
    std::string text;
    const char* rim;  // the gear's rim thickness, in
  } kCases[] = {
      {"agma2001", file, "0.6"},
      {"thin_rim", Replace(file, "rim_thickness = 0.6", "rim_thickness = 0.3"), "0.3"},
  };
  const std::vector<std::vector<std::string>> kRuns = {
      {"--format", "csv"}, {"--format", "text"}, {"--format", "json"},
      {"--format", "csv", "--vary", "gear_brinell=240:300:30"}, {"--format", "csv", "--set", "pinion_sac=120000"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto [toml, ors] = WriteWithRecord(c.name, c.text);
    ASSERT_FALSE(ors.empty());
    for (const std::vector<std::string>& run : kRuns) {
      SCOPED_TRACE(::testing::PrintToString(run));
      std::vector<std::string> by_toml = run, by_ors = load;
      by_toml.push_back(toml);
      by_ors.insert(by_ors.end(), {"--gear-rim-thickness", c.rim});
      by_ors.insert(by_ors.end(), run.begin(), run.end());
      by_ors.push_back(ors);
      ExpectSameRun(by_toml, by_ors, toml, ors);
    }
    // The file's grade and rim reach the method: grade 1's through-hardened lines of ANSI/AGMA
    // 2001-D04 (figures 8 and 10: Sac = 322 HB + 29100, Sat = 77.3 HB + 12800 psi) at HB 300 and
    // 260, seen through the safety factors SH = Sac ZN CH / (KT KR sc) and SF = Sat YN / (KT KR
    // st); KB above 1 for the thin rim (mB below 1.2), 1 for the solid blank.
    const auto row = CsvRows(RunCli({"--format", "csv", toml}).out).at(0);
    const auto cell = [&](const char* name) { return std::stod(row.at(name)); };
    for (const auto& [member, hb] : {std::pair<std::string, double>{"pinion", 300.0}, {"gear", 260.0}}) {
      SCOPED_TRACE(member);
      const double kr_kt = cell("KR") * cell("KT");
      const double ch = member == "gear" ? cell("CH") : 1.0;
      const double sac = cell(("SH_" + member).c_str()) * kr_kt * cell((member + "_contact_stress").c_str()) /
                         (cell(("ZN_" + member).c_str()) * ch);
      const double sat = cell(("SF_" + member).c_str()) * kr_kt * cell((member + "_bending_stress").c_str()) /
                         cell(("YN_" + member).c_str());
      EXPECT_NEAR(sac, 322.0 * hb + 29100.0, 0.5);
      EXPECT_NEAR(sat, 77.3 * hb + 12800.0, 0.1);
    }
    EXPECT_EQ(row.at("KB_pinion"), "1");
    if (std::string(c.rim) == "0.6") {
      EXPECT_EQ(row.at("KB_gear"), "1");
    } else {
      // mB = 0.3 in over the whole depth 2.25 / 8 in, below 1.2.
      EXPECT_GT(std::stof(row.at("KB_gear")), 1.1f);
    }
  }
  // Under --units si by 2101-D04: the file's inches converted to mm as --gear-rim-thickness gives
  // them, with its load in kW and deg C.
  {
    const auto [toml, ors] = WriteWithRecord("si", file);
    std::ostringstream kw, celsius;
    kw << std::setprecision(17) << SiFromUs(Unit::kHorsepower, 40.0);
    celsius << std::setprecision(17) << SiFromUs(Unit::kFahrenheit, 180.0);
    SCOPED_TRACE("--units si");
    ExpectSameRun({"--format", "csv", "--units", "si", toml},
                  {"--format", "csv", "--units", "si", "--method", "agma2001", "--power", kw.str(),
                   "--application-factor", "1.25", "--reliability", "0.999", "--temperature", celsius.str(), "--grade",
                   "1", "--gear-rim-thickness", "15.24", ors},
                  toml, ors);
  }
  // Refused whole: every refusal of the file named, nothing rated.
  const std::string bad = WriteText(
      "bad.toml", Replace(Replace(file, "rim_thickness = 0.6", "rim_thicknes = 0.6"), "grade = 1 ", "core_hardness_hb = 250 "));
  const CliRun r = RunCli({"--format", "csv", bad});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  for (const char* name : {"gear.rim_thicknes", "pinion.core_hardness_hb"})
    EXPECT_NE(r.err.find(name), std::string::npos) << name << "\n" << r.err;
  for (const std::string& line : cli_testing::Lines(r.err)) EXPECT_EQ(line.rfind("mesher-rate: " + bad + ":", 0), 0u) << line;
  // A factor of the file the method does not take, as it refuses the option that gives it.
  const CliRun hot = RunCli({WriteText("hot.toml", Replace(file, "temperature = 180", "temperature = 300"))});
  EXPECT_EQ(hot.status, 2);
  EXPECT_EQ(hot.out, "");
  EXPECT_NE(hot.err.find("above 250 F AGMA 2001-D04 gives no KT"), std::string::npos) << hot.err;
}

// --report under ISO 6336: the method's section with the four ratings (the csv's digits in each
// cell's data-value), every factor with a source, the inputs as the file gives them, the verdict.
TEST_F(DesignFileCli, IsoReportSection) {
  const std::string file = std::string(MESHER_SOURCE_DIR) + "/examples/iso6336.toml";
  const std::string report = Path("iso.html");
  const CliRun r = RunCli({"--format", "csv", "--report", report, file});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto row = CsvRows(r.out).at(0);
  std::ifstream in(report);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(html.find("<h2>ISO 6336-1/-2/-3/-5:2019 method B</h2>"), std::string::npos);
  for (const char* column : {"pinion_pitting_stress_sf", "gear_pitting_stress_sf", "gear_bending_stress_sf",
                             "pinion_bending_kw", "gear_contact_stress", "Kv", "ZNT_pinion", "YF_gear"}) {
    const std::string cell = "data-value=\"" + row.at(column) + "\" data-column=\"" + column + "\"";
    EXPECT_NE(html.find(cell), std::string::npos) << cell;
  }
  // Every factor row names its source: a clause, or "given" for KHbeta.
  int factors = 0;
  const std::string open = "<td data-source=\"";
  for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
    ++factors;
    const std::size_t symbol_end = html.find('"', at + open.size());
    const std::string symbol = html.substr(at + open.size(), symbol_end - at - open.size());
    const std::string source = html.substr(symbol_end + 2, html.find("</td>", symbol_end) - symbol_end - 2);
    EXPECT_FALSE(source.empty()) << symbol;
    if (symbol == "KHbeta") {
      EXPECT_EQ(source, "given");
    }
    if (symbol == "ZH") {
      EXPECT_NE(source.find("ISO 6336-2"), std::string::npos) << source;
    }
  }
  EXPECT_EQ(factors, 40);  // KA and the engine's 39
  EXPECT_NE(html.find("data-input=\"pinion.teeth\">17<"), std::string::npos);
  EXPECT_NE(html.find("data-input=\"pinion.material\">&quot;case-carburized&quot;<"), std::string::npos);
  EXPECT_NE(html.find("data-column=\"carries\" data-value=\"true\">The set carries"), std::string::npos);
  EXPECT_NE(html.find("ISO 6336-1, -2, -3 and -5:2019, method B"), std::string::npos);  // the header's method
}

}  // namespace
}  // namespace mesher
