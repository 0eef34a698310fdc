// The load to carry (--power, --service-factor) and the field solved for it (--solve).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "cli/cli_run.h"
#include "cli/rate_options.h"
#include "rating/rating.h"

namespace mesher {
namespace {

namespace fs = std::filesystem;
using cli_testing::CliRun;
using cli_testing::CsvRows;
using cli_testing::Lines;
using cli_testing::RunCli;
using cli_testing::SplitCsv;


float Factor(float hp, double power) { return static_cast<float>(static_cast<double>(hp) / power); }

TEST(LoadCheck, DefaultsAtTheirLoads) {
  const RatingResult r = RateFresh(DefaultGearSet(), FullTables());
  // The defaults' weakest mode is gear pitting, about 1.00296 hp.
  ASSERT_NEAR(r.gear_pitting_hp, 1.00296f, 2e-5f);
  const struct {
    const char* power;
    const char* service_factor;
    bool carries;
    int status;
  } kCases[] = {
      {"1.2", "1", false, 3},   // 1.00296 / 1.2 = 0.8358 < 1
      {"0.5", "1", true, 0},    // 2.006 >= 1
      {"0.5", "2", true, 0},    // 2.00592 >= 2: just carries
      {"0.5", "2.1", false, 3}, // but not a factor of 2.1
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.power) + " hp x " + c.service_factor);
    const CliRun run = RunCli({"--defaults", "--format", "csv", "--power", c.power, "--service-factor",
                               c.service_factor});
    EXPECT_EQ(run.status, c.status) << run.err;
    const auto rows = CsvRows(run.out);
    ASSERT_EQ(rows.size(), 1u);
    const auto& row = rows[0];
    const double power = std::stod(c.power);
    EXPECT_EQ(row.at("file"), kDefaultsName);
    EXPECT_EQ(row.at("governing"), "gear pitting");
    EXPECT_EQ(std::stof(row.at("rated_hp")), r.gear_pitting_hp);
    EXPECT_EQ(std::stof(row.at("gear_pitting_sf")), Factor(r.gear_pitting_hp, power));
    EXPECT_EQ(std::stof(row.at("pinion_pitting_sf")), Factor(r.pinion_pitting_hp, power));
    EXPECT_EQ(std::stof(row.at("gear_bending_sf")), Factor(r.gear_bending_hp, power));
    EXPECT_EQ(std::stof(row.at("pinion_bending_sf")), Factor(r.pinion_bending_hp, power));
    EXPECT_EQ(row.at("carries"), c.carries ? "true" : "false");
    EXPECT_EQ(std::stof(row.at("power")), std::stof(c.power));
    EXPECT_EQ(std::stof(row.at("service_factor")), std::stof(c.service_factor));
  }
  EXPECT_NEAR(std::stof(CsvRows(RunCli({"--defaults", "--format", "csv", "--power", "1.2"}).out)[0].at(
                  "gear_pitting_sf")),
              1.00296 / 1.2, 2e-5);
}

TEST(LoadCheck, TextLineAndJson) {
  const CliRun at12 = RunCli({"--defaults", "--power", "1.2"});
  EXPECT_EQ(at12.status, 3);
  const std::vector<std::string> lines = Lines(at12.out);
  // The load line follows the report's nine rows; the rows of the set at its load come after it.
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[9], "Gear pitting governs: rated 1.00 hp, SF 0.836: does not carry 1.2 hp x SF 1.");
  EXPECT_EQ(lines[10].rfind("Tangential load Wt 302.4 lb", 0), 0u) << lines[10];
  const CliRun at05 = RunCli({"--defaults", "--power", "0.5"});
  EXPECT_EQ(at05.status, 0);
  EXPECT_EQ(Lines(at05.out)[9], "Gear pitting governs: rated 1.00 hp, SF 2.006: carries 0.5 hp x SF 1.");
  // Without --power the report keeps its rows only.
  EXPECT_EQ(Lines(RunCli({"--defaults"}).out).size(), 9u);

  const CliRun json = RunCli({"--defaults", "--format", "json", "--power", "0.5"});
  EXPECT_EQ(json.status, 0);
  EXPECT_NE(json.out.find("\"problem\": null, \"power\": 0.5, \"service_factor\": 1, \"rated_hp\": "),
            std::string::npos);
  EXPECT_NE(json.out.find("\"governing\": \"gear pitting\""), std::string::npos);
  EXPECT_NE(json.out.find("\"carries\": true, \"tangential_load\": 126, "), std::string::npos);
}

TEST(LoadCheck, SetWithoutRatingDoesNotCarryAndSaysWhy) {
  const CliRun run = RunCli({"--defaults", "--format", "csv", "--power", "0.001", "--set", "pinion_diameter=0.01"});
  EXPECT_EQ(run.status, 3);
  const auto rows = CsvRows(run.out);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("carries"), "false");
  EXPECT_EQ(rows[0].at("rated_hp"), "");
  EXPECT_EQ(rows[0].at("governing"), "");
  EXPECT_FALSE(rows[0].at("problem").empty());
  const CliRun text = RunCli({"--defaults", "--power", "0.001", "--set", "pinion_diameter=0.01"});
  EXPECT_EQ(Lines(text.out).back(), "Does not carry 0.001 hp x SF 1: the set has no rating.");
  // A member whose J was not found (a 5-tooth spur pinion whose critical-section search runs
  // off) does not carry.
  const std::vector<std::string> five_teeth = {
      "--defaults", "--power", "0.00001", "--set", "normal_pressure_angle=22", "--set", "pinion_diameter=0.4166667",
      "--set", "gear_diameter=7", "--set", "face_width=2", "--set", "pinion_addendum_factor=1.45",
      "--set", "pinion_dedendum_factor=1.85", "--set", "pinion_hob_tip_radius_factor=0"};
  std::vector<std::string> as_csv = five_teeth;
  as_csv.insert(as_csv.end(), {"--format", "csv"});
  const CliRun no_j = RunCli(as_csv);
  EXPECT_EQ(no_j.status, 3);
  const auto no_j_rows = CsvRows(no_j.out);
  ASSERT_EQ(no_j_rows.size(), 1u);
  EXPECT_EQ(no_j_rows[0].at("carries"), "false");
  EXPECT_EQ(no_j_rows[0].at("pinion_bending_sf"), "");
  EXPECT_NE(no_j_rows[0].at("gear_bending_sf"), "");
  EXPECT_EQ(no_j_rows[0].at("rated_hp"), "");
  EXPECT_NE(no_j_rows[0].at("problem").find("NO CRITICAL SECTION FOUND FOR PINION"), std::string::npos);
  EXPECT_NE(RunCli(five_teeth).out.find("\nDoes not carry 1e-05 hp x SF 1: no J found for the pinion.\n"),
            std::string::npos);
  // An unreadable file keeps status 1 over a load not carried.
  EXPECT_EQ(RunCli({"--defaults", "--power", "5", "/nonexistent/x.ors"}).status, 1);
}

TEST(LoadCheck, AFactorBeyondTheSingleRangeIsEmptyOrNull) {
  // So small a load that every achieved factor overflows a single: no number, in either format,
  // in the factor cells, while the power itself (0 as a single) and the rest keep their values.
  const CliRun csv = RunCli({"--defaults", "--format", "csv", "--power", "1e-300"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  const auto rows = CsvRows(csv.out);
  ASSERT_EQ(rows.size(), 1u);
  for (const char* column : {"gear_pitting_sf", "pinion_pitting_sf", "gear_bending_sf", "pinion_bending_sf"})
    EXPECT_EQ(rows[0].at(column), "") << column;
  EXPECT_EQ(rows[0].at("power"), "0");
  EXPECT_EQ(rows[0].at("governing"), "gear pitting");
  const CliRun json = RunCli({"--defaults", "--format", "json", "--power", "1e-300"});
  EXPECT_NE(json.out.find("\"gear_pitting_sf\": null, \"pinion_pitting_sf\": null, \"gear_bending_sf\": null, "
                          "\"pinion_bending_sf\": null, \"carries\": true, "),
            std::string::npos)
      << json.out;
  EXPECT_EQ(json.out.find("inf"), std::string::npos);
}

TEST(LoadCheck, SweepStatusIsThreeWhenAnyPointFallsShort) {
  // Face widths 0.5 to 2: the gear's pitting rating crosses 1.2 hp on the way.
  const CliRun run = RunCli({"--defaults", "--power", "1.2", "--vary", "face_width=0.5:2:0.5"});
  EXPECT_EQ(run.status, 3);
  const auto rows = CsvRows(run.out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows.front().at("carries"), "false");
  EXPECT_EQ(rows.back().at("carries"), "true");
  EXPECT_EQ(RunCli({"--defaults", "--power", "0.1", "--vary", "face_width=0.5:2:0.5"}).status, 0);
}

// Rates the defaults with one field set, as the command line does.
std::map<std::string, std::string> RateWith(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"--defaults", "--format", "csv"};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto rows = CsvRows(RunCli(args).out);
  return rows.empty() ? std::map<std::string, std::string>() : rows[0];
}

std::string Text(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

TEST(Solve, FaceWidthIsTheLeastThatCarries) {
  const struct {
    const char* power;
    const char* service_factor;
  } kCases[] = {{"1.2", "1"}, {"2", "1.5"}, {"0.8", "1.25"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.power) + " hp x " + c.service_factor);
    const CliRun run = RunCli({"--defaults", "--format", "csv", "--power", c.power, "--service-factor",
                               c.service_factor, "--solve", "face_width"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = CsvRows(run.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("problem"), "");
    EXPECT_EQ(rows[0].at("carries"), "true");
    const float answer = std::stof(rows[0].at("face_width"));
    // Just below the answer (by the 1e-6 tolerance, twice) the set falls short; at it, it carries.
    const std::vector<std::string> load = {"--power", c.power, "--service-factor", c.service_factor};
    auto carries_at = [&](float width) {
      std::vector<std::string> args = load;
      args.push_back("--set");
      args.push_back("face_width=" + Text(width));
      return RateWith(args).at("carries");
    };
    EXPECT_EQ(carries_at(answer), "true");
    EXPECT_EQ(carries_at(answer * (1.0f - 2e-6f)), "false");
    EXPECT_EQ(carries_at(answer * (1.0f + 2e-6f)), "true");
  }
}

TEST(Solve, PitchIsTheGreatestThatCarriesAndQualityAWholeNumber) {
  // Pitch: the pinion's tooth number steps with it, so capacity rises and falls between steps
  // and the range holds several boundaries, one row each; every row carries at its value and
  // not just beyond it on one side.
  const CliRun pitch = RunCli({"--defaults", "--format", "csv", "--power", "1.4", "--solve",
                               "normal_diametral_pitch=9:40", "--set", "face_width=1.5"});
  ASSERT_EQ(pitch.status, 0) << pitch.err;
  auto rows = CsvRows(pitch.out);
  ASSERT_GT(rows.size(), 1u);
  auto carries_at = [&](const std::string& field, float v) {
    return RateWith({"--power", "1.4", "--set", "face_width=1.5", "--set", field + "=" + Text(v)}).at("carries");
  };
  float previous = 0.0f;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const float pn = std::stof(rows[k].at("normal_diametral_pitch"));
    SCOPED_TRACE(pn);
    EXPECT_GT(pn, previous);
    previous = pn;
    EXPECT_EQ(rows[k].at("problem"), "boundary " + std::to_string(k + 1) + " of " + std::to_string(rows.size()) +
                                         " from 9 to 40");
    EXPECT_EQ(carries_at("normal_diametral_pitch", pn), "true");
    EXPECT_TRUE(carries_at("normal_diametral_pitch", pn * (1.0f + 4e-6f)) == "false" ||
                carries_at("normal_diametral_pitch", pn * (1.0f - 4e-6f)) == "false");
  }
  // The last boundary is the finest pitch that carries: everything finer falls short.
  EXPECT_EQ(carries_at("normal_diametral_pitch", previous * (1.0f + 4e-6f)), "false");
  EXPECT_EQ(carries_at("normal_diametral_pitch", 40.0f), "false");

  // Quality number 5 to 11: the least whole number whose dynamic factor carries the load.
  const CliRun quality = RunCli({"--defaults", "--format", "csv", "--power", "1.25", "--set", "face_width=1.2",
                                 "--set", "pinion_rpm=2000", "--power", "9", "--solve", "quality_number"});
  ASSERT_EQ(quality.status, 0) << quality.err;
  rows = CsvRows(quality.out);
  ASSERT_EQ(rows.size(), 1u);
  const std::string q = rows[0].at("quality_number");
  ASSERT_EQ(q.find('.'), std::string::npos) << q;
  const int qv = std::stoi(q);
  ASSERT_GT(qv, 5) << "the case should need more than the lowest quality";
  auto carries_q = [&](int v) {
    return RateWith({"--power", "9", "--set", "face_width=1.2", "--set", "pinion_rpm=2000", "--set",
                     "quality_number=" + std::to_string(v)})
        .at("carries");
  };
  EXPECT_EQ(carries_q(qv), "true");
  EXPECT_EQ(carries_q(qv - 1), "false");
}

TEST(Solve, DiametersKeepTheRatio) {
  const CliRun run = RunCli({"--defaults", "--format", "csv", "--power", "3", "--solve", "pinion_diameter"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = CsvRows(run.out);
  ASSERT_GE(rows.size(), 1u);
  // The solved (nominal) pinion diameter is the first value column; the gear diameter went with
  // it at 2.5 times, and each was then snapped to whole teeth at 12 teeth per inch.
  const float nominal = std::stof(SplitCsv(Lines(run.out)[1])[1]);
  const float D = std::stof(rows[0].at("gear_diameter"));
  EXPECT_GT(nominal, 2.0f);
  EXPECT_LE(std::fabs(D - 2.5f * nominal), 0.5f / 12.0f + 1e-5f);
  auto carries_at = [&](float d) {
    return RateWith({"--power", "3", "--set", "pinion_diameter=" + Text(d), "--set",
                     "gear_diameter=" + Text(2.5f * d)})
        .at("carries");
  };
  EXPECT_EQ(carries_at(nominal), "true");
  EXPECT_EQ(carries_at(nominal * (1.0f - 2e-6f)), "false");
}

// When no value carries, the note says which mode governs about the nearest value and what to
// raise when the solved field does not move it; under SI the field, its values and the load are
// in the units asked for.
TEST(Solve, NotesSayWhatGovernsInTheUnitsAskedFor) {
  const std::string job25 = std::string(MESHER_SOURCE_DIR) + "/examples/job25.ORS";
  const struct {
    std::vector<std::string> args;
    const char* problem;
  } cases[] = {
      {{job25, "--power", "25", "--service-factor", "1.25", "--solve", "gear_brinell"},
       "no gear_brinell from 180 to 400 carries 25 hp x 1.25; the nearest is at 240.15625, above which the "
       "pinion's pitting governs (SF 1.055): raise pinion_brinell"},
      {{"--defaults", "--power", "1.2", "--solve", "quality_number"},
       "no quality_number from 5 to 11 carries 1.2 hp x 1; the nearest is at 11, the end of the range, where the "
       "gear's pitting governs (SF 0.9381)"},
      {{"--defaults", "--units", "si", "--power", "1.2", "--solve", "normal_module"},
       "no normal_module_mm from 0.127 to 2.9028568 carries 1.2 kW x 1; the nearest is at 0.82419817, where the "
       "gear's pitting governs (SF 0.6821)"},
      {{"--defaults", "--units", "si", "--power", "0.5", "--solve", "face_width=20:30"},
       "every face_width_mm from 20 to 30 carries 0.5 kW x 1"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--format", "csv"});
    const auto rows = CsvRows(RunCli(args).out);
    ASSERT_EQ(rows.size(), 1u) << c.problem;
    EXPECT_EQ(rows[0].at("problem"), c.problem);
  }
}

TEST(Solve, NothingCarriesAndFieldsThatCannotBeSolved) {
  const CliRun none = RunCli({"--defaults", "--format", "csv", "--power", "1000", "--solve", "face_width"});
  EXPECT_EQ(none.status, 3);
  const auto rows = CsvRows(none.out);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].at("problem").find("no face_width from 0.01 to 40 carries 1000 hp x 1"), std::string::npos);
  EXPECT_EQ(rows[0].at("face_width"), "40");  // the nearest to carrying
  EXPECT_EQ(rows[0].at("carries"), "false");

  const CliRun all = RunCli({"--defaults", "--format", "csv", "--power", "0.0001", "--solve", "face_width=0.5:3"});
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(CsvRows(all.out)[0].at("face_width"), "0.5");
  EXPECT_NE(CsvRows(all.out)[0].at("problem").find("every face_width from 0.5 to 3 carries"), std::string::npos);

  const struct {
    std::vector<std::string> args;
    const char* message;
  } kUsage[] = {
      {{"--defaults", "--solve", "face_width"}, "give the load to carry with --power"},
      {{"--defaults", "--power", "1", "--solve", "pinion_rpm"}, "pinion_rpm: cannot be solved for"},
      {{"--defaults", "--power", "1", "--solve", "face_widt"}, "did you mean face_width?"},
      {{"--defaults", "--power", "1", "--solve", "face_width=3:1"}, "LOW below HIGH"},
      {{"--defaults", "--power", "1", "--solve", "face_width", "--vary", "pinion_rpm=1:2:1"}, "not with --vary"},
      {{"--defaults", "--power", "0"}, "--power 0: expected a number greater than 0"},
      {{"--defaults", "--service-factor", "-1"}, "--service-factor -1: expected a number greater than 0"},
  };
  for (const auto& c : kUsage) {
    const CliRun r = RunCli(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace mesher
