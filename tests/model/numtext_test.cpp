#include "model/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace mesher {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kInfF = std::numeric_limits<float>::infinity();

// ---------------------------------------------------------------------------------------------
// LeadingNumber

struct LeadingCase {
  const char* name;
  std::string text;
  double expected;
};

TEST(LeadingNumber, ReadsTheNumberAtTheStartOfTheText) {
  const std::vector<LeadingCase> cases = {
      {"trailing unit text", "12.5 inches", 12.5},
      {"blank between digits", "1 2", 12.0},
      {"letters only", "abc", 0.0},
      {"signed exponent form", "-3E2", -300.0},
      {"empty text", "", 0.0},
      {"blanks only", "   ", 0.0},
      {"D exponent", "1.5D3", 1500.0},
      {"lower-case d exponent with sign", "1.5d-2", 0.015},
      {"lower-case e exponent", "2e3", 2000.0},
      {"explicit plus sign", "+5", 5.0},
      {"leading point", ".5", 0.5},
      {"trailing point", "5.", 5.0},
      {"second point ends the scan", "1.2.3", 1.2},
      {"blanks around the sign", "  - 3", -3.0},
      {"exponent letter without digits", "1e", 1.0},
      {"exponent letter and sign without digits", "1E+", 1.0},
      {"blanks inside the exponent", "1 E - 2", 0.01},
      {"tab CR LF skipped", "\t\r\n7\r\n", 7.0},
      {"point alone", ".", 0.0},
      {"sign alone", "-", 0.0},
      {"exponent without mantissa", "E5", 0.0},
      {"point then exponent", ".E5", 0.0},
      {"two signs", "--3", 0.0},
      {"plus then minus", "+-3", 0.0},
      {"minus after digits ends the scan", "3-4", 3.0},
      {"point after exponent ends the scan", "1E2.5", 100.0},
      {"single digit key", "9", 9.0},
      {"single letter key", "a", 0.0},
      {"comma ends the scan", "1,5", 1.0},
      {"zero mantissa with huge exponent", "0e999999", 0.0},
      {"many zeros", "000000000000000.000000000000", 0.0},
      {"largest double", "1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"smallest subnormal double", "4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"below half the smallest double", "2e-324", 0.0},
      {"far too small", "1e-400", 0.0},
      {"exponent of twenty digits, negative", "1e-99999999999999999999", 0.0},
      {"thirty digits", "123456789012345678901234567890", 1.2345678901234568e29},
      {"exponent digits with leading zeros", "25E-0000000000000000000001", 2.5},
  };
  for (const LeadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LeadingNumber(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

TEST(LeadingNumber, HugeValuesBecomeInfinityOfTheirSign) {
  const std::vector<LeadingCase> cases = {
      {"just over the largest double", "1.8e308", kInf},
      {"exponent 400", "1e400", kInf},
      {"negative, exponent 400", "-1e400", -kInf},
      {"exponent of twenty digits", "1e99999999999999999999", kInf},
      {"five thousand digits", "1" + std::string(5000, '0'), kInf},
  };
  for (const LeadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LeadingNumber(c.text), c.expected);
  }
}

TEST(LeadingNumber, LongDigitStringsAreConvertedCorrectly) {
  // 1 followed by 300 zeros.
  EXPECT_EQ(LeadingNumber("1" + std::string(300, '0')), 1e300);
  // 5000 threes after "3.": the double nearest to 10/3.
  EXPECT_EQ(LeadingNumber("3." + std::string(5000, '3')), 10.0 / 3.0);
  // A point, 4999 zeros and a 1 is 1E-5000; times 10^5000 it is 1.
  EXPECT_EQ(LeadingNumber("." + std::string(4999, '0') + "1E5000"), 1.0);
  // Many digits whose exponent moves the point far to the left.
  EXPECT_EQ(LeadingNumber(std::string(2000, '9') + "E-2000"), 1.0);
}

// ---------------------------------------------------------------------------------------------
// PlainNumberText

struct PlainCase {
  const char* name;
  float value;
  std::string expected;
};

TEST(PlainNumberText, SinglesInFixedAndScientificNotation) {
  const std::vector<PlainCase> cases = {
      {"one", 1.0f, " 1"},
      {"Sac of the default pinion", 92600.0f, " 92600"},
      {"six digits", 114400.0f, " 114400"},
      {"1.4 is not exact but shows as 1.4", 1.4f, " 1.4"},
      {"no zero before the point", 0.35f, " .35"},
      {"backlash factor", 0.024f, " .024"},
      {"negative small value in fixed notation", -0.0000765f, "-.0000765"},
      {"modulus of steel", 30000000.0f, " 3E+07"},
      {"seven digits", 1234567.0f, " 1234567"},
      {"eight digits round to seven", 12345678.0f, " 1.234568E+07"},
      {"zero", 0.0f, " 0"},
      {"negative zero", -0.0f, " 0"},
      {"rounding carries into a new digit", 0.01f, " .01"},
      {"0.1 is a little above", 0.1f, " .1"},
      {"smallest fixed exponent", 1e-7f, " .0000001"},
      {"too small for fixed notation", 1e-8f, " 1E-08"},
      {"seven digits after the point", 0.1234567f, " .1234567"},
      {"seven digits one place further down", 0.01234567f, " 1.234567E-02"},
      {"quoted scientific example", 7.65e-8f, " 7.65E-08"},
      {"largest seven digit integer", 9999999.0f, " 9999999"},
      {"ten million", 10000000.0f, " 1E+07"},
      {"one million", 1000000.0f, " 1000000"},
      {"largest single", std::numeric_limits<float>::max(), " 3.402823E+38"},
      {"smallest normal single", std::numeric_limits<float>::min(), " 1.175494E-38"},
      {"smallest subnormal single", std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {"negative large value", -1e30f, "-1E+30"},
      {"fraction digits", 123.456f, " 123.456"},
      {"negative integer", -250.0f, "-250"},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlainNumberText(c.value), c.expected);
  }
}

TEST(PlainNumberText, ExactTiesRoundHalfUp) {
  const std::vector<PlainCase> cases = {
      // Exact binary values with an eighth digit of exactly 5: half-even would keep 8 and 6.
      {"1234568.5 rounds up", 1234568.5f, " 1234569"},
      {"1048576.5 rounds up", 1048576.5f, " 1048577"},
      {"negative tie rounds away from zero", -1234568.5f, "-1234569"},
      {"tie above ten million", 16777215.0f, " 1.677722E+07"},
      {"just below a tie stays down", 1234568.375f, " 1234568"},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlainNumberText(c.value), c.expected);
  }
}

TEST(PlainNumberText, NonFiniteSinglesAreNamed) {
  EXPECT_EQ(PlainNumberText(std::numeric_limits<float>::quiet_NaN()), " NAN");
  EXPECT_EQ(PlainNumberText(-std::numeric_limits<float>::quiet_NaN()), " NAN");
  EXPECT_EQ(PlainNumberText(kInfF), " INF");
  EXPECT_EQ(PlainNumberText(-kInfF), "-INF");
}

TEST(PlainNumberText, SixteenBitIntegers) {
  struct IntCase {
    std::int16_t value;
    std::string expected;
  };
  const std::vector<IntCase> cases = {
      {0, " 0"}, {1, " 1"}, {2, " 2"}, {-1, "-1"}, {32767, " 32767"}, {-32768, "-32768"},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(PlainNumberText(c.value), c.expected);
  }
}

TEST(ShortNumberText, DropsOnlyTheLeadingBlank) {
  const std::vector<PlainCase> cases = {
      {"whole number", 2.0f, "2"},
      {"fraction", 0.35f, ".35"},
      {"negative keeps its sign", -0.5f, "-.5"},
      {"zero", 0.0f, "0"},
      {"scientific", 30000000.0f, "3E+07"},
      {"stress number", 24800.0f, "24800"},
      {"infinity", kInfF, "INF"},
      {"negative infinity", -kInfF, "-INF"},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShortNumberText(c.value), c.expected);
  }
}

// ---------------------------------------------------------------------------------------------
// FormatWithPattern

struct FormatCase {
  const char* name;
  std::string format;
  std::vector<FormatItem> items;
  std::string expected;
};

void CheckFormats(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatWithPattern(c.format, c.items), c.expected) << "format \"" << c.format << "\"";
  }
}

// The screens hand single-precision values over as doubles.
double Single(float v) { return static_cast<double>(v); }

TEST(FormatWithPattern, NumericFields) {
  CheckFormats({
      {"integer field", "######", {24800.0}, " 24800"},
      {"decimals always written", "###.###", {2.0}, "  2.000"},
      {"single value not exact", "#.#", {Single(1.1f)}, "1.1"},
      {"two positions", "##", {6.0}, " 6"},
      {"literal after the field", "(##.##)", {20.0}, "(20.00)"},
      {"zero before the point", "#.###", {0.5}, "0.500"},
      {"zero value", "#.###", {0.0}, "0.000"},
      {"field without integer positions", ".###", {0.35}, ".350"},
      {"Brinell in parentheses", " (###)", {Single(250.0f)}, " (250)"},
      {"literal text after", "### BRINELL ENTERED", {250.0}, "250 BRINELL ENTERED"},
      {"dynamic factor", "Kv _& Cv= #.###", {Single(0.85f)}, "Kv & Cv= 0.850"},
      {"two numeric fields", "I= #.#### J= #.####", {0.1, Single(0.45f)}, "I= 0.1000 J= 0.4500"},
      {"twenty decimal places show the exact double",
       "#.####################",
       {0.1},
       "0.10000000000000000555"},
  });
}

TEST(FormatWithPattern, NegativeValues) {
  CheckFormats({
      {"sign takes the only integer position", "#.###", {-0.5}, "-.500"},
      {"sign and zero with room", "###.##", {-0.5}, " -0.50"},
      {"sign before the digits", "###.##", {-1.5}, " -1.50"},
      {"sign fills the field", "##", {-5.0}, "-5"},
      {"negative rounding to zero keeps its sign", "#.##", {-0.001}, "-.00"},
      {"negative rounding to zero with room for the zero", "##.###", {-0.0001}, "-0.000"},
      {"negative rounding to zero, sign in the only position", "#.###", {-0.0001}, "-.000"},
      {"negative rounding to zero, no integer positions", ".###", {-0.0001}, "%-.000"},
      {"negative rounding to zero in an integer field", "##", {-0.4}, "-0"},
      {"negative rounding to zero, wide field", "####.#", {-0.04}, "  -0.0"},
      {"smallest negative double", "#.##", {-std::numeric_limits<double>::denorm_min()}, "-.00"},
      {"negative zero", "#.##", {-0.0}, "0.00"},
      {"negative zero integer field", "##", {-0.0}, " 0"},
      {"negative zero without integer positions", ".##", {-0.0}, ".00"},
      {"negative tie rounds away from zero", "#.##", {-0.125}, "-.13"},
      {"negative tie with room for the zero", "##.##", {-0.125}, "-0.13"},
  });
}

TEST(FormatWithPattern, RoundsHalfUpOnTheExactValue) {
  CheckFormats({
      {"exact tie at the last place", "#.##", {0.125}, "0.13"},
      {"exact tie at the last place, odd", "#.##", {0.375}, "0.38"},
      {"exact tie one place", "#.#", {0.25}, "0.3"},
      {"integer ties", "##", {2.5}, " 3"},
      {"integer ties, odd", "##", {3.5}, " 4"},
      {"half rounds to one", "##", {0.5}, " 1"},
      {"0.15 is below the tie as a double", "#.#", {0.15}, "0.1"},
      {"9.995 is below the tie as a double", "#.##", {9.995}, "9.99"},
      {"largest double below one half", "#", {0.49999999999999994}, "0"},
      {"carry into the integer part", "#.#", {0.96}, "1.0"},
      {"carry makes the number too wide", "#.##", {9.999}, "%10.00"},
      {"carry adds an integer digit", "###", {999.5}, "%1000"},
      {"tiny value", "#.##", {std::numeric_limits<double>::denorm_min()}, "0.00"},
      {"tiny value rounds up at many places", ".####", {0.00005}, ".0001"},
  });
}

TEST(FormatWithPattern, OverflowMarksTheField) {
  CheckFormats({
      {"one over, full number", "##.##", {123.456}, "%123.46"},
      {"four over, full number", "##", {123456.0}, "%123456"},
      {"five over, scientific", "##", {1234567.0}, "%1.234567E+06"},
      {"sign counts, four over", "##", {-12345.0}, "%-12345"},
      {"sign counts, five over", "##", {-123456.0}, "%-1.23456E+05"},
      {"sign needs a position", "#", {-5.0}, "%-5"},
      {"far too wide with decimals", "#.#", {1e20}, "%1E+20"},
      {"largest magnitude", "##", {1e308}, "%1E+308"},
      {"no integer positions", ".##", {1.5}, "%1.50"},
      {"no integer positions, negative", ".##", {-0.5}, "%-.50"},
      {"no integer positions, rounds to one", ".####", {0.99999}, "%1.0000"},
      {"no integer positions, negative with four places", ".####", {-0.25}, "%-.2500"},
  });
}

TEST(FormatWithPattern, FieldsWithoutIntegerPositions) {
  CheckFormats({
      {"value below one", ".####", {0.35}, ".3500"},
      {"zero", ".####", {0.0}, ".0000"},
      {"between literals", "CR=.### (min)", {Single(0.024f)}, "CR=.024 (min)"},
  });
}

TEST(FormatWithPattern, NonFiniteNumbersShowTheMarker) {
  CheckFormats({
      {"NaN in a numeric field", "#.##", {kNaN}, "%NAN"},
      {"infinity in a numeric field", "####.#", {kInf}, "%INF"},
      {"negative infinity in a numeric field", "##", {-kInf}, "%-INF"},
      {"literal around the marker", "Kv= #.### ok", {kNaN}, "Kv= %NAN ok"},
      {"NaN in a text field", "(&)", {kNaN}, "(NAN)"},
      {"infinity in a text field", "&", {kInf}, "INF"},
      {"double beyond the singles in a text field", "&", {1e300}, "INF"},
      {"negative double beyond the singles", "&", {-1e300}, "-INF"},
  });
}

TEST(FormatWithPattern, TextFieldsAndMixedItems) {
  CheckFormats({
      {"file name", "New values have been written to file '&'.", {std::string("GEARFACT.ORS")},
       "New values have been written to file 'GEARFACT.ORS'."},
      {"empty name", "        Unable to write to file '&'.", {std::string()},
       "        Unable to write to file ''."},
      {"three texts with escaped dash", "[&_-&] (&).",
       {std::string("24800"), std::string("56000"), std::string("24800")},
       "[24800-56000] (24800)."},
      {"number in a text field", "(&)", {Single(0.35f)}, "(.35)"},
      {"negative number in a text field", "&", {-2.0}, "-2"},
      {"large number in a text field", "&", {3e7}, "3E+07"},
      {"text in a numeric field", "x ##.## y", {std::string("AB")}, "x AB y"},
      {"text then number", "& = ##.#", {std::string("FACE"), 2.25}, "FACE =  2.3"},
  });
}

TEST(FormatWithPattern, RestartsAndStops) {
  CheckFormats({
      {"format repeated for leftover items", "##", {1.0, 2.0, 3.0}, " 1 2 3"},
      {"literals repeated", "(#)", {1.0, 2.0}, "(1)(2)"},
      {"stops at the next field when items run out", "A # B # C", {1.0}, "A 1 B "},
      {"restart then stop", "A # B # C", {1.0, 2.0, 3.0}, "A 1 B 2 CA 3 B "},
      {"no items: literal up to the first field", "x=# ", {}, "x="},
      {"no field with an item is written once", "HELLO", {1.0}, "HELLO"},
      {"no field, no items", "HELLO", {}, "HELLO"},
      {"empty format", "", {1.0}, ""},
  });
}

TEST(FormatWithPattern, EscapesAndLiteralDots) {
  CheckFormats({
      {"escaped ampersand alone", "_&", {}, "&"},
      {"escaped dash", "_-", {}, "-"},
      {"escaped ampersand before a field", "_&&", {std::string("X")}, "&X"},
      {"escaped hash is literal", "_##", {7.0}, "#7"},
      {"escaped underscore", "__#", {5.0}, "_5"},
      {"underscore closing the format", "#_", {5.0}, "5_"},
      {"escaped point stays out of the field", "#_.#", {3.0, 4.0}, "3.4"},
      {"dot after the field then literal dot", "###.### IN.", {2.5}, "  2.500 IN."},
      {"dot not followed by a hash", "Sat= ######. psi", {24800.0}, "Sat=  24800. psi"},
      {"two dots after a field", "#..", {3.0}, "3.."},
      {"dot before a dot field", "..##", {0.5}, "..50"},
      {"two fields sharing no point", "#.##.##", {1.0, 0.25}, "1.00.25"},
  });
}

}  // namespace
}  // namespace mesher
