// The axial pitch as the summary panel shows it, for the tests of the screens that advise on it.
#pragma once

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "support/harness.h"

namespace mesher::testing {

// Draws the summary panel after a screen and reads the axial pitch it shows on row 14, or NaN
// when it shows none (a spur set).
inline float PanelAxialPitch(Harness& h) {
  EXPECT_EQ(UpdateSummaryPanel(h.app), std::nullopt);
  const std::string row = h.Row(14);
  const std::size_t at = row.find("AXIAL PITCH");
  if (at == std::string::npos) return std::numeric_limits<float>::quiet_NaN();
  return std::stof(row.substr(at + 11));
}

// The note of a helical set whose face width is under 1.6 axial pitches, as the diameter and
// helix angle screens show it in the menu window.
inline void ExpectLoadSharingNote(const Harness& h) {
  EXPECT_EQ(h.Row(16), "");
  EXPECT_EQ(h.Row(17), "NOTE: The face width is less than 1.6 times the axial pitch. It may");
  EXPECT_EQ(h.Row(18), "      be to your advantage to increase the helix angle or face width");
  EXPECT_EQ(h.Row(19), "      to take advantage of load sharing.");
  EXPECT_EQ(h.Row(20), "");
  EXPECT_EQ(h.Row(23), "Press any key to continue.");
}

}  // namespace mesher::testing
