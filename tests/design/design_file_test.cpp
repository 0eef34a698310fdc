// The design file: TOML text of named fields with units read into the record, 218.01's design
// factors and load, and the inputs of AGMA 2001 and ISO 6336, or refused with the name, the line
// and what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "design/design_file.h"
#include "design/design_texts.h"
#include "design/design_names.h"
#include "design/design_rating.h"
#include "design/hardness_conversion.h"
#include "design/inputs.h"
#include "design/units.h"
#include "model/field_table.h"
#include "model/gearset_file.h"
#include "model/numtext.h"
#include "model/record.h"
#include "model/tables.h"
#include "rating/agma2001/rating.h"
#include "rating/agma2001/stress_numbers.h"
#include "rating/geometry.h"
#include "rating/iso6336/example_pairs.h"
#include "rating/iso6336/rating.h"
#include "rating/rating.h"
#include "rating/result_columns.h"

namespace mesher {
namespace {

using testing::LineOf;
using testing::ReadSource;
using testing::Replace;

std::string AllRefusals(const DesignFileRead& read) {
  std::string text;
  for (const DesignRefusal& r : read.refusals) text += DesignRefusalText(r, "design.toml") + "\n";
  return text;
}

DesignDescription ReadOrFail(const std::string& text) {
  DesignFileRead read = ReadDesignFile(text, "design.toml");
  EXPECT_TRUE(read.description) << AllRefusals(read);
  return read.description ? *read.description : DesignDescription{};
}

std::uint32_t Bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// Every field of two records, bit for bit.
void ExpectSameRecord(const GearSetDescription& a, const GearSetDescription& b) {
  for (const FieldInfo& f : kFields) {
    if (f.single) EXPECT_EQ(Bits(a.*f.single), Bits(b.*f.single)) << f.name << ": " << a.*f.single << " and " << b.*f.single;
    else EXPECT_EQ(a.*f.integer, b.*f.integer) << f.name;
  }
}

bool Names(const std::vector<DesignRefusal>& refusals, const std::string& name) {
  return std::any_of(refusals.begin(), refusals.end(), [&](const DesignRefusal& r) { return r.name == name; });
}

// ---- Refusals ----

struct Edit {
  const char* find;
  const char* replace;
};
struct RefusalCase {
  const char* name;
  const char* example;            // examples/ file the case edits
  std::vector<Edit> edits;
  const char* refused;            // the name the refusal gives
  const char* at;                 // the text whose line it gives (nullptr: line 1)
  const char* says;               // a part of its message
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const RefusalCase kRefusalCases[] = {
    {"SyntaxError", "spur.toml", {{"quality_number = 8", "quality_number = = 8"}}, "", "quality_number = = 8",
     "not TOML"},
    {"UnknownNameNearOne", "spur.toml", {{"brinell = 300", "brinnell = 300"}}, "pinion.brinnell", "brinnell = 300",
     "did you mean pinion.brinell?"},
    {"NameOfAnotherTable", "spur.toml", {{"quality_number = 8", "quality_number = 8\npinion_rpm = 1200"}},
     "pair.pinion_rpm", "pinion_rpm = 1200", "goes in [load]"},
    {"RecordFieldName", "spur.toml", {{"brinell = 300", "pinion_brinell = 300"}}, "pinion.pinion_brinell",
     "pinion_brinell = 300", "pinion.brinell"},
    {"UnknownTable", "spur.toml", {{"[load]", "[gears]\nteeth = 3\n[load]"}}, "gears", "[gears]", "no such table"},
    {"ArrayOfTables", "spur.toml", {{"[pinion]", "[[pinion]]"}}, "pinion", "[[pinion]]", "is an array"},
    {"MissingForTheFilesMethod", "spur.toml", {{"quality_number = 8", ""}}, "pair.quality_number", "[pair]",
     "missing: agma218 needs the AGMA quality number"},
    {"MissingMethod", "spur.toml", {{"method = \"agma218\"", ""}}, "method", nullptr, "missing"},
    {"MissingForIso", "iso6336.toml", {{"viscosity_40 = 320", ""}}, "lubricant.viscosity_40", "[lubricant]",
     "missing: iso6336 needs the viscosity"},
    {"TextForANumber", "spur.toml", {{"brinell = 300", "brinell = \"300 HB\""}}, "pinion.brinell", "brinell = \"300",
     "is a text; give a number alone"},
    {"TrueForANumber", "spur.toml", {{"face_width = 1.5", "face_width = true"}}, "pair.face_width", "face_width = true",
     "give a number in in"},
    {"FractionOfATooth", "spur.toml", {{"teeth = 24", "teeth = 24.5"}}, "pinion.teeth", "teeth = 24.5",
     "give a whole number"},
    {"UnitsNeitherUsNorSi", "spur.toml", {{"units = \"us\"", "units = \"imperial\""}}, "units", "units =",
     "'imperial' is not one of us or si"},
    {"ModuleUnderUs", "spur.toml", {{"normal_diametral_pitch = 8", "normal_module = 3.175"}}, "pair.normal_module",
     "normal_module", "does not fit units = \"us\""},
    {"OutsideWhatEveryMethodTakes", "spur.toml", {{"helix_angle = 0", "helix_angle = 50"}}, "pair.helix_angle",
     "helix_angle = 50", "is outside greater than -45 and less than 45"},
    {"OutsideTheEntryScreensRange", "spur.toml", {{"face_width = 1.5", "face_width = 50"}}, "pair.face_width",
     "face_width = 50", "agma218 takes 0.01 to 40 in"},
    {"OutsideTheRangeInSi", "spur.toml",
     {{"units = \"us\"", "units = \"si\""}, {"normal_diametral_pitch = 8", "normal_module = 3.175"},
      {"face_width = 1.5", "face_width = 1100"}},
     "pair.face_width", "face_width = 1100", "agma218 takes 0.254 to 1016 mm"},
    {"TeethRangeOfTheIsoEngine", "iso6336.toml", {{"teeth = 17", "teeth = 4"}}, "pinion.teeth", "teeth = 4",
     "iso6336 rates external gears of at least 5 teeth"},
    {"TeethAndDiameter", "spur.toml", {{"teeth = 24", "teeth = 24\ndiameter = 3"}}, "pinion.diameter",
     "diameter = 3", "and pinion.teeth both give the member's size"},
    {"VickersAndBrinellOfOneHardness", "iso6336.toml", {{"hardness_hv = 700", "hardness_hv = 500\nhardness_hb = 475"}},
     "pinion.hardness_hb", "hardness_hb = 475", "both give the surface hardness"},
    {"PowerAndTorque", "iso6336.toml", {{"pinion_torque = 9000", "pinion_torque = 9000\npower = 340"}}, "load.power",
     "power = 340", "both give the load"},
    {"RackAndMemberAddendum", "spur.toml", {{"teeth = 24", "teeth = 24\naddendum_factor = 1.0"}},
     "pinion.addendum_factor", "addendum_factor = 1.0", "both give the addendum of the pinion"},
    {"UnknownMaterial", "spur.toml", {{"material = \"through-hardened\"", "material = \"steel\""}}, "pinion.material",
     "material = \"steel\"", "'steel' is not one of"},
    {"NotAnEdition", "iso6336.toml", {{"form_factor = 2006", "form_factor = 2010"}}, "editions.form_factor",
     "form_factor = 2010", "is not an edition"},
    {"VickersTheTableDoesNotConvert", "spur.toml", {{"brinell = 300", "hardness_hv = 200"}}, "pinion.hardness_hv",
     "hardness_hv = 200", "ASTM E140 carries 238 to 653 HV into HB, not 200: give pinion.brinell as well"},
    {"ProfileShiftUnder218", "spur.toml", {{"teeth = 24", "teeth = 24\nprofile_shift = 0.2"}},
     "pinion.profile_shift", "profile_shift = 0.2", "agma218 rates teeth of the standard tooth thickness"},
    {"CenterDistanceNotStandard", "spur.toml", {{"face_width = 1.5", "face_width = 1.5\ncenter_distance = 6.1"}},
     "pair.center_distance", "center_distance = 6.1", "at its standard center distance, 6 in, not 6.1 in"},
    {"HardnessKindOfAnotherMaterial", "spur.toml", {{"teeth = 24", "teeth = 24\nhardness_kind = 2"}},
     "pinion.hardness_kind", "hardness_kind = 2", "hardness kind 2 is not one of 0 or 1"},
    {"BelowAbsoluteZero", "spur.toml", {{"[load]", "[lubricant]\ntemperature = -500\n[load]"}},
     "lubricant.temperature", "temperature = -500", "absolute zero is -459.67 deg F"},
};

class DesignFileRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DesignFileRefusal, NamesTheFieldAndItsLine) {
  const RefusalCase& c = GetParam();
  std::string text = ReadSource(std::string("examples/") + c.example);
  ASSERT_FALSE(text.empty());
  ASSERT_TRUE(ReadDesignFile(text, "design.toml").description) << "the example itself is refused";
  for (const Edit& e : c.edits) text = Replace(text, e.find, e.replace);
  const DesignFileRead read = ReadDesignFile(text, "design.toml");
  EXPECT_FALSE(read.description);
  const int line = c.at == nullptr ? 1 : LineOf(text, c.at);
  bool found = false;
  for (const DesignRefusal& r : read.refusals) {
    if (r.name != c.refused || r.message.find(c.says) == std::string::npos) continue;
    found = true;
    EXPECT_EQ(r.line, line) << DesignRefusalText(r, "design.toml");
    EXPECT_NE(DesignRefusalText(r, "design.toml").find("design.toml:" + std::to_string(line)), std::string::npos);
  }
  EXPECT_TRUE(found) << "no refusal of " << c.refused << " saying '" << c.says << "' in:\n" << AllRefusals(read);
}

INSTANTIATE_TEST_SUITE_P(DesignFileRefusals, DesignFileRefusal, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(DesignFileRefusal, ALongerFileIsNotParsed) {
  const std::string text = ReadSource("examples/spur.toml") + std::string(kMaxDesignFileBytes, '#');
  const DesignFileRead read = ReadDesignFile(text, "design.toml");
  EXPECT_FALSE(read.description);
  ASSERT_EQ(read.refusals.size(), 1u) << AllRefusals(read);
  EXPECT_NE(read.refusals[0].message.find("longer than"), std::string::npos);
}

// ---- The record: the 36-number file's set, and one set in both units ----

TEST(DesignFileRecord, SpurTomlIsSpurOrs) {
  GearSetDescription ors{};
  ASSERT_TRUE(ReadGearSetText(ReadSource("examples/spur.ORS"), ors));
  const DesignDescription d = ReadOrFail(ReadSource("examples/spur.toml"));
  EXPECT_EQ(d.method, DesignMethod::kAgma218);
  ExpectSameRecord(d.record, ors);
}

// The names a file gives are listed in the file's order, line by line, whatever order the TOML
// reader keeps a table's keys in (an alphabetical one would put pair.accuracy_grade first).
TEST(DesignFileRecord, GivenNamesAreInTheFilesOrder) {
  const DesignDescription d = ReadOrFail(ReadSource("examples/iso6336.toml"));
  ASSERT_GT(d.given.size(), 10u);
  for (std::size_t k = 1; k < d.given.size(); ++k)
    EXPECT_LT(d.given[k - 1].line, d.given[k].line) << d.given[k - 1].name << " before " << d.given[k].name;
}

// A record as a design file of the record's names, every field written: under us the shortest
// text of each single, under si the shortest SI text that converts back to it (design/units.h).
std::string RecordFile(const GearSetDescription& g, bool si) {
  std::ostringstream out;
  auto num = [](float x) { return ShortestText(x); };
  auto unit = [&](Unit u, float x) { return si ? SiEchoText(u, x) : ShortestText(x); };
  out << "method = \"agma218\"\nunits = \"" << (si ? "si" : "us") << "\"\n[pair]\n";
  if (si) out << "normal_module = " << SiEchoText(Unit::kDiametralPitch, g.normal_diametral_pitch) << "\n";
  else out << "normal_diametral_pitch = " << num(g.normal_diametral_pitch) << "\n";
  out << "normal_pressure_angle = " << num(g.normal_pressure_angle) << "\nhelix_angle = " << num(g.helix_angle)
      << "\nface_width = " << unit(Unit::kInch, g.face_width) << "\nquality_number = " << num(g.quality_number)
      << "\ngearset_type = " << g.gearset_type << "\npinion_mounting = " << g.pinion_mounting
      << "\ncrowned = " << num(g.crowned_flag) << "\nlapped = " << num(g.lapped_flag)
      << "\nhelical = " << num(g.helical_flag) << "\n";
  struct MemberFields {
    const char* name;
    float material, kind, diameter, brinell, rockwell, sac, sat, addendum, dedendum, hob, protuberance, backlash;
  };
  const MemberFields members[] = {
      {"pinion", g.pinion_material, g.pinion_hardness_kind, g.pinion_diameter, g.pinion_brinell, g.pinion_rockwell,
       g.pinion_sac, g.pinion_sat, g.pinion_addendum_factor, g.pinion_dedendum_factor, g.pinion_hob_tip_radius_factor,
       g.pinion_protuberance_factor, g.pinion_backlash_factor},
      {"gear", g.gear_material, g.gear_hardness_kind, g.gear_diameter, g.gear_brinell, g.gear_rockwell, g.gear_sac,
       g.gear_sat, g.gear_addendum_factor, g.gear_dedendum_factor, g.gear_hob_tip_radius_factor,
       g.gear_protuberance_factor, g.gear_backlash_factor},
  };
  for (const MemberFields& m : members) {
    out << "[" << m.name << "]\nmaterial = " << num(m.material) << "\nhardness_kind = " << num(m.kind)
        << "\ndiameter = " << unit(Unit::kInch, m.diameter) << "\n";
    // A member gives its hardness in the scale of its kind; the record holds the other as it is.
    if (m.kind < 2.0f) out << "brinell = " << num(m.brinell) << "\n";
    if (m.kind == 2.0f) out << "rockwell = " << num(m.rockwell) << "\n";
    out << "sac = " << unit(Unit::kPsi, m.sac) << "\nsat = " << unit(Unit::kPsi, m.sat)
        << "\naddendum_factor = " << num(m.addendum) << "\ndedendum_factor = " << num(m.dedendum)
        << "\nhob_tip_radius_factor = " << num(m.hob) << "\nprotuberance_factor = " << num(m.protuberance)
        << "\nbacklash_factor = " << num(m.backlash) << "\n";
    if (std::string_view(m.name) == "pinion")
      out << "surface_finish = " << unit(Unit::kMicroinch, g.pinion_surface_finish) << "\n";
  }
  out << "[load]\npinion_rpm = " << num(g.pinion_rpm) << "\n";
  return out.str();
}

// Sets within the ranges the entry screens accept: through-hardened members of given stress
// numbers, or a surface-hardened pinion with a through-hardened gear.
GearSetDescription RandomSet(std::mt19937& random) {
  auto in = [&random](double low, double high) {
    return ToSingle(std::uniform_real_distribution<double>(low, high)(random));
  };
  GearSetDescription g = DefaultGearSet();
  g.normal_diametral_pitch = in(1.0, 32.0);
  g.normal_pressure_angle = in(14.0, 27.5);
  g.helix_angle = random() % 2 ? 0.0f : in(5.0, 45.0);
  g.helical_flag = g.helix_angle > 0.0f ? 1.0f : 0.0f;
  g.pinion_diameter = in(0.5, 20.0);
  g.gear_diameter = in(static_cast<double>(g.pinion_diameter), 100.0);
  g.face_width = in(0.01, 40.0);
  g.pinion_rpm = in(1.0, 20000.0);
  g.quality_number = static_cast<float>(5 + random() % 7);
  g.gearset_type = static_cast<std::int16_t>(1 + random() % 4);
  g.pinion_mounting = static_cast<std::int16_t>(1 + random() % 2);
  g.crowned_flag = static_cast<float>(random() % 2);
  g.lapped_flag = static_cast<float>(random() % 2);
  const bool surface_pinion = random() % 2 == 0;
  g.pinion_material = surface_pinion ? 2.0f : 1.0f;
  g.pinion_hardness_kind = surface_pinion ? 2.0f : 1.0f;
  g.pinion_rockwell = surface_pinion ? in(46.0, 60.0) : 0.0f;
  g.pinion_sac = surface_pinion ? in(150000.0, 225000.0) : in(85000.0, 170000.0);
  g.pinion_sat = surface_pinion ? in(22000.0, 70000.0) : in(24800.0, 56000.0);
  g.pinion_surface_finish = in(16.0, 125.0);
  g.gear_hardness_kind = 1.0f;
  g.gear_sac = in(85000.0, 170000.0);
  g.gear_sat = in(24800.0, 56000.0);
  g.gear_brinell = in(180.0, 400.0);
  if (!surface_pinion) g.pinion_brinell = in(180.0, 400.0);
  for (float* f : {&g.pinion_addendum_factor, &g.gear_addendum_factor, &g.pinion_dedendum_factor,
                   &g.gear_dedendum_factor})
    *f = in(0.5, 2.0);
  g.pinion_hob_tip_radius_factor = in(0.0, 0.5);
  g.gear_hob_tip_radius_factor = in(0.0, 0.5);
  g.pinion_protuberance_factor = in(0.0, static_cast<double>(g.pinion_hob_tip_radius_factor));
  g.gear_protuberance_factor = in(0.0, static_cast<double>(g.gear_hob_tip_radius_factor));
  g.pinion_backlash_factor = in(0.0, 0.05);
  g.gear_backlash_factor = in(0.0, 0.05);
  return g;
}

// Every field of the record has a name: a set written under us reads back bit for bit, and the
// same set under si (each SI number one that converts back to the single, which the reader
// converts in double precision from the number given and rounds once) reads back the same; and
// rated by AGMA 218.01 (296 of the 303 sets rate, the others refuse) it rates as the record.
TEST(DesignFileRecord, EveryFieldHasANameAndBothUnitsGiveOneRecord) {
  std::vector<std::pair<std::string, GearSetDescription>> sets;
  for (const char* file : {"spur.ORS", "helical.ORS", "job25.ORS"}) {
    GearSetDescription g{};
    ASSERT_TRUE(ReadGearSetText(ReadSource(std::string("examples/") + file), g));
    sets.emplace_back(file, g);
  }
  std::mt19937 random(20240531);
  for (int i = 0; i < 300; ++i) sets.emplace_back("random set " + std::to_string(i), RandomSet(random));
  DesignRater rater;
  for (const auto& [name, g] : sets) {
    SCOPED_TRACE(name);
    const DesignDescription us = ReadOrFail(RecordFile(g, false));
    const DesignDescription si = ReadOrFail(RecordFile(g, true));
    ExpectSameRecord(us.record, g);
    ExpectSameRecord(si.record, g);
    // Rated by its method, the file rates as the record loaded fresh, every bit.
    const RatingResult fresh = RateFresh(g, FullTables());
    const DesignRating rating = rater.Rate(si);
    EXPECT_EQ(rating.result.status, fresh.status);
    EXPECT_EQ(rating.result.refusal, fresh.refusal);
    for (std::size_t k = 0; k < rating.columns.size(); ++k) {
      const ResultColumn& c = ResultColumns()[k];
      ASSERT_EQ(rating.columns[k].has_value(rating.result), HasValue(c, fresh)) << c.name;
      if (HasValue(c, fresh)) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(rating.columns[k].value(rating.result)),
                  std::bit_cast<std::uint64_t>(c.value(fresh)))
            << c.name;
      }
    }
    if (::testing::Test::HasFailure()) break;
  }
}

// ---- The shared names, mapped once ----

// The tooth of a profile-shifted member on the basic rack: the record's addendum haP + x and
// dedendum hfP - x (times 1/Pn, the same number as times mn), AGMA 2001's x, ISO's rack as given.
TEST(DesignFileMapping, RackAndProfileShiftGiveEachMembersTooth) {
  std::string text = ReadSource("examples/agma2001.toml");
  text = Replace(text, "root_radius = 0.3", "root_radius = 0.3\nprotuberance = 0.05");
  text = Replace(text, "teeth = 28", "teeth = 28\nprofile_shift = 0.25");
  text = Replace(text, "teeth = 92", "teeth = 92\nprofile_shift = -0.25");
  const DesignDescription d = ReadOrFail(text);
  const GearSetDescription& g = d.record;
  EXPECT_EQ(g.pinion_addendum_factor, 1.25f);
  EXPECT_EQ(g.pinion_dedendum_factor, 1.0f);
  EXPECT_EQ(g.gear_addendum_factor, 0.75f);
  EXPECT_EQ(g.gear_dedendum_factor, 1.5f);
  for (const float f : {g.pinion_hob_tip_radius_factor, g.gear_hob_tip_radius_factor}) EXPECT_EQ(f, 0.3f);
  for (const float f : {g.pinion_protuberance_factor, g.gear_protuberance_factor}) EXPECT_EQ(f, 0.05f);
  EXPECT_EQ(d.agma2001.pinion.profile_shift, 0.25f);
  EXPECT_EQ(d.agma2001.gear.profile_shift, -0.25f);
  EXPECT_EQ(d.iso6336.rack.addendum, 1.0f);
  EXPECT_EQ(d.iso6336.rack.dedendum, 1.25f);
  EXPECT_EQ(d.iso6336.rack.root_radius, 0.3f);
  EXPECT_EQ(d.iso6336.rack.protuberance, 0.05f);
  // 218.01 rates the standard tooth thickness only.
  EXPECT_TRUE(Names(d.RefusalsFor(DesignMethod::kAgma218), "pinion.profile_shift"));
  EXPECT_TRUE(d.RefusalsFor(DesignMethod::kAgma2001).empty());
}

// Members cut on racks of their own: the record takes them, ISO 6336's one rack cannot.
TEST(DesignFileMapping, MembersOfDifferentRacksAreNoIsoPair) {
  std::string text = ReadSource("examples/agma2001.toml");
  text = Replace(text, "[rack]\naddendum = 1.0\ndedendum = 1.25\n", "[rack]\n");
  text = Replace(text, "teeth = 28", "teeth = 28\naddendum_factor = 1.25\ndedendum_factor = 1.0");
  text = Replace(text, "teeth = 92", "teeth = 92\naddendum_factor = 0.75\ndedendum_factor = 1.5");
  const DesignDescription d = ReadOrFail(text);
  EXPECT_EQ(d.record.pinion_addendum_factor, 1.25f);
  EXPECT_EQ(d.record.gear_dedendum_factor, 1.5f);
  EXPECT_TRUE(Names(d.RefusalsFor(DesignMethod::kIso6336), "gear.addendum_factor"));
  // With the shifts that make them one rack, the pair is one.
  text = Replace(text, "teeth = 28", "teeth = 28\nprofile_shift = 0.25");
  text = Replace(text, "teeth = 92", "teeth = 92\nprofile_shift = -0.25");
  const DesignDescription shifted = ReadOrFail(text);
  EXPECT_FALSE(Names(shifted.RefusalsFor(DesignMethod::kIso6336), "gear.addendum_factor"));
  EXPECT_EQ(shifted.iso6336.rack.addendum, 1.0f);
  EXPECT_EQ(shifted.iso6336.rack.dedendum, 1.25f);
}

struct MaterialCase {
  const char* word;
  const char* member;  // what the pinion gives besides: its hardness, stress numbers, finish
  float row;
  float kind;
  bool iso;
};
void PrintTo(const MaterialCase& c, std::ostream* os) { *os << c.word; }
// The rows of the record's material table (README's) that ISO 6336-5's groups fall in, with the
// hardness kind the materials screen gives the row first.
constexpr const char* kSurfaceHardened = "rockwell = 58\nsac = 180000\nsat = 55000\nsurface_finish = 32";
const MaterialCase kMaterialCases[] = {
    {"through-hardened", "brinell = 300", 1, 0, true},
    {"normalized-steel", "brinell = 200", 1, 0, true},
    {"case-carburized", kSurfaceHardened, 2, 2, true},
    {"nitrided", kSurfaceHardened, 2, 2, true},
    {"induction-hardened", kSurfaceHardened, 2, 2, true},
    {"grey-cast-iron", "sac = 60000\nsat = 8000", 3, 3, true},
    {"nodular-cast-iron", "sac = 90000\nsat = 30000", 4, 3, true},
    {"black-malleable-cast-iron", "sac = 80000\nsat = 15000", 5, 3, true},
    {"aluminum-bronze", "sac = 65000\nsat = 23000", 6, 3, false},
    {"tin-bronze", "sac = 30000\nsat = 5700", 7, 3, false},
};
class DesignFileMaterial : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(DesignFileMaterial, TakesTheRecordsRowAndKind) {
  const MaterialCase& c = GetParam();
  std::string text = ReadSource("examples/spur.toml");
  text = Replace(text, "material = \"through-hardened\"\nbrinell = 300",
                 std::string("material = \"") + c.word + "\"\n" + c.member);
  const DesignDescription d = ReadOrFail(text);
  EXPECT_EQ(d.record.pinion_material, c.row);
  EXPECT_EQ(d.record.pinion_hardness_kind, c.kind);
  EXPECT_EQ(Names(d.RefusalsFor(DesignMethod::kIso6336), "pinion.material"), !c.iso);
}

INSTANTIATE_TEST_SUITE_P(DesignFileMaterials, DesignFileMaterial, ::testing::ValuesIn(kMaterialCases),
                         [](const auto& test_info) {
                           std::string n = test_info.param.word;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

// Where the table converts, a hardness reaches the scale each method reads: a case-carburized
// member of 700 HV holds Rockwell C 60 in the record (ASTM E140: 60 HRC is 697 HV, 61 is 720),
// a through-hardened one of 300 HB is 317 HV for ISO 6336-5's line (31 HRC: 310 HV, 294 HB;
// 32 HRC: 318 HV, 301 HB).
TEST(DesignFileMapping, HardnessReachesTheScaleEachMethodReads) {
  const DesignDescription iso = ReadOrFail(ReadSource("examples/iso6336.toml"));
  EXPECT_EQ(iso.record.pinion_rockwell, 60.0f);
  EXPECT_EQ(iso.record.gear_rockwell, 60.0f);
  const DesignDescription spur = ReadOrFail(ReadSource("examples/spur.toml"));
  ASSERT_TRUE(spur.iso6336.pinion.hardness_hv);
  EXPECT_EQ(*spur.iso6336.pinion.hardness_hv, 317.0f);
  EXPECT_EQ(spur.iso6336.pinion.hardness_hb, 300.0f);
  // Where the table stops, both scales may be given, each read by its method.
  std::string text = ReadSource("examples/spur.toml");
  text = Replace(text, "brinell = 240", "brinell = 200\nhardness_hv = 210");
  const DesignDescription soft = ReadOrFail(text);
  EXPECT_EQ(soft.record.gear_brinell, 200.0f);
  EXPECT_EQ(soft.iso6336.gear.hardness_hv, 210.0f);
}

TEST(DesignFileHardness, ConvertsWithinAstmE140TableOne) {
  struct Case {
    const char* name;
    double value;
    HardnessScale from, to;
    std::optional<double> expected;
  };
  using S = HardnessScale;
  const Case cases[] = {
      {"a row, HRC to HV", 50, S::kRockwellC, S::kVickers, 513},
      {"a row, HV to HB", 513, S::kVickers, S::kBrinell, 481},
      {"a row, HB to HRC", 481, S::kBrinell, S::kRockwellC, 50},
      {"between rows, rounded", 700, S::kVickers, S::kRockwellC, 60},
      {"between rows, HB to HV", 300, S::kBrinell, S::kVickers, 317},
      {"the last row", 238, S::kVickers, S::kRockwellC, 20},
      {"the first row", 68, S::kRockwellC, S::kVickers, 940},
      {"below the table", 237, S::kVickers, S::kRockwellC, std::nullopt},
      {"above the table", 69, S::kRockwellC, S::kVickers, std::nullopt},
      {"Brinell only without brackets", 660, S::kVickers, S::kBrinell, std::nullopt},
      {"the same scale", 123.5, S::kBrinell, S::kBrinell, 123.5},
      {"not a number", std::nan(""), S::kBrinell, S::kVickers, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertHardness(c.value, c.from, c.to), c.expected) << c.name;
  const HardnessSpan brinell = ConvertibleSpan(S::kVickers, S::kBrinell);
  EXPECT_EQ(brinell.low, 238.0);
  EXPECT_EQ(brinell.high, 653.0);
}

// The load once for every method: 218.01's power by its own relation of torque and tangential
// load (Wt = 2 T / d), AGMA 2001's tangential load, ISO's torque; a life in cycles is ISO's
// hours at the pinion speed.
TEST(DesignFileMapping, TorqueAndCyclesReachEveryMethod) {
  std::string text = ReadSource("examples/agma2001.toml");
  text = Replace(text, "power = 40", "pinion_torque = 1440\ncycles = 1e9");
  const DesignDescription d = ReadOrFail(text);
  GearSetDescription g = d.record;
  DerivedGeometry geometry;
  DeriveGeometry(g, geometry);
  ASSERT_TRUE(d.load.power);
  // 218.01's tangential load 126000 P / (n d) at that power is the torque's 2 T / d.
  EXPECT_NEAR(126000.0 * *d.load.power / (1750.0 * static_cast<double>(g.pinion_diameter)),
              2.0 * 1440.0 / static_cast<double>(g.pinion_diameter), 1e-9);
  ASSERT_TRUE(d.agma2001.Wt);
  EXPECT_FLOAT_EQ(*d.agma2001.Wt, static_cast<float>(2.0 * 1440.0 / static_cast<double>(g.pinion_diameter)));
  EXPECT_FALSE(d.agma2001.power);
  ASSERT_TRUE(d.iso6336.load.pinion_torque);
  EXPECT_FLOAT_EQ(*d.iso6336.load.pinion_torque, SiSingle(Unit::kPoundInch, 1440.0));
  EXPECT_NEAR(60.0 * 1750.0 * static_cast<double>(d.iso6336.load.life_hours), 1e9, 1e9 * 1e-7);
  EXPECT_EQ(d.factors.cycles, 1e9);
}

// A file read for one method need not carry what only another reads: it says which method needs
// what is missing, for the rating to refuse.
TEST(DesignFileMethods, AFileOfOneMethodSaysWhatTheOthersNeed) {
  const DesignDescription spur = ReadOrFail(ReadSource("examples/spur.toml"));
  EXPECT_TRUE(spur.RefusalsFor(DesignMethod::kAgma218).empty());
  EXPECT_TRUE(spur.RefusalsFor(DesignMethod::kAgma2001).empty());
  const std::vector<DesignRefusal>& iso = spur.RefusalsFor(DesignMethod::kIso6336);
  for (const char* name : {"lubricant.viscosity_40", "load.life_hours", "pinion.roughness_ra", "load.pinion_torque"})
    EXPECT_TRUE(Names(iso, name)) << name;
  for (const DesignRefusal& r : iso) EXPECT_NE(r.message.find("iso6336"), std::string::npos) << r.message;

  const DesignDescription example = ReadOrFail(ReadSource("examples/iso6336.toml"));
  EXPECT_TRUE(example.RefusalsFor(DesignMethod::kIso6336).empty());
  for (const DesignMethod m : {DesignMethod::kAgma218, DesignMethod::kAgma2001}) {
    const std::vector<DesignRefusal>& agma = example.RefusalsFor(m);
    for (const char* name : {"pair.quality_number", "pair.center_distance", "pinion.sac", "gear.backlash_factor"})
      EXPECT_TRUE(Names(agma, name)) << DesignMethodName(m) << " " << name;
    // What a missing field leaves in the record can rate nothing unnoticed.
    EXPECT_TRUE(std::isnan(example.record.quality_number));
  }
  EXPECT_TRUE(Names(example.RefusalsFor(DesignMethod::kAgma218), "pinion.profile_shift"));
  EXPECT_FALSE(Names(example.RefusalsFor(DesignMethod::kAgma2001), "pinion.profile_shift"));
  EXPECT_EQ(example.LineOf("pinion.hardness_hv"), LineOf(ReadSource("examples/iso6336.toml"), "hardness_hv = 700"));
}

// ISO/TR 6336-30:2017, Annex A, example 1, as tests/rating/iso6336/published_examples_test.cpp
// gives it to the engine: the example's design file must give the engine the same inputs.
using iso6336::testing::TR6336_30Example1;

void ExpectSameMember(const iso6336::MemberInputs& a, const iso6336::MemberInputs& b) {
#define MESHER_SAME(f) EXPECT_EQ(a.f, b.f) << #f
  MESHER_SAME(teeth); MESHER_SAME(profile_shift); MESHER_SAME(generating_profile_shift); MESHER_SAME(face_width);
  MESHER_SAME(tip_diameter); MESHER_SAME(material); MESHER_SAME(quality); MESHER_SAME(hardness_hv);
  MESHER_SAME(hardness_hb); MESHER_SAME(core_hardness_hrc); MESHER_SAME(sigma_h_lim); MESHER_SAME(sigma_f_lim);
  MESHER_SAME(roughness_ra); MESHER_SAME(roughness_rz); MESHER_SAME(root_roughness_rz); MESHER_SAME(elastic_modulus);
  MESHER_SAME(poisson_ratio); MESHER_SAME(density); MESHER_SAME(yield_strength); MESHER_SAME(rim_thickness);
  MESHER_SAME(tip_relief); MESHER_SAME(root_relief); MESHER_SAME(base_pitch_deviation);
  MESHER_SAME(profile_form_deviation); MESHER_SAME(helix_slope_deviation);
#undef MESHER_SAME
}

void ExpectSameInputs(const iso6336::Inputs& a, const iso6336::Inputs& b) {
#define MESHER_SAME(f) EXPECT_EQ(a.f, b.f) << #f
  MESHER_SAME(pair.normal_module); MESHER_SAME(pair.normal_pressure_angle); MESHER_SAME(pair.helix_angle);
  MESHER_SAME(pair.center_distance); MESHER_SAME(pair.face_width); MESHER_SAME(pair.accuracy_grade);
  MESHER_SAME(pair.helix_modification); MESHER_SAME(pair.mesh_misalignment); MESHER_SAME(pair.pinion_shaft.has_value());
  MESHER_SAME(pair.deep_tooth_profile_modification);
  MESHER_SAME(rack.addendum); MESHER_SAME(rack.dedendum); MESHER_SAME(rack.root_radius); MESHER_SAME(rack.protuberance);
  MESHER_SAME(load.pinion_torque); MESHER_SAME(load.pinion_power); MESHER_SAME(load.pinion_rpm);
  MESHER_SAME(load.application_factor); MESHER_SAME(load.life_hours); MESHER_SAME(load.min_contact_sf);
  MESHER_SAME(load.min_bending_sf); MESHER_SAME(load.limited_pitting); MESHER_SAME(load.optimum_long_life);
  MESHER_SAME(viscosity_40); MESHER_SAME(given);
  MESHER_SAME(editions.form_factor); MESHER_SAME(editions.helix_factor); MESHER_SAME(editions.deep_tooth);
  MESHER_SAME(editions.tip_relief); MESHER_SAME(editions.velocity_factor);
#undef MESHER_SAME
  {
    SCOPED_TRACE("pinion");
    ExpectSameMember(a.pinion, b.pinion);
  }
  SCOPED_TRACE("gear");
  ExpectSameMember(a.gear, b.gear);
}

TEST(DesignFileExamples, IsoExampleGivesTheEngineTheReportsInputs) {
  const DesignDescription d = ReadOrFail(ReadSource("examples/iso6336.toml"));
  EXPECT_EQ(d.method, DesignMethod::kIso6336);
  const iso6336::Inputs expected = TR6336_30Example1();
  ExpectSameInputs(d.iso6336, expected);
  const iso6336::Rating rating = iso6336::Rate(d.iso6336);
  ASSERT_FALSE(rating.refusal) << rating.refusal->message;
  // The report's safety factors against pitting, SH1 1.02853 and SH2 1.08696, to the digits
  // printed (with the few units of a single's last place the engine's test allows).
  EXPECT_NEAR(rating.result->pinion.pitting_sf, 1.02853, 5e-6 + 4 * 1.2e-7);
  EXPECT_NEAR(rating.result->gear.pitting_sf, 1.08696, 5e-6 + 4 * 1.2e-7);
}

// AGMA 2001's example rates: its stress numbers from 2001's lines by grade and Brinell
// hardness, its reliability and rim thickness factors from the standard's rules.
TEST(DesignFileExamples, Agma2001ExampleRatesByItsGradeAndRim) {
  const DesignDescription d = ReadOrFail(ReadSource("examples/agma2001.toml"));
  EXPECT_EQ(d.method, DesignMethod::kAgma2001);
  GearSetDescription g = d.record;
  DerivedGeometry geometry;
  DeriveGeometry(g, geometry);
  EXPECT_EQ(geometry.pinion_teeth, 28.0f);
  EXPECT_EQ(geometry.gear_teeth, 92.0f);
  const agma2001::Result r = agma2001::Rate(g, geometry, d.agma2001);
  EXPECT_EQ(r.refusal.kind, RefusalKind::kNone);
  agma2001::SteelMaterial steel;
  steel.brinell = 300.0f;
  EXPECT_EQ(r.pinion.Sac.value, agma2001::ContactStressNumber(steel, agma2001::Units::kUS).value);
  steel.brinell = 260.0f;
  EXPECT_EQ(r.gear.Sat.value, agma2001::BendingStressNumber(steel, agma2001::Units::kUS).value);
  EXPECT_EQ(r.KR.value, agma2001::ReliabilityFactor(0.999));
  EXPECT_EQ(r.Ko.value, 1.25f);
  EXPECT_EQ(r.pinion.KB.source, std::string("1, a solid blank"));
  EXPECT_NE(r.gear.KB.source, std::string("1, a solid blank"));
  EXPECT_TRUE(std::isfinite(r.Wt));
}

// ---- The manual ----

// Every name of the file stands in doc/design_file.md, in the section of its table, with its
// units under us and si.
TEST(DesignFileManual, ListsEveryNameWithItsUnits) {
  const std::string doc = ReadSource("doc/design_file.md");
  ASSERT_FALSE(doc.empty());
  for (const DesignName& n : DesignNames()) {
    std::string table = n.table == DesignTable::kTop    ? std::string("top level")
                        : n.table == DesignTable::kMember ? std::string("[pinion]")
                                                          : "[" + std::string(DesignTableName(n.table)) + "]";
    const std::size_t section = doc.find("### " + table);
    ASSERT_NE(section, std::string::npos) << "no section for " << table;
    const std::size_t end = doc.find("\n### ", section + 1);
    const std::string text = doc.substr(section, end == std::string::npos ? std::string::npos : end - section);
    const std::size_t row = text.find("\n| `" + std::string(n.key) + "` |");
    ASSERT_NE(row, std::string::npos) << n.key << " is not in " << table;
    const std::string line = text.substr(row + 1, text.find('\n', row + 1) - row - 1);
    const char* us = UsUnitText(n.unit);
    const char* si = SiUnitText(n.unit);
    for (const char* unit : {us, si}) {
      if (unit == nullptr || *unit == '\0') continue;
      EXPECT_NE(line.find(unit), std::string::npos) << n.key << ": " << unit;
    }
  }
}

// The manual's lists hold no name the file does not take, and say of each name the methods that
// read it as the table does.
TEST(DesignFileManual, EveryRowIsANameItsMethodsRead) {
  const std::string doc = ReadSource("doc/design_file.md");
  const std::size_t names = doc.find("\n## The names");
  ASSERT_NE(names, std::string::npos);
  std::istringstream lines(doc.substr(names));
  std::string line;
  std::string heading;
  int rows = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("### ", 0) == 0) heading = line.substr(4);
    if (line.rfind("| `", 0) != 0) continue;
    ++rows;
    const std::size_t key_end = line.find('`', 3);
    const std::string key = line.substr(3, key_end - 3);
    const DesignName* found = nullptr;
    for (const DesignName& n : DesignNames()) {
      const std::string table = n.table == DesignTable::kTop      ? std::string("top level")
                                : n.table == DesignTable::kMember ? std::string("[pinion] and [gear]")
                                                                  : "[" + std::string(DesignTableName(n.table)) + "]";
      if (table == heading && key == n.key) found = &n;
    }
    ASSERT_NE(found, nullptr) << key << " under " << heading << " is no name of the file";
    std::string readers;
    for (int m = 0; m < kDesignMethodCount; ++m)
      if ((found->readers & MethodBit(static_cast<DesignMethod>(m))) != 0)
        readers += (readers.empty() ? "" : ", ") + std::string(DesignMethodName(static_cast<DesignMethod>(m)));
    EXPECT_NE(line.find("| " + readers + " |"), std::string::npos) << key << ": read by " << readers;
  }
  EXPECT_EQ(rows, static_cast<int>(DesignNames().size()));
}

}  // namespace
}  // namespace mesher
