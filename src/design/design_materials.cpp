#include "design/design_materials.h"

#include <array>

#include "rating/iso6336/materials.h"

namespace mesher {

namespace {

using iso6336::Material;
using agma2001::SteelTreatment;

// The record row, AGMA 2001 treatment and life lines of each ISO 6336-5 group. The record's
// table has one row for all steels rated by their Brinell hardness (1) and one for all
// surface-hardened steels (2); normalized and cast steels take row 1, as steels rated by their
// Brinell hardness.
struct IsoGroupRow {
  Material material;
  int record_row;
  std::optional<SteelTreatment> treatment;
  bool nitrided;
};
constexpr std::array<IsoGroupRow, iso6336::kMaterialCount> kIsoGroups = {{
    {Material::kNormalizedSteel, 1, SteelTreatment::kThroughHardened, false},
    {Material::kCastSteel, 1, SteelTreatment::kThroughHardened, false},
    {Material::kBlackMalleableCastIron, 5, std::nullopt, false},
    {Material::kNodularCastIron, 4, std::nullopt, false},
    {Material::kGreyCastIron, 3, std::nullopt, false},
    {Material::kThroughHardenedCarbonSteel, 1, SteelTreatment::kThroughHardened, false},
    {Material::kThroughHardenedAlloySteel, 1, SteelTreatment::kThroughHardened, false},
    {Material::kThroughHardenedCastCarbonSteel, 1, SteelTreatment::kThroughHardened, false},
    {Material::kThroughHardenedCastAlloySteel, 1, SteelTreatment::kThroughHardened, false},
    {Material::kCaseCarburizedSteel, 2, SteelTreatment::kCarburized, false},
    // Flame or induction hardened: AGMA 2001 tells type A (hardened through the root) from type B.
    {Material::kInductionHardenedSteel, 2, std::nullopt, false},
    // A nitriding steel: AGMA 2001 tells Nitralloy 135M, Nitralloy N and 2.5 % chrome apart.
    {Material::kNitridedSteel, 2, std::nullopt, true},
    {Material::kNitridedThroughHardeningSteel, 2, SteelTreatment::kNitridedThroughHardened, true},
    {Material::kNitrocarburizedSteel, 2, std::nullopt, true},
}};

constexpr std::string_view kAluminumBronze = "aluminum-bronze";
constexpr std::string_view kTinBronze = "tin-bronze";

const std::array<MaterialWord, iso6336::kMaterialCount + 2>& Words() {
  static const std::array<MaterialWord, iso6336::kMaterialCount + 2> words = [] {
    std::array<MaterialWord, iso6336::kMaterialCount + 2> w{};
    for (std::size_t i = 0; i < kIsoGroups.size(); ++i) {
      const IsoGroupRow& g = kIsoGroups[i];
      w[i] = {iso6336::MaterialName(g.material), g.record_row, g.material, g.treatment, g.nitrided};
    }
    w[kIsoGroups.size()] = {kAluminumBronze, 6, std::nullopt, std::nullopt, false};
    w[kIsoGroups.size() + 1] = {kTinBronze, 7, std::nullopt, std::nullopt, false};
    return w;
  }();
  return words;
}

struct TreatmentRow {
  SteelTreatment treatment;
  std::string_view word;
};
constexpr TreatmentRow kTreatments[] = {
    {SteelTreatment::kThroughHardened, "through-hardened"},
    {SteelTreatment::kFlameOrInductionTypeA, "flame-or-induction-type-a"},
    {SteelTreatment::kFlameOrInductionTypeB, "flame-or-induction-type-b"},
    {SteelTreatment::kCarburized, "carburized"},
    {SteelTreatment::kNitridedThroughHardened, "nitrided-through-hardened"},
    {SteelTreatment::kNitralloy135M, "nitralloy-135m"},
    {SteelTreatment::kNitralloyN, "nitralloy-n"},
    {SteelTreatment::kChrome25, "chrome-2.5"},
};

}  // namespace

std::span<const std::string_view> MaterialWords() {
  static const std::array<std::string_view, iso6336::kMaterialCount + 2> words = [] {
    std::array<std::string_view, iso6336::kMaterialCount + 2> w{};
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = Words()[i].word;
    return w;
  }();
  return words;
}

const MaterialWord* FindMaterialWord(std::string_view word) {
  for (const MaterialWord& w : Words())
    if (w.word == word) return &w;
  return nullptr;
}

std::optional<iso6336::Material> IsoMaterialOfRow(int record_row) {
  std::optional<iso6336::Material> only;
  int count = 0;
  for (const IsoGroupRow& g : kIsoGroups) {
    if (g.record_row != record_row) continue;
    only = g.material;
    ++count;
  }
  return count == 1 ? only : std::nullopt;
}

std::span<const std::string_view> TreatmentWords() {
  static const std::array<std::string_view, std::size(kTreatments)> words = [] {
    std::array<std::string_view, std::size(kTreatments)> w{};
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = kTreatments[i].word;
    return w;
  }();
  return words;
}

std::optional<agma2001::SteelTreatment> TreatmentFromWord(std::string_view word) {
  for (const TreatmentRow& t : kTreatments)
    if (t.word == word) return t.treatment;
  return std::nullopt;
}

std::string_view TreatmentWord(agma2001::SteelTreatment treatment) {
  for (const TreatmentRow& t : kTreatments)
    if (t.treatment == treatment) return t.word;
  return {};
}

int RecordRowOfTreatment(agma2001::SteelTreatment treatment) {
  return treatment == SteelTreatment::kThroughHardened ? 1 : 2;
}

}  // namespace mesher
