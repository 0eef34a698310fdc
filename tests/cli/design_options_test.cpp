// mesher-rate with a designer's options: the hardness that moves the stress numbers, the rating
// factors, the load's stresses and lives, tooth numbers, --with-inputs, and their usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "model/numtext.h"
#include "model/record.h"
#include "rating/rating.h"
#include "rating/result_columns.h"
#include "rating/stress_numbers.h"
#include "screens/materials_fixture.h"

namespace mesher {
namespace {

using cli_testing::CliRun;
using cli_testing::CsvRows;
using cli_testing::Lines;
using cli_testing::RunCli;

const std::string kJob25 = std::string(MESHER_SOURCE_DIR) + "/examples/job25.ORS";

GearSetDescription Job25() {
  GearSetDescription g{};
  std::FILE* f = std::fopen(kJob25.c_str(), "rb");
  EXPECT_NE(f, nullptr);
  if (f) {
    EXPECT_TRUE(ReadGearSetFile(f, g));
    std::fclose(f);
  }
  return g;
}

float Cell(const std::map<std::string, std::string>& row, const char* column) { return std::stof(row.at(column)); }
// A cell's single widened to double, for arithmetic in double.
double Wide(const std::map<std::string, std::string>& row, const char* column) {
  return static_cast<double>(Cell(row, column));
}

// The 25 hp job with both members at 300 BHN: on the materials screens (stress numbers
// calculated from the hardness) it rates 37.38 hp for gear pitting; --set of the two Brinell
// values now rates the same, bit for bit, where the stress numbers used to stay (17.28 hp).
TEST(BrinellOnTheCommandLine, BrinellSettingsRateAsTheMaterialsScreens) {
  testing::MaterialsRun screens;
  screens.g() = Job25();
  screens.DrawPanel();
  // The pinion first (so that no strength note comes up), then the gear: material 1, 300 BHN,
  // stress numbers calculated.
  screens.h.keys.Type("21").Line("300").Type("1").Type("11").Line("300").Type("1").Type("0");
  ASSERT_EQ(testing::RunMenu(screens.h), ScreenId::kMainMenu);
  const RatingResult on_screens = RateFresh(screens.g(), FullTables());
  ASSERT_EQ(on_screens.status, RatingStatus::kRated);
  EXPECT_NEAR(on_screens.gear_pitting_hp, 37.38f, 0.005f);

  const std::vector<std::string> set = {kJob25, "--set", "gear_brinell=300", "--set", "pinion_brinell=300"};
  std::vector<std::string> csv = set;
  csv.insert(csv.end(), {"--format", "csv"});
  const auto rows = CsvRows(RunCli(csv).out);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Cell(rows[0], "gear_pitting_hp"), on_screens.gear_pitting_hp);
  EXPECT_EQ(Cell(rows[0], "pinion_pitting_hp"), on_screens.pinion_pitting_hp);
  EXPECT_EQ(Cell(rows[0], "gear_bending_hp"), on_screens.gear_bending_hp);
  EXPECT_EQ(Cell(rows[0], "pinion_bending_hp"), on_screens.pinion_bending_hp);
  EXPECT_NE(RunCli(set).out.find("FOR PITTING RESISTANCE: GEAR =   37.38"), std::string::npos);
  // A stress number given on the command line stays: the gear's Sac of 180 BHN, 17.28 hp.
  std::vector<std::string> kept = set;
  kept.insert(kept.end(), {"--set", "gear_sac=92600"});
  EXPECT_NE(RunCli(kept).out.find("FOR PITTING RESISTANCE: GEAR =   17.28"), std::string::npos);
}

// A set whose gear is surface-hardened steel (Rockwell C 58) and has no Brinell value, as the
// materials screen leaves it, with the job's pinion.
GearSetDescription SurfaceHardenedGear() {
  GearSetDescription g = Job25();
  g.gear_material = 2;
  g.gear_hardness_kind = 2;
  g.gear_brinell = 0;
  g.gear_rockwell = 58;
  g.gear_sac = 180000;
  g.gear_sat = 55000;
  return g;
}

// A member's material or hardness kind changed by --set or --vary: its kind follows the material
// and its stress numbers are the materials screens' (from the Brinell value, or given), or the run
// is refused with the stress number of the old material that is outside the new one's limits.
// The job rates 41.45 hp in gear bending with steel's Sat; cast iron's Sat tops out at 13000 psi.
TEST(MaterialChange, RatesAsTheMaterialsScreensOrRefusesTheOldStressNumbers) {
  struct Case {
    const char* what;
    GearSetDescription base;
    std::vector<std::string> args;
    // The gear's visit on the materials screens that the run rates as: keys, and typed lines
    // after ">"; none when the run rates the base as it is or is refused.
    std::vector<std::string> screen_keys;
    std::vector<std::string> refusals;
  };
  const Case cases[] = {
      {"cast iron with steel's stress numbers", Job25(), {"--set", "gear_material=3"}, {},
       {"gear_sat=24800 is outside CAST IRON's 5000 to 13000 psi: give --set gear_sat",
        "gear_sac=92600 is outside CAST IRON's 50000 to 85000 psi: give --set gear_sac"}},
      {"cast iron with its own", Job25(), {"--set", "gear_material=3", "--set", "gear_sat=13000", "--set",
       "gear_sac=85000"}, {"13", ">13000", ">85000"}, {}},
      {"in SI", Job25(), {"--units", "si", "--set", "gear_material=3", "--set", "gear_sac=580"}, {},
       {"gear_sat=170.98998 is outside CAST IRON's 34.473786 to 89.631845 MPa: give --set gear_sat"}},
      {"a bronze of one Sat", Job25(), {"--set", "gear_material=7", "--set", "gear_sac=30000"}, {},
       {"gear_sat=24800 is not TIN BRONZE's 5700 psi: give --set gear_sat"}},
      {"typed stress numbers within the steel's limits", Job25(), {"--set", "gear_hardness_kind=1"}, {}, {}},
      {"a kind the steel never has", Job25(), {"--set", "gear_hardness_kind=2"}, {},
       {"gear_hardness_kind=2 does not go with THRU HD STL, which the materials screen gives hardness kind 0 or "
        "1: give --set gear_hardness_kind"}},
      {"surface-hardened to through-hardened without a Brinell value", SurfaceHardenedGear(),
       {"--set", "gear_material=1"}, {},
       {"gear_brinell=0 is outside THRU HD STL's 180 to 400 HB: give --set gear_brinell"}},
      {"surface-hardened to through-hardened at 300 HB", SurfaceHardenedGear(),
       {"--set", "gear_material=1", "--set", "gear_brinell=300"}, {"11", ">300", "1", " "}, {}},  // " ": past the strength note
      {"a sweep of materials", Job25(), {"--vary", "gear_material=1:4:1"}, {},
       {"at gear_material=2: gear_sac=92600 is outside SURF HD STL's 150000 to 225000 psi: give --set gear_sac",
        "at gear_material=3: gear_sat=24800 is outside CAST IRON's 5000 to 13000 psi: give --set gear_sat",
        "at gear_material=3: gear_sac=92600 is outside CAST IRON's 50000 to 85000 psi: give --set gear_sac"}},
  };
  const std::string file = std::filesystem::temp_directory_path() / ("mesher_material_" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file, std::ios::binary) << GearSetFileText(c.base);
    std::vector<std::string> args = {file, "--format", "csv", "--with-inputs"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = RunCli(args);
    std::vector<std::string> refused;
    for (const std::string& line : Lines(run.err)) refused.push_back(line.substr(line.find(": ", 13) + 2));
    EXPECT_EQ(refused, c.refusals);
    EXPECT_EQ(run.status, c.refusals.empty() ? 0 : 2);
    if (!c.refusals.empty()) continue;
    const auto rows = CsvRows(run.out);
    ASSERT_EQ(rows.size(), 1u);
    RatingResult expected = RateFresh(c.base, FullTables());
    if (!c.screen_keys.empty()) {
      testing::MaterialsRun screens;
      screens.g() = c.base;
      screens.DrawPanel();
      for (const std::string& keys : c.screen_keys) {
        if (keys[0] == '>') screens.h.keys.Line(keys.substr(1));
        else screens.h.keys.Type(keys);
      }
      screens.h.keys.Type("0");
      ASSERT_EQ(testing::RunMenu(screens.h), ScreenId::kMainMenu);
      EXPECT_EQ(std::stof(rows[0].at("gear_hardness_kind")), screens.g().gear_hardness_kind);
      EXPECT_EQ(std::stof(rows[0].at("gear_sac")), screens.g().gear_sac);
      EXPECT_EQ(std::stof(rows[0].at("gear_sat")), screens.g().gear_sat);
      expected = RateFresh(screens.g(), FullTables());
    }
    for (const ResultColumn& column : ResultColumns()) {
      const std::string name = column.name;
      if (name == "gear_pitting_hp" || name == "gear_bending_hp" || name == "CH") {
        EXPECT_EQ(Cell(rows[0], column.name), static_cast<float>(column.value(expected))) << name;
      }
    }
  }
  std::filesystem::remove(file);
  EXPECT_NEAR(Cell(CsvRows(RunCli({kJob25, "--format", "csv", "--set", "gear_material=3", "--set", "gear_sat=13000",
                                   "--set", "gear_sac=85000"}).out)[0], "gear_bending_hp"),
              21.73f, 0.005f);
}

// --solve gear_brinell finds the hardness where the gear carries the job, and capacity rises
// with hardness: the answer carries, the next single below does not, and its Sac is the rule's.
TEST(BrinellOnTheCommandLine, SolveOfTheBrinellValueFollowsTheStressNumbers) {
  const CliRun run = RunCli({kJob25, "--format", "csv", "--power", "25", "--solve", "gear_brinell", "--with-inputs"});
  const auto rows = CsvRows(run.out);
  ASSERT_EQ(rows.size(), 1u) << run.out;
  const float hb = Cell(rows[0], "gear_brinell");
  EXPECT_GT(hb, 180.0f);
  EXPECT_LT(hb, 300.0f);
  EXPECT_EQ(rows[0].at("carries"), "true");
  EXPECT_EQ(Cell(rows[0], "gear_sac"), SacFromBrinell(hb));
  EXPECT_EQ(Cell(rows[0], "gear_sat"), SatFromBrinell(hb));
  const auto at_file = CsvRows(RunCli({kJob25, "--format", "csv", "--power", "25"}).out);
  EXPECT_EQ(at_file[0].at("carries"), "false");
  EXPECT_GT(Cell(rows[0], "gear_pitting_hp"), Cell(at_file[0], "gear_pitting_hp"));
}

// A solve's answer carries and the next single towards the failing side does not; a helical
// answer at one axial pitch, where the face contact ratio passes 1, says so.
struct SolveCase {
  const char* name;
  std::vector<std::string> set;
  const char* power;
  bool crosses_one;
};
void PrintTo(const SolveCase& c, std::ostream* os) { *os << c.name; }  // in test names

const SolveCase kSolveCases[] = {
    {"SpurFaceWidth", {}, "1.2", false},
    {"HelicalAtOneAxialPitch",
     {"--set", "helix_angle=20", "--set", "helical_flag=1", "--set", "gear_sac=200000", "--set", "pinion_sac=200000"},
     "1.85", true},
};

class SolveBoundary : public ::testing::TestWithParam<SolveCase> {};

TEST_P(SolveBoundary, AdjacentSinglesAcrossTheBoundary) {
  const SolveCase& c = GetParam();
  std::vector<std::string> args = {"--defaults", "--format", "csv", "--power", c.power};
  args.insert(args.end(), c.set.begin(), c.set.end());
  std::vector<std::string> solve = args;
  solve.insert(solve.end(), {"--solve", "face_width"});
  const auto rows = CsvRows(RunCli(solve).out);
  ASSERT_EQ(rows.size(), 1u);
  const float answer = Cell(rows[0], "face_width");
  EXPECT_EQ(rows[0].at("carries"), "true");
  EXPECT_EQ(rows[0].at("problem").find("face contact ratio passes 1") != std::string::npos, c.crosses_one)
      << rows[0].at("problem");
  // Capacity grows with the face width: the failing side is the next single down.
  char below[32];
  std::snprintf(below, sizeof below, "face_width=%.9g", static_cast<double>(std::nextafter(answer, 0.0f)));
  std::vector<std::string> at_below = args;
  at_below.insert(at_below.end(), {"--set", below});
  EXPECT_EQ(CsvRows(RunCli(at_below).out)[0].at("carries"), "false") << below;
}

INSTANTIATE_TEST_SUITE_P(Solves, SolveBoundary, ::testing::ValuesIn(kSolveCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// The factors' columns follow problem and come before the load's; the powers hold the factors.
TEST(FactorOptions, ColumnsAndPowersWithTheFactors) {
  const CliRun run = RunCli({"--defaults", "--format", "csv", "--life-hours", "50000", "--reliability", "0.999",
                             "--application-factor", "1.25", "--power", "1.2"});
  const std::vector<std::string> header = cli_testing::SplitCsv(Lines(run.out)[0]);
  const auto at = [&](const char* name) { return std::find(header.begin(), header.end(), name) - header.begin(); };
  EXPECT_EQ(at("Ka"), at("problem") + 1);
  EXPECT_EQ(at("power"), at("pinion_KL") + 1);
  EXPECT_EQ(at("tangential_load"), at("carries") + 1);
  EXPECT_EQ(header.back(), "face_contact_ratio");
  const auto rows = CsvRows(run.out);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Cell(rows[0], "Ka"), 1.25f);
  EXPECT_EQ(Cell(rows[0], "KR"), 1.25f);
  EXPECT_EQ(Cell(rows[0], "CR"), 1.25f);
  EXPECT_EQ(Cell(rows[0], "pinion_cycles"), 7.5e8f);
  // The default set's gear pitting 1.0030 hp: x CL^2 / (CR^2 Ca), CL of 3e8 gear cycles.
  const double CL = Cell(rows[0], "gear_CL");
  EXPECT_EQ(Cell(rows[0], "gear_pitting_hp"), static_cast<float>(1.0029601 * (CL / 1.25) * (CL / 1.25) / 1.25));
  EXPECT_EQ(Cell(rows[0], "rated_hp"), Cell(rows[0], "gear_pitting_hp"));
  // Stress and power ratios agree: S_H squared is the pitting power ratio, in bending they are one.
  const double sh = Cell(rows[0], "gear_pitting_stress_sf");
  EXPECT_NEAR(sh * sh / Wide(rows[0], "gear_pitting_sf"), 1.0, 4 * static_cast<double>(FLT_EPSILON));
  EXPECT_NEAR(Cell(rows[0], "pinion_bending_stress_sf") / Cell(rows[0], "pinion_bending_sf"), 1.0, 4 * FLT_EPSILON);
  EXPECT_EQ(Cell(rows[0], "tangential_load"), 302.4f);
}

// As the manual tells: each power with the factors is the power without them times the factor
// columns' singles, worked in double and rounded once, bit for bit, over a sweep whose factors
// all differ from 1 and from each other.
TEST(FactorOptions, ARowsPowersFollowFromItsFactorColumns) {
  const std::vector<std::string> sweep = {"--defaults", "--format", "csv", "--vary", "face_width=0.5:2.5:0.5",
                                          "--vary", "pinion_rpm=100:3100:1000"};
  std::vector<std::string> with = sweep;
  with.insert(with.end(), {"--life-hours", "30000", "--reliability", "0.995", "--reliability-factor-pitting", "1.1",
                           "--temperature", "200", "--size-factor", "1.05", "--surface-condition-factor", "1.15",
                           "--application-factor", "1.25"});
  const auto engine = CsvRows(RunCli(sweep).out);
  const auto rows = CsvRows(RunCli(with).out);
  ASSERT_EQ(rows.size(), engine.size());
  ASSERT_EQ(rows.size(), 20u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& r = rows[i];
    const double KT = Wide(r, "KT"), KR = Wide(r, "KR"), CR = Wide(r, "CR"), Cs = Wide(r, "Cs"),
                 Cf = Wide(r, "Cf"), Ka = Wide(r, "Ka");
    for (const char* member : {"gear", "pinion"}) {
      const std::string m = member;
      const double CL = Wide(r, (m + "_CL").c_str()), KL = Wide(r, (m + "_KL").c_str());
      const double life = CL / (KT * CR);
      const double pitting = Wide(engine[i], (m + "_pitting_hp").c_str()) * (life * life) / (Cs * Cf * Ka);
      const double bending = Wide(engine[i], (m + "_bending_hp").c_str()) * KL / (KT * KR * Cs * Ka);
      EXPECT_EQ(Cell(r, (m + "_pitting_hp").c_str()), static_cast<float>(pitting)) << member;
      EXPECT_EQ(Cell(r, (m + "_bending_hp").c_str()), static_cast<float>(bending)) << member;
    }
  }
}

TEST(FactorOptions, TextShowsTheFactorsAndTheLoad) {
  const CliRun run = RunCli({"--defaults", "--life-hours", "50000", "--reliability", "0.999",
                             "--application-factor", "1.25", "--power", "1.2"});
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 17u);
  EXPECT_NE(lines[8].find("Ca=Ka=1.25"), std::string::npos) << lines[8];
  EXPECT_NE(lines[8].find("CR=KR=1.25"), std::string::npos) << lines[8];
  EXPECT_EQ(lines[8].find("=1  "), std::string::npos) << lines[8];
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(lines[10], "Tangential load Wt 302.4 lb, pinion torque 302.4 lb in");
  // Without a factor option the row stays as the screen's.
  EXPECT_NE(RunCli({"--defaults"}).out.find("Cf,Cs,Ca,CL,CT,CR=1  Ks,Ka,KL,KT,KR=1"), std::string::npos);
}

// A usage error names the option; the run rates nothing.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }  // in test names

const UsageCase kUsageCases[] = {
    {"HoursAndCycles", {"--life-hours", "100", "--cycles", "1e6"}, "--life-hours and --cycles cannot both be given"},
    {"ReliabilityOutside", {"--reliability", "0.4"}, "--reliability must be within 0.5 to 0.9999"},
    {"SizeBelowOne", {"--size-factor", "0.8"}, "--size-factor must be a number of at least 1"},
    {"NotANumber", {"--temperature", "hot"}, "--temperature hot: expected a number"},
    {"UnknownClass", {"--life-class", "induction"}, "--life-class: unknown class 'induction'"},
    {"UnknownCurve", {"--life-curve", "long"}, "--life-curve: unknown curve 'long'"},
    {"ServiceFactorWithoutPower", {"--service-factor", "1.5"}, "--service-factor: give the load it applies to"},
    {"NoCurveForCastIron", {"--set", "gear_hardness_kind=3", "--life-hours", "1000"},
     "the gear's material has no stress cycle curve"},
    {"AResultIsNoInput", {"--set", "center_distance=4"}, "center_distance is a result, not an input"},
    {"FractionOfATooth", {"--set", "pinion_teeth=20.5"}, "pinion_teeth takes a whole number of teeth"},
    {"AResultIsNotSwept", {"--vary", "pitch_line_velocity=100:200:50"}, "pitch_line_velocity is a result, not an input"},
    {"ChartInSi", {"--units", "si", "--vary", "face_width=10:20:5", "--plot", "chart.svg"}, "not with --units si"},
    {"PitchByItsUsNameInSi", {"--units", "si", "--set", "normal_diametral_pitch=10"}, "give the pitch as normal_module"},
    // 1e37 MPa is a single, but not in psi: no point of the sweep could be set.
    {"SiSweepBeyondTheSingleRangeInPsi", {"--units", "si", "--vary", "gear_sac=1e37:3e37:1e37"},
     "--vary: gear_sac takes numbers within the single-precision range"},
    {"SiModuleSweepBeyondTheSingleRangeAsAPitch", {"--units", "si", "--vary", "normal_module=1e-40:1e-39:1e-40"},
     "--vary: normal_module takes numbers within the single-precision range"},
    {"PlotThatIsNoSvg", {"--vary", "face_width=1:2:0.5", "--plot", "chart.png"}, "give a name ending in .svg"},
    {"NoSuggestionFarFromEveryField", {"--set", "wobble=3"}, "unknown field 'wobble' (see --help"},
};

class DesignUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(DesignUsage, RefusedWithTheReason) {
  std::vector<std::string> args = {"--defaults", "--format", "csv"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_EQ(CsvRows(run.out).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Options, DesignUsage, ::testing::ValuesIn(kUsageCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(FactorOptions, OverloadCountedTwiceWarnsOnce) {
  const CliRun both = RunCli({"--defaults", "--application-factor", "1.5", "--power", "1", "--service-factor", "1.25"});
  EXPECT_NE(both.err.find("the overload may be counted twice"), std::string::npos) << both.err;
  EXPECT_EQ(both.err.find("warning"), both.err.rfind("warning"));
  EXPECT_EQ(RunCli({"--defaults", "--application-factor", "1.5", "--power", "1"}).err, "");
}

// Tooth numbers: applied after every other field, whatever the order; the snap gives them back.
TEST(ToothNumbers, SetAfterThePitchWhateverTheOrder) {
  const auto before = CsvRows(RunCli({"--defaults", "--format", "csv", "--set", "pinion_teeth=31", "--set",
                                      "helix_angle=23", "--set", "normal_diametral_pitch=7", "--set", "gear_teeth=97"})
                                  .out);
  const auto after = CsvRows(RunCli({"--defaults", "--format", "csv", "--set", "normal_diametral_pitch=7", "--set",
                                     "gear_teeth=97", "--set", "helix_angle=23", "--set", "pinion_teeth=31"})
                                 .out);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before, after);
  EXPECT_EQ(before[0].at("pinion_teeth"), "31");
  EXPECT_EQ(before[0].at("gear_teeth"), "97");
}

// A sweep of tooth numbers over a sweep of the pitch: every point has the swept tooth number.
TEST(ToothNumbers, VariedWithThePitch) {
  const CliRun run = RunCli({"--defaults", "--vary", "gear_teeth=40:80:7", "--vary", "helix_angle=0:30:7.5", "--vary",
                             "normal_diametral_pitch=6:14:4"});
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 1u + 6 * 5 * 3);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = cli_testing::SplitCsv(lines[i]);
    // file, gear_teeth (swept), helix_angle, pitch, then pinion_teeth and gear_teeth as rated.
    EXPECT_EQ(cells[5], cells[1]) << lines[i];
  }
  EXPECT_EQ(RunCli({"--defaults", "--vary", "pinion_teeth=0:3:1"}).status, 2);
}

// A swept or solved field that is also a geometry column keeps the value given under its own
// name beside the value rated: a sweep of pinion_diameter between whole tooth numbers rates the
// snapped diameter, and before the two shared one key (json kept only the rated one).
TEST(LeadColumns, AFieldThatIsAlsoAGeometryColumnKeepsBothValues) {
  struct Case {
    std::vector<std::string> args;
    std::string lead, rated, given, rated_value;
  };
  const Case cases[] = {
      {{"--vary", "pinion_diameter=1.498:1.498:1"}, "swept_pinion_diameter", "pinion_diameter", "1.498", "1.5"},
      {{"--units", "si", "--vary", "pinion_diameter=40:40:1"}, "swept_pinion_diameter_mm", "pinion_diameter_mm",
       "40", "40.216667"},
      {{"--vary", "gear_teeth=61:61:1"}, "swept_gear_teeth", "gear_teeth", "61", "61"},
      {{"--power", "1", "--solve", "pinion_diameter"}, "solved_pinion_diameter", "pinion_diameter", "1.9833337",
       "2"},
      {{"--vary", "face_width=1.5:1.5:1"}, "face_width", "pinion_diameter", "1.5", "2"},
      // With the record fields too: the diameters as rated are the rating's columns, once.
      {{"--with-inputs", "--vary", "face_width=1.5:1.5:1"}, "face_width", "pinion_diameter", "1.5", "2"},
      {{"--with-inputs", "--units", "si", "--vary", "pinion_diameter=40:40:1"}, "swept_pinion_diameter_mm",
       "gear_diameter_mm", "40", "127"},
      {{"--with-inputs", "--power", "1", "--solve", "pinion_diameter"}, "solved_pinion_diameter", "gear_diameter",
       "1.9833337", "5"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--defaults", "--format", "csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun csv = RunCli(args);
    ASSERT_EQ(csv.status, 0) << c.lead << csv.err;
    std::vector<std::string> header = cli_testing::SplitCsv(Lines(csv.out)[0]);
    EXPECT_EQ(header[1], c.lead);
    std::sort(header.begin(), header.end());
    EXPECT_EQ(std::adjacent_find(header.begin(), header.end()), header.end()) << c.lead << ": a name twice";
    const auto rows = CsvRows(csv.out);
    EXPECT_EQ(rows[0].at(c.lead), c.given) << c.lead;
    EXPECT_EQ(rows[0].at(c.rated), c.rated_value) << c.lead;

    args[2] = "json";
    const CliRun json = RunCli(args);
    ASSERT_EQ(json.status, 0) << c.lead << json.err;
    const std::string row = Lines(json.out)[1];
    std::vector<std::string> keys;
    for (std::size_t at = row.find('"'); at != std::string::npos; at = row.find(", \"", at + 1)) {
      const std::size_t from = row.find('"', at) + 1;
      keys.push_back(row.substr(from, row.find('"', from) - from));
    }
    EXPECT_NE(std::find(keys.begin(), keys.end(), c.lead), keys.end()) << row;
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << row;
  }
}

// --with-inputs: every field of the set as rated, the factor options as given, the ratios.
TEST(WithInputs, EveryFieldAndFactorOption) {
  const auto rows = CsvRows(
      RunCli({"--defaults", "--format", "csv", "--with-inputs", "--set", "face_width=1.5", "--temperature", "200"})
          .out);
  ASSERT_EQ(rows.size(), 1u);
  for (const FieldInfo& f : kFields) EXPECT_EQ(rows[0].count(f.name), 1u) << f.name;
  EXPECT_EQ(rows[0].at("face_width"), "1.5");
  EXPECT_EQ(rows[0].at("temperature"), "200");
  EXPECT_EQ(rows[0].at("life_hours"), "");
  EXPECT_EQ(rows[0].at("life_class"), "carburized");
  EXPECT_EQ(rows[0].at("face_contact_ratio"), "0");
  EXPECT_NEAR(Cell(rows[0], "transverse_contact_ratio"), 1.6933087, 2e-6);
}

// A file or standard input with more than one record warns that only the first is rated.
TEST(MoreThanOneRecord, WarnsAndRatesTheFirst) {
  const std::string examples = std::string(MESHER_SOURCE_DIR) + "/examples/";
  const std::string both = "cat '" + examples + "spur.ORS' '" + examples + "helical.ORS'";
  const std::string program = std::string(MESHER_RATE_BINARY) + " --format csv";
  const std::string warning = "holds more than one gear set; only the first is rated";
  const cli_testing::CliRun piped = cli_testing::RunShell(both + " | " + program + " - 2>&1");
  EXPECT_EQ(piped.status, 0);
  EXPECT_NE(piped.out.find("-: " + warning), std::string::npos) << piped.out;
  const cli_testing::CliRun one = cli_testing::RunShell(program + " '" + examples + "spur.ORS' 2>&1");
  EXPECT_EQ(one.out.find(warning), std::string::npos) << one.out;
  // The first record's row: the spur set's 24 teeth.
  const auto rows = CsvRows(cli_testing::RunShell(both + " | " + program + " - 2>/dev/null").out);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("pinion_teeth"), "24");
  EXPECT_EQ(rows[0].at("J_gear"), CsvRows(cli_testing::RunShell(program + " '" + examples + "spur.ORS'").out)[0].at("J_gear"));
}

// A value given in SI is rounded to the record's single once, from its double, whether it is
// set or swept: these face widths round otherwise when the value in mm is made a single first.
// The swept row is then the row of --set, cell for cell, but for the swept column.
TEST(SiUnits, AValueGivenInSiIsRoundedOnceWhetherSetOrSwept) {
  for (const char* mm : {"33.9966", "77.1413", "122.7644", "11.0473"}) {
    SCOPED_TRACE(mm);
    const std::string face = std::string("face_width=") + mm;
    const auto set = CsvRows(
        RunCli({"--defaults", "--format", "csv", "--units", "si", "--with-inputs", "--power", "1", "--set", face}).out);
    const auto swept = CsvRows(RunCli({"--defaults", "--format", "csv", "--units", "si", "--with-inputs", "--power",
                                       "1", "--vary", face + ":" + mm + ":1"}).out);
    ASSERT_EQ(set.size(), 1u);
    ASSERT_EQ(swept.size(), 1u);
    for (const auto& [column, cell] : set[0]) {
      if (column != "face_width_mm") {
        EXPECT_EQ(swept[0].at(column), cell) << column;
      }
    }
  }
}

// A --solve answer in mm, given back with --set, carries: it is written as the shortest text that
// --set takes back to the answer's single (the single of its millimetres, 18.953884 at 0.56 kW,
// gives back the next single below, which does not carry). Text and csv write it alike.
TEST(SiUnits, ASolvedAnswerGivenBackCarries) {
  for (const char* kw : {"0.56", "0.95", "1.2"}) {
    SCOPED_TRACE(kw);
    const std::vector<std::string> load = {"--defaults", "--units", "si", "--power", kw};
    std::vector<std::string> solve = load;
    solve.insert(solve.end(), {"--format", "csv", "--solve", "face_width"});
    const auto rows = CsvRows(RunCli(solve).out);
    ASSERT_EQ(rows.size(), 1u);
    const std::string answer = rows[0].at("face_width_mm");
    solve.erase(solve.end() - 4, solve.end() - 2);
    EXPECT_EQ(Lines(RunCli(solve).out)[0], "(defaults): face_width_mm = " + answer);
    std::vector<std::string> back = load;
    back.insert(back.end(), {"--set", "face_width=" + answer});
    EXPECT_EQ(RunCli(back).status, 0) << answer << " does not carry";
  }
}

// Under SI every row of the text report is in SI: the rating screen's rows in kW and sqrt(MPa)
// (the values of the csv's columns), the over-speed note in m/s, the rows at the load in N and
// MPa; no unit of the screen's is left.
TEST(SiUnits, TheTextReportIsInSi) {
  const std::vector<std::string> set = {kJob25, "--units", "si", "--power", "18.6", "--set", "pinion_rpm=9000"};
  const CliRun text = RunCli(set);
  std::vector<std::string> csv = set;
  csv.insert(csv.end(), {"--format", "csv"});
  const auto rows = CsvRows(RunCli(csv).out);
  ASSERT_EQ(rows.size(), 1u);
  const auto field = [&](const char* pattern, const char* column) {
    return FormatWithPattern(pattern, {static_cast<double>(Cell(rows[0], column))});
  };
  const std::vector<std::string> lines = Lines(text.out);
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[1], "                     ALLOWABLE TRANSMITTED KW");
  EXPECT_EQ(lines[2], "    FOR PITTING RESISTANCE: GEAR =" + field("#####.##", "gear_pitting_kw") + "   PINION =" +
                          field("#####.##", "pinion_pitting_kw"));
  EXPECT_EQ(lines[3], "      FOR BENDING STRENGTH: GEAR =" + field("#####.##", "gear_bending_kw") + "   PINION =" +
                          field("#####.##", "pinion_bending_kw"));
  EXPECT_EQ(lines[4], "NOTE: 29.9 M/S IS OVER THE 20.0 M/S RECOMMENDED FOR AGMA QUALITY NO. 6.");
  EXPECT_NE(lines[7].find("   Cp=" + field(" ###.#", "Cp_sqrt_mpa") + "   CH="), std::string::npos) << lines[7];
  for (const char* us : {" HP", "FPM", "psi", " lb", " in"})
    EXPECT_EQ(text.out.find(us), std::string::npos) << us << " in\n" << text.out;
}

// A set of module 2.5 mm given in SI rates as the same set given in inches: every column with a
// unit is the US value converted once, named for its SI unit; the others are the same.
TEST(SiUnits, ModuleSetEqualsTheUsRunConverted) {
  const std::vector<std::string> si = {"--defaults", "--format", "csv", "--units", "si", "--set", "normal_module=2.5",
                                       "--set", "pinion_diameter=50", "--set", "gear_diameter=125", "--set",
                                       "face_width=25", "--power", "0.9", "--temperature", "90"};
  auto inches = [](double mm) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", mm / 25.4);
    return std::string(text);
  };
  char hp[40];
  std::snprintf(hp, sizeof hp, "%.17g", 0.9 / 0.74569987158227);
  char pitch[40];
  std::snprintf(pitch, sizeof pitch, "%.17g", 25.4 / 2.5);
  const std::vector<std::string> us = {
      "--defaults", "--format", "csv", "--set", std::string("normal_diametral_pitch=") + pitch, "--set",
      "pinion_diameter=" + inches(50), "--set", "gear_diameter=" + inches(125), "--set", "face_width=" + inches(25),
      "--power", hp, "--temperature", "194"};
  const auto si_rows = CsvRows(RunCli(si).out);
  const auto us_rows = CsvRows(RunCli(us).out);
  ASSERT_EQ(si_rows.size(), 1u);
  ASSERT_EQ(us_rows.size(), 1u);
  struct Converted {
    const char* us;
    const char* si;
    double factor;
  };
  const Converted converted[] = {
      {"pinion_diameter", "pinion_diameter_mm", 25.4},
      {"center_distance", "center_distance_mm", 25.4},
      {"pitch_line_velocity", "pitch_line_velocity_m_s", 0.00508},
      {"gear_pitting_hp", "gear_pitting_kw", 0.74569987158227},
      {"rated_hp", "rated_kw", 0.74569987158227},
      {"tangential_load", "tangential_load_n", 4.4482216152605},
      {"pinion_torque", "pinion_torque_n_m", 4.4482216152605 * 0.0254},
      {"contact_stress", "contact_stress_mpa", 4.4482216152605 / (25.4 * 25.4)},
      {"gear_bending_allowable", "gear_bending_allowable_mpa", 4.4482216152605 / (25.4 * 25.4)},
      {"Cp", "Cp_sqrt_mpa", std::sqrt(4.4482216152605 / (25.4 * 25.4))},
  };
  for (const Converted& c : converted) {
    SCOPED_TRACE(c.si);
    EXPECT_EQ(Cell(si_rows[0], c.si), static_cast<float>(Wide(us_rows[0], c.us) * c.factor));
  }
  for (const char* same : {"pinion_teeth", "gear_teeth", "I", "J_pinion", "Kv", "CH", "KT", "gear_pitting_sf",
                           "pinion_bending_stress_sf", "gear_pitting_life_hours", "face_contact_ratio"})
    EXPECT_EQ(si_rows[0].at(same), us_rows[0].at(same)) << same;
  EXPECT_EQ(si_rows[0].at("pinion_teeth"), "20");
  EXPECT_EQ(si_rows[0].at("power_kw"), "0.9");
}

}  // namespace
}  // namespace mesher
