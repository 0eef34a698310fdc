#include "design/method_options.h"

#include <cmath>
#include <iterator>

#include "model/numtext.h"

namespace mesher {

namespace {

using M = MethodOptions;
constexpr MethodId k2001 = MethodId::kAgma2001;

const MethodOptionSpec kTable[] = {
    {"--pinion-size-factor", "pinion_size_factor", Unit::kNone, &M::pinion_size_factor, 1.0, 1e30, false, false,
     "KS", R"(" Ks")", "the pinion's size factor Ks (over --size-factor)",
     R"(The pinion's size factor Ks, at least 1, in place of \fB\-\-size\-factor\fR for the pinion
(AGMA 2001-D04 clause 16: Ks of each member).)",
     k2001},
    {"--gear-size-factor", "gear_size_factor", Unit::kNone, &M::gear_size_factor, 1.0, 1e30, false, false,
     "KS", R"(" Ks")", "the gear's size factor Ks (over --size-factor)",
     R"(The gear's size factor Ks, at least 1, in place of \fB\-\-size\-factor\fR for the gear.)",
     k2001},
    {"--pinion-rim-thickness", "pinion_rim_thickness", Unit::kInch, &M::pinion_rim_thickness, 0.0, 1e30, false, true,
     "TR", R"(" tR")", "the pinion's rim thickness tR, in (mm): KB",
     R"(The pinion's rim thickness tR below the tooth root, in inches (mm under \fB\-\-units si\fR): the
backup ratio mB = tR / ht with ht the whole depth gives the rim thickness factor KB = 1.6
ln(2.242 / mB) below mB 1.2, else 1 (AGMA 2001-D04 clause 17). Not given: a solid blank, KB 1.)",
     k2001},
    {"--gear-rim-thickness", "gear_rim_thickness", Unit::kInch, &M::gear_rim_thickness, 0.0, 1e30, false, true,
     "TR", R"(" tR")", "the gear's rim thickness tR, in (mm): KB",
     R"(The gear's rim thickness tR below the tooth root, as \fB\-\-pinion\-rim\-thickness\fR.)",
     k2001},
    {"--grade", "grade", Unit::kNone, &M::grade, 1.0, 3.0, true, false,
     "G", R"(" 1|2|3")", "both members' metallurgical grade: Sac, Sat by grade",
     R"(The metallurgical grade 1, 2 or 3 of both members: each member's allowable stress numbers Sac
and Sat from AGMA 2001-D04's figures and tables for its material and hardness (through-hardened
steel by its Brinell value: Sac = 322 HB + 29,100 psi at grade 1, 349 HB + 34,300 at grade 2;
Sat = 77.3 HB + 12,800 at grade 1, 102 HB + 16,400 at grade 2), in place of the record's. A
member the tables do not cover (another material, a kind of hardness without a treatment) is
a usage error that names it. A stress number given by \fB\-\-set\fR wins.)",
     k2001},
    {"--pinion-grade", "pinion_grade", Unit::kNone, &M::pinion_grade, 1.0, 3.0, true, false,
     "G", R"(" 1|2|3")", "the pinion's grade (over --grade)",
     R"(The pinion's grade, in place of \fB\-\-grade\fR for the pinion.)",
     k2001},
    {"--gear-grade", "gear_grade", Unit::kNone, &M::gear_grade, 1.0, 3.0, true, false,
     "G", R"(" 1|2|3")", "the gear's grade (over --grade)",
     R"(The gear's grade, in place of \fB\-\-grade\fR for the gear.)",
     k2001},
    {"--reliability-factor", "reliability_factor", Unit::kNone, &M::reliability_factor, 0.0, 1e30, false, true,
     "KR", R"(" KR")", "the reliability factor KR of both modes, directly",
     R"(The reliability factor KR = CR of both modes directly, in place of \fB\-\-reliability\fR's.)",
     k2001},
    {"--pinion-j", "pinion_j", Unit::kNone, &M::pinion_j, 0.0, 1.0, false, true,
     "J", R"(" J")", "the pinion's bending geometry factor J, given",
     R"(The pinion's bending strength geometry factor J as given (a chart's, another program's), in
place of AGMA 908-B89's; the factor's source says given.)",
     k2001},
    {"--gear-j", "gear_j", Unit::kNone, &M::gear_j, 0.0, 1.0, false, true,
     "J", R"(" J")", "the gear's bending geometry factor J, given",
     R"(The gear's J as given, as \fB\-\-pinion\-j\fR.)",
     k2001},
    {"--geometry-i", "geometry_i", Unit::kNone, &M::geometry_i, 0.0, 1.0, false, true,
     "I", R"(" I")", "the pitting geometry factor I, given",
     R"(The pitting resistance geometry factor I as given, in place of AGMA 908-B89's.)",
     k2001},
    {"--min-pitting-sf", "min_pitting_sf", Unit::kNone, &M::min_pitting_sf, 0.0, 1e30, false, true,
     "SH", R"(" SH")", "least pitting safety factor of the allowable powers (1)",
     R"(The least pitting safety factor SH at which the allowable pitting powers are given (default 1).)",
     k2001},
    {"--min-bending-sf", "min_bending_sf", Unit::kNone, &M::min_bending_sf, 0.0, 1e30, false, true,
     "SF", R"(" SF")", "least bending safety factor of the allowable powers (1)",
     R"(The least bending safety factor SF at which the allowable bending powers are given (default 1).)",
     k2001},
};
static_assert(std::size(kTable) == kMethodOptionCount);

}  // namespace

bool MethodOptions::Any() const {
  for (const MethodOptionSpec& s : kTable)
    if ((this->*s.value).has_value()) return true;
  return false;
}

std::span<const MethodOptionSpec> MethodOptionTable() { return kTable; }

const MethodOptionSpec* MethodOptionOfKeyword(const std::string& keyword) {
  for (const MethodOptionSpec& s : kTable)
    if (keyword == s.keyword) return &s;
  return nullptr;
}

bool TakeMethodOption(const MethodOptionSpec& entry, const std::string& text,
                      bool (*parse_number)(const std::string&, double&), MethodOptions& o, std::string& error) {
  double x = 0.0;
  if (!parse_number(text, x) || !std::isfinite(x)) {
    error = std::string(entry.option) + " " + text + ": expected a number";
    return false;
  }
  if (entry.whole && !(x == std::round(x) && x >= entry.low && x <= entry.high)) {
    error = std::string(entry.option) + " " + text + ": expected 1, 2 or 3";
    return false;
  }
  const bool low_ok = entry.low_open ? x > entry.low : x >= entry.low;
  if (!low_ok || x > entry.high) {
    const std::string low = ShortestText(static_cast<float>(entry.low));
    error = std::string(entry.option) + " " + text + ": expected a number " +
            (entry.high < 1e29 ? "above " + low + " up to " + ShortestText(static_cast<float>(entry.high))
                              : (entry.low_open ? "above " : "of at least ") + low);
    return false;
  }
  o.*entry.value = x;
  return true;
}

std::string MethodOptionsFault(const MethodOptions& o, MethodId method) {
  for (const MethodOptionSpec& s : kTable)
    if ((o.*s.value).has_value() && s.needs != MethodId::kAgma218 && s.needs != method)
      return std::string(s.option) + ": an option of --method " + MethodName(s.needs) + "; not with --method " +
             MethodName(method);
  return std::string();
}

std::string MethodOptionSource(std::optional<double> MethodOptions::*value) {
  for (const MethodOptionSpec& s : kTable)
    if (s.value == value) return std::string("given (") + s.option + ")";
  return "given";
}

}  // namespace mesher
