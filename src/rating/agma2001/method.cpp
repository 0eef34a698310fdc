#include "rating/agma2001/method.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>

#include "model/numtext.h"
#include "rating/agma2001/metric.h"

namespace mesher {

namespace {

using Own = Agma2001Method::Own;
using agma2001::Result;

const Own& OwnOf(const MethodResult& m) { return *static_cast<const Own*>(m.own); }

// A length of the pair geometry (inch) in the rating's units.
float Length(const Own& o, float inches) {
  if (o.result.units != agma2001::Units::kMetric) return inches;
  return ToSingle(static_cast<double>(inches) * agma2001::kMillimetresPerInch);
}

// A column as written: its name, the single it reads, whether it is of the pair's geometry (a
// value for a set refused too), whether the over-velocity flag follows it.
struct ColumnSource {
  const char* name;
  float (*at)(const Own&);
  bool geometry = false;
  bool limit_follows = false;
};

constexpr ColumnSource kSources[] = {
    {"pinion_teeth", [](const Own& o) { return o.pair.pinion_teeth; }, true},
    {"gear_teeth", [](const Own& o) { return o.pair.gear_teeth; }, true},
    {"pinion_diameter", [](const Own& o) { return Length(o, o.pair.pinion_diameter); }, true},
    {"gear_diameter", [](const Own& o) { return Length(o, o.pair.gear_diameter); }, true},
    {"center_distance", [](const Own& o) { return Length(o, o.pair.center_distance); }, true},
    {"pitch_line_velocity", [](const Own& o) { return o.result.vt; }, true},
    {"max_pitch_line_velocity", [](const Own& o) { return o.result.vt_max; }, true, true},
    {"I", [](const Own& o) { return o.result.I.value; }},
    {"J_gear", [](const Own& o) { return o.result.gear.J.value; }},
    {"J_pinion", [](const Own& o) { return o.result.pinion.J.value; }},
    {"Kv", [](const Own& o) { return o.result.Kv.value; }},
    {"Km", [](const Own& o) { return o.result.Km.value; }},
    {"Ks_gear", [](const Own& o) { return o.result.gear.Ks.value; }},
    {"Ks_pinion", [](const Own& o) { return o.result.pinion.Ks.value; }},
    {"KB_gear", [](const Own& o) { return o.result.gear.KB.value; }},
    {"KB_pinion", [](const Own& o) { return o.result.pinion.KB.value; }},
    {"KR", [](const Own& o) { return o.result.KR.value; }},
    {"KT", [](const Own& o) { return o.result.KT.value; }},
    {"ZN_gear", [](const Own& o) { return o.result.gear.ZN.value; }},
    {"ZN_pinion", [](const Own& o) { return o.result.pinion.ZN.value; }},
    {"YN_gear", [](const Own& o) { return o.result.gear.YN.value; }},
    {"YN_pinion", [](const Own& o) { return o.result.pinion.YN.value; }},
    {"Cp", [](const Own& o) { return o.result.Cp.value; }},
    {"CH", [](const Own& o) { return o.result.gear.CH.value; }},
    {"gear_contact_stress", [](const Own& o) { return o.result.gear_pitting.stress; }},
    {"pinion_contact_stress", [](const Own& o) { return o.result.pinion_pitting.stress; }},
    {"gear_bending_stress", [](const Own& o) { return o.result.gear_bending.stress; }},
    {"pinion_bending_stress", [](const Own& o) { return o.result.pinion_bending.stress; }},
    {"SH_gear", [](const Own& o) { return o.result.gear_pitting.safety_factor; }},
    {"SH_pinion", [](const Own& o) { return o.result.pinion_pitting.safety_factor; }},
    {"SF_gear", [](const Own& o) { return o.result.gear_bending.safety_factor; }},
    {"SF_pinion", [](const Own& o) { return o.result.pinion_bending.safety_factor; }},
    {"gear_pitting_hp", [](const Own& o) { return o.result.gear_pitting.allowable_power; }},
    {"pinion_pitting_hp", [](const Own& o) { return o.result.pinion_pitting.allowable_power; }},
    {"gear_bending_hp", [](const Own& o) { return o.result.gear_bending.allowable_power; }},
    {"pinion_bending_hp", [](const Own& o) { return o.result.pinion_bending.allowable_power; }},
};

// A column's value; a column other than the geometry's has one for a rated set when it is a
// finite number (a member's J and bending values need its J, a stress a load).
template <std::size_t K>
double ColumnValue(const MethodResult& m) {
  return static_cast<double>(kSources[K].at(OwnOf(m)));
}
template <std::size_t K>
bool ColumnHasValue(const MethodResult& m) {
  if (kSources[K].geometry) return true;
  return OwnOf(m).result.Rated() && std::isfinite(kSources[K].at(OwnOf(m)));
}
template <std::size_t... K>
constexpr std::array<MethodColumn, sizeof...(K)> ColumnsOf(std::index_sequence<K...>) {
  return {MethodColumn{kSources[K].name, &ColumnValue<K>, &ColumnHasValue<K>, kSources[K].limit_follows}...};
}
constexpr auto kColumns = ColumnsOf(std::make_index_sequence<std::size(kSources)>{});

MethodFactor FactorAt(const void* own, std::size_t k) {
  const agma2001::NamedFactor& f = agma2001::NamedFactors()[k];
  const agma2001::Factor& factor = f.of(*static_cast<const Result*>(own));
  return MethodFactor{f.symbol, factor.value, factor.source};
}

ModeResult ModeOf(const agma2001::Mode& m, bool has_value) {
  return ModeResult{m.allowable_power, m.stress, m.allowable_stress, has_value};
}

// The four modes in the order of RatingMode; a member's bending mode needs its J.
std::array<ModeResult, kModeCount> ModesOf(const Result& r) {
  const bool rated = r.Rated();
  return {{
      ModeOf(r.gear_pitting, rated),
      ModeOf(r.pinion_pitting, rated),
      ModeOf(r.gear_bending, rated && r.HasJ(r.gear)),
      ModeOf(r.pinion_bending, rated && r.HasJ(r.pinion)),
  }};
}

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Whether two records differ at most, bit for bit, in the values 908's factors do not read: the
// speed, the quality number and the stress numbers.
bool SameButLoadTerms(const GearSetDescription& a, const GearSetDescription& b) {
  using G = GearSetDescription;
  for (const FieldInfo& f : kFields) {
    if (f.integer != nullptr) {
      if (a.*f.integer != b.*f.integer) return false;
      continue;
    }
    if (f.single == &G::pinion_rpm || f.single == &G::quality_number || f.single == &G::gear_sac ||
        f.single == &G::gear_sat || f.single == &G::pinion_sac || f.single == &G::pinion_sat)
      continue;
    if (!SameBits(a.*f.single, b.*f.single)) return false;
  }
  return true;
}

RatingStatus StatusOf(const Result& r) {
  if (r.Rated()) return RatingStatus::kRated;
  return r.refusal.kind == RefusalKind::kBrinellZero ? RatingStatus::kBrinellZero : RatingStatus::kUnratable;
}

}  // namespace

FactorView Agma2001Factors(const Result& r) { return FactorView(&r, agma2001::NamedFactors().size(), &FactorAt); }

std::span<const MethodColumn> Agma2001Method::Columns() const { return kColumns; }

bool Agma2001Method::KeptGeometryServes(const GearSetDescription& g, const agma2001::Inputs& in) const {
  const agma2001::ProfileShifts x = agma2001::ShiftsOf(in);
  const agma2001::WantedFactors w = agma2001::WantedBy(in);
  return kept_valid_ && SameButLoadTerms(g, kept_record_) && SameBits(x.pinion, kept_shifts_.pinion) &&
         SameBits(x.gear, kept_shifts_.gear) && w.I == kept_wanted_.I && w.pinion_J == kept_wanted_.pinion_J &&
         w.gear_J == kept_wanted_.gear_J;
}

MethodResult Agma2001Method::Rate(const GearSetDescription& input, const PairGeometry& pair,
                                  const MethodInputs& inputs) {
  static const agma2001::Inputs kDefaults{};
  const agma2001::Inputs& in = inputs.agma2001 != nullptr ? *inputs.agma2001 : kDefaults;
  GearSetDescription g = input;
  g.pinion_diameter = pair.pinion_diameter;
  g.gear_diameter = pair.gear_diameter;
  const DerivedGeometry geometry = DerivedGeometryOf(pair, g.quality_number);
  own_.pair = pair;
  std::construct_at(&own_.result);
  if (KeptGeometryServes(g, in)) {
    agma2001::RateInto(g, geometry, in, kept_, own_.result);
  } else {
    agma2001::RateInto(g, geometry, in, own_.result);
    if (own_.result.geometry_rated) {
      ++geometry_computations_;
      kept_ = own_.result.geometry;
      kept_record_ = g;
      kept_shifts_ = agma2001::ShiftsOf(in);
      kept_wanted_ = agma2001::WantedBy(in);
      kept_valid_ = true;
    }
  }
  return Agma2001ResultOf(own_);
}

MethodResult Agma2001ResultOf(const Agma2001Method::Own& own) {
  const Result& r = own.result;
  return MethodResult{StatusOf(r), r.refusal, ModesOf(r), Agma2001Factors(r), r.over_velocity_limit, &own};
}

}  // namespace mesher
