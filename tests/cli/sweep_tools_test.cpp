// Charts, shards and the rough edges of mesher-rate: file names in JSON, standard input, range
// warnings, write errors, the width of its texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_run.h"
#include "study/rated_point.h"
#include "cli/row_writer.h"
#include "cli/sweep_output.h"
#include "cli/text_wrap.h"
#include "cli/utf8_json.h"
#include "model/record.h"
#include "model/tables.h"
#include "rating/rating.h"

namespace mesher {
namespace {

namespace fs = std::filesystem;
using cli_testing::CliRun;
using cli_testing::Count;
using cli_testing::HaveTool;
using cli_testing::Lines;
using cli_testing::RunCli;
using cli_testing::RunShell;
using cli_testing::Slurp;
using cli_testing::SplitCsv;

class SweepTools : public cli_testing::ScratchFolderTest {
 protected:
  SweepTools() : ScratchFolderTest("mesher_tools_") {}
};

TEST_F(SweepTools, ChartsParseAsXmlAndRender) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::size_t curves;  // four per chart
    std::size_t panels;
  } kCases[] = {
      {"one", {"--power", "1.2", "--vary", "face_width=0.25:3:0.25"}, 4, 1},
      {"two", {"--vary", "quality_number=6:10:2", "--vary", "pinion_rpm=500:5000:250"}, 12, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string svg = Path(std::string(c.name) + ".svg");
    std::vector<std::string> args = {"--defaults", "--plot", svg};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = RunCli(args);
    ASSERT_TRUE(run.status == 0 || run.status == 3) << run.err;
    EXPECT_GT(Lines(run.out).size(), 10u) << "the data still goes to the output as csv";
    const std::string text = Slurp(svg);
    EXPECT_EQ(Count(text, "<path "), c.curves);
    EXPECT_EQ(Count(text, "<g>"), c.panels);
    EXPECT_EQ(Count(text, ">gear pitting</text>"), 1u);
    EXPECT_EQ(Count(text, ">pinion bending</text>"), 1u);
    EXPECT_EQ(Count(text, "allowable power (hp)"), c.panels);
    // The required power line only with --power (one in the legend and one per chart).
    EXPECT_EQ(Count(text, "stroke-dasharray=\"2 2\""), c.curves == 4 ? 2u : 0u);
    EXPECT_EQ(Count(text, ">quality_number = "), c.panels == 3 ? 3u : 0u);
    EXPECT_EQ(Count(text, c.panels == 1 ? ">face_width (inch)<" : ">pinion_rpm (rev/min)<"), c.panels);

    if (!HaveTool("xmllint")) {
      std::fprintf(stderr, "xmllint is absent (Debian's libxml2-utils): the XML check is skipped\n");
    } else {
      EXPECT_EQ(RunShell("xmllint --noout '" + svg + "' 2>&1").status, 0);
    }
    if (!HaveTool("rsvg-convert")) {
      GTEST_SKIP() << "rsvg-convert is absent (Debian's librsvg2-bin): rendering is not checked";
    }
    const std::string png = Path(std::string(c.name) + ".png");
    EXPECT_EQ(RunShell("rsvg-convert -o '" + png + "' '" + svg + "' 2>&1").status, 0);
    const std::string image = Slurp(png);
    ASSERT_GT(image.size(), 1000u);
    EXPECT_EQ(image.substr(1, 3), "PNG");
    if (std::getenv("MESHER_KEEP_PLOTS")) fs::copy_file(png, std::string(std::getenv("MESHER_KEEP_PLOTS")) + "/" +
                                                                 c.name + ".png", fs::copy_options::overwrite_existing);
  }
}

TEST_F(SweepTools, ChartLeavesGapsWhereThereIsNoRating) {
  // A 5-tooth spur pinion whose critical-section search finds no J at hob tip radius factors
  // 0 to 0.09 and 0.11 to 0.14 (it does at 0.1 and from 0.15 on): the pinion bending curve is a
  // lone point (drawn as a dot), then one stretch of 26 points; the other curves are one stretch
  // of 41.
  const std::string svg = Path("gap.svg");
  const CliRun run = RunCli({"--defaults", "--plot", svg, "--set", "normal_pressure_angle=23", "--set",
                             "pinion_diameter=0.4166667", "--set", "gear_diameter=7", "--set", "face_width=2",
                             "--set", "pinion_addendum_factor=1.45", "--set", "pinion_dedendum_factor=1.9",
                             "--vary", "pinion_hob_tip_radius_factor=0:0.4:0.01"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = Slurp(svg);
  EXPECT_EQ(Count(text, "<path "), 4u);
  auto path_of = [&](const char* colour) {
    for (std::size_t at = text.find("<path "); at != std::string::npos; at = text.find("<path ", at + 1)) {
      const std::string element = text.substr(at, text.find('>', at) - at);
      if (element.find(std::string("stroke=\"") + colour + "\"") != std::string::npos) return element;
    }
    return std::string();
  };
  EXPECT_EQ(Count(path_of("#9467bd"), "M"), 2u);  // pinion bending
  EXPECT_EQ(Count(path_of("#2ca02c"), "M"), 1u);  // gear bending
  EXPECT_EQ(Count(path_of("#d62728"), "M"), 1u);  // gear pitting
  EXPECT_EQ(Count(path_of("#d62728"), "L"), 40u);  // all 41 points, in one stretch
  EXPECT_EQ(Count(path_of("#9467bd"), "L"), 26u - 1u);
  // The lone point, which a path alone would not show, has its marker (a diamond, centred on
  // the first "M x y" of the pinion's path, whose top corner is at x).
  const std::string pinion_bending = path_of("#9467bd");
  const std::size_t m = pinion_bending.find('M');
  const std::string lone_x = pinion_bending.substr(m + 1, pinion_bending.find(' ', m) - m - 1);
  EXPECT_NE(text.find("<polygon points=\"" + lone_x + ","), std::string::npos) << lone_x;
  const std::vector<std::string> rows = Lines(run.out);
  EXPECT_NE(SplitCsv(rows[1]).back().find("NO CRITICAL SECTION"), std::string::npos) << "the first point says why";

  const CliRun usage = RunCli({"--defaults", "--plot", svg});
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("--plot: needs one or two --vary"), std::string::npos);
}

TEST_F(SweepTools, ShardsMergedWithGnuParallelEqualTheWholeSweep) {
  if (!HaveTool("parallel")) GTEST_SKIP() << "GNU parallel is absent (Debian's parallel)";
  const std::string bin = MESHER_RATE_BINARY;
  const std::string sweep = " --defaults --vary face_width=0.5:2:0.125 --vary pinion_rpm=100:3000:100";
  const std::string dir = dir_.string();
  // The README's recipe: one shard per job, then the header once and the rows by index.
  const std::string command = "cd '" + dir + "' && parallel -j 3 '" + bin + sweep +
                              " --shard {}/4 > shard-{}.csv' ::: 0 1 2 3 && head -n 1 shard-0.csv > merged.csv && "
                              "tail -q -n +2 shard-*.csv | sort -t, -k1,1n >> merged.csv";
  ASSERT_EQ(RunShell(command).status, 0);
  const std::string merged = Slurp(Path("merged.csv"));
  const CliRun whole = RunShell(bin + sweep + " --shard 0/1");
  ASSERT_EQ(whole.status, 0);
  EXPECT_EQ(merged, whole.out);
  EXPECT_EQ(Lines(merged).size(), 1u + 13u * 30u);
  // Without its index column, the whole is the unsharded sweep.
  const CliRun plain = RunShell(bin + sweep);
  std::string stripped;
  for (const std::string& line : Lines(whole.out)) stripped += line.substr(line.find(',') + 1) + "\n";
  EXPECT_EQ(stripped, plain.out);
  // Each shard holds only its own indices.
  for (const std::string& line : Lines(Slurp(Path("shard-3.csv")))) {
    if (line.rfind("index", 0) == 0) continue;
    EXPECT_EQ(std::stol(line) % 4, 3) << line;
  }
  EXPECT_EQ(RunCli({"--defaults", "--shard", "4/4", "--vary", "face_width=1:2:1"}).status, 2);
  EXPECT_EQ(RunCli({"--defaults", "--shard", "0/2"}).status, 2);
}

TEST(JsonText, Utf8AsItIsOtherBytesAsLatin1) {
  const struct {
    std::string in, out;
  } kCases[] = {
      {"zahnrad-\xc3\xbc.ORS", "\"zahnrad-\xc3\xbc.ORS\""},                 // u umlaut, two bytes
      {"\xe2\x82\xac \xf0\x9f\x98\x80", "\"\xe2\x82\xac \xf0\x9f\x98\x80\""},  // euro sign, an emoji
      {"zahnrad-\xfc.ORS", "\"zahnrad-\\u00fc.ORS\""},                     // Latin-1 u umlaut
      {"\xc3", "\"\\u00c3\""},                                                // a sequence cut short
      {"\xc0\xaf", "\"\\u00c0\\u00af\""},                                     // an overlong slash
      {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},                          // a surrogate
      {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},               // above U+10FFFF
      {"a\"b\\c\n\x01\x7f", "\"a\\\"b\\\\c\\n\\u0001\x7f\""},                 // what JSON requires
  };
  for (const auto& c : kCases) {
    std::string out;
    AppendJsonString(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST_F(SweepTools, JsonFileNameReadsBackWithJq) {
  GearSetDescription g{};
  SetDefaults(g);
  const std::string file = Write("zahnrad-\xc3\xbc.ORS", g);
  const CliRun run = RunCli({"--format", "json", file});
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\"file\": \"" + file + "\""), std::string::npos);
  if (HaveTool("python3")) {
    const std::string json = Path("out.json");
    std::ofstream(json) << run.out;
    EXPECT_EQ(RunShell("python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[0][\"file\"])' '" + json + "'").out,
              file + "\n");
  }
}

TEST_F(SweepTools, SetWithoutRatingKeepsThePanelGeometry) {
  // A quality number without a dynamic factor: no rating, but the panel's geometry stands.
  GearSetDescription g{};
  SetDefaults(g);
  g.quality_number = 40.0f;
  const CliRun run = RunCli({"--format", "csv", Write("q.ors", g)});
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> header = SplitCsv(Lines(run.out)[0]);
  const std::vector<std::string> row = SplitCsv(Lines(run.out)[1]);
  auto cell = [&](const char* name) { return row[std::find(header.begin(), header.end(), name) - header.begin()]; };
  EXPECT_FALSE(cell("problem").empty());
  GearSetDescription snapped = g;
  DerivedGeometry geometry{};
  DeriveGeometry(snapped, geometry);
  EXPECT_EQ(std::stof(cell("center_distance")), geometry.center_distance);
  EXPECT_EQ(std::stof(cell("center_distance")), 3.5f);
  EXPECT_EQ(std::stof(cell("pinion_teeth")), 24.0f);
  EXPECT_EQ(std::stof(cell("pitch_line_velocity")), geometry.pitch_line_velocity);
  EXPECT_EQ(cell("I"), "");
}

TEST_F(SweepTools, StandardInputAndDefaultsRateLikeAFile) {
  GearSetDescription g{};
  SetDefaults(g);
  const std::string file = Write("d.ors", g);
  const std::string bin = MESHER_RATE_BINARY;
  const CliRun from_file = RunShell(bin + " --format csv --set helix_angle=15 '" + file + "'");
  const CliRun from_stdin = RunShell(bin + " --format csv --set helix_angle=15 - < '" + file + "'");
  const CliRun defaults = RunShell(bin + " --format csv --set helix_angle=15 --defaults");
  ASSERT_EQ(from_file.status, 0);
  ASSERT_EQ(from_stdin.status, 0);
  ASSERT_EQ(defaults.status, 0);
  auto after_name = [](const std::string& out) {
    const std::string row = Lines(out).at(1);
    return row.substr(row.find(','));
  };
  EXPECT_EQ(after_name(from_stdin.out), after_name(from_file.out));
  EXPECT_EQ(after_name(defaults.out), after_name(from_file.out));
  EXPECT_EQ(Lines(from_stdin.out).at(1).substr(0, 2), "-,");
  EXPECT_EQ(Lines(defaults.out).at(1).substr(0, 11), "(defaults),");
  const CliRun empty = RunShell(bin + " - < /dev/null 2>&1");
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.out.find("-: unable to read file: fewer than 36 values"), std::string::npos);
}

TEST(RangeWarnings, OneLineNamingTheFieldAndTheScreensRule) {
  const std::string outside = ", the range its entry screen accepts; rated as given";
  const std::string fraction = " is not a whole number, and its entry screen takes whole numbers only; rated as given";
  const struct {
    std::vector<std::string> args;
    std::string warning;  // empty: none
  } kCases[] = {
      {{"--set", "face_width=50"}, "face_width=50 is outside 0.01 to 40" + outside},
      {{"--set", "face_width=40"}, ""},
      {{"--set", "quality_number=12"}, "quality_number=12 is outside 5 to 11" + outside},
      {{"--set", "quality_number=7.5"}, "quality_number=7.5" + fraction},
      {{"--set", "quality_number=12.5"}, "quality_number=12.5 is outside 5 to 11" + outside},
      {{"--vary", "quality_number=5:11:0.5"}, "quality_number=5.5" + fraction},
      {{"--vary", "quality_number=5:11:2"}, ""},
      {{"--set", "helix_angle=-1"}, "helix_angle=-1 is outside 0 to 45" + outside},
      {{"--set", "pinion_rpm=0"}, "pinion_rpm=0 is outside greater than 0" + outside},
      // Any pitch above 0 is taken: the pitch screen's undercut note is a note of the rated set.
      {{"--set", "normal_diametral_pitch=8"}, ""},
      {{"--set", "normal_diametral_pitch=0"}, "normal_diametral_pitch=0 is outside greater than 0" + outside},
      // Under SI in SI: the value as given, the range converted.
      {{"--units", "si", "--set", "face_width=2000"}, "face_width=2000 is outside 0.254 to 1016" + outside},
      {{"--units", "si", "--vary", "gear_sat=100:200:50"}, "gear_sat=100 is outside 170.98997 to 386.1064" + outside},
      {{"--set", "gear_protuberance_factor=0.4"}, "gear_protuberance_factor=0.4 is outside 0 to 0.35" + outside},
      {{"--set", "gear_sat=60000"}, "gear_sat=60000 is outside 24800 to 56000" + outside},
      {{"--vary", "gear_brinell=150:250:50"}, "gear_brinell=150 is outside 180 to 400" + outside},
      {{"--vary", "gear_brinell=200:450:50"}, "gear_brinell=450 is outside 180 to 400" + outside},
      {{"--vary", "gear_brinell=200:400:50"}, ""},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"--defaults", "--format", "csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = RunCli(args);
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(run.status, 0);
    // The warnings of the values given; the notes of the set rated are another test's.
    std::string warnings;
    for (const std::string& line : Lines(run.err))
      if (line.rfind("mesher-rate: note: ", 0) != 0) warnings += line + "\n";
    EXPECT_EQ(warnings, c.warning.empty() ? "" : "mesher-rate: warning: " + c.warning + "\n");
    EXPECT_GT(Lines(run.out).size(), 1u) << "the value is rated all the same";
  }
  // Unknown names suggest the nearest one.
  const CliRun typo = RunCli({"--defaults", "--set", "pinon_rpm=3"});
  EXPECT_EQ(typo.status, 2);
  EXPECT_NE(typo.err.find("unknown field 'pinon_rpm' (did you mean pinion_rpm?"), std::string::npos);
  const CliRun vary_typo = RunCli({"--defaults", "--vary", "helixangle=1:2:1"});
  EXPECT_NE(vary_typo.err.find("did you mean helix_angle?"), std::string::npos);
}

TEST(WriteErrors, SweepStopsAtTheFirstOne) {
  const std::string bin = MESHER_RATE_BINARY;
  const std::string sweep = bin + " --defaults --vary pinion_rpm=1:2000000:1";
  // A full device, and a closed pipe with SIGPIPE ignored: the sweep ends at once with status 1
  // instead of rating two million points into nothing.
  const CliRun full = RunShell(sweep + " > /dev/full 2>&1; echo $?");
  EXPECT_EQ(full.out, "1\n");
  const auto started = std::chrono::steady_clock::now();
  const CliRun status = RunShell("bash -c \"trap '' PIPE; " + sweep + " 2>/dev/null | head -c 1000 >/dev/null; "
                                 "echo \\${PIPESTATUS[0]}\"");
  EXPECT_EQ(status.out, "1\n");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

TEST(TextWidth, HelpOverSpeedLineAndManPage) {
  const CliRun help = RunCli({"--help"});
  ASSERT_EQ(help.status, 0);
  for (const std::string& line : Lines(help.out)) EXPECT_LE(line.size(), 80u) << line;
  for (const FieldInfo& f : kFields) EXPECT_NE(help.out.find(f.name), std::string::npos) << f.name;
  for (const char* option : {"--format", "--set", "--vary", "--threads", "--defaults", "--power", "--service-factor",
                             "--solve", "--plot", "--shard", "--help", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;

  // Over the velocity limit: the report's note row says so, within 80 columns.
  const CliRun fast = RunCli({"--defaults", "--set", "pinion_rpm=20000"});
  ASSERT_EQ(fast.status, 0);
  const std::vector<std::string> lines = Lines(fast.out);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[4], "NOTE: 10472 FPM IS OVER THE 3937 FPM RECOMMENDED FOR AGMA QUALITY NO. 6.");
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(WrapText(std::string(100, 'x') + " y", 80), std::string(100, 'x') + "\ny\n");

  // The manual page documents every option and every exit status.
  std::ifstream in(std::string(MESHER_SOURCE_DIR) + "/doc/mesher-rate.1");
  std::stringstream page;
  page << in.rdbuf();
  const std::string man = page.str();
  for (const char* option : {"format", "set", "vary", "threads", "defaults", "power", "service\\-factor", "solve",
                             "plot", "shard"})
    EXPECT_TRUE(man.find(std::string(".B \\-\\-") + option) != std::string::npos ||
                man.find(std::string(".BI \\-\\-") + option) != std::string::npos ||
                man.find(std::string(".BR \\-\\-") + option) != std::string::npos)
        << option;
  const std::string exit = man.substr(man.find(".SH EXIT STATUS"), man.find(".SH EXAMPLES") - man.find(".SH EXIT STATUS"));
  for (const char* status : {".B 0", ".B 1", ".B 2", ".B 3"}) EXPECT_NE(exit.find(status), std::string::npos) << status;
}

TEST(NumberTexts, ReusedOnlyWhileTheBitsAreTheSame) {
  NumberTexts texts;
  std::string out;
  // The widest texts a single has, one after another in a slot, and the room a write may use
  // past its text filled with a mark that must not show.
  const float kValues[] = {1.5f, 1.5f, -0.0f, 0.0f, 1e-7f, 1.5f, 3.4028235e38f, -1.2345679e38f, -1.1754944e-38f,
                           -1.4e-45f, 1.5f};
  for (float v : kValues) {
    char room[NumberTexts::kRoom + 1];
    std::fill(std::begin(room), std::end(room), '#');
    const char* end = texts.Write(room, 2, v);
    EXPECT_EQ(room[NumberTexts::kRoom], '#');
    out.append(room, static_cast<std::size_t>(end - room));
    out += ' ';
  }
  EXPECT_EQ(out, "1.5 1.5 -0 0 1e-07 1.5 3.4028235e+38 -1.2345679e+38 -1.1754944e-38 -1e-45 1.5 ");
}

// A row of the defaults' rating, as a sweep writes it into a chunk that already holds text.
std::string RowOf(const RowWriter& writer, const RateOptions& options, const std::string& file,
                  const GearSetDescription& g, NumberTexts* texts, const std::string& before = std::string()) {
  PointRater rater(FullTables());
  const RatedPoint p = RatePoint(rater, g, options.point_inputs, options);
  std::string out = before;
  writer.Row(out, file, {}, p, true, 0, std::string(), texts);
  return out;
}

TEST(RowWriter, FileNamesQuotedOrEscapedWhateverTheirLength) {
  // Plain names, names to quote or escape, and names longer than a row's buffer or half of it.
  const std::string kNames[] = {"gear.ors", "a,b.ors", "say \"hi\".ors", "two\nlines", "back\\slash", "tab\there",
                                "caf\xc3\xa9", "latin \xe9", std::string(1500, 'x'), std::string(5000, 'y') + ",z"};
  GearSetDescription g{};
  SetDefaults(g);
  for (const OutputFormat format : {OutputFormat::kCsv, OutputFormat::kJson}) {
    RateOptions options;
    options.format = format;
    const RowWriter writer(options, {});
    const bool json = format == OutputFormat::kJson;
    const std::string marker = json ? "\"@\"" : "@";
    const std::string plain = RowOf(writer, options, "@", g, nullptr);
    ASSERT_NE(plain.find(marker), std::string::npos);
    for (const std::string& name : kNames) {
      SCOPED_TRACE(name.substr(0, 20));
      std::string cell;
      if (json) {
        AppendJsonString(cell, name);
      } else if (name.find_first_of(",\"\n\r") == std::string::npos) {
        cell = name;
      } else {
        cell = "\"";
        for (char c : name) cell += c == '"' ? std::string("\"\"") : std::string(1, c);
        cell += "\"";
      }
      std::string expected = plain;
      expected.replace(expected.find(marker), marker.size(), cell);
      NumberTexts texts;
      EXPECT_EQ(RowOf(writer, options, name, g, &texts, "before"), "before" + expected);
    }
  }
}

TEST(RowWriter, CachedTextsGiveTheRowsOfFreshOnes) {
  // Every kind of cell, along rows whose values move, repeat, lose J and cannot be rated: each
  // row written with the worker's text cache equals the row written without one.
  GearSetDescription g{};
  SetDefaults(g);
  for (const OutputFormat format : {OutputFormat::kCsv, OutputFormat::kJson}) {
    RateOptions options;
    options.format = format;
    options.power_given = true;
    options.power = 1.2;
    options.with_inputs = true;
    options.detail = true;
    options.factors.application_factor = 1.25;
    const RowWriter writer(options, {});
    NumberTexts texts;
    const struct {
      float pinion_rpm, protuberance;
    } kRows[] = {{1800, 0}, {1800, 0}, {1801, 0}, {1801, 1.6f}, {-150, 0}, {1801, 0}, {3600, 0.2f}};
    for (const auto& row : kRows) {
      SCOPED_TRACE(row.pinion_rpm);
      g.pinion_rpm = row.pinion_rpm;
      g.pinion_protuberance_factor = row.protuberance;
      EXPECT_EQ(RowOf(writer, options, "set.ors", g, &texts), RowOf(writer, options, "set.ors", g, nullptr));
    }
  }
}

}  // namespace
}  // namespace mesher
