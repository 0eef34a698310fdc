#include "model/gearset_file.h"
#include "model/record.h"
#include "model/tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace mesher {
namespace {

// Every field as a single, in file order, for whole-record comparisons.
std::vector<float> Values(const GearSetDescription& g) {
  std::vector<float> v;
  for (const FieldInfo& f : kFields) v.push_back(f.single ? g.*f.single : static_cast<float>(g.*f.integer));
  return v;
}

TEST(GearSetRecord, DefaultsInFileOrder) {
  const std::vector<float> expected = {1, 1, 1, 1, 1.4f, 1.4f, 20, 0.35f, 0.35f, 0, 0, 0, 12, 2, 5, 1, 250, 6,
                                       92600, 24800, 180, 0, 114400, 31000, 245, 0, 64, 0, 1, 2, 0, 0,
                                       0.024f, 0.024f, 0, 0};
  EXPECT_EQ(Values(DefaultGearSet()), expected);
  CorrectionFactors f;
  EXPECT_EQ(f.lead_correction_factor, 0.0f);
  DeriveCorrectionFactors(DefaultGearSet(), f);
  EXPECT_EQ(f.lead_correction_factor, 1.0f);
  EXPECT_EQ(f.alignment_correction_factor, 1.0f);
  EXPECT_EQ(f.pinion_proportion_modifier, 1.0f);
}

TEST(GearSetRecord, CorrectionFactorsForFlagValues) {
  const struct { float crowned, lapped; std::int16_t mounting; float cmc, ce, cpm; } kCases[] = {
      {0, 0, 1, 1.0f, 1.0f, 1.0f},
      {1, 1, 2, 0.8f, 0.8f, 1.1f},
      {2, 2, 3, 0.5f, 0.5f, 0.5f},  // outside the domain: the factors keep their values
      {0.5f, -1, 0, 0.5f, 0.5f, 0.5f},
  };
  for (const auto& c : kCases) {
    GearSetDescription g = DefaultGearSet();
    g.crowned_flag = c.crowned;
    g.lapped_flag = c.lapped;
    g.pinion_mounting = c.mounting;
    CorrectionFactors f{0.5f, 0.5f, 0.5f};
    DeriveCorrectionFactors(g, f);
    EXPECT_EQ(f.lead_correction_factor, c.cmc) << c.crowned;
    EXPECT_EQ(f.alignment_correction_factor, c.ce) << c.lapped;
    EXPECT_EQ(f.pinion_proportion_modifier, c.cpm) << c.mounting;
  }
}

TEST(GearSetFile, DefaultLineByteForByte) {
  const std::string text = GearSetFileText(DefaultGearSet());
  ASSERT_EQ(text.size(), 493u + 2u);
  EXPECT_EQ(text.substr(493), "\r\n");
  const char* kTexts[] = {" 1", " 1", " 1", " 1", " 1.4", " 1.4", " 20", " .35", " .35", " 0", " 0", " 0",
                          " 12", " 2", " 5", " 1", " 250", " 6", " 92600", " 24800", " 180", " 0",
                          " 114400", " 31000", " 245", " 0", " 64", " 0", " 1", " 2", " 0", " 0", " .024",
                          " .024", " 0", " 0"};
  for (int k = 0; k < kFieldCount; ++k) {
    const std::string t = kTexts[k];
    const std::size_t zone = 14 * k;
    ASSERT_EQ(text.substr(zone, t.size() + 1), t + " ") << "value " << k + 1;
    if (k + 1 < kFieldCount) {
      EXPECT_EQ(text.substr(zone + t.size(), 14 - t.size()), std::string(14 - t.size(), ' '));
    }
  }
}

TEST(GearSetFile, RoundTripAndSevenDigitRounding) {
  GearSetDescription g = DefaultGearSet();
  g.pinion_diameter = 2.3456789f;
  g.face_width = -0.0001093f;
  g.pinion_rpm = 3E+07f;
  g.gear_sac = 12345678.0f;
  const std::string text = GearSetFileText(g);
  EXPECT_NE(text.find(" 2.345679 "), std::string::npos);
  EXPECT_NE(text.find("-.0001093 "), std::string::npos);
  EXPECT_NE(text.find(" 3E+07 "), std::string::npos);
  // The 13-character text with its blank fills a zone; the next value starts a zone later.
  const std::size_t sac = text.find(" 1.234568E+07 ");
  ASSERT_EQ(sac, 14u * 18u);
  EXPECT_EQ(text.substr(14 * 20, 7), " 24800 ");
  GearSetDescription back{};
  ASSERT_TRUE(ReadGearSetText(text, back));
  EXPECT_EQ(back.pinion_diameter, 2.345679f);
  EXPECT_EQ(back.gear_sat, 24800.0f);
  EXPECT_EQ(back.gear_sac, 12345680.0f);
  GearSetDescription d{};
  ASSERT_TRUE(ReadGearSetText(GearSetFileText(DefaultGearSet()), d));
  EXPECT_EQ(Values(d), Values(DefaultGearSet()));
}

TEST(GearSetFile, ReadingRules) {
  const std::string kCommas =
      "1,1,1,1,1.4,1.4,20,.35,.35,0,0,0,12,2,5,1,250,6,92600,24800,180,0,114400,31000,245,0,64,0,1,2,0,0,"
      ".024,.024,0,0";
  std::string one_per_line_crlf, one_per_line_lf, spread;
  {
    GearSetDescription d = DefaultGearSet();
    const std::string line = GearSetFileText(d);
    std::string v;
    for (std::size_t i = 0; i + 2 <= line.size(); i += 14) {
      std::string t = line.substr(i, 14);
      while (!t.empty() && (t.back() == ' ' || t.back() == '\r' || t.back() == '\n')) t.pop_back();
      if (t.empty()) continue;
      one_per_line_crlf += t + "\r\n";
      one_per_line_lf += t + "\n";
    }
    spread = line.substr(0, 14 * 10) + "\r\n" + line.substr(14 * 10);
  }
  const struct { const char* name; std::string text; } kLoadsDefaults[] = {
      {"commas", kCommas},
      {"comma then blank", "1, 1, 1, 1, 1.4, 1.4, 20, .35, .35, 0, 0, 0, 12, 2, 5, 1, 250, 6, 92600, 24800, "
                           "180, 0, 114400, 31000, 245, 0, 64, 0, 1, 2, 0, 0, .024, .024, 0, 0"},
      {"one per line CR LF", one_per_line_crlf},
      {"one per line LF", one_per_line_lf},
      {"spread over two lines", spread},
      {"no line end after the last", kCommas},
      {"37 values", kCommas + ",99\r\n"},
  };
  for (const auto& c : kLoadsDefaults) {
    GearSetDescription g{};
    ASSERT_TRUE(ReadGearSetText(c.text, g)) << c.name;
    EXPECT_EQ(Values(g), Values(DefaultGearSet())) << c.name;
  }
}

TEST(GearSetFile, EmptyValuesTextAndFailures) {
  GearSetDescription g = DefaultGearSet();
  // "abc" is 0 without complaint; an empty line where a value is expected is an empty value.
  std::string text = "abc\r\n\r\n" + std::string("1 ") ;
  for (int i = 3; i < 36; ++i) text += "7 ";
  ASSERT_TRUE(ReadGearSetText(text, g));
  EXPECT_EQ(g.gear_material, 0.0f);
  EXPECT_EQ(g.pinion_material, 0.0f);
  EXPECT_EQ(g.pinion_addendum_factor, 1.0f);
  EXPECT_EQ(g.lapped_flag, 7.0f);

  // 35 values: a read failure that keeps the 35 values read.
  GearSetDescription h = DefaultGearSet();
  std::string short_text;
  for (int i = 0; i < 35; ++i) short_text += "3 ";
  EXPECT_FALSE(ReadGearSetText(short_text, h));
  EXPECT_EQ(h.crowned_flag, 3.0f);
  EXPECT_EQ(h.lapped_flag, 0.0f);

  // An integer field outside 16 bits fails at that field.
  const struct { const char* value; bool ok; std::int16_t stored; } kIntegers[] = {
      {"32767", true, 32767}, {"-32768", true, -32768}, {"32768", false, 0}, {"-32769", false, 0},
      {"1E10", false, 0}, {"2.5", true, 2}, {"3.5", true, 4}, {"abc", true, 0},
  };
  for (const auto& c : kIntegers) {
    std::string t;
    for (int i = 0; i < 28; ++i) t += "1 ";
    t += std::string(c.value) + " 1 1 1 1 1 1 1\r\n";
    GearSetDescription r = DefaultGearSet();
    EXPECT_EQ(ReadGearSetText(t, r), c.ok) << c.value;
    if (c.ok) {
      EXPECT_EQ(r.pinion_mounting, c.stored) << c.value;
    }
  }
}

TEST(GearSetFile, WritesThroughAFile) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(WriteGearSetFile(f, DefaultGearSet()));
  std::rewind(f);
  GearSetDescription g{};
  EXPECT_TRUE(ReadGearSetFile(f, g));
  EXPECT_EQ(Values(g), Values(DefaultGearSet()));
  std::fclose(f);
}

TEST(BuiltInTables, ContentsAndLookups) {
  const BuiltInTables& t = FullTables();
  EXPECT_EQ(t.material_names[3], "CAST IRON  ");
  for (int m = 1; m <= kMaterialCount; ++m) EXPECT_EQ(t.material_names[m].size(), 11u);
  EXPECT_EQ(t.material_modulus[1], 30000000.0f);
  EXPECT_EQ(t.material_modulus[6], 17500000.0f);
  EXPECT_EQ(t.material_sat_low[6], t.material_sat_high[6]);
  EXPECT_EQ(t.material_sac_low[7], t.material_sac_high[7]);
  EXPECT_EQ(t.cma_c[2], -0.0001093f);
  EXPECT_EQ(t.pinion_mounting_names[2], "PINION IS STRADDLE MOUNT WITH S1/S >=0.175");
  EXPECT_EQ(MaterialName(t, 1.4f), "THRU HD STL");
  EXPECT_EQ(MaterialName(t, 0.0f), "");
  EXPECT_EQ(MaterialName(t, 8.0f), "");
  EXPECT_EQ(MaterialName(t, std::numeric_limits<float>::quiet_NaN()), "");
  EXPECT_EQ(MaterialName(t, 1e30f), "");
  EXPECT_EQ(GearsetTypeName(t, 5), "");
  EXPECT_EQ(YesNoName(t, 1.0f), "Y");
  EXPECT_EQ(YesNoName(t, 2.0f), "");
}

}  // namespace
}  // namespace mesher

namespace mesher {
namespace {

TEST(GearSetFile, AValueOfAMillionDigitsIsAReadFailureWithoutAHugeBuffer) {
  std::string text(1000000, '9');
  for (int i = 1; i < kFieldCount; ++i) text += " 2";
  GearSetDescription g = DefaultGearSet();
  ASSERT_FALSE(ReadGearSetText(text, g));
  EXPECT_EQ(Values(g), Values(DefaultGearSet()));
}

// A single-precision field takes any number a single can hold; one beyond that range fails the
// read at its field, which keeps the value it had, while the fields before it hold what was read.
TEST(GearSetFile, ValuesBeyondTheSingleRangeFailTheRead) {
  const struct {
    const char* text;
    bool ok;
    float stored;  // when read
  } kCases[] = {
      {"1E+39", false, 0},
      {"-1e400", false, 0},
      {"1D39", false, 0},
      {"3.4028236E+38", false, 0},   // rounds to infinity
      {"-3.4028236E+38", false, 0},
      {"1E254", false, 0},
      {"3.4028235E+38", true, std::numeric_limits<float>::max()},  // rounds down to the largest single
      {"-3.4028235E+38", true, -std::numeric_limits<float>::max()},
      {"3.402823E+38", true, 3.402823e38f},
      {"1E+38", true, 1e38f},
      {"1e-400", true, 0.0f},  // below the smallest single: it is 0, which is no failure
      {"1E-45", true, std::numeric_limits<float>::denorm_min()},
  };
  for (const auto& c : kCases) {
    for (int field : {0, 19, 35}) {  // the first field, Sat of the gear, the last field
      SCOPED_TRACE(std::string(c.text) + " in field " + kFields[field].name);
      std::string text;
      for (int k = 0; k < kFieldCount; ++k) text += (k == field ? std::string(c.text) : "7") + " ";
      GearSetDescription g = DefaultGearSet();
      const GearSetDescription before = g;
      std::FILE* f = std::tmpfile();
      ASSERT_NE(f, nullptr);
      std::fputs(text.c_str(), f);
      std::rewind(f);
      const GearSetReadResult result = ReadGearSetFileWithReason(f, g);
      std::fclose(f);
      EXPECT_EQ(result == GearSetReadResult::kRead, c.ok);
      EXPECT_EQ(ReadGearSetText(text, g = before), c.ok);
      if (c.ok) {
        EXPECT_EQ(g.*kFields[field].single, c.stored);
        continue;
      }
      EXPECT_EQ(result, GearSetReadResult::kSingleOutOfRange);
      EXPECT_STREQ(GearSetReadReason(result), "a value beyond the single-precision range");
      // The failing field keeps its value; the fields before it were read, those after were not.
      for (int k = 0; k < kFieldCount; ++k) {
        const FieldInfo& fi = kFields[k];
        const double now = static_cast<double>(fi.single ? g.*fi.single : g.*fi.integer);
        const double was = static_cast<double>(fi.single ? before.*fi.single : before.*fi.integer);
        EXPECT_EQ(now, k < field ? 7.0 : was) << fi.name;
      }
    }
  }
}

// A 255-digit number is far beyond a single: the read fails rather than storing infinity.
TEST(GearSetFile, ALongDigitStringBeyondTheSingleRangeFails) {
  std::string text = "1" + std::string(254, '0');
  for (int k = 1; k < kFieldCount; ++k) text += " 1";
  GearSetDescription g = DefaultGearSet();
  EXPECT_FALSE(ReadGearSetText(text, g));
  EXPECT_EQ(g.gear_material, 1.0f);
  // The same digits after a point are a small number and read as one.
  text = "." + std::string(254, '0') + "1" + text.substr(255);
  EXPECT_TRUE(ReadGearSetText(text, g));
  EXPECT_EQ(g.gear_material, 0.0f);
}

}  // namespace
}  // namespace mesher
