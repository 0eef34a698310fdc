// The four modes in which a gear set is rated: pitting resistance and bending strength, each of
// the gear and of the pinion. One list, in the order of the report, the columns, the chart and
// every table that has a value per mode.
#pragma once

namespace mesher {

enum class RatingMode { kGearPitting, kPinionPitting, kGearBending, kPinionBending };
inline constexpr int kModeCount = 4;

struct ModeInfo {
  RatingMode mode;
  const char* name;   // "gear pitting": in a sentence, the governing column
  const char* title;  // "Gear pitting": at the head of a row
  bool pitting;       // pitting resistance; else bending strength
  bool gear;          // of the gear; else of the pinion
};

inline constexpr ModeInfo kModes[kModeCount] = {
    {RatingMode::kGearPitting, "gear pitting", "Gear pitting", true, true},
    {RatingMode::kPinionPitting, "pinion pitting", "Pinion pitting", true, false},
    {RatingMode::kGearBending, "gear bending", "Gear bending", false, true},
    {RatingMode::kPinionBending, "pinion bending", "Pinion bending", false, false},
};

constexpr const ModeInfo& ModeOf(RatingMode mode) { return kModes[static_cast<int>(mode)]; }
constexpr const char* ModeName(RatingMode mode) { return ModeOf(mode).name; }
constexpr const char* ModeTitle(RatingMode mode) { return ModeOf(mode).title; }

}  // namespace mesher
