// Hardness of steel from one scale into another by the published approximate conversion of
// ASTM E140 Table 1 (non-austenitic steels, the Rockwell C range; the same figures as SAE J417):
// Rockwell C, Vickers and Brinell (10 mm tungsten carbide ball, 3000 kgf). A design file gives a
// member's hardness in one scale; the record holds Brinell or Rockwell C and the lines of
// ISO 6336-5 take Vickers or Brinell, so a value is carried into the scale a method reads where
// the table covers it, and nowhere else.
#pragma once

#include <optional>
#include <string_view>

namespace mesher {

enum class HardnessScale { kVickers, kBrinell, kRockwellC };

// "HV", "HB", "HRC".
std::string_view HardnessScaleSymbol(HardnessScale scale);

// The range of `scale` the table converts into `to`: HRC 20 to 68 with Vickers 238 to 940 HV;
// Brinell only from HRC 20 to 58 (226 to 615 HB, the rows the table prints without brackets).
struct HardnessSpan {
  double low = 0.0;
  double high = 0.0;
};
HardnessSpan ConvertibleSpan(HardnessScale from, HardnessScale to);

// `value` of scale `from` in scale `to`, linear between the table's rows and rounded to a whole
// number, as the table's own use asks for converted values; nothing outside ConvertibleSpan
// (or for a value that is not a number). The same scale gives the value back.
std::optional<double> ConvertHardness(double value, HardnessScale from, HardnessScale to);

}  // namespace mesher
