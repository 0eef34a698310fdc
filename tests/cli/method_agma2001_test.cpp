// mesher-rate --method agma2001: AGMA 2001-D04 through the command line, its options refused
// under agma218, agma218's bytes as without the option, a sweep's point as rated alone.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "design/method_options.h"

namespace mesher {
namespace {

using cli_testing::CliRun;
using cli_testing::Lines;
using cli_testing::RunCli;
using cli_testing::SplitCsv;

// The pair of Shigley's Examples 14-4 (spur) as record fields: 17 and 52 teeth, Pn 10, 20 deg,
// face 1.5 in, 1800 rpm, Qv 6, commercial enclosed, straddle-mounted, uncrowned, not lapped, grade 1
// through-hardened steel 240 HB pinion and 200 HB gear.
std::vector<std::string> ExampleArgs() {
  return {"--defaults", "--set", "normal_diametral_pitch=10", "--set", "pinion_teeth=17", "--set", "gear_teeth=52",
          "--set", "helix_angle=0", "--set", "normal_pressure_angle=20", "--set", "face_width=1.5", "--set",
          "pinion_rpm=1800", "--set", "quality_number=6", "--set", "gearset_type=2", "--set", "pinion_mounting=1",
          "--set", "crowned_flag=0", "--set", "lapped_flag=0", "--set", "pinion_brinell=240", "--set",
          "gear_brinell=200", "--power", "4", "--method", "agma2001", "--reliability", "0.9", "--cycles", "1e8",
          "--grade", "1"};
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The csv rows of a run by their header's names.
std::vector<std::map<std::string, std::string>> CsvRows(const CliRun& run) {
  const std::vector<std::string> lines = Lines(run.out);
  std::vector<std::map<std::string, std::string>> rows;
  if (lines.empty()) return rows;
  const std::vector<std::string> header = SplitCsv(lines[0]);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::vector<std::string> cells = SplitCsv(lines[k]);
    std::map<std::string, std::string> row;
    for (std::size_t c = 0; c < header.size() && c < cells.size(); ++c) row[header[c]] = cells[c];
    rows.push_back(row);
  }
  return rows;
}

double Number(const std::map<std::string, std::string>& row, const std::string& name) {
  const auto it = row.find(name);
  EXPECT_NE(it, row.end()) << name;
  return it == row.end() ? std::nan("") : std::stod(it->second);
}

// Source: R. G. Budynas and J. K. Nisbett, Shigley's Mechanical Engineering Design, 10th edition,
// Example 14-4: the figures that do not rest on the example's chart readings (its J, I, Cp and its
// Kv by the exponent 2/3), as mesher-rate gives them from the record, the life, the reliability
// and the grade; J and I given as the example reads them from its figures.
TEST(MethodAgma2001Cli, ShigleyExample14_4ThroughMesherRate) {
  const CliRun run = RunCli(With(ExampleArgs(), {"--format", "csv", "--pinion-j", "0.30", "--gear-j", "0.40",
                                                 "--geometry-i", "0.121"}));
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = CsvRows(run);
  ASSERT_EQ(rows.size(), 1u);
  const auto& r = rows[0];
  struct Printed {
    const char* column;
    double printed, last_digit;
  };
  for (const Printed& p : std::vector<Printed>{
           {"pinion_diameter", 1.7, 0.1}, {"pitch_line_velocity", 801.1, 0.1}, {"Km", 1.22, 0.01},
           {"KR", 0.85, 0.01}, {"YN_pinion", 0.977, 0.001}, {"YN_gear", 0.996, 0.001}, {"ZN_pinion", 0.948, 0.001},
           {"ZN_gear", 0.973, 0.001}, {"CH", 1.005, 0.001}, {"I", 0.121, 0.001}, {"J_pinion", 0.30, 0.01},
           {"J_gear", 0.40, 0.01}})
    EXPECT_NEAR(Number(r, p.column), p.printed, p.last_digit / 2.0) << p.column;
  EXPECT_EQ(r.at("governing"), "gear pitting");
  EXPECT_EQ(r.at("carries"), "true");
  // The rated power is the least of the method's own four, every digit.
  EXPECT_EQ(r.at("rated_hp"), r.at("gear_pitting_hp"));

  // The stress numbers by grade 1 (Figs. 14-2 and 14-5 of the example: St 31 350 and 28 260 psi,
  // Sc 106 400 and 93 500 psi), in the text format's list of factors with their sources.
  const CliRun text = RunCli(ExampleArgs());
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Rated by ANSI/AGMA 2001-D04"), std::string::npos);
  std::map<std::string, double> factors;
  for (const std::string& line : Lines(text.out)) {
    char symbol[32];
    double value = 0.0;
    if (std::sscanf(line.c_str(), " %31s %lf", symbol, &value) == 2) factors[symbol] = value;
  }
  EXPECT_NEAR(factors["Sat_pinion"], 31350.0, 5.0);
  EXPECT_NEAR(factors["Sat_gear"], 28260.0, 5.0);
  EXPECT_NEAR(factors["Sac_pinion"], 106400.0, 50.0);
  EXPECT_NEAR(factors["Sac_gear"], 93500.0, 50.0);
  EXPECT_NE(text.out.find("by HB"), std::string::npos);
}

// With two size factors each member has its contact stress: sc grows as sqrt(Ks).
TEST(MethodAgma2001Cli, TwoSizeFactorsGiveTwoContactStresses) {
  const CliRun run = RunCli(With(ExampleArgs(), {"--format", "csv", "--pinion-size-factor", "1.2",
                                                 "--gear-size-factor", "1.0"}));
  ASSERT_EQ(run.status, 0) << run.err;
  const auto r = CsvRows(run).at(0);
  EXPECT_EQ(r.at("Ks_pinion"), "1.2");
  EXPECT_EQ(r.at("Ks_gear"), "1");
  EXPECT_NEAR(Number(r, "pinion_contact_stress") / Number(r, "gear_contact_stress"), std::sqrt(1.2), 1e-6);
  // --size-factor gives both; a member's own option wins for it.
  const auto both = CsvRows(RunCli(With(ExampleArgs(), {"--format", "csv", "--size-factor", "1.2",
                                                        "--gear-size-factor", "1.0"}))).at(0);
  EXPECT_EQ(both.at("pinion_contact_stress"), r.at("pinion_contact_stress"));
  EXPECT_EQ(both.at("gear_contact_stress"), r.at("gear_contact_stress"));
}

// A point of a sweep is the set rated alone, every cell, whether 908's factors are kept along the
// sweep (a speed sweep) or worked out again (a face-width sweep).
TEST(MethodAgma2001Cli, ASweepsPointIsTheSetRatedAlone) {
  struct Case {
    const char* vary;
    const char* set;
    std::size_t point;
  };
  for (const Case& c : {Case{"pinion_rpm=1000:2000:500", "pinion_rpm=1500", 1},
                        Case{"face_width=1:2:0.5", "face_width=1.5", 1}}) {
    SCOPED_TRACE(c.vary);
    const auto sweep = CsvRows(RunCli(With(ExampleArgs(), {"--vary", c.vary, "--threads", "2"})));
    const auto alone = CsvRows(RunCli(With(ExampleArgs(), {"--format", "csv", "--set", c.set})));
    ASSERT_EQ(sweep.size(), 3u);
    ASSERT_EQ(alone.size(), 1u);
    for (const auto& [name, cell] : alone[0]) {
      if (sweep[c.point].count(name) == 0) continue;  // the swept field leads the sweep's row
      EXPECT_EQ(sweep[c.point].at(name), cell) << name;
    }
  }
}

// Under SI the method is 2101-D04: its columns in mm, m/s, MPa and kW, named for their units and
// not converted again; the load's cells read its own powers.
TEST(MethodAgma2001Cli, UnderSiTheColumnsAre2101s) {
  const CliRun us = RunCli(With(ExampleArgs(), {"--format", "csv"}));
  std::vector<std::string> si_args = ExampleArgs();
  for (std::size_t k = 0; k + 1 < si_args.size(); ++k)
    if (si_args[k] == "--set" && si_args[k + 1] == "normal_diametral_pitch=10") si_args[k + 1] = "normal_module=2.54";
    else if (si_args[k] == "--set" && si_args[k + 1] == "face_width=1.5") si_args[k + 1] = "face_width=38.1";
  for (std::size_t k = 0; k + 1 < si_args.size(); ++k)
    if (si_args[k] == "--power") si_args[k + 1] = "2.982799";  // 4 hp in kW
  const CliRun si = RunCli(With(si_args, {"--format", "csv", "--units", "si"}));
  ASSERT_EQ(si.status, 0) << si.err;
  const auto u = CsvRows(us).at(0);
  const auto s = CsvRows(si).at(0);
  EXPECT_NEAR(Number(s, "pinion_diameter_mm"), 43.18, 1e-4);
  EXPECT_NEAR(Number(s, "pitch_line_velocity_m_s"), Number(u, "pitch_line_velocity") * 0.00508, 1e-3);
  // 2101-D04's own equations in metric units (its dynamic factor with vt in m/s) agree with
  // 2001-D04's converted to well within a percent.
  EXPECT_NEAR(Number(s, "gear_contact_stress_mpa") / (Number(u, "gear_contact_stress") * 0.00689475729), 1.0, 0.005);
  EXPECT_NEAR(Number(s, "gear_pitting_kw") / (Number(u, "gear_pitting_hp") * 0.74569987), 1.0, 0.01);
  EXPECT_EQ(s.at("rated_kw"), s.at("gear_pitting_kw"));
  EXPECT_EQ(s.count("gear_pitting_hp"), 0u);
}

// --method agma218 is the default, every byte; AGMA 2001's options and the options that read
// 218.01's own rating are usage errors under the other method, naming what they need.
TEST(MethodAgma2001Cli, Agma218AsWithoutTheOptionAndOptionsRefusedByMethod) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--defaults"},
           {"--defaults", "--format", "csv", "--power", "1.2", "--life-hours", "20000"},
           {"--defaults", "--format", "json", "--vary", "face_width=0.5:2:0.5", "--power", "1"},
           {"--defaults", "--power", "1.2", "--solve", "face_width"},
           {"--defaults", "--units", "si", "--format", "csv", "--power", "1"}}) {
    const CliRun plain = RunCli(args);
    const CliRun named = RunCli(With(args, {"--method", "agma218"}));
    EXPECT_EQ(named.status, plain.status);
    EXPECT_EQ(named.out, plain.out) << args.back();
  }
  for (const MethodOptionSpec& entry : MethodOptionTable()) {
    const CliRun run = RunCli({"--defaults", entry.option, "1"});
    EXPECT_EQ(run.status, 2) << entry.option;
    EXPECT_NE(run.err.find(std::string(entry.option) + ": an option of --method agma2001"), std::string::npos)
        << run.err;
    EXPECT_EQ(RunCli({"--defaults", "--method", "agma2001", entry.option, "1"}).status, 0) << entry.option;
  }
  struct Refused {
    std::vector<std::string> args;
    const char* message;
  };
  for (const Refused& r : std::vector<Refused>{
           {{"--notes"}, "--notes: rates by AGMA 218.01 only"},
           {{"--detail"}, "--detail: rates by AGMA 218.01 only"},
           {{"--reliability-factor-pitting", "1.1"}, "KR serves both modes"},
           {{"--temperature", "260"}, "above 250 F AGMA 2001-D04 gives no KT"},
           {{"--units", "si", "--temperature", "121"}, "above 120 C AGMA 2101-D04 gives no KT"},
           {{"--set", "gear_material=3", "--set", "gear_sac=60000", "--set", "gear_sat=10000", "--gear-grade", "1"},
            "--gear-grade 1: AGMA 2001-D04's tables give no stress numbers by grade for the gear's"},
           {{"--grade", "4"}, "--grade 4: expected 1, 2 or 3"},
           {{"--pinion-j", "0"}, "--pinion-j 0: expected a number above 0 up to 1"}}) {
    const CliRun run = RunCli(With({"--defaults", "--method", "agma2001"}, r.args));
    EXPECT_EQ(run.status, 2) << r.message;
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
  }
  // Above 250 F with the factor given it rates, the factor's source says given.
  const CliRun hot = RunCli({"--defaults", "--method", "agma2001", "--temperature", "260", "--temperature-factor", "1.1"});
  EXPECT_EQ(hot.status, 0) << hot.err;
  EXPECT_NE(hot.out.find("KT                           1.1"), std::string::npos) << hot.out;
  EXPECT_EQ(RunCli({"--defaults", "--method", "iso6336"}).status, 2);
}

}  // namespace
}  // namespace mesher
