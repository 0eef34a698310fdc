// Random and mutated gear-set files through the reader: never a crash, and every value read
// lies where the reading rules put it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "model/gearset_file.h"
#include "model/numtext.h"
#include "model/record.h"
#include "support/harness.h"

namespace mesher {
namespace {

constexpr unsigned kSeed = 20261222;

struct Token {
  std::string text;  // as written in the file
  double value;      // what the reader must make of it (before rounding to the field's type)
};

Token RandomToken(std::mt19937& gen) {
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  switch (kind(gen)) {
    case 0: return {"abc", 0.0};
    case 1: return {"", 0.0};  // an empty value: only before a line end
    case 2: return {"1E+30", 1e30};
    case 3: return {"-2.5D-3", -2.5e-3};
    case 4: return {"+7", 7.0};
    case 5: return {"1E999", HUGE_VAL};
    case 6: return {"12x34", 12.0};
    case 7: return {"\"5\"", 0.0};  // a quote is not part of a number
    default: {
      const float v = static_cast<float>(unit(gen) * std::pow(10.0, std::uniform_int_distribution<int>(-8, 9)(gen)));
      std::string t = PlainNumberText(v);
      if (t[0] == ' ') t.erase(0, 1);
      return {t, LeadingNumber(t)};
    }
  }
}

std::string Separator(std::mt19937& gen, bool empty_value_follows) {
  // An empty value needs a line end right before it and one to close it.
  if (empty_value_follows) return "\r\n";
  static const char* const kSeparators[] = {" ", ",", " , ", "\r\n", "\n", "  \r\n", ",\t"};
  std::uniform_int_distribution<int> pick(0, 5);
  return kSeparators[pick(gen)];
}

TEST(GearSetFileSoak, GeneratedFilesReadAsWritten) {
  std::mt19937 gen(kSeed);
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE("seed " + std::to_string(kSeed) + " round " + std::to_string(round));
    std::vector<Token> tokens;
    for (int k = 0; k < kFieldCount; ++k) {
      Token t = RandomToken(gen);
      // The two integer fields get numbers in and out of range.
      if (kFields[k].integer) {
        const int v = std::uniform_int_distribution<int>(-40000, 40000)(gen);
        t = {std::to_string(v), static_cast<double>(v)};
      }
      tokens.push_back(t);
    }
    std::string text = std::uniform_int_distribution<int>(0, 1)(gen) ? "   " : "";
    for (int k = 0; k < kFieldCount; ++k) {
      text += tokens[k].text;
      const bool next_empty = k + 1 < kFieldCount && tokens[k + 1].text.empty();
      if (tokens[k].text.empty()) text += "\r\n";  // the line end that closes an empty line
      else if (k + 1 < kFieldCount) text += Separator(gen, next_empty);
    }
    if (std::uniform_int_distribution<int>(0, 1)(gen)) text += " 99 trailing \r\n";
    GearSetDescription defaults{};
    SetDefaults(defaults);
    GearSetDescription g = defaults;
    const bool ok = ReadGearSetText(text, g);
    bool expect_ok = true;
    for (int k = 0; k < kFieldCount && expect_ok; ++k) {
      const FieldInfo& f = kFields[k];
      if (f.single && TooLargeForSingle(tokens[k].value)) {
        // No single holds it: the read fails here and the field keeps its default.
        expect_ok = false;
        ASSERT_EQ(g.*f.single, defaults.*f.single) << "field " << f.name << " text '" << tokens[k].text << "'";
      } else if (f.single) {
        ASSERT_EQ(std::isnan(g.*f.single) ? 0.0f : g.*f.single, ToSingle(tokens[k].value)) << "field " << f.name
                                                                                             << " text '" << tokens[k].text << "'";
      } else {
        const double r = std::nearbyint(tokens[k].value);
        if (r < -32768 || r > 32767) {
          expect_ok = false;
        } else {
          ASSERT_EQ(g.*f.integer, static_cast<int>(r)) << f.name;
        }
      }
    }
    ASSERT_EQ(ok, expect_ok) << text;
  }
}

TEST(GearSetFileSoak, MutatedFilesNeverCrash) {
  std::mt19937 gen(kSeed + 1);
  GearSetDescription d{};
  SetDefaults(d);
  const std::string base = GearSetFileText(d);
  const std::string kNoise[] = {"\0", "\r", "\n", ",", "\"", "-", "E", "E+99999", "1e-99999", "   ",
                                std::string(5000, '9'), std::string(3000, ' '), "\r\r\r", "\n\n"};
  for (int round = 0; round < 5000; ++round) {
    std::string text = base;
    const int edits = std::uniform_int_distribution<int>(1, 6)(gen);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size())(gen);
      switch (std::uniform_int_distribution<int>(0, 2)(gen)) {
        case 0: text.insert(at, kNoise[std::uniform_int_distribution<int>(0, 13)(gen)]); break;
        case 1: text.resize(at); break;  // cut short
        default:
          if (at < text.size()) text[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(gen));
      }
    }
    GearSetDescription g = d;
    const bool ok = ReadGearSetText(text, g);
    // Through a real file too: the same outcome.
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    GearSetDescription h = d;
    ASSERT_EQ(ReadGearSetFile(f, h), ok) << "round " << round;
    std::fclose(f);
    ASSERT_EQ(GearSetFileText(h), GearSetFileText(g)) << "round " << round;
    if (text.find_first_not_of(" ") == std::string::npos) {
      ASSERT_FALSE(ok);
    }
  }
}

// The same files through the start-up read and the load screen: a failed start-up read gives
// all defaults, a failed load leaves the gear set as it was, a good one gives the values read
// (with the diameters snapped by the panel that follows).
TEST(GearSetFileSoak, StartUpAndLoadScreen) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("mesher_file_soak_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "SOAK.ORS").string();
  std::mt19937 gen(kSeed + 2);
  GearSetDescription defaults{};
  SetDefaults(defaults);
  const std::string base = GearSetFileText(defaults);
  const std::string kNoise[] = {"\0", "\r", "\n", ",", "\"", "-", "E+45", "1E10", "   ", "abc"};
  auto snapped = [](GearSetDescription g) {
    DerivedGeometry geometry;
    DeriveGeometry(g, geometry);
    return GearSetFileText(g);
  };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string text = base;
    for (int e = std::uniform_int_distribution<int>(0, 4)(gen); e > 0; --e) {
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size())(gen);
      if (std::uniform_int_distribution<int>(0, 3)(gen) == 0) text.resize(at);
      else text.insert(at, kNoise[std::uniform_int_distribution<int>(0, 9)(gen)]);
    }
    std::ofstream(path, std::ios::binary) << text;
    GearSetDescription expected = defaults;
    const bool ok = ReadGearSetText(text, expected);

    testing::Harness start;
    start.state.default_gear_set_file = path;
    start.state.description_file = (dir / "none").string();
    start.Run(ScreenId::kStartUp);
    ASSERT_EQ(GearSetFileText(start.state.gear_set), GearSetFileText(ok ? expected : defaults));

    testing::Harness load;
    const std::string before = GearSetFileText(load.state.gear_set);
    const CorrectionFactors factors = load.state.factors;
    load.keys.Line(path);
    load.Run(ScreenId::kLoadScreen);
    if (ok) {
      ASSERT_EQ(GearSetFileText(load.state.gear_set), snapped(expected));
    } else {
      ASSERT_EQ(GearSetFileText(load.state.gear_set), before);
      ASSERT_EQ(load.state.factors.lead_correction_factor, factors.lead_correction_factor);
      ASSERT_NE(load.Text().find("Unable to read file"), std::string::npos);
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mesher
