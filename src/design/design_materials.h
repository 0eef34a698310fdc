// The materials a design file names and what each method makes of them: the row of the record's
// material table (the hardness kinds follow from it), the material group of ISO 6336-5, the heat
// treatment of AGMA 2001's tables where the name tells it, and the life lines of 218.01's design
// factors.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "rating/agma2001/stress_numbers.h"
#include "rating/iso6336/inputs.h"

namespace mesher {

struct MaterialWord {
  std::string_view word;
  int record_row = 0;                         // 1 to 7
  std::optional<iso6336::Material> iso;       // none for the bronzes
  std::optional<agma2001::SteelTreatment> treatment;  // none where the name leaves it open
  bool nitrided = false;                      // nitrided surface: the nitrided life lines
};

// Every material word: the names of ISO 6336-5's groups, then the two bronzes of the record's table.
std::span<const std::string_view> MaterialWords();
const MaterialWord* FindMaterialWord(std::string_view word);
// The ISO 6336-5 group of a record row where the row names one group (the three irons); none
// for the steels, whose rows each hold several groups, and for the bronzes.
std::optional<iso6336::Material> IsoMaterialOfRow(int record_row);

// AGMA 2001's treatments by the design file's words, and back.
std::span<const std::string_view> TreatmentWords();
std::optional<agma2001::SteelTreatment> TreatmentFromWord(std::string_view word);
std::string_view TreatmentWord(agma2001::SteelTreatment treatment);
// The record row a treatment belongs to: 1 through-hardened, 2 every surface treatment.
int RecordRowOfTreatment(agma2001::SteelTreatment treatment);

}  // namespace mesher
