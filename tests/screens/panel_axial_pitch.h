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

}  // namespace mesher::testing
