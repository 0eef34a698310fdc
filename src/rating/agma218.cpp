#include "rating/agma218.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "rating/result_columns.h"

namespace mesher {

namespace {

const RatingResult& Own(const MethodResult& m) { return *static_cast<const RatingResult*>(m.own); }

// The method's columns are the rating's own, each read through the method's result.
template <std::size_t K>
double ColumnValue(const MethodResult& m) {
  return ResultColumns()[K].value(Own(m));
}
template <std::size_t K>
bool ColumnHasValue(const MethodResult& m) {
  return HasValue(ResultColumns()[K], Own(m));
}
template <std::size_t... K>
std::array<MethodColumn, sizeof...(K)> ColumnsOf(std::index_sequence<K...>) {
  return {MethodColumn{ResultColumns()[K].name, &ColumnValue<K>, &ColumnHasValue<K>,
                       ResultColumns()[K].limit_follows}...};
}

struct FactorRow {
  const char* symbol;
  const char* source;
  float (*value)(const RatingResult&);
};

constexpr const char* kJSource =
    "AGMA 218.01: the Lewis parabola inscribed in the fillet the hob tip generates (critical-section search)";

constexpr FactorRow kFactors[] = {
    {"I", "AGMA 218.01: pitting resistance geometry factor, from the line of action and the load sharing ratio",
     [](const RatingResult& r) { return r.pitting.pitting_geometry_factor; }},
    {"mN", "AGMA 218.01: load sharing ratio, the face width over the least length of the contact lines",
     [](const RatingResult& r) { return r.pitting.load_sharing_ratio; }},
    {"J_gear", kJSource, [](const RatingResult& r) { return r.gear_j_factor; }},
    {"J_pinion", kJSource, [](const RatingResult& r) { return r.pinion_j_factor; }},
    {"Kv", "AGMA 218.01: dynamic factor curve of the quality number at the pitch line velocity (Cv = Kv)",
     [](const RatingResult& r) { return r.dynamic_factor; }},
    {"Cm", "AGMA 218.01 empirical method: 1 + Cmc (Cpf Cpm + Cma Ce) (Km = Cm)",
     [](const RatingResult& r) { return r.load_distribution_factor; }},
    {"Cma", "AGMA 218.01: mesh alignment factor A + B F + C F^2 of the gearing type",
     [](const RatingResult& r) { return r.mesh_alignment_factor; }},
    {"Cpf", "AGMA 218.01: pinion proportion factor of F / (10 d)",
     [](const RatingResult& r) { return r.pinion_proportion_factor; }},
    {"Cp", "AGMA 218.01: elastic coefficient of the pair of materials, sqrt(psi), to a multiple of 100",
     [](const RatingResult& r) { return r.elastic_coefficient; }},
    {"CH", "AGMA 218.01: hardness ratio factor of the gear, from the Brinell ratio and the gear ratio",
     [](const RatingResult& r) { return r.hardness_ratio_factor; }},
};

MethodFactor FactorAt(const void* own, std::size_t k) {
  const FactorRow& row = kFactors[k];
  return MethodFactor{row.symbol, row.value(*static_cast<const RatingResult*>(own)), row.source};
}

// The inputs with the load sharing ratio left 0, to key the searches on.
BendingInputPair WithoutLoadSharing(BendingInputPair in) {
  in.gear.load_sharing_ratio = 0.0f;
  in.pinion.load_sharing_ratio = 0.0f;
  return in;
}

bool SameBits(const BendingInputPair& a, const BendingInputPair& b) {
  static_assert(sizeof(BendingInputPair) == 2 * 12 * sizeof(float), "no padding to compare");
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The four modes of a rating: its allowable horsepower, no working stress (AGMA 218.01 rates
// the power a set may carry; the stresses at a load are the design layer's), and the allowable
// stress numbers as the powers take them, the gear's contact stress number with CH.
std::array<ModeResult, kModeCount> ModesOf(const GearSetDescription& g, const RatingResult& r) {
  constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
  const bool rated = r.status == RatingStatus::kRated;
  return {{
      {r.gear_pitting_hp, kNone, g.gear_sac * r.hardness_ratio_factor, rated},
      {r.pinion_pitting_hp, kNone, g.pinion_sac, rated},
      {r.gear_bending_hp, kNone, g.gear_sat, rated && r.gear_j_found},
      {r.pinion_bending_hp, kNone, g.pinion_sat, rated && r.pinion_j_found},
  }};
}

// The words of a record, each with the mask of the bits compared: all but those of the values
// only the dynamic factor and the powers read (the speed, the quality number, Sac and Sat).
constexpr std::size_t kRecordWords = sizeof(GearSetDescription) / sizeof(std::uint32_t);
using RecordWords = std::array<std::uint32_t, kRecordWords>;
static_assert(sizeof(RecordWords) == sizeof(GearSetDescription));

constexpr RecordWords LoadTermMask() {
  RecordWords mask{};
  for (std::uint32_t& m : mask) m = 0xffffffffu;
  const auto word = [](std::size_t offset) { return offset / sizeof(std::uint32_t); };
  for (const std::size_t offset :
       {offsetof(GearSetDescription, pinion_rpm), offsetof(GearSetDescription, quality_number),
        offsetof(GearSetDescription, gear_sac), offsetof(GearSetDescription, gear_sat),
        offsetof(GearSetDescription, pinion_sac), offsetof(GearSetDescription, pinion_sat)})
    mask[word(offset)] = 0;
  return mask;
}

// Whether two records differ at most in those values, bit for bit. Word by word, as the caller
// has just stored the field it moved: a wider read across that store would wait for it.
bool SameButLoadTerms(const GearSetDescription& a, const GearSetDescription& b) {
  static constexpr RecordWords kMask = LoadTermMask();
  const auto* wa = reinterpret_cast<const unsigned char*>(&a);
  const auto* wb = reinterpret_cast<const unsigned char*>(&b);
  for (std::size_t k = 0; k < kRecordWords; ++k) {
    std::uint32_t x, y;
    std::memcpy(&x, wa + k * sizeof x, sizeof x);
    std::memcpy(&y, wb + k * sizeof y, sizeof y);
    if (((x ^ y) & kMask[k]) != 0) return false;
  }
  return true;
}

bool SameBits(const CorrectionFactors& a, const CorrectionFactors& b) {
  return std::bit_cast<std::array<std::uint32_t, 3>>(a) == std::bit_cast<std::array<std::uint32_t, 3>>(b);
}

}  // namespace

FactorView Agma218Factors(const RatingResult& r) { return FactorView(&r, std::size(kFactors), &FactorAt); }

std::span<const MethodColumn> Agma218Method::Columns() const {
  static const auto columns = ColumnsOf(std::make_index_sequence<kResultColumnCount>{});
  return columns;
}

void Agma218Method::RateJ(const GearSetDescription& g, const DerivedGeometry& geometry) {
  const BendingInputPair in = BendingInputsOf(g, geometry, last_);
  const BendingInputPair key = WithoutLoadSharing(in);
  if (!searched_ || !SameBits(key, key_)) {
    BendingGeometryPair(in.gear, in.pinion, gear_, pinion_);
    key_ = key;
    searched_ = true;
    ++j_computations_;
    last_.j_recomputed = true;
  }
  const float mN = last_.pitting.load_sharing_ratio;
  ApplyLoadSharing(gear_, mN);
  ApplyLoadSharing(pinion_, mN);
  searched_for_last_ = true;
}

bool Agma218Method::OnlyLoadTermsMoved(const GearSetDescription& g, const CorrectionFactors& factors) const {
  return last_rated_ && SameButLoadTerms(g, last_set_) && SameBits(factors, last_factors_);
}

void Agma218Method::Remember(const GearSetDescription& g, const CorrectionFactors& factors) {
  last_rated_ = last_.status == RatingStatus::kRated;
  last_set_ = g;
  last_factors_ = factors;
}

MethodResult Agma218Method::Rate(const GearSetDescription& input, const PairGeometry& pair,
                                 const MethodInputs& inputs) {
  GearSetDescription g = input;
  g.pinion_diameter = pair.pinion_diameter;
  g.gear_diameter = pair.gear_diameter;
  CorrectionFactors factors{};
  if (inputs.corrections != nullptr) factors = *inputs.corrections;
  else DeriveCorrectionFactors(g, factors);
  const DerivedGeometry geometry = DerivedGeometryOf(pair, g.quality_number);
  if (inputs.tables != keeper_tables_) {
    keeper_ = StageKeeper{};
    keeper_tables_ = inputs.tables;
    last_rated_ = false;
  }

  // The searches of J stay those of the set rated last, which reached its J.
  if (OnlyLoadTermsMoved(g, factors) && RerateLoadTerms(g, geometry, last_)) {
    last_rated_ = last_.status == RatingStatus::kRated;
  } else {
    ++staged_ratings_;
    searched_for_last_ = false;
    std::construct_at(&last_);
    if (RatePittingInto(g, factors, geometry, *inputs.tables, keeper_, last_)) {
      RateJ(g, geometry);
      RateBendingInto(g, geometry, JFactorsOf(gear_, pinion_), last_);
    }
    Remember(g, factors);
  }

  return MethodResult{last_.status, last_.refusal, ModesOf(g, last_), Agma218Factors(last_),
                      last_.over_velocity_limit, &last_};
}

}  // namespace mesher
