// A design file rated by the method it names: by AGMA 218.01 the rating of the record it builds,
// every bit; by ISO 6336 the engine's rating of its inputs, every bit; by a method that needs
// what the file lacks, or that refuses it, refusals naming the file's names and lines.
#include "design/design_rating.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "design/design_file.h"
#include "design/design_texts.h"
#include "design/refusal_text.h"
#include "model/gearset_file.h"
#include "model/tables.h"
#include "rating/iso6336/rating.h"
#include "rating/rating.h"
#include "rating/result_columns.h"

namespace mesher {
namespace {

using testing::LineOf;
using testing::ReadSource;
using testing::Replace;

DesignDescription Described(const std::string& text) {
  DesignFileRead read = ReadDesignFile(text, "design.toml");
  std::string refusals;
  for (const DesignRefusal& r : read.refusals) refusals += DesignRefusalText(r, "design.toml") + "\n";
  EXPECT_TRUE(read.description) << refusals;
  return read.description ? *read.description : DesignDescription{};
}

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }
std::uint32_t Bits(float x) { return std::bit_cast<std::uint32_t>(x); }

std::string Refusals(const DesignRating& rating) {
  std::string text;
  for (const DesignRefusal& r : rating.refusals) text += DesignRefusalText(r, "design.toml") + "\n";
  return text;
}

// A 218.01 file rates to the bits of the record it builds, loaded fresh; spur.toml's record is
// spur.ORS's, so the file rates as the screens rate that file.
TEST(DesignRating, Agma218FileRatesAsItsRecordLoadedFresh) {
  const std::string spur = ReadSource("examples/spur.toml");
  const struct {
    const char* name;
    std::string text;
    bool rated;
  } kFiles[] = {
      {"spur.toml", spur, true},
      {"helical at 20 degrees", Replace(spur, "helix_angle = 0 ", "helix_angle = 20"), true},
      {"crowned and lapped, 2 in face",
       Replace(Replace(spur, "face_width = 1.5", "face_width = 2\ncrowned = true"), "pinion_mounting = 1",
               "pinion_mounting = 1\nlapped = true"),
       true},
      {"in SI units",
       Replace(Replace(Replace(spur, "units = \"us\"", "units = \"si\""), "normal_diametral_pitch = 8",
                       "normal_module = 3.175"),
               "face_width = 1.5", "face_width = 38.1"),
       true},
      {"a 2-tooth pinion: the record's refusal", Replace(spur, "teeth = 24", "teeth = 2"), false},
  };
  GearSetDescription ors{};
  ASSERT_TRUE(ReadGearSetText(ReadSource("examples/spur.ORS"), ors));
  DesignRater rater;
  for (const auto& file : kFiles) {
    SCOPED_TRACE(file.name);
    const DesignDescription d = Described(file.text);
    if (std::string_view(file.name) == "spur.toml") {
      EXPECT_EQ(Bits(RateFresh(ors, FullTables()).gear_pitting_hp), Bits(RateFresh(d.record, FullTables()).gear_pitting_hp));
    }
    const RatingResult fresh = RateFresh(d.record, FullTables());
    const DesignRating rating = rater.Rate(d);
    EXPECT_EQ(rating.method, DesignMethod::kAgma218);
    EXPECT_EQ(rating.result.status, fresh.status);
    EXPECT_EQ(rating.result.refusal, fresh.refusal);
    ASSERT_EQ(rating.columns.size(), ResultColumns().size());
    for (std::size_t k = 0; k < rating.columns.size(); ++k) {
      const ResultColumn& c = ResultColumns()[k];
      EXPECT_EQ(rating.columns[k].has_value(rating.result), HasValue(c, fresh)) << c.name;
      if (HasValue(c, fresh)) {
        EXPECT_EQ(Bits(rating.columns[k].value(rating.result)), Bits(c.value(fresh))) << c.name;
      }
    }
    EXPECT_EQ(rating.rated(), file.rated) << Refusals(rating);
    if (fresh.status != RatingStatus::kRated) {
      // The record's refusal names what the file gave, at its line, in mesher-rate's words.
      ASSERT_EQ(rating.refusals.size(), 1u);
      const DesignRefusal& r = rating.refusals[0];
      EXPECT_EQ(r.message, RefusalTextWithFields(fresh.refusal));
      EXPECT_NE(r.name.find("pinion.teeth"), std::string::npos) << DesignRefusalText(r, "design.toml");
      EXPECT_EQ(r.line, d.LineOf(r.name.substr(0, r.name.find(','))));
      EXPECT_GT(r.line, 0);
    }
  }
}

TEST(DesignRating, IsoFileRatesAsTheEngineRatesItsInputs) {
  const DesignDescription d = Described(ReadSource("examples/iso6336.toml"));
  const iso6336::Rating engine = iso6336::Rate(d.iso6336);
  ASSERT_TRUE(engine.result);
  DesignRater rater;
  const DesignRating rating = rater.Rate(d);
  EXPECT_EQ(rating.method, DesignMethod::kIso6336);
  ASSERT_TRUE(rating.rated()) << Refusals(rating);
  ASSERT_EQ(rating.result.factors.size(), 1u + iso6336::kFactorCount);
  for (std::size_t k = 1; k < rating.result.factors.size(); ++k)
    EXPECT_EQ(Bits(rating.result.factors[k].value), Bits(engine.result->factors[k - 1].value))
        << rating.result.factors[k].symbol;
  EXPECT_EQ(Bits(rating.result.mode(RatingMode::kPinionPitting).allowable_power),
            Bits(engine.result->pinion_pitting.power));
  // ISO/TR 6336-30:2017, Annex A, example 1: SH1 1.02853 and SH2 1.08696 as printed.
  const auto column = [&](const char* name) {
    for (const MethodColumn& c : rating.columns)
      if (std::string_view(c.name) == name) return c.value(rating.result);
    ADD_FAILURE() << "no column " << name;
    return 0.0;
  };
  EXPECT_NEAR(column("pinion_pitting_stress_sf"), 1.02853, 5e-6 + 4 * 1.2e-7);
  EXPECT_NEAR(column("gear_pitting_stress_sf"), 1.08696, 5e-6 + 4 * 1.2e-7);
}

// Rated by another method than its own, a file is refused with what that method needs; a
// method's own refusal names the file's names at their line; AGMA 2001 waits for its method.
TEST(DesignRating, RefusalsNameTheFilesNamesAndLines) {
  DesignRater rater;
  const DesignDescription spur = Described(ReadSource("examples/spur.toml"));
  const DesignRating by_iso = rater.Rate(spur, DesignMethod::kIso6336);
  EXPECT_FALSE(by_iso.rated());
  EXPECT_EQ(by_iso.refusals.size(), spur.RefusalsFor(DesignMethod::kIso6336).size());
  EXPECT_FALSE(by_iso.refusals.empty());

  const std::string iso_text = ReadSource("examples/iso6336.toml");
  const DesignRating by_218 = rater.Rate(Described(iso_text), DesignMethod::kAgma218);
  EXPECT_FALSE(by_218.rated());
  EXPECT_TRUE(std::any_of(by_218.refusals.begin(), by_218.refusals.end(),
                          [](const DesignRefusal& r) { return r.name == "pair.quality_number"; }));

  // The engine refuses a rim thinner than half a tooth depth (ISO 6336-3 9.3.1).
  const std::string thin = Replace(iso_text, "teeth = 103", "teeth = 103\nrim_thickness = 8");
  const DesignRating refused = rater.Rate(Described(thin));
  ASSERT_EQ(refused.refusals.size(), 1u);
  EXPECT_EQ(refused.result.refusal.kind, RefusalKind::kMethodNotCovered);
  EXPECT_EQ(refused.refusals[0].name, "gear.rim_thickness");
  EXPECT_EQ(refused.refusals[0].line, LineOf(thin, "rim_thickness = 8"));
  EXPECT_EQ(DesignRefusalText(refused.refusals[0], "design.toml"),
            "design.toml:" + std::to_string(LineOf(thin, "rim_thickness = 8")) +
                ": gear.rim_thickness: ISO 6336-3 covers rims at least half a tooth depth thick");

  const DesignDescription agma2001 = Described(ReadSource("examples/agma2001.toml"));
  const DesignRating waiting = rater.Rate(agma2001);
  EXPECT_EQ(waiting.method, DesignMethod::kAgma2001);
  ASSERT_EQ(waiting.refusals.size(), 1u);
  EXPECT_EQ(waiting.refusals[0].name, "method");
  EXPECT_NE(waiting.refusals[0].message.find("agma2001 does not rate"), std::string::npos);
}

// The hook a method joins by: the rater hands it the record, its pair geometry and every
// method's inputs, as it does its own.
TEST(DesignRating, AMethodJoinsByTheHook) {
  struct Seen final : RatingMethod {
    MethodId Id() const override { return MethodId::kAgma2001; }
    std::span<const MethodColumn> Columns() const override { return {}; }
    MethodResult Rate(const GearSetDescription& g, const PairGeometry& geometry, const MethodInputs& in) override {
      record = g;
      pinion_diameter = geometry.pinion_diameter;
      inputs = in;
      MethodResult m;
      m.status = RatingStatus::kRated;
      return m;
    }
    GearSetDescription record{};
    float pinion_diameter = 0.0f;
    MethodInputs inputs;
  } seen;
  DesignRater rater;
  rater.Use(DesignMethod::kAgma2001, &seen);
  const DesignDescription d = Described(ReadSource("examples/agma2001.toml"));
  const DesignRating rating = rater.Rate(d);
  EXPECT_TRUE(rating.rated()) << Refusals(rating);
  EXPECT_EQ(Bits(seen.record.face_width), Bits(d.record.face_width));
  EXPECT_EQ(Bits(seen.pinion_diameter), Bits(DerivePairGeometry(d.record).pinion_diameter));
  EXPECT_EQ(seen.inputs.agma2001, &d.agma2001);
  EXPECT_EQ(seen.inputs.iso6336, &d.iso6336);
  EXPECT_EQ(seen.inputs.tables, &FullTables());
  rater.Use(DesignMethod::kAgma2001, nullptr);
  EXPECT_FALSE(rater.Rate(d).rated());
}

}  // namespace
}  // namespace mesher
