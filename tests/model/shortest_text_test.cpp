#include "model/numtext.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace mesher {
namespace {

constexpr float kInfF = std::numeric_limits<float>::infinity();

// The library's shortest text of a single, which ShortestText must give character for character.
std::string LibraryText(float v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

float FromBits(std::uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

TEST(ShortestText, TheLibrarysTextForEverySingle) {
  const struct {
    const char* name;
    float value;
    const char* expected;
  } kCases[] = {
      {"zero", 0.0f, "0"},
      {"negative zero", -0.0f, "-0"},
      {"least subnormal", FromBits(1), "1e-45"},
      {"greatest subnormal", FromBits(0x7fffff), "1.1754942e-38"},
      {"least normal", FromBits(0x800000), "1.1754944e-38"},
      {"greatest", FromBits(0x7f7fffff), "3.4028235e+38"},
      {"fixed when shorter", 0.001f, "0.001"},
      {"scientific when shorter", 0.0001f, "1e-04"},
      {"fixed on a tie of lengths", 10000.0f, "10000"},
      {"scientific when shorter, large", 100000.0f, "1e+05"},
      {"a whole number ending in zeros, exactly", 67108896.0f, "67108896"},
      {"a whole number of nine digits, exactly", 123456790.0f, "123456792"},
      {"fixed with digits after the point", 2618.0052f, "2618.0051"},
      {"negative fraction", -0.35572502f, "-0.35572502"},
      {"infinity", kInfF, "inf"},
      {"negative infinity", -kInfF, "-inf"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShortestText(c.value), c.expected);
  }
  // Every exponent's first, last and middle fractions, of both signs; then singles spread over
  // all bit patterns (a check of all 2^32 took minutes and found none that differs).
  std::vector<std::uint32_t> patterns;
  for (std::uint32_t sign = 0; sign < 2; ++sign)
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent)
      for (std::uint32_t fraction : {0u, 1u, 2u, 3u, 0x400000u, 0x7ffffdu, 0x7ffffeu, 0x7fffffu})
        patterns.push_back(sign << 31 | exponent << 23 | fraction);
  for (std::uint64_t bits = 7; bits < (1ull << 32); bits += 4099) patterns.push_back(static_cast<std::uint32_t>(bits));
  int differ = 0;
  for (const std::uint32_t bits : patterns) {
    const float v = FromBits(bits);
    if (std::isnan(v)) continue;
    const std::string text = ShortestText(v);
    if (text != LibraryText(v) && ++differ <= 10) ADD_FAILURE() << std::hex << bits << ": " << text << " vs " << LibraryText(v);
  }
  EXPECT_EQ(differ, 0);
  // With too little room for the longest text, the library writes what fits, or nothing.
  char small[8];
  EXPECT_EQ(std::string(small, ShortestText(small, small + sizeof small, 0.5f)), "0.5");
  EXPECT_EQ(ShortestText(small, small + sizeof small, -1.2345679e38f), small);
}

TEST(ShortestText, ReadsBackAsTheSameSingle) {
  for (float v : {0.35572502f, 2300.0f, 1.0029601f, 1e-7f, 0.1f, 16777216.0f}) {
    const std::string text = ShortestText(v);
    EXPECT_EQ(std::stof(text), v) << text;
  }
  EXPECT_EQ(ShortestText(0.35572502f), "0.35572502");
  EXPECT_EQ(ShortestText(2300.0f), "2300");
}

}  // namespace
}  // namespace mesher
