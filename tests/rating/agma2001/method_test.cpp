// AGMA 2001-D04 through the method interface: the published examples read from the method's
// result (its modes, its factors and its columns), the factor list with its sources, each
// refusal as data, the size factor and the rim thickness factor of each member, the stress
// numbers by grade, and the metric rating against the US one.
#include "rating/agma2001/method.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/record.h"
#include "rating/agma2001/metric.h"
#include "rating/agma2001/shigley_examples.h"
#include "rating/agma218.h"
#include "rating/geometry.h"
#include "rating/members_without_j.h"

namespace mesher {
namespace {

using agma2001::Inputs;
using agma2001::SteelMaterial;
using agma2001::SteelTreatment;
using agma2001::testing::ExpectPrinted;

double D(float x) { return static_cast<double>(x); }

// A method's rating of a set with 2001's inputs, and its columns and factors by name.
struct Rated {
  Agma2001Method method;
  MethodResult m;

  Rated(const GearSetDescription& g, const Inputs& in) {
    MethodInputs inputs;
    inputs.agma2001 = &in;
    m = method.Rate(g, DerivePairGeometry(g), inputs);
  }
  const MethodColumn& Column(std::string_view name) const {
    for (const MethodColumn& c : method.Columns())
      if (name == c.name) return c;
    ADD_FAILURE() << "no column " << name;
    return method.Columns()[0];
  }
  double operator[](std::string_view column) const { return Column(column).value(m); }
  bool Has(std::string_view column) const { return Column(column).has_value(m); }
  MethodFactor Factor(std::string_view symbol) const {
    for (std::size_t k = 0; k < m.factors.size(); ++k)
      if (m.factors[k].symbol == symbol) return m.factors[k];
    ADD_FAILURE() << "no factor " << symbol;
    return {};
  }
};

// The allowable power of each mode is the 4 hp of the example scaled to the least safety factor
// 1: by SH^2 in pitting (the contact stress goes as the root of the load), by SF in bending.
void ExpectPowersAtTheSafetyFactors(const Rated& r) {
  const struct {
    RatingMode mode;
    const char* safety_factor;
    bool pitting;
  } kModes[] = {{RatingMode::kGearPitting, "SH_gear", true},
                {RatingMode::kPinionPitting, "SH_pinion", true},
                {RatingMode::kGearBending, "SF_gear", false},
                {RatingMode::kPinionBending, "SF_pinion", false}};
  for (const auto& k : kModes) {
    const ModeResult& mode = r.m.mode(k.mode);
    ASSERT_TRUE(mode.has_value) << ModeName(k.mode);
    const double s = r[k.safety_factor];
    EXPECT_NEAR(D(mode.allowable_power) / 4.0, k.pitting ? s * s : s, 4e-6 * s * s) << ModeName(k.mode);
    EXPECT_NEAR(D(mode.allowable_stress) / D(mode.stress), s, 2e-6 * s) << ModeName(k.mode);
  }
}

// Source: Budynas and Nisbett, Shigley's Mechanical Engineering Design, 10th edition, Example
// 14-4 (spur pair), with J, I and Cp given as the example reads them from Fig. 14-6, Eq. 14-23
// and Table 14-8, Ks as the example prints it and Kv by the book's own exponent 2/3.
TEST(Agma2001Method, ShigleyExample14_4SpurThroughTheMethod) {
  DerivedGeometry geometry;
  const GearSetDescription g = agma2001::testing::ExamplePair(0.0f, geometry);
  const Inputs in = agma2001::testing::ExampleInputs(g, geometry, 0.121f, 0.30f, 0.40f);
  const Rated r(g, in);
  ASSERT_EQ(r.m.status, RatingStatus::kRated);
  ExpectPrinted({
      {"d_P", r["pinion_diameter"], 1.7, 0.1},
      {"V", r["pitch_line_velocity"], 801.1, 0.1},
      {"Kv", r["Kv"], 1.377, 0.001},
      {"Km", r["Km"], 1.22, 0.01},
      {"KR", r["KR"], 0.85, 0.01},
      {"YN pinion", r["YN_pinion"], 0.977, 0.001},
      {"YN gear", r["YN_gear"], 0.996, 0.001},
      {"ZN pinion", r["ZN_pinion"], 0.948, 0.001},
      {"ZN gear", r["ZN_gear"], 0.973, 0.001},
      {"St pinion", D(r.Factor("Sat_pinion").value), 31350.0, 10.0},
      {"St gear", D(r.Factor("Sat_gear").value), 28260.0, 10.0},
      {"Sc pinion", D(r.Factor("Sac_pinion").value), 106400.0, 100.0},
      {"Sc gear", D(r.Factor("Sac_gear").value), 93500.0, 100.0},
      {"CH", r["CH"], 1.005, 0.001},
      {"sigma gear", r["gear_bending_stress"], 4854.0, 1.0},
      {"SF pinion", r["SF_pinion"], 5.62, 0.01},
      {"sigma_c pinion", r["pinion_contact_stress"], 70360.0, 10.0},
      {"sigma_c gear", r["gear_contact_stress"], 70660.0, 10.0},
      {"SH pinion", r["SH_pinion"], 1.69, 0.01},
      {"SH gear", r["SH_gear"], 1.52, 0.01},
  });
  // Printed 6417 psi and 6.82 from the book's rounded Wt, Km and YN; in full 6416.1 and 6.826
  // (the sums are in published_examples_test.cpp).
  EXPECT_NEAR(r["pinion_bending_stress"], 6416.1, 0.5);
  EXPECT_NEAR(r["SF_gear"], 6.83, 0.005);
  // The modes say what the columns say.
  EXPECT_EQ(D(r.m.mode(RatingMode::kGearPitting).stress), r["gear_contact_stress"]);
  EXPECT_EQ(D(r.m.mode(RatingMode::kPinionBending).stress), r["pinion_bending_stress"]);
  EXPECT_EQ(D(r.m.mode(RatingMode::kGearBending).allowable_power), r["gear_bending_hp"]);
  ExpectPowersAtTheSafetyFactors(r);
}

// Source: Budynas and Nisbett, Shigley's Mechanical Engineering Design, 10th edition, Example
// 14-5 (the same pair with a 30 degree helix), J from Figs. 14-7 and 14-8, I by Eq. 14-23.
TEST(Agma2001Method, ShigleyExample14_5HelicalThroughTheMethod) {
  DerivedGeometry geometry;
  const GearSetDescription g = agma2001::testing::ExamplePair(30.0f, geometry);
  const Inputs in = agma2001::testing::ExampleInputs(g, geometry, 0.195f, 0.423f, 0.529f);
  const Rated r(g, in);
  ASSERT_EQ(r.m.status, RatingStatus::kRated);
  ExpectPrinted({
      {"d_P", r["pinion_diameter"], 1.963, 0.001},
      {"V", r["pitch_line_velocity"], 925.0, 1.0},
      {"Kv", r["Kv"], 1.404, 0.001},
      {"Km", r["Km"], 1.208, 0.001},
      {"SF pinion", r["SF_pinion"], 10.5, 0.1},
      {"SF gear", r["SF_gear"], 11.9, 0.1},
      {"sigma_c pinion", r["pinion_contact_stress"], 48230.0, 10.0},
      {"SH pinion", r["SH_pinion"], 2.46, 0.01},
      {"SH gear", r["SH_gear"], 2.22, 0.01},
  });
  // Printed 3445 and 2779 psi from the book's rounded Kv and Km; in full 3446.5 and 2779.6.
  EXPECT_NEAR(r["pinion_bending_stress"], 3446.5, 0.5);
  EXPECT_NEAR(r["gear_bending_stress"], 2779.6, 0.5);
  ExpectPowersAtTheSafetyFactors(r);
}

// Each factor once, with a source; a given one says "given"; those that are columns too have the
// column's value; a factor worked out names the standard it comes from.
TEST(Agma2001Method, FactorsAreNamedWithTheirSources) {
  DerivedGeometry geometry;
  const GearSetDescription g = agma2001::testing::ExamplePair(0.0f, geometry);
  Inputs in = agma2001::testing::ExampleInputs(g, geometry, 0.121f, 0.30f, 0.40f);
  in.Kv.reset();
  in.gear.J.reset();
  in.pinion.rim_thickness = 0.3f;  // ht = 2.25 / 10 in: mB 1.33, KB 1
  in.gear.YN_source = "the upper curve of YN at 3.27e7 cycles";  // as a caller names its curve
  const Rated r(g, in);
  ASSERT_EQ(r.m.status, RatingStatus::kRated);
  std::set<std::string> symbols;
  for (std::size_t k = 0; k < r.m.factors.size(); ++k) {
    const MethodFactor f = r.m.factors[k];
    SCOPED_TRACE(std::string(f.symbol));
    EXPECT_TRUE(symbols.insert(std::string(f.symbol)).second);
    EXPECT_FALSE(f.source.empty());
    EXPECT_TRUE(std::isfinite(f.value));
    for (const MethodColumn& c : r.method.Columns()) {
      if (f.symbol == c.name) {
        EXPECT_EQ(D(f.value), c.value(r.m));
      }
    }
  }
  const struct {
    const char* symbol;
    const char* source;  // the whole source, or its start
  } kSources[] = {
      {"Cp", "given"},
      {"I", "given"},
      {"J_pinion", "given"},
      {"Ks_gear", "given"},
      {"ZN_pinion", "given"},
      {"YN_gear", "the upper curve of YN at 3.27e7 cycles"},
      {"J_gear", "AGMA 908-B89: bending strength geometry factor"},
      {"Kv", "AGMA 2001-D04: dynamic factor"},
      {"Km", "AGMA 2001-D04: load distribution factor"},
      {"Cma", "AGMA 2001-D04: mesh alignment factor"},
      {"Cpf", "AGMA 2001-D04: pinion proportion factor"},
      {"KR", "AGMA 2001-D04: reliability table"},
      {"KT", "1, not given"},
      {"KB_pinion", "AGMA 2001-D04: rim thickness factor"},
      {"KB_gear", "1, a solid blank"},
      {"CH", "AGMA 2001-D04: hardness ratio factor, through-hardened pair"},
      {"Sac_gear", "AGMA 2001-D04: Sac of through-hardened steel by HB"},
      {"Sat_pinion", "AGMA 2001-D04: Sat of through-hardened steel by HB"},
  };
  for (const auto& s : kSources)
    EXPECT_EQ(r.Factor(s.symbol).source.substr(0, std::string_view(s.source).size()), s.source) << s.symbol;
  EXPECT_EQ(r.Factor("KB_pinion").value, 1.0f);
  // 908's J of the gear, searched because it was not given; the pinion's given J not searched.
  EXPECT_GT(r.Factor("J_gear").value, 0.3f);
  EXPECT_EQ(r.method.Last().geometry.pinion.search.passes, 0);
  EXPECT_GT(r.method.Last().geometry.gear.search.passes, 0);
}

// I and both J given: AGMA 908 is not run at all, and the rating is that of the same values
// worked out and then given.
TEST(Agma2001Method, GivenIAndJSkipTheGeometryFactors) {
  const GearSetDescription g = DefaultGearSet();
  Inputs in;
  in.power = 10.0f;
  const Rated worked(g, in);
  ASSERT_EQ(worked.m.status, RatingStatus::kRated);
  in.I = static_cast<float>(worked["I"]);
  in.pinion.J = static_cast<float>(worked["J_pinion"]);
  in.gear.J = static_cast<float>(worked["J_gear"]);
  const Rated given(g, in);
  ASSERT_EQ(given.m.status, RatingStatus::kRated);
  EXPECT_EQ(given.method.Last().geometry.I, 0.0f);
  EXPECT_EQ(given.method.Last().geometry.pitting.length_of_action, 0.0f) << "no walk";
  EXPECT_EQ(given.method.Last().geometry.gear.search.passes, 0);
  for (const RatingMode mode : {RatingMode::kGearPitting, RatingMode::kPinionPitting, RatingMode::kGearBending,
                                RatingMode::kPinionBending})
    EXPECT_EQ(given.m.mode(mode).allowable_power, worked.m.mode(mode).allowable_power) << ModeName(mode);
  EXPECT_EQ(given.Factor("I").source, "given");
}

// A member without a critical section is no refusal: its bending mode and its J have no value,
// as under AGMA 218.01; the other modes stand.
TEST(Agma2001Method, AMemberWithoutJHasNoBendingMode) {
  GearSetDescription g = DefaultGearSet();
  mesher::testing::PinionWithoutCriticalSection(g);
  const Rated r(g, Inputs{});
  ASSERT_EQ(r.m.status, RatingStatus::kRated);
  EXPECT_FALSE(r.m.mode(RatingMode::kPinionBending).has_value);
  EXPECT_FALSE(r.Has("J_pinion"));
  EXPECT_FALSE(r.Has("pinion_bending_hp"));
  EXPECT_TRUE(r.m.mode(RatingMode::kGearBending).has_value);
  EXPECT_TRUE(r.m.mode(RatingMode::kPinionPitting).has_value);
  // Without a load the stresses have no value, the allowables do.
  EXPECT_FALSE(r.Has("gear_contact_stress"));
  EXPECT_FALSE(r.Has("SH_gear"));
  EXPECT_TRUE(r.Has("gear_pitting_hp"));
}

// Each refusal as data: its kind and the record fields it concerns. The record's own faults
// and the walk's are those AGMA 218.01 finds.
TEST(Agma2001Method, RefusalsAreDataWithTheirFields) {
  const auto with = [](void (*change)(Inputs&)) {
    Inputs in;
    in.power = 10.0f;
    change(in);
    return in;
  };
  const auto at = [](void (*change)(GearSetDescription&)) {
    GearSetDescription g = DefaultGearSet();
    change(g);
    return g;
  };
  const GearSetDescription plain = DefaultGearSet();
  const struct Case {
    const char* name;
    GearSetDescription g;
    Inputs in;
    RatingStatus status;
    RefusalKind kind;
    std::vector<std::string> fields;
    const char* detail;
  } kCases[] = {
      // ht = 2.4 / 12 = 0.2 in: tR 0.099 is mB 0.495, below the curve's 0.5.
      {"a thin pinion rim", plain, with([](Inputs& in) { in.pinion.rim_thickness = 0.099f; }),
       RatingStatus::kUnratable, RefusalKind::kPinionRimBelowCurve,
       {"pinion_addendum_factor", "pinion_dedendum_factor", "normal_diametral_pitch"}, nullptr},
      {"a thin gear rim", plain, with([](Inputs& in) { in.gear.rim_thickness = 0.05f; }), RatingStatus::kUnratable,
       RefusalKind::kGearRimBelowCurve, {"gear_addendum_factor", "gear_dedendum_factor", "normal_diametral_pitch"},
       nullptr},
      {"a reliability beyond the table", plain, with([](Inputs& in) { in.reliability = 0.49; }),
       RatingStatus::kUnratable, RefusalKind::kReliabilityOutsideTable, {}, nullptr},
      {"hot without KT", plain, with([](Inputs& in) { in.temperature = 251.0f; }), RatingStatus::kUnratable,
       RefusalKind::kTemperatureFactorNeeded, {}, nullptr},
      {"a metric temperature above 120 C", plain,
       with([](Inputs& in) {
         in.units = agma2001::Units::kMetric;
         in.temperature = 121.0f;
       }),
       RatingStatus::kUnratable, RefusalKind::kTemperatureFactorNeeded, {}, nullptr},
      {"a gear of through-hardened grade 3", plain,
       with([](Inputs& in) { in.gear.material = SteelMaterial{SteelTreatment::kThroughHardened, 3, 180.0f, 0.0f, false}; }),
       RatingStatus::kUnratable, RefusalKind::kGearNoContactStressNumber, {"gear_brinell"}, nullptr},
      {"a pinion flame hardened below 50 HRC", plain,
       with([](Inputs& in) {
         in.pinion.material = SteelMaterial{SteelTreatment::kFlameOrInductionTypeA, 1, 0.0f, 48.0f, false};
       }),
       RatingStatus::kUnratable, RefusalKind::kPinionNoContactStressNumber, {"pinion_brinell"}, nullptr},
      {"a pinion nitrided grade 3 (no Sat line)", plain,
       with([](Inputs& in) {
         in.pinion.material = SteelMaterial{SteelTreatment::kNitridedThroughHardened, 3, 300.0f, 85.0f, false};
       }),
       RatingStatus::kUnratable, RefusalKind::kPinionNoBendingStressNumber, {"pinion_brinell"}, nullptr},
      {"a face of 41 in", at([](GearSetDescription& g) { g.face_width = 41.0f; }), with([](Inputs&) {}),
       RatingStatus::kUnratable, RefusalKind::kFaceBeyondLoadDistribution, {"face_width"}, nullptr},
      {"a given size factor without a value", plain,
       with([](Inputs& in) { in.pinion.Ks = std::numeric_limits<float>::quiet_NaN(); }), RatingStatus::kUnratable,
       RefusalKind::kMethodValueNotFinite, {}, "Ks_pinion"},
      {"a curve's ZN without a value", plain,
       with([](Inputs& in) {
         in.gear.ZN = std::numeric_limits<float>::quiet_NaN();
         in.gear.ZN_source = "a curve";
       }),
       RatingStatus::kUnratable, RefusalKind::kMethodValueNotFinite, {}, "ZN_gear"},
      {"a given KR without a value", plain,
       with([](Inputs& in) { in.KR = std::numeric_limits<float>::infinity(); }), RatingStatus::kUnratable,
       RefusalKind::kMethodValueNotFinite, {}, "KR"},
      // A pinion whose critical section the search puts past the centre line: J below 0, as
      // AGMA 218.01 refuses it too (found over random sets in the screens' ranges).
      {"a pinion J below 0", at([](GearSetDescription& g) {
         g.normal_diametral_pitch = 4.96984816f;
         g.normal_pressure_angle = 20.2774982f;
         g.helix_angle = 26.2924938f;
         g.pinion_diameter = 0.283055156f;
         g.gear_diameter = 0.63536638f;
         g.face_width = 1.64470112f;
         g.pinion_addendum_factor = 1.08455205f;
         g.gear_addendum_factor = 1.07389379f;
         g.pinion_dedendum_factor = 1.74384403f;
         g.gear_dedendum_factor = 0.404677272f;
         g.pinion_hob_tip_radius_factor = 0.462054223f;
         g.gear_hob_tip_radius_factor = 0.225236192f;
       }),
       with([](Inputs&) {}), RatingStatus::kUnratable, RefusalKind::kMethodValueBelowZero, {}, "J_pinion"},
      {"a gear of Brinell 0", at([](GearSetDescription& g) { g.gear_brinell = 0.0f; }), with([](Inputs&) {}),
       RatingStatus::kBrinellZero, RefusalKind::kBrinellZero, {"gear_brinell"}, nullptr},
      {"a quality number above 12", at([](GearSetDescription& g) { g.quality_number = 13.0f; }),
       with([](Inputs&) {}), RatingStatus::kUnratable, RefusalKind::kNoDynamicFactor, {"quality_number"}, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Rated r(c.g, c.in);
    EXPECT_EQ(r.m.status, c.status);
    EXPECT_EQ(r.m.refusal.kind, c.kind);
    std::vector<std::string> fields;
    for (std::size_t k = 0; k < r.m.refusal.field_count; ++k) fields.emplace_back(r.m.refusal.Field(k).name);
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(r.m.refusal.detail == nullptr ? std::string() : std::string(r.m.refusal.detail),
              c.detail == nullptr ? std::string() : std::string(c.detail));
    for (const ModeResult& mode : r.m.modes) EXPECT_FALSE(mode.has_value);
    EXPECT_TRUE(r.Has("pinion_teeth")) << "the geometry stands";
    EXPECT_FALSE(r.Has("Kv"));
  }
  // The record's and the walk's faults are AGMA 218.01's.
  for (const auto change : {+[](GearSetDescription& g) { g.pinion_diameter = 0.01f; },
                            +[](GearSetDescription& g) { g.normal_diametral_pitch = 0.0f; },
                            +[](GearSetDescription& g) { g.crowned_flag = 2.0f; },
                            +[](GearSetDescription& g) {  // the walk's: a mean diameter inside the base circle
                              g.pinion_diameter = 1.0f;
                              g.pinion_addendum_factor = 0.5f;
                              g.gear_addendum_factor = 1.5f;
                              g.helix_angle = 20.0f;
                            }}) {
    const GearSetDescription g = at(change);
    Agma218Method agma218;
    MethodInputs inputs;
    inputs.tables = &FullTables();
    const Refusal expected = agma218.Rate(g, DerivePairGeometry(g), inputs).refusal;
    EXPECT_NE(expected.kind, RefusalKind::kNone);
    EXPECT_EQ(Rated(g, Inputs{}).m.refusal, expected);
  }
  // The standard's 250 F is still covered; a given KT above it rates.
  Inputs hot;
  hot.temperature = 250.0f;
  EXPECT_EQ(Rated(plain, hot).m.status, RatingStatus::kRated);
  hot.temperature = 300.0f;
  hot.KT = 1.1f;
  const Rated given(plain, hot);
  EXPECT_EQ(given.m.status, RatingStatus::kRated);
  EXPECT_EQ(given["KT"], D(1.1f));
}

// Ks per member: a gear size factor above the pinion's raises only the gear's contact stress,
// by the root of their ratio, and both are columns of their own.
TEST(Agma2001Method, SizeFactorPerMemberGivesTwoContactStresses) {
  const GearSetDescription g = DefaultGearSet();
  Inputs in;
  in.power = 10.0f;
  const Rated same(g, in);
  EXPECT_EQ(same["gear_contact_stress"], same["pinion_contact_stress"]);
  in.pinion.Ks = 1.05f;
  in.gear.Ks = 1.2f;
  const Rated r(g, in);
  ASSERT_EQ(r.m.status, RatingStatus::kRated);
  EXPECT_NEAR(r["pinion_contact_stress"] / same["pinion_contact_stress"], std::sqrt(1.05), 2e-7);
  EXPECT_NEAR(r["gear_contact_stress"] / same["gear_contact_stress"], std::sqrt(1.2), 2e-7);
  EXPECT_NEAR(r["gear_bending_stress"] / same["gear_bending_stress"], 1.2, 2e-7);
  EXPECT_NEAR(r["pinion_bending_stress"] / same["pinion_bending_stress"], 1.05, 2e-7);
  // And the allowable powers fall by the same factors.
  EXPECT_NEAR(r["gear_pitting_hp"] / same["gear_pitting_hp"], 1.0 / 1.2, 2e-7);
  EXPECT_NEAR(r["pinion_bending_hp"] / same["pinion_bending_hp"], 1.0 / 1.05, 2e-7);
  EXPECT_EQ(r["Ks_gear"], D(1.2f));
  EXPECT_EQ(r["Ks_pinion"], D(1.05f));
}

// KB by hand: mB = tR / ht with ht the member's whole depth (addendum + dedendum) / Pn from the
// record, KB = 1.6 ln(2.242 / mB) below 1.2, else 1; it scales the member's bending stress.
TEST(Agma2001Method, RimThicknessFactorByHand) {
  GearSetDescription g = DefaultGearSet();  // 12 pitch, addenda 1, dedenda 1.4: ht 0.2 in
  g.gear_dedendum_factor = 1.25f;           // the gear's ht 2.25 / 12 = 0.1875 in
  Inputs in;
  in.power = 10.0f;
  const Rated solid(g, in);
  const struct {
    float pinion_tR;
    float gear_tR;
    double pinion_KB;  // 1.6 ln(2.242 / mB)
    double gear_KB;
  } kCases[] = {
      {0.1f, 0.15f, 2.4008248, 1.6488190},      // mB 0.5 (the curve's start) and 0.8
      {0.2f, 0.23f, 1.2917893, 1.0},            // mB 1.0 and 1.23, past the curve's end
      {0.238f, 0.5f, 1.6 * std::log(2.242 / 1.19), 1.0},  // mB 1.19 and 2.67
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pinion_tR);
    in.pinion.rim_thickness = c.pinion_tR;
    in.gear.rim_thickness = c.gear_tR;
    const Rated r(g, in);
    ASSERT_EQ(r.m.status, RatingStatus::kRated);
    EXPECT_NEAR(r["KB_pinion"], c.pinion_KB, 2e-6);
    EXPECT_NEAR(r["KB_gear"], c.gear_KB, 2e-6);
    EXPECT_NEAR(r["pinion_bending_stress"] / solid["pinion_bending_stress"], r["KB_pinion"], 2e-6);
    EXPECT_NEAR(r["gear_bending_stress"] / solid["gear_bending_stress"], r["KB_gear"], 2e-6);
    EXPECT_EQ(r["pinion_contact_stress"], solid["pinion_contact_stress"]) << "KB is of bending only";
  }
  // In mm the same rim gives the same factor.
  in.units = agma2001::Units::kMetric;
  in.power = static_cast<float>(10.0 * 0.74569987158227);
  in.pinion.rim_thickness = static_cast<float>(0.16 * agma2001::kMillimetresPerInch);
  in.gear.rim_thickness.reset();
  EXPECT_NEAR(Rated(g, in)["KB_pinion"], 1.6488190, 2e-6);
}

// The stress numbers by grade at a few Brinell hardnesses, from the record's members as the
// grade takes them: 322 HB + 29 100 and 349 HB + 34 300 psi (Sac), 77.3 HB + 12 800 and
// 102 HB + 16 400 psi (Sat); a given Sac or Sat wins and says so.
TEST(Agma2001Method, StressNumbersByGradeFromTheRecord) {
  GearSetDescription g = DefaultGearSet();
  const struct {
    float brinell;
    int grade;
    double Sac, Sat;
  } kCases[] = {
      {180.0f, 1, 87060.0, 26714.0},  {300.0f, 1, 125700.0, 35990.0},  {400.0f, 1, 157900.0, 43720.0},
      {180.0f, 2, 97120.0, 34760.0},  {300.0f, 2, 139000.0, 47000.0},  {400.0f, 2, 173900.0, 57200.0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.brinell << " HB grade " << c.grade);
    g.pinion_brinell = c.brinell;
    g.gear_brinell = c.brinell;
    Inputs in;
    in.pinion.material = agma2001::GradedMaterialOfRecord(g, true, c.grade);
    in.gear.material = agma2001::GradedMaterialOfRecord(g, false, c.grade);
    ASSERT_TRUE(in.pinion.material.has_value());
    const Rated r(g, in);
    ASSERT_EQ(r.m.status, RatingStatus::kRated);
    EXPECT_NEAR(D(r.Factor("Sac_pinion").value), c.Sac, c.Sac * 1e-7);
    EXPECT_NEAR(D(r.Factor("Sat_gear").value), c.Sat, c.Sat * 1e-7);
    // The pinion's allowable contact stress is its Sac (CH is the gear's; KT, KR, ZN 1).
    EXPECT_EQ(r.m.mode(RatingMode::kPinionPitting).allowable_stress, r.Factor("Sac_pinion").value);
  }
  Inputs in;
  in.pinion.material = agma2001::GradedMaterialOfRecord(g, true, 2);
  in.pinion.Sat = 41000.0f;
  const Rated r(g, in);
  EXPECT_EQ(r.Factor("Sat_pinion").value, 41000.0f);
  EXPECT_EQ(r.Factor("Sat_pinion").source, "given");
  EXPECT_EQ(r.Factor("Sac_pinion").source.substr(0, 18), "AGMA 2001-D04: Sac");
  EXPECT_EQ(r.Factor("Sac_gear").source, "the record's Sac");
  // A member of another material, or of Rockwell C hardness, takes its grade only with a treatment.
  g.gear_material = 2.0f;
  EXPECT_FALSE(agma2001::GradedMaterialOfRecord(g, false, 1).has_value());
  g.gear_rockwell = 52.0f;
  const auto flame = agma2001::GradedMaterialOfRecord(g, false, 2, SteelTreatment::kFlameOrInductionTypeA);
  ASSERT_TRUE(flame.has_value());
  EXPECT_EQ(agma2001::ContactStressNumber(*flame, agma2001::Units::kUS).value, 190000.0f);
  EXPECT_FALSE(agma2001::GradedMaterialOfRecord(g, false, 1, SteelTreatment::kNitralloyN).has_value());
}

// The same set rated in US units and in 2101's metric units gives the same rating, column by
// column in each unit (Kv and Cp given, where 2101's own constants round differently).
TEST(Agma2001Method, UsAndMetricGiveTheSameRating) {
  GearSetDescription g = DefaultGearSet();
  g.helix_angle = 15.0f;
  Inputs us;
  us.power = 10.0f;
  us.Kv = 1.2f;
  us.Cp = 2290.6f;
  us.reliability = 0.999;
  us.pinion.Ks = 1.05f;
  us.gear.rim_thickness = 0.2f;
  constexpr double kKilowattsPerHorsepower = 0.74569987158227;
  Inputs si = us;
  si.units = agma2001::Units::kMetric;
  si.power = static_cast<float>(10.0 * kKilowattsPerHorsepower);
  si.Cp = static_cast<float>(2290.6 * std::sqrt(agma2001::kMegapascalsPerPsi));
  si.gear.rim_thickness = static_cast<float>(0.2 * agma2001::kMillimetresPerInch);
  const Rated a(g, us);
  const Rated b(g, si);
  ASSERT_EQ(a.m.status, RatingStatus::kRated);
  ASSERT_EQ(b.m.status, RatingStatus::kRated);
  const double mm = agma2001::kMillimetresPerInch;
  const double mpa = agma2001::kMegapascalsPerPsi;
  ASSERT_EQ(a.method.Columns().size(), b.method.Columns().size());
  for (const MethodColumn& c : a.method.Columns()) {
    const std::string name = c.name;
    SCOPED_TRACE(name);
    double scale = 1.0;
    if (name.ends_with("_diameter") || name == "center_distance") scale = mm;
    // 2101 ends the curve at (A + (Qv - 3))^2 / 200 m/s, 2001 at (A + (Qv - 3))^2 ft/min.
    else if (name == "max_pitch_line_velocity") scale = 1.0 / 200.0;
    else if (name.ends_with("velocity")) scale = 0.00508;
    else if (name.ends_with("_stress")) scale = mpa;
    else if (name.ends_with("_hp")) scale = kKilowattsPerHorsepower;
    else if (name == "Cp") scale = std::sqrt(mpa);
    const double us_value = c.value(a.m);
    // The metric Cpf and Cma constants are 2101's, rounded: a few parts in a million.
    EXPECT_NEAR(b[name] / (us_value * scale), 1.0, 2e-5);
  }
}

// The curve of a quality number ends at vt max = (A + (Qv - 3))^2: above it the set is flagged,
// not refused, and the limit is a column the flag follows.
TEST(Agma2001Method, OverTheVelocityLimitIsFlagged) {
  GearSetDescription g = DefaultGearSet();
  g.quality_number = 6.0f;
  Inputs in;
  const Rated slow(g, in);
  EXPECT_FALSE(slow.m.over_velocity_limit);
  EXPECT_NEAR(slow["max_pitch_line_velocity"], 3936.985, 0.005);  // (59.7454 + 3)^2
  EXPECT_TRUE(slow.Column("max_pitch_line_velocity").limit_follows);
  g.pinion_rpm = 8000.0f;  // 2 in pinion: 4189 ft/min
  const Rated fast(g, in);
  EXPECT_EQ(fast.m.status, RatingStatus::kRated);
  EXPECT_GT(fast["pitch_line_velocity"], fast["max_pitch_line_velocity"]);
  EXPECT_TRUE(fast.m.over_velocity_limit);
  EXPECT_GE(fast["Kv"], 1.0);
}

// A sweep of the speed, the quality number or a stress number works 908's factors out once, and
// every point is rated as by a method that rates it alone, bit for bit; any other change works
// them out again.
TEST(Agma2001Method, ASweepWorksTheGeometryFactorsOutOnce) {
  GearSetDescription g = DefaultGearSet();
  g.helix_angle = 20.0f;
  Inputs in;
  in.power = 10.0f;
  Agma2001Method sweep;
  MethodInputs inputs;
  inputs.agma2001 = &in;
  const auto expect_as_alone = [&](const GearSetDescription& set, const char* what) {
    SCOPED_TRACE(what);
    const MethodResult m = sweep.Rate(set, DerivePairGeometry(set), inputs);
    const Rated alone(set, in);
    ASSERT_EQ(m.status, alone.m.status);
    for (std::size_t k = 0; k < sweep.Columns().size(); ++k) {
      const MethodColumn& c = sweep.Columns()[k];
      ASSERT_EQ(c.has_value(m), alone.Column(c.name).has_value(alone.m)) << c.name;
      if (c.has_value(m)) {
        EXPECT_EQ(c.value(m), alone[c.name]) << c.name;
      }
    }
  };
  for (const float rpm : {250.0f, 900.0f, 3600.0f}) {
    g.pinion_rpm = rpm;
    expect_as_alone(g, "speed");
  }
  g.quality_number = 9.0f;
  g.gear_sac = 90000.0f;
  expect_as_alone(g, "quality number and Sac");
  EXPECT_EQ(sweep.geometry_computations(), 1);
  g.face_width = 1.5f;
  expect_as_alone(g, "face width");
  EXPECT_EQ(sweep.geometry_computations(), 2);
  in.gear.J = 0.5f;  // another factor given: the gear is no longer searched
  expect_as_alone(g, "a given J");
  EXPECT_EQ(sweep.geometry_computations(), 3);
  in.pinion.profile_shift = 0.2f;
  expect_as_alone(g, "a profile shift");
  EXPECT_EQ(sweep.geometry_computations(), 4);
  g.pinion_rpm = 1200.0f;
  expect_as_alone(g, "speed again");
  EXPECT_EQ(sweep.geometry_computations(), 4);
}

}  // namespace
}  // namespace mesher
