// The notes a designer reads beside a rating: what the entry screens warn of in a set (a pinion
// that may be undercut, a face out of proportion), a helical set rated without load sharing, a
// solved face just short of the width at which it begins, and where the published stress cycle
// curves and the temperature rule end. Each is found from the rated set alone, so that every path
// to a set (a file, --set, --vary, tooth numbers, --solve, the module) gives the same notes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "design/factors.h"
#include "model/record.h"
#include "rating/rating.h"

namespace mesher {

enum class DesignNote {
  kUndercut,             // Pn d at or below 17.5: fewer than 17 teeth, J may not be accurate
  kFaceProportion,       // F / d outside 0.1 to 1.5
  kNoLoadSharing,        // a helical set of face contact ratio at or below 1: mN = 1
  kJustBelowLoadSharing, // a solved value whose face contact ratio lies a few percent below 1
  kCyclesPastCurves,     // a member's load cycles beyond the stress cycle curves' 1e10
  kTemperatureOutsideRule,  // an oil temperature outside 32 to 250 F
};
constexpr int kDesignNoteCount = 6;

// The notes of one rated point, a bit per DesignNote.
using DesignNoteBits = unsigned;
constexpr DesignNoteBits Bit(DesignNote n) { return 1u << static_cast<unsigned>(n); }

// How far below 1 a solved value's face contact ratio is noted: a face this much wider shares
// the load between teeth, and J and I take another load point.
constexpr float kLoadSharingMargin = 0.05f;

// The notes of a set rated as `r` (the engine's rating) with the factors `f` worked out from the
// options `o`; none for a set that cannot be rated. kJustBelowLoadSharing is --solve's to add.
DesignNoteBits DesignNotesOf(const GearSetDescription& g, const RatingResult& r, const FactorOptions& o,
                             const AppliedFactors& f);
// Whether a helical set's face contact ratio lies within kLoadSharingMargin below 1 (or at 1).
bool JustBelowLoadSharing(const RatingResult& r);

// A note's text for that set, in SI under `si`, without the program's prefix.
std::string DesignNoteText(DesignNote note, const GearSetDescription& g, const RatingResult& r,
                           const FactorOptions& o, const AppliedFactors& f, bool si);
// Every note of `bits`, in the order of DesignNote.
std::vector<std::string> DesignNoteTexts(DesignNoteBits bits, const GearSetDescription& g, const RatingResult& r,
                                         const FactorOptions& o, const AppliedFactors& f, bool si);

// How often each note came up over the points of a run, with the text of its first point (the
// one of the least index): what is said once for the run.
class DesignNoteTally {
 public:
  // A point of the run at `index` with its notes; `text(note)` gives a note's text for it.
  template <typename TextOf>
  void Add(long index, DesignNoteBits bits, const TextOf& text) {
    ++points_;
    for (int k = 0; k < kDesignNoteCount; ++k) {
      if ((bits & (1u << k)) == 0) continue;
      if (count_[k]++ == 0 || index < first_[k]) {
        first_[k] = index;
        text_[k] = text(static_cast<DesignNote>(k));
      }
    }
  }
  void Merge(const DesignNoteTally& other);
  // One line per note that came up: its first text, and with more than one point how many had it
  // ("... (at 12 of 40 points; the first is shown)").
  std::vector<std::string> Lines() const;

 private:
  long points_ = 0;
  std::array<long, kDesignNoteCount> count_{};
  std::array<long, kDesignNoteCount> first_{};
  std::array<std::string, kDesignNoteCount> text_{};
};

}  // namespace mesher
