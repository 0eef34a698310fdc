#include "design/factor_options.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace mesher {

namespace {

const FactorChoice kLifeClass = {
    {"carburized", "nitrided"}, "class", &FactorOptions::life_class_given,
    [](const FactorOptions& o) { return o.nitrided ? 1 : 0; },
    [](FactorOptions& o, int k) { o.nitrided = k == 1; }};
const FactorChoice kLifeCurve = {
    {"general", "critical"}, "curve", &FactorOptions::life_curve_given,
    [](const FactorOptions& o) { return o.life_curve == LifeCurve::kCritical ? 1 : 0; },
    [](FactorOptions& o, int k) { o.life_curve = k == 1 ? LifeCurve::kCritical : LifeCurve::kGeneral; }};

const FactorOptionSpec kTable[] = {
    {"--application-factor", "application_factor", 0, Unit::kNone,
     &FactorOptions::application_factor, nullptr,
     "KA", R"(" Ka")", "overload: Ka = Ca, at least 1 (default 1)",
     R"(The application (overload) factor Ka = Ca, a number of at least 1. It divides each allowable
power: pitting by Ca, bending by Ka. AGMA 218.01's screens take it as 1 and leave the overload to
the service factor; given above 1 together with a service factor above 1, mesher-rate warns that
the overload may be counted twice.)",
     "1: not given; AGMA 218.01 leaves the overload to the service factor"},
    {"--life-hours", "life_hours", 1, Unit::kNone,
     &FactorOptions::life_hours, nullptr,
     "H", R"(" H")",
     "life at the pinion speed: stress cycle factors CL, KL\n"
     "from AGMA 2001's curves (not with --cycles)",
     R"(The life in hours at the pinion speed: the pinion makes 60 H np load cycles, the gear
60 H np Np / Ng. Each member's life factors then come from the stress cycle factor curves of
AGMA 2001 (the successor of AGMA 218.01's life factors): pitting ZN = 2.466 N^-0.056 from 1e4 to
1e7 cycles (nitrided 1.249 N^-0.0138), 1.4488 N^-0.023 above, the value at 1e4 below; bending
YN = 1.3558 N^-0.0178 above 3e6 cycles and the member's line from 1e3 to 3e6 (through-hardened
steel 2.3194 N^-0.0538 at 160 HB, 4.9404 N^-0.1045 at 250 HB, 9.4518 N^-0.148 at 400 HB, linear
in the Brinell hardness between them and the end line outside; case carburized
6.1514 N^-0.1192; nitrided 3.517 N^-0.0817), the value at 1e3 below. The curves are published to
1e10 cycles: beyond, their last lines are extended, and the run notes it (see \fB\-\-notes\fR);
below their flat tops (1e4 cycles for pitting, 1e3 for bending) the factor is the flat top's.
Hardness kinds 0 and 1
take the through-hardened lines at the member's Brinell value, kind 2 the case-carburized ones
(see \fB\-\-life\-class\fR); a member of kind 3 (irons, bronzes) has no curve, and the life is
then a usage error unless both \fB\-\-life\-factor\-pitting\fR and \fB\-\-life\-factor\-bending\fR are
given. The curves' published coefficients meet at their joins to about 3e-4.)",
     nullptr},
    {"--cycles", "cycles", 2, Unit::kNone,
     &FactorOptions::cycles, nullptr,
     "N", R"(" N")", "the life as pinion load cycles (the gear's: N Np / Ng)",
     R"(The life as the pinion's number of load cycles; the gear's is N Np / Ng. As
\fB\-\-life\-hours\fR otherwise; not with it.)",
     nullptr},
    {"--life-class", "life_class", 11, Unit::kNone,
     nullptr, &kLifeClass,
     "C", R"(" carburized|nitrided")",
     "surface-hardened members' curves: carburized (default)\n"
     "or nitrided",
     R"(The curves of the surface-hardened members (hardness kind 2): carburized (the default) or
nitrided.)",
     nullptr},
    {"--life-curve", "life_curve", 12, Unit::kNone,
     nullptr, &kLifeCurve,
     "C", R"(" general|critical")",
     "general (default) or critical: AGMA 2001's critical-service\n"
     "lines for long lives",
     R"(general (the default) or critical: AGMA 2001's lines for critical service at long lives, bending
1.6831 N^-0.0323 above 3e6 cycles and pitting 2.466 N^-0.056 continued above 1e7.)",
     nullptr},
    {"--life-factor-pitting", "life_factor_pitting", 9, Unit::kNone,
     &FactorOptions::life_factor_pitting, nullptr,
     "CL", R"(" CL")", "the pitting life factor of both members, directly",
     R"(Sets the pitting life factor CL of both members directly, in place of any curve.)",
     nullptr},
    {"--life-factor-bending", "life_factor_bending", 10, Unit::kNone,
     &FactorOptions::life_factor_bending, nullptr,
     "KL", R"(" KL")", "the bending life factor of both members, directly",
     R"(Sets the bending life factor KL of both members directly, in place of any curve.)",
     nullptr},
    {"--reliability", "reliability", 3, Unit::kNone,
     &FactorOptions::reliability, nullptr,
     "R", R"(" R")", "reliability 0.5 to 0.9999: KR from AGMA 2001's table",
     R"(The reliability R, from 0.5 to 0.9999: the reliability factor KR of AGMA 2001's table (0.70,
0.85, 1.00, 1.25, 1.50 at R = 0.5, 0.9, 0.99, 0.999, 0.9999), taken linearly in log10(1 - R)
between its rows, not from the fitted equations AGMA 2001 also gives. The same factor serves
pitting (CR) and bending (KR), as AGMA 2001 does.)",
     nullptr},
    {"--reliability-factor-pitting", "reliability_factor_pitting", 4, Unit::kNone,
     &FactorOptions::reliability_factor_pitting, nullptr,
     "CR", R"(" CR")", "the pitting reliability factor, directly",
     R"(Sets the pitting reliability factor CR directly; KR stays that of \fB\-\-reliability\fR.)",
     nullptr},
    {"--temperature", "temperature", 5, Unit::kFahrenheit,
     &FactorOptions::temperature, nullptr,
     "T", R"(" T")", "oil or blank temperature, deg F: KT = CT",
     R"(The oil or gear blank temperature T in deg F: KT = CT = 1 up to 160 F and (460 + T) / 620
above, the rule of AGMA 218.01's time. AGMA 2001 takes KT = 1 up to 250 F and asks for special care
below freezing: a temperature outside 32 to 250 F is rated by the rule and noted (see
\fB\-\-notes\fR). One at or below absolute zero (-459.67 F, -273.15 C) is not a temperature and is
refused.)",
     nullptr},
    {"--temperature-factor", "temperature_factor", 6, Unit::kNone,
     &FactorOptions::temperature_factor, nullptr,
     "KT", R"(" KT")", "the temperature factor KT = CT, directly",
     R"(Sets the temperature factor KT = CT directly.)",
     nullptr},
    {"--size-factor", "size_factor", 7, Unit::kNone,
     &FactorOptions::size_factor, nullptr,
     "KS", R"(" Ks")", "size factor Ks = Cs, at least 1 (default 1)",
     R"(The size factor Ks = Cs, a number of at least 1 (AGMA 218.01 takes 1 where the material
and size give no reason for more).)",
     "1: not given"},
    {"--surface-condition-factor", "surface_condition_factor", 8, Unit::kNone,
     &FactorOptions::surface_condition_factor, nullptr,
     "CF", R"(" Cf")", "surface condition factor Cf, at least 1",
     R"(The surface condition factor Cf, a number of at least 1 (1 for the surfaces of good practice).
The factors enter the allowable powers as the rating's own formulas carry them. Each factor is
worked out in double precision and rounded to single: the value of its column. Each power is
then the engine's single times those singles, in double precision, rounded once: pitting
x (CL / (CT CR))^2 / (Cs Cf Ca), bending x KL / (KT KR Ks Ka). So a row's power is reproduced
exactly from its factor columns and the same set's power without the factor options:
gear_pitting_hp is the single nearest to P (gear_CL / (KT CR))^2 / (Cs Cf Ka), worked in
double from the columns' singles, P the gear_pitting_hp of the run without them. (Against
factors kept in double, the factors' own rounding moves a power by a few units in the last place
of a single.) When any factor option is given, the columns Ka, Cs,
Cf, KT, KR, CR, pinion_cycles, gear_cycles, gear_CL, pinion_CL, gear_KL, pinion_KL follow
problem (before those of \fB\-\-power\fR; the cycles are empty without a life), the
horsepower columns hold the powers with the factors, and the text report's last row shows the
factors' values in place of "=1" (CL and KL as gear/pinion).)",
     "1: not given"},
};
static_assert(std::size(kTable) == kFactorOptionCount);

}  // namespace

std::span<const FactorOptionSpec> FactorOptionTable() { return kTable; }

const std::vector<const FactorOptionSpec*>& FactorOptionsByColumn() {
  static const std::vector<const FactorOptionSpec*> rows = [] {
    std::vector<const FactorOptionSpec*> r;
    for (const FactorOptionSpec& s : kTable) r.push_back(&s);
    std::sort(r.begin(), r.end(), [](const FactorOptionSpec* a, const FactorOptionSpec* b) { return a->column < b->column; });
    return r;
  }();
  return rows;
}

const FactorOptionSpec* FactorOptionOfKeyword(const std::string& keyword) {
  for (const FactorOptionSpec& s : kTable)
    if (keyword == s.keyword) return &s;
  return nullptr;
}

const FactorOptionSpec* FactorOptionOf(std::optional<double> FactorOptions::*value) {
  for (const FactorOptionSpec& s : kTable)
    if (s.value == value) return &s;
  return nullptr;
}

std::string FactorKeywordsText() {
  std::string text;
  for (const FactorOptionSpec* s : FactorOptionsByColumn()) text += (text.empty() ? "" : ", ") + std::string(s->keyword);
  return text;
}

bool IsGiven(const FactorOptionSpec& entry, const FactorOptions& o) {
  return entry.value ? (o.*entry.value).has_value() : o.*entry.choice->given;
}

bool TakeFactorOption(const FactorOptionSpec& entry, const std::string& text,
                      bool (*parse_number)(const std::string&, double&), FactorOptions& o, std::string& error) {
  if (entry.choice) {
    const FactorChoice& c = *entry.choice;
    for (int k = 0; k < 2; ++k) {
      if (text != c.words[k]) continue;
      c.choose(o, k);
      o.*c.given = true;
      return true;
    }
    error = std::string(entry.option) + ": unknown " + c.noun + " '" + text + "' (" + c.words[0] + " or " + c.words[1] + ")";
    return false;
  }
  double x = 0.0;
  if (!parse_number(text, x)) {
    error = std::string(entry.option) + " " + text + ": expected a number";
    return false;
  }
  o.*entry.value = x;
  return true;
}

void FactorOptionsFromSi(FactorOptions& o) {
  for (const FactorOptionSpec& s : kTable)
    if (s.value && s.unit != Unit::kNone && (o.*s.value)) o.*s.value = UsFromSi(s.unit, *(o.*s.value));
}

std::string GivenSource(const FactorOptionSpec& entry, const FactorOptions& o) {
  if (IsGiven(entry, o)) return std::string("given (") + entry.option + ")";
  return entry.not_given ? entry.not_given : "";
}

const char* ChoiceWord(const FactorOptionSpec& entry, const FactorOptions& o) {
  return entry.choice->words[entry.choice->chosen(o)];
}

}  // namespace mesher
