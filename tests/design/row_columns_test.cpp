// The one table of a row's columns: which columns a choice of options puts in the row, in which
// order and under which names, and what a cell of each source reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "design/factor_options.h"
#include "design/row_columns.h"
#include "model/record.h"

namespace mesher {
namespace {

std::vector<std::string> Names(const RowChoice& choice) {
  std::vector<std::string> names;
  for (const RowColumn& c : RowLayoutOf(choice).columns) names.push_back(c.name);
  return names;
}

std::size_t Count(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

std::ptrdiff_t At(const std::vector<std::string>& names, const std::string& name) {
  const auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : it - names.begin();
}

TEST(RowColumns, TheRatingsColumnsThenTheProblem) {
  RowChoice choice;
  choice.file = true;
  choice.lead = {"pinion_rpm"};
  const std::vector<std::string> names = Names(choice);
  ASSERT_EQ(names.size(), 3 + kResultColumnCount + 1);  // file, lead, the rating's, the flag, problem
  EXPECT_EQ(names.front(), "file");
  EXPECT_EQ(names[1], "pinion_rpm");
  EXPECT_EQ(names[At(names, "max_pitch_line_velocity") + 1], "over_velocity_limit");
  EXPECT_EQ(names.back(), "problem");
  EXPECT_EQ(At(names, "power"), -1);
  EXPECT_EQ(At(names, "Ka"), -1);
}

// Every group, in its place; each name once; under SI the units' names.
TEST(RowColumns, EachGroupInItsPlaceOnceUnderItsName) {
  struct Case {
    const char* what;
    bool si, load;
    std::vector<std::string> in_order;  // present, in this order
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"US with a load", false, true,
       {"index", "file", "face_width", "center_distance", "Cp", "problem", "notes", "Ka", "pinion_KL", "power",
        "rated_hp", "governing", "carries", "tangential_load", "transverse_contact_ratio", "face_contact_ratio",
        "gear_rockwell", "application_factor", "temperature", "life_class", "life_curve", "gear_load_radius"},
       {"swept_face_width", "power_kw"}},
      {"SI with a load", true, true,
       {"face_width_mm", "center_distance_mm", "Cp_sqrt_mpa", "gear_pitting_kw", "power_kw", "service_factor",
        "rated_kw", "tangential_load_n", "pinion_torque_n_m", "contact_stress_mpa", "normal_module_mm", "gear_sac_mpa",
        "pinion_surface_finish_um", "temperature_c", "life_curve"},
       {"power", "rated_hp", "face_width", "temperature"}},
      {"SI without a load", true, false,
       {"problem", "Ka", "normal_module_mm", "temperature_c", "life_curve", "transverse_contact_ratio",
        "face_contact_ratio"},
       {"power_kw", "tangential_load_n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RowChoice choice;
    choice.si = c.si;
    choice.sharded = choice.file = choice.notes = choice.factors = choice.inputs = true;
    choice.load = c.load;
    choice.lead = {c.si ? "face_width_mm" : "face_width"};
    choice.lead_fields = {FindField("face_width")};
    choice.detail = {"gear_load_radius"};
    const std::vector<std::string> names = Names(choice);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a name twice";
    std::ptrdiff_t last = -1;
    for (const std::string& name : c.in_order) {
      SCOPED_TRACE(name);
      const std::ptrdiff_t at = At(names, name);
      ASSERT_GE(at, 0);
      EXPECT_GT(at, last);
      last = at;
    }
    for (const std::string& name : c.absent) EXPECT_EQ(Count(names, name), 0u) << name;
    // A lead field and the rating's own diameters are not repeated among the inputs.
    EXPECT_EQ(Count(names, c.si ? "face_width_mm" : "face_width"), 1u);
    EXPECT_EQ(Count(names, c.si ? "pinion_diameter_mm" : "pinion_diameter"), 1u);
  }
}

TEST(RowColumns, CellsReadTheirSources) {
  GearSetDescription g{};
  SetDefaults(g);
  RatingResult r;
  r.status = RatingStatus::kRated;
  r.gear_j_found = r.pinion_j_found = true;
  r.center_distance = 3.5f;
  r.over_velocity_limit = true;
  DesignValues design;
  design.factors.Ka = 1.25f;
  design.load.tangential_load = 100.0f;
  FactorOptions factors;
  factors.temperature = 212.0;
  factors.nitrided = true;
  LoadCells load;
  load.power = 2.0;
  load.governing = "gear pitting";
  load.carries = true;
  load.factor[1] = 1.5f;  // pinion pitting; the others have no value
  for (const bool si : {false, true}) {
    SCOPED_TRACE(si ? "si" : "us");
    RowChoice choice;
    choice.si = si;
    choice.factors = choice.load = choice.inputs = true;
    const RowValues values{g, r, design, factors, &load, si};
    const RowLayout layout = RowLayoutOf(choice);
    auto column = [&](const std::string& us_name) -> const RowColumn& {
      for (const RowColumn& c : layout.columns)
        if (c.entry && us_name == c.entry->name) return c;
      ADD_FAILURE() << "no column " << us_name;
      return layout.columns.front();
    };
    auto number = [&](const char* name) { return NumberOf(column(name), values); };
    EXPECT_EQ(number("center_distance").value, si ? 3.5 * kMillimetresPerInch : 3.5);
    EXPECT_EQ(number("Ka").value, 1.25);
    EXPECT_EQ(number("power").value, si ? SiFromUs(Unit::kHorsepower, 2.0) : 2.0);
    EXPECT_FALSE(number("rated_hp").has_value);
    EXPECT_FALSE(number("gear_pitting_sf").has_value);
    EXPECT_EQ(number("pinion_pitting_sf").value, 1.5);
    EXPECT_EQ(number("tangential_load").value,
              static_cast<double>(si ? SiSingle(Unit::kPound, 100.0) : 100.0f));
    EXPECT_EQ(number("temperature").value, si ? 100.0 : 212.0);
    EXPECT_FALSE(number("size_factor").has_value);
    EXPECT_EQ(number("face_width").value, si ? static_cast<double>(g.face_width) * kMillimetresPerInch
                                             : static_cast<double>(g.face_width));
    EXPECT_TRUE(FlagOf(column("over_velocity_limit"), values));
    EXPECT_TRUE(FlagOf(column("carries"), values));
    EXPECT_STREQ(TextOf(column("governing"), values), "gear pitting");
    EXPECT_STREQ(TextOf(column("life_class"), values), "nitrided");
    EXPECT_STREQ(TextOf(column("life_curve"), values), "general");
  }
}

}  // namespace
}  // namespace mesher
