// The sweep chart as a figure for a report: curves that coincide stay visible, ticks in one
// format, nothing clipped, the part over the velocity limit shaded, the set named, the crossing
// of the required power marked where --solve finds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"

namespace mesher {
namespace {

using cli_testing::CliRun;
using cli_testing::Lines;
using cli_testing::RunCli;
using cli_testing::SplitCsv;

// The value of attribute `name` in an element's text, or "".
std::string Attribute(const std::string& element, const std::string& name) {
  const std::size_t at = element.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  const std::size_t from = at + name.size() + 3;
  return element.substr(from, element.find('"', from) - from);
}

// Every element of the SVG that starts with `start` ("<path ", "<text class=\"tick\""), and for
// a text element its text.
struct Element {
  std::string tag;
  std::string text;
};
std::vector<Element> Elements(const std::string& svg, const std::string& start) {
  std::vector<Element> found;
  for (std::size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
    const std::size_t end = svg.find('>', at);
    Element e{svg.substr(at, end - at), ""};
    if (start.rfind("<text", 0) == 0) e.text = svg.substr(end + 1, svg.find("</text>", end) - end - 1);
    found.push_back(e);
  }
  return found;
}

class ChartFaults : public cli_testing::ScratchFolderTest {
 protected:
  ChartFaults() : ScratchFolderTest("mesher_chart_") {}
  // Runs mesher-rate with a chart and returns the chart; `csv` gets the rows.
  std::string Chart(const std::vector<std::string>& args, std::vector<std::map<std::string, std::string>>* csv = nullptr,
                    const std::string& name = "chart.svg") {
    const std::string svg = Path(name);
    std::vector<std::string> all = {"--plot", svg};
    all.insert(all.end(), args.begin(), args.end());
    const CliRun run = RunCli(all);
    EXPECT_TRUE(run.status == 0 || run.status == 3) << run.err;
    if (csv) {
      const std::vector<std::string> lines = Lines(run.out);
      const std::vector<std::string> header = SplitCsv(lines.at(0));
      for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::vector<std::string> cells = SplitCsv(lines[k]);
        std::map<std::string, std::string> row;
        for (std::size_t c = 0; c < header.size(); ++c) row[header[c]] = cells.at(c);
        csv->push_back(row);
      }
    }
    std::ifstream in(svg, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The page x of a value of the varied field, from the positions of two of its ticks.
  static double PageX(const std::string& svg, double value) {
    const std::vector<Element> ticks = Elements(svg, "<text class=\"tick\"");
    std::vector<std::pair<double, double>> x_ticks;  // (value, page x) of the ticks centred under the axis
    for (const Element& t : ticks)
      if (Attribute(t.tag, "text-anchor") == "middle")
        x_ticks.emplace_back(std::stod(t.text), std::stod(Attribute(t.tag, "x")));
    EXPECT_GE(x_ticks.size(), 2u);
    const auto [v0, x0] = x_ticks.front();
    const auto [v1, x1] = x_ticks.back();
    return x0 + (value - v0) / (v1 - v0) * (x1 - x0);
  }
};

// Gear and pinion pitting of equal stress numbers and no hardness ratio factor are the same
// curve: drawn first and widest, the gear's shows beside the pinion's dashes, and each has
// markers at places of its own.
TEST_F(ChartFaults, CoincidingCurvesStayVisible) {
  std::vector<std::map<std::string, std::string>> rows;
  // The pinion's Sac is given too: a Brinell value set on a through-hardened member would
  // otherwise work its stress numbers out again.
  const std::string svg = Chart({"--defaults", "--set", "gear_sac=114400", "--set", "pinion_sac=114400", "--set",
                                 "pinion_brinell=180", "--vary", "face_width=0.25:3:0.01"},
                                &rows);
  ASSERT_EQ(rows.size(), 276u);
  for (const auto& row : rows) ASSERT_EQ(row.at("gear_pitting_hp"), row.at("pinion_pitting_hp"));

  const std::vector<Element> paths = Elements(svg, "<path ");
  ASSERT_EQ(paths.size(), 4u);
  std::set<std::string> looks;
  for (const Element& p : paths) looks.insert(Attribute(p.tag, "stroke-dasharray") + "/" + Attribute(p.tag, "stroke-width"));
  EXPECT_EQ(looks.size(), 4u) << "a dash and width per curve";
  const double first_width = std::stod(Attribute(paths[0].tag, "stroke-width"));
  for (const Element& p : paths) EXPECT_LE(std::stod(Attribute(p.tag, "stroke-width")), first_width);

  // Gear pitting's markers are circles, pinion pitting's squares, at different places.
  std::set<std::string> circles, squares;
  for (const Element& c : Elements(svg, "<circle ")) circles.insert(Attribute(c.tag, "cx"));
  for (const Element& r : Elements(svg, "<rect x=")) {
    if (Attribute(r.tag, "width") != "6") continue;
    squares.insert(std::to_string(std::lround(std::stod(Attribute(r.tag, "x")) + 3.0)));
  }
  EXPECT_GE(circles.size(), 10u);
  EXPECT_GE(squares.size(), 10u);
  for (const std::string& x : circles) EXPECT_EQ(squares.count(std::to_string(std::lround(std::stod(x)))), 0u) << x;
}

TEST_F(ChartFaults, TicksAreRoundAndWrittenAlike) {
  const std::string svg = Chart({"--defaults", "--vary", "pinion_rpm=1000:120000:1000"});
  const std::vector<Element> ticks = Elements(svg, "<text class=\"tick\"");
  ASSERT_GE(ticks.size(), 6u);
  for (const Element& t : ticks) {
    EXPECT_EQ(t.text.find('e'), std::string::npos) << t.text;
    const double v = std::stod(t.text);
    EXPECT_EQ(std::fmod(v, 1.0), 0.0) << t.text;
  }
  EXPECT_NE(svg.find(">120000</text>"), std::string::npos);
}

// A long name is shortened in the middle, keeping its end; no tick reaches past the page.
TEST_F(ChartFaults, NothingIsClipped) {
  GearSetDescription g{};
  SetDefaults(g);
  const std::string folder = "a-folder-with-a-very-long-name-that-no-chart-title-has-room-for";
  std::filesystem::create_directories(dir_ / folder);
  const std::string file = Write(folder + "/the-set.ORS", g);
  const std::string svg = Chart({"--vary", "pinion_rpm=100:12000:100", file});
  const double width = std::stod(Attribute(svg.substr(svg.find("<svg ")), "width"));
  const std::vector<Element> titles = Elements(svg, "<text class=\"title\"");
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_NE(titles[0].text.find("\u2026"), std::string::npos);
  EXPECT_NE(titles[0].text.find("the-set.ORS"), std::string::npos);
  EXPECT_LE(titles[0].text.size() * 7.6, width);  // bytes: no fewer than the characters
  for (const Element& t : Elements(svg, "<text class=\"tick\"")) {
    const double x = std::stod(Attribute(t.tag, "x"));
    const double half = t.text.size() * 7.0 / 2.0;  // 12 px digits are about 7 px wide
    if (Attribute(t.tag, "text-anchor") == "middle") {
      EXPECT_LE(x + half, width) << t.text;
    }
    EXPECT_GE(x - 2 * half, 0.0) << t.text;
  }
  for (const Element& c : Elements(svg, "<text class=\"caption\"")) EXPECT_LE(c.text.size() * 6.3, width + 60) << c.text;
}

// The sweep's points over the velocity limit are shaded from the first of them, in a short sweep
// and in one thinned to runs of points, and named; a sweep below the limit has no shade.
TEST_F(ChartFaults, OverTheVelocityLimitIsShadedAndNamed) {
  const struct {
    const char* name;
    const char* sweep;
    bool over;
  } cases[] = {
      {"every point kept", "pinion_rpm=100:12000:100", true},
      {"thinned to runs", "pinion_rpm=100:12000:1", true},
      {"below the limit", "pinion_rpm=100:5000:100", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::map<std::string, std::string>> rows;
    const std::string svg = Chart({"--defaults", "--vary", c.sweep}, &rows);
    const std::vector<Element> shades = Elements(svg, "<rect class=\"over-velocity\"");
    ASSERT_EQ(shades.size(), c.over ? 1u : 0u);
    EXPECT_EQ(svg.find("over the velocity limit") != std::string::npos, c.over);
    if (!c.over) continue;
    const auto first_over = std::find_if(rows.begin(), rows.end(), [](const auto& r) {
      return r.at("over_velocity_limit") == "true";
    });
    ASSERT_NE(first_over, rows.end());
    EXPECT_NEAR(std::stod(Attribute(shades[0].tag, "x")), PageX(svg, std::stod(first_over->at("pinion_rpm"))), 1.0);
  }
}

TEST_F(ChartFaults, TheSetIsNamedUnderTheTitle) {
  const std::string svg = Chart({"--defaults", "--set", "helix_angle=15", "--vary", "face_width=0.5:2:0.5"});
  std::string caption;
  for (const Element& c : Elements(svg, "<text class=\"caption\"")) caption += c.text + " ";
  for (const char* part : {"23/58 teeth", "Pn 12", "helix 15\u00b0", "face 1 in", "250 rpm", "THRU HD STL 245 HB",
                           "THRU HD STL 180 HB", "varied: face_width"})
    EXPECT_NE(caption.find(part), std::string::npos) << part << " in " << caption;
}

// The value marked where the least allowable power crosses HP x SF is the boundary --solve
// gives, for a field it solves for; for another, the straight line's between the two points
// either side, said to be near. A sweep too long to keep every point (thinned to runs, rated by
// several workers) marks it the same way.
TEST_F(ChartFaults, TheCrossingOfTheRequiredPowerIsMarkedWithItsValue) {
  const CliRun solve = RunCli({"--defaults", "--format", "csv", "--power", "1.2", "--solve", "face_width"});
  const std::vector<std::string> lines = Lines(solve.out);
  const std::vector<std::string> header = SplitCsv(lines.at(0));
  const std::size_t column = std::find(header.begin(), header.end(), "face_width") - header.begin();
  const std::string solved = SplitCsv(lines.at(1)).at(column);
  for (const char* sweep : {"face_width=0.25:3:0.05", "face_width=0.25:3:0.0001"}) {
    SCOPED_TRACE(sweep);
    const std::string svg = Chart({"--defaults", "--threads", "5", "--power", "1.2", "--vary", sweep});
    const std::vector<Element> marks = Elements(svg, "<text class=\"crossing\"");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].text, "face_width = " + solved + " inch");
    // Below the line and right of the ring, where a wider face carries the load: every curve is
    // above the line there.
    const std::vector<Element> rings = Elements(svg, "<circle class=\"crossing\"");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_GT(std::stod(Attribute(marks[0].tag, "y")), std::stod(Attribute(rings[0].tag, "cy")));
    EXPECT_GT(std::stod(Attribute(marks[0].tag, "x")), std::stod(Attribute(rings[0].tag, "cx")));
    EXPECT_EQ(Attribute(marks[0].tag, "text-anchor"), "start");
  }

  // The speed, which --solve does not take: the load carried at 2 hp from about 529 rpm, on the
  // straight line between the last point that does not carry it and the first that does.
  for (const char* sweep : {"pinion_rpm=100:1000:100", "pinion_rpm=100:1000:0.05"}) {
    SCOPED_TRACE(sweep);
    std::vector<std::map<std::string, std::string>> rows;
    const std::vector<Element> near =
        Elements(Chart({"--defaults", "--threads", "5", "--power", "2", "--vary", sweep}, &rows, "rpm.svg"),
                 "<text class=\"crossing\"");
    ASSERT_EQ(near.size(), 1u);
    const std::string prefix = "pinion_rpm \u2248 ";
    ASSERT_EQ(near[0].text.rfind(prefix, 0), 0u) << near[0].text;
    const double marked = std::stod(near[0].text.substr(prefix.size()));
    const auto first_carrying =
        std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.at("carries") == "true"; });
    ASSERT_NE(first_carrying, rows.begin());
    ASSERT_NE(first_carrying, rows.end());
    EXPECT_GE(marked, std::stod(std::prev(first_carrying)->at("pinion_rpm")));
    EXPECT_LE(marked, std::stod(first_carrying->at("pinion_rpm")));
  }
  EXPECT_EQ(Elements(Chart({"--defaults", "--vary", "face_width=0.25:3:0.05"}, nullptr, "no_load.svg"),
                     "<text class=\"crossing\"")
                .size(),
            0u);
}

// A helical face-width sweep marks where the face contact ratio F / px passes 1: at one axial
// pitch, px = pi / (Pn sin psi), between the two points either side in a short sweep and in one
// thinned to runs; a spur one does not.
TEST_F(ChartFaults, WhereTheFaceContactRatioPassesOneIsMarked) {
  const double axial_pitch = 3.14159265358979 / (12.0 * std::sin(20.0 * 3.14159265358979 / 180.0));  // 0.7655 in
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::size_t marks;
    double tolerance;  // in inches of face width
  } cases[] = {
      {"helical", {"--set", "helix_angle=20", "--vary", "face_width=0.25:3:0.05"}, 1, 0.001},
      {"helical, thinned", {"--threads", "5", "--set", "helix_angle=20", "--vary", "face_width=0.25:3:0.0001"}, 1, 0.0001},
      {"spur", {"--vary", "face_width=0.25:3:0.05"}, 0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--defaults"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string svg = Chart(args);
    const std::vector<Element> marks = Elements(svg, "<line class=\"face-contact\"");
    ASSERT_EQ(marks.size(), c.marks);
    if (c.marks == 0) continue;
    const double per_inch = PageX(svg, 1.0) - PageX(svg, 0.0);
    EXPECT_NEAR(std::stod(Attribute(marks[0].tag, "x1")), PageX(svg, axial_pitch), c.tolerance * per_inch + 0.1);
  }
}

}  // namespace
}  // namespace mesher
