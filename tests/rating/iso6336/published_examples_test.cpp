// The published calculation examples of ISO 6336 against the engine, every figure to the digits
// the source prints (or, where it prints more than a single holds, to four units in the last place
// of a single).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rating/iso6336/example_pairs.h"
#include "rating/iso6336/rating.h"

namespace mesher::iso6336 {
namespace {

// One printed figure: its name, the value as printed and half a unit of its last printed digit.
struct Printed {
  const char* name;
  double value;
  double half_unit;
  std::function<float(const Result&)> actual;
};

void ExpectPrinted(const Result& r, const std::vector<Printed>& rows) {
  for (const Printed& row : rows) {
    const double actual = static_cast<double>(row.actual(r));
    const float as_single = static_cast<float>(row.value);
    const double single_ulp =
        static_cast<double>(std::nextafter(as_single, INFINITY)) - static_cast<double>(as_single);
    EXPECT_NEAR(actual, row.value, row.half_unit + 4.0 * single_ulp) << row.name;
  }
}

float F(const Result& r, FactorId id) { return r.factor(id).value; }

using testing::TR6336_30Example1;

TEST(Iso6336PublishedExamples, TR6336_30Example1HelicalCaseCarburized) {
  const Rating rating = Rate(TR6336_30Example1());
  ASSERT_FALSE(rating.refusal) << rating.refusal->message;
  const Result& r = *rating.result;
  ExpectPrinted(r, {
      {"Ft", 127352.0, 0.5, [](const Result& x) { return x.load.Ft; }},
      {"v", 2.664, 0.0005, [](const Result& x) { return x.load.v; }},
      {"zn1", 18.905, 0.0005, [](const Result& x) { return x.geometry.pinion.zn; }},
      {"zn2", 114.543, 0.0005, [](const Result& x) { return x.geometry.gear.zn; }},
      {"c'th", 17.85584, 0.000005, [](const Result& x) { return x.load.cth; }},
      {"c'", 12.37047, 0.000005, [](const Result& x) { return x.load.c_prime; }},
      {"c_gamma_alpha", 17.46485, 0.000005, [](const Result& x) { return x.load.c_gamma_alpha; }},
      {"c_gamma_beta", 14.84512, 0.000005, [](const Result& x) { return x.load.c_gamma_beta; }},
      {"Kv", 1.003, 0.0005, [](const Result& x) { return F(x, FactorId::kKv); }},
      {"KFbeta", 1.12803, 0.000005, [](const Result& x) { return F(x, FactorId::kKFbeta); }},
      {"KHalpha", 1.0, 0.05, [](const Result& x) { return F(x, FactorId::kKHalpha); }},
      {"KFalpha", 1.0, 0.05, [](const Result& x) { return F(x, FactorId::kKFalpha); }},
      {"ZH", 2.39533, 0.000005, [](const Result& x) { return F(x, FactorId::kZH); }},
      {"ZE", 189.81170, 0.000005, [](const Result& x) { return F(x, FactorId::kZE); }},
      {"Zepsilon", 0.803, 0.0005, [](const Result& x) { return F(x, FactorId::kZepsilon); }},
      {"Zbeta", 1.01944, 0.000005, [](const Result& x) { return F(x, FactorId::kZbeta); }},
      {"ZB", 1.0, 0.05, [](const Result& x) { return F(x, FactorId::kZB); }},
      {"ZD", 1.0, 0.05, [](const Result& x) { return F(x, FactorId::kZD); }},
      {"NL1", 1.080e9, 0.0005e9, [](const Result& x) { return x.pinion.load_cycles; }},
      {"NL2", 1.783e8, 0.0005e8, [](const Result& x) { return x.gear.load_cycles; }},
      {"ZNT1", 0.91, 0.005, [](const Result& x) { return F(x, FactorId::kZNT_pinion); }},
      {"ZNT2", 0.962, 0.0005, [](const Result& x) { return F(x, FactorId::kZNT_gear); }},
      {"ZL", 1.04739, 0.000005, [](const Result& x) { return F(x, FactorId::kZL_gear); }},
      {"Zv", 0.96911, 0.000005, [](const Result& x) { return F(x, FactorId::kZv_gear); }},
      {"ZR", 0.96599, 0.000005, [](const Result& x) { return F(x, FactorId::kZR_gear); }},
      {"ZW", 1.0, 0.05, [](const Result& x) { return F(x, FactorId::kZW_gear); }},
      {"ZX", 1.0, 0.05, [](const Result& x) { return F(x, FactorId::kZX_gear); }},
      {"sigma_H0", 1206.58207, 0.000005, [](const Result& x) { return x.sigma_H0; }},
      {"sigma_H1", 1301.35343, 0.000005, [](const Result& x) { return x.pinion.contact_stress; }},
      {"sigma_H2", 1301.35343, 0.000005, [](const Result& x) { return x.gear.contact_stress; }},
      {"sigma_HP1", 1338.48050, 0.000005, [](const Result& x) { return x.pinion.contact_allowable; }},
      {"sigma_HP2", 1414.52551, 0.000005, [](const Result& x) { return x.gear.contact_allowable; }},
      {"SH1", 1.02853, 0.000005, [](const Result& x) { return x.pinion.pitting_sf; }},
      {"SH2", 1.08696, 0.000005, [](const Result& x) { return x.gear.pitting_sf; }},
  });
}

}  // namespace
}  // namespace mesher::iso6336
