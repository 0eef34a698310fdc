#include "rating/iso6336/method.h"

#include <array>
#include <cstddef>
#include <limits>
#include <utility>

#include "rating/iso6336/rating.h"

namespace mesher {

namespace {

using Own = Iso6336Method::Own;

const Own& OwnOf(const MethodResult& m) { return *static_cast<const Own*>(m.own); }
const iso6336::Result& ResultOf(const MethodResult& m) { return *OwnOf(m).rating.result; }
bool Rated(const MethodResult& m) { return m.own != nullptr && OwnOf(m).rating.result.has_value(); }
double D(float x) { return static_cast<double>(x); }

// KA stands before the engine's factors: ISO 6336-1:2019 takes it as given (6.3).
constexpr std::size_t kFactorsWithKA = 1 + iso6336::kFactorCount;

MethodFactor FactorAt(const void* own, std::size_t k) {
  const Own& o = *static_cast<const Own*>(own);
  if (k == 0) return MethodFactor{"KA", o.application_factor, iso6336::kGiven};
  const iso6336::Factor& f = o.rating.result->factors[k - 1];
  return MethodFactor{iso6336::kFactorSymbols[k - 1], f.value, f.source};
}

// A column's value: a single of the result.
using Reader = float (*)(const Own&);

struct ColumnRow {
  const char* name;
  Reader read;
};

// The columns besides the factors, in the order of the row: the pair, then per mode (gear before
// pinion, as the modes stand) the working stress, the allowable at the least safety factor, the
// safety factor, and at the end the allowable powers of the four modes.
constexpr ColumnRow kPairColumns[] = {
    {"pinion_teeth", [](const Own& o) { return static_cast<float>(o.rating.result->geometry.pinion.z); }},
    {"gear_teeth", [](const Own& o) { return static_cast<float>(o.rating.result->geometry.gear.z); }},
    {"eps_alpha", [](const Own& o) { return o.rating.result->geometry.eps_alpha; }},
    {"eps_beta", [](const Own& o) { return o.rating.result->geometry.eps_beta; }},
    {"KA", [](const Own& o) { return o.application_factor; }},
};

constexpr ColumnRow kStressColumns[] = {
    {"nominal_contact_stress", [](const Own& o) { return o.rating.result->sigma_H0; }},
    {"gear_contact_stress", [](const Own& o) { return o.rating.result->gear.contact_stress; }},
    {"pinion_contact_stress", [](const Own& o) { return o.rating.result->pinion.contact_stress; }},
    {"gear_contact_allowable", [](const Own& o) { return o.rating.result->gear.contact_allowable; }},
    {"pinion_contact_allowable", [](const Own& o) { return o.rating.result->pinion.contact_allowable; }},
    {"gear_pitting_stress_sf", [](const Own& o) { return o.rating.result->gear.pitting_sf; }},
    {"pinion_pitting_stress_sf", [](const Own& o) { return o.rating.result->pinion.pitting_sf; }},
    {"gear_bending_stress", [](const Own& o) { return o.rating.result->gear.bending_stress; }},
    {"pinion_bending_stress", [](const Own& o) { return o.rating.result->pinion.bending_stress; }},
    {"gear_bending_allowable", [](const Own& o) { return o.rating.result->gear.bending_allowable; }},
    {"pinion_bending_allowable", [](const Own& o) { return o.rating.result->pinion.bending_allowable; }},
    {"gear_bending_stress_sf", [](const Own& o) { return o.rating.result->gear.bending_sf; }},
    {"pinion_bending_stress_sf", [](const Own& o) { return o.rating.result->pinion.bending_sf; }},
    {"gear_pitting_kw", [](const Own& o) { return o.rating.result->gear_pitting.power; }},
    {"pinion_pitting_kw", [](const Own& o) { return o.rating.result->pinion_pitting.power; }},
    {"gear_bending_kw", [](const Own& o) { return o.rating.result->gear_bending.power; }},
    {"pinion_bending_kw", [](const Own& o) { return o.rating.result->pinion_bending.power; }},
};

constexpr std::size_t kPairCount = std::size(kPairColumns);
constexpr std::size_t kStressCount = std::size(kStressColumns);
constexpr std::size_t kColumnCount = kPairCount + iso6336::kFactorCount + kStressCount;

// Column K reads a pair column, an engine factor, or a stress column.
template <std::size_t K>
double ColumnValue(const MethodResult& m) {
  const Own& o = OwnOf(m);
  if constexpr (K < kPairCount) return D(kPairColumns[K].read(o));
  else if constexpr (K < kPairCount + iso6336::kFactorCount) return D(ResultOf(m).factors[K - kPairCount].value);
  else return D(kStressColumns[K - kPairCount - iso6336::kFactorCount].read(o));
}

template <std::size_t K>
constexpr const char* ColumnName() {
  if constexpr (K < kPairCount) return kPairColumns[K].name;
  else if constexpr (K < kPairCount + iso6336::kFactorCount) return iso6336::kFactorSymbols[K - kPairCount].data();
  else return kStressColumns[K - kPairCount - iso6336::kFactorCount].name;
}

template <std::size_t... K>
constexpr std::array<MethodColumn, sizeof...(K)> ColumnsOf(std::index_sequence<K...>) {
  return {MethodColumn{ColumnName<K>(), &ColumnValue<K>, &Rated, false}...};
}

constexpr auto kColumns = ColumnsOf(std::make_index_sequence<kColumnCount>{});

// The modes by RatingMode: gear pitting, pinion pitting, gear bending, pinion bending.
std::array<ModeResult, kModeCount> ModesOf(const iso6336::Rating& rating) {
  if (!rating.result) return {};
  const iso6336::Result& r = *rating.result;
  return {{
      {r.gear_pitting.power, r.gear.contact_stress, r.gear.contact_allowable, true},
      {r.pinion_pitting.power, r.pinion.contact_stress, r.pinion.contact_allowable, true},
      {r.gear_bending.power, r.gear.bending_stress, r.gear.bending_allowable, true},
      {r.pinion_bending.power, r.pinion.bending_stress, r.pinion.bending_allowable, true},
  }};
}

// The engine's refusal as the interface's: its kind, its message and the inputs' names.
Refusal RefusalOf(const iso6336::Refusal& refusal, std::string& names) {
  names.clear();
  for (const std::string& name : refusal.inputs) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  Refusal r;
  r.kind = MethodRefusalKind(refusal.kind);
  r.detail = refusal.message.c_str();
  r.inputs = names.c_str();
  return r;
}

}  // namespace

RefusalKind MethodRefusalKind(iso6336::RefusalKind kind) {
  switch (kind) {
    case iso6336::RefusalKind::kInvalidInput: return RefusalKind::kMethodInput;
    case iso6336::RefusalKind::kGeometry: return RefusalKind::kMethodGeometry;
    case iso6336::RefusalKind::kNotCovered: return RefusalKind::kMethodNotCovered;
    case iso6336::RefusalKind::kNoConvergence: break;
  }
  return RefusalKind::kMethodNoConvergence;
}

FactorView Iso6336Factors(const Own& own) {
  return own.rating.result ? FactorView(&own, kFactorsWithKA, &FactorAt) : FactorView();
}

std::span<const MethodColumn> Iso6336Method::Columns() const { return kColumns; }

MethodResult Iso6336Method::Rate(const GearSetDescription&, const PairGeometry&, const MethodInputs& inputs) {
  if (inputs.iso6336 != nullptr) return Rate(*inputs.iso6336);
  own_.rating.result.reset();
  own_.rating.refusal = iso6336::Refusal{iso6336::RefusalKind::kInvalidInput, {},
                                         "ISO 6336 rates the inputs of a design file, and none were given"};
  MethodResult m;
  m.refusal = RefusalOf(*own_.rating.refusal, own_.refusal_inputs);
  m.own = &own_;
  return m;
}

MethodResult Iso6336Method::Rate(const iso6336::Inputs& in) {
  own_.rating = iso6336::Rate(in);
  own_.application_factor = in.load.application_factor;
  MethodResult m;
  m.own = &own_;
  if (own_.rating.result) {
    m.status = RatingStatus::kRated;
    m.modes = ModesOf(own_.rating);
    m.factors = Iso6336Factors(own_);
  } else {
    m.refusal = RefusalOf(*own_.rating.refusal, own_.refusal_inputs);
  }
  return m;
}

}  // namespace mesher
