// ISO 6336 behind the method interface: its modes, factors and columns say what the engine's
// rating says, bit for bit; its refusals carry their kind, words and inputs; one method object
// rates point after point without its last rating's view going stale.
#include "rating/iso6336/method.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "design/refusal_text.h"
#include "rating/iso6336/example_pairs.h"
#include "rating/iso6336/rating.h"

namespace mesher {
namespace {

using iso6336::FactorId;

// The helical pair of ISO/TR 6336-30 example 1, every factor by the program, at an application
// factor and least safety factors other than 1.
iso6336::Inputs HelicalPair() {
  iso6336::Inputs in = iso6336::testing::HelicalPair();
  in.load.application_factor = 1.25f;
  in.load.min_contact_sf = 1.1f;
  in.load.min_bending_sf = 1.4f;
  return in;
}

std::uint32_t Bits(float x) { return std::bit_cast<std::uint32_t>(x); }
std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

const MethodColumn* ColumnNamed(const RatingMethod& method, const std::string& name) {
  for (const MethodColumn& c : method.Columns())
    if (name == c.name) return &c;
  return nullptr;
}

double ColumnValue(const RatingMethod& method, const MethodResult& m, const std::string& name) {
  const MethodColumn* c = ColumnNamed(method, name);
  EXPECT_NE(c, nullptr) << name;
  return c != nullptr ? c->value(m) : std::nan("");
}

TEST(Iso6336Method, ItsResultSaysWhatTheEngineSays) {
  const iso6336::Inputs in = HelicalPair();
  const iso6336::Rating engine = iso6336::Rate(in);
  ASSERT_TRUE(engine.result);
  const iso6336::Result& r = *engine.result;

  Iso6336Method method;
  MethodInputs inputs;
  inputs.iso6336 = &in;
  const MethodResult m = method.Rate(GearSetDescription{}, PairGeometry{}, inputs);
  EXPECT_EQ(method.Id(), MethodId::kIso6336);
  EXPECT_EQ(m.status, RatingStatus::kRated);
  EXPECT_EQ(m.refusal.kind, RefusalKind::kNone);

  // The four modes: the allowable power (kW), the working stress and the allowable stress at
  // SHmin or SFmin, gear before pinion.
  const struct {
    RatingMode mode;
    float power, stress, allowable;
    const char* power_column;
  } kModes[] = {
      {RatingMode::kGearPitting, r.gear_pitting.power, r.gear.contact_stress, r.gear.contact_allowable,
       "gear_pitting_kw"},
      {RatingMode::kPinionPitting, r.pinion_pitting.power, r.pinion.contact_stress, r.pinion.contact_allowable,
       "pinion_pitting_kw"},
      {RatingMode::kGearBending, r.gear_bending.power, r.gear.bending_stress, r.gear.bending_allowable,
       "gear_bending_kw"},
      {RatingMode::kPinionBending, r.pinion_bending.power, r.pinion.bending_stress, r.pinion.bending_allowable,
       "pinion_bending_kw"},
  };
  for (const auto& k : kModes) {
    SCOPED_TRACE(ModeName(k.mode));
    const ModeResult& mode = m.mode(k.mode);
    EXPECT_TRUE(mode.has_value);
    EXPECT_EQ(Bits(mode.allowable_power), Bits(k.power));
    EXPECT_EQ(Bits(mode.stress), Bits(k.stress));
    EXPECT_EQ(Bits(mode.allowable_stress), Bits(k.allowable));
    EXPECT_EQ(Bits(ColumnValue(method, m, k.power_column)), Bits(static_cast<double>(k.power)));
  }
  // The allowable stress is at the least safety factor given: sigma_HP = sigma_HG / SHmin.
  EXPECT_EQ(Bits(m.mode(RatingMode::kPinionPitting).allowable_stress),
            Bits(static_cast<float>(static_cast<double>(r.pinion.contact_limit) / 1.1)));

  // The factors: KA, then every factor of the engine by its ISO symbol, each with its source; the
  // columns of the same names read the same values.
  ASSERT_EQ(m.factors.size(), 1u + iso6336::kFactorCount);
  EXPECT_EQ(m.factors[0].symbol, "KA");
  EXPECT_EQ(m.factors[0].value, 1.25f);
  EXPECT_EQ(m.factors[0].source, iso6336::kGiven);
  for (std::size_t k = 1; k < m.factors.size(); ++k) {
    const MethodFactor f = m.factors[k];
    const iso6336::Factor& e = r.factors[k - 1];
    SCOPED_TRACE(std::string(f.symbol));
    EXPECT_EQ(f.symbol, iso6336::kFactorSymbols[k - 1]);
    EXPECT_EQ(Bits(f.value), Bits(e.value));
    EXPECT_EQ(f.source, e.source);
    EXPECT_FALSE(f.source.empty());
    EXPECT_EQ(Bits(ColumnValue(method, m, std::string(f.symbol))), Bits(static_cast<double>(e.value)));
  }
  EXPECT_NE(m.factors[1 + static_cast<int>(FactorId::kKHbeta)].source.find("ISO 6336-1"), std::string_view::npos);

  // The members' stress columns.
  const struct {
    const char* name;
    float value;
  } kStressColumns[] = {
      {"pinion_contact_stress", r.pinion.contact_stress},   {"gear_contact_allowable", r.gear.contact_allowable},
      {"pinion_pitting_stress_sf", r.pinion.pitting_sf},   {"gear_bending_stress", r.gear.bending_stress},
      {"pinion_bending_allowable", r.pinion.bending_allowable}, {"gear_bending_stress_sf", r.gear.bending_sf},
      {"nominal_contact_stress", r.sigma_H0},               {"pinion_teeth", 17.0f},
      {"eps_beta", r.geometry.eps_beta},
  };
  for (const auto& c : kStressColumns)
    EXPECT_EQ(Bits(ColumnValue(method, m, c.name)), Bits(static_cast<double>(c.value))) << c.name;

  // Every column has a value and a name of its own.
  std::set<std::string> names;
  for (const MethodColumn& c : method.Columns()) {
    EXPECT_TRUE(c.has_value(m)) << c.name;
    EXPECT_TRUE(std::isfinite(c.value(m))) << c.name;
    EXPECT_TRUE(names.insert(c.name).second) << c.name << " twice";
  }
}

TEST(Iso6336Method, ARefusalIsDataWithTheInputsNamed) {
  Iso6336Method method;
  iso6336::Inputs in = HelicalPair();
  in.pinion.hardness_hv = 500.0f;  // below the case-carburized line of ISO 6336-5
  const MethodResult m = method.Rate(in);
  EXPECT_EQ(m.status, RatingStatus::kUnratable);
  EXPECT_EQ(m.refusal.kind, RefusalKind::kMethodNotCovered);
  ASSERT_NE(m.refusal.detail, nullptr);
  EXPECT_EQ(std::string(m.refusal.detail), method.Last().refusal->message);
  EXPECT_STREQ(m.refusal.inputs, "pinion.hardness_hv, pinion.material");
  EXPECT_EQ(m.factors.size(), 0u);
  for (const ModeResult& mode : m.modes) EXPECT_FALSE(mode.has_value);
  for (const MethodColumn& c : method.Columns()) EXPECT_FALSE(c.has_value(m)) << c.name;
  // mesher-rate's words: the method's message, then the inputs as the design file names them.
  EXPECT_EQ(RefusalTextWithFields(m.refusal),
            "CANNOT RATE: " + method.Last().refusal->message + " (pinion.hardness_hv, pinion.material).");

  const struct {
    void (*change)(iso6336::Inputs&);
    RefusalKind kind;
  } kKinds[] = {
      {[](iso6336::Inputs& i) { i.viscosity_40 = 0.0f; }, RefusalKind::kMethodInput},
      {[](iso6336::Inputs& i) { i.pair.center_distance = 400.0f; }, RefusalKind::kMethodGeometry},
      {[](iso6336::Inputs& i) { i.gear.rim_thickness = 8.0f; }, RefusalKind::kMethodNotCovered},
  };
  for (const auto& k : kKinds) {
    iso6336::Inputs changed = HelicalPair();
    k.change(changed);
    EXPECT_EQ(method.Rate(changed).refusal.kind, k.kind) << method.Last().refusal->message;
  }
  EXPECT_EQ(MethodRefusalKind(iso6336::RefusalKind::kNoConvergence), RefusalKind::kMethodNoConvergence);

  // Without the inputs of a design file there is nothing to rate.
  const MethodResult none = method.Rate(GearSetDescription{}, PairGeometry{}, MethodInputs{});
  EXPECT_EQ(none.refusal.kind, RefusalKind::kMethodInput);
  EXPECT_NE(std::string(none.refusal.detail).find("design file"), std::string::npos);
}

// A sweep rates point after point through one method: each result reads the last rating, and a
// rating after a refusal is the same as a fresh one.
TEST(Iso6336Method, RatesPointAfterPointAsFresh) {
  Iso6336Method method;
  for (const float rpm : {360.0f, 1200.0f, 3000.0f}) {
    iso6336::Inputs in = HelicalPair();
    in.load.pinion_rpm = rpm;
    iso6336::Inputs bad = in;
    bad.viscosity_40 = -1.0f;
    EXPECT_EQ(method.Rate(bad).status, RatingStatus::kUnratable);
    const MethodResult m = method.Rate(in);
    Iso6336Method fresh;
    const MethodResult f = fresh.Rate(in);
    ASSERT_EQ(m.status, RatingStatus::kRated);
    for (std::size_t k = 0; k < m.factors.size(); ++k)
      EXPECT_EQ(Bits(m.factors[k].value), Bits(f.factors[k].value)) << rpm << " " << m.factors[k].symbol;
    for (int mode = 0; mode < kModeCount; ++mode)
      EXPECT_EQ(Bits(m.modes[mode].allowable_power), Bits(f.modes[mode].allowable_power)) << rpm;
  }
}

}  // namespace
}  // namespace mesher
