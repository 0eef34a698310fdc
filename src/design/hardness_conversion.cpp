#include "design/hardness_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace mesher {

namespace {

// ASTM E140 Table 1 by Rockwell C: Vickers, and Brinell with the carbide ball (0 where the table
// prints none, or prints it in brackets as beyond the Brinell test's range).
struct Row {
  double hrc;
  double hv;
  double hb;
};
constexpr std::array<Row, 49> kRows = {{
    {68, 940, 0},   {67, 900, 0},   {66, 865, 0},   {65, 832, 0},   {64, 800, 0},   {63, 772, 0},
    {62, 746, 0},   {61, 720, 0},   {60, 697, 0},   {59, 674, 0},   {58, 653, 615}, {57, 633, 595},
    {56, 613, 577}, {55, 595, 560}, {54, 577, 543}, {53, 560, 525}, {52, 544, 512}, {51, 528, 496},
    {50, 513, 481}, {49, 498, 469}, {48, 484, 455}, {47, 471, 443}, {46, 458, 432}, {45, 446, 421},
    {44, 434, 409}, {43, 423, 400}, {42, 412, 390}, {41, 402, 381}, {40, 392, 371}, {39, 382, 362},
    {38, 372, 353}, {37, 363, 344}, {36, 354, 336}, {35, 345, 327}, {34, 336, 319}, {33, 327, 311},
    {32, 318, 301}, {31, 310, 294}, {30, 302, 286}, {29, 294, 279}, {28, 286, 271}, {27, 279, 264},
    {26, 272, 258}, {25, 266, 253}, {24, 260, 247}, {23, 254, 243}, {22, 248, 237}, {21, 243, 231},
    {20, 238, 226},
}};

double Column(const Row& row, HardnessScale scale) {
  switch (scale) {
    case HardnessScale::kVickers:
      return row.hv;
    case HardnessScale::kBrinell:
      return row.hb;
    case HardnessScale::kRockwellC:
      break;
  }
  return row.hrc;
}

// The rows in which both columns have a value: all of them, or those with a Brinell figure.
bool Usable(const Row& row, HardnessScale from, HardnessScale to) {
  return Column(row, from) > 0.0 && Column(row, to) > 0.0;
}

}  // namespace

std::string_view HardnessScaleSymbol(HardnessScale scale) {
  switch (scale) {
    case HardnessScale::kVickers:
      return "HV";
    case HardnessScale::kBrinell:
      return "HB";
    case HardnessScale::kRockwellC:
      break;
  }
  return "HRC";
}

HardnessSpan ConvertibleSpan(HardnessScale from, HardnessScale to) {
  HardnessSpan span{0.0, -1.0};
  for (const Row& row : kRows) {
    if (!Usable(row, from, to)) continue;
    const double v = Column(row, from);
    if (span.high < span.low) span = {v, v};
    span.low = std::min(span.low, v);
    span.high = std::max(span.high, v);
  }
  return span;
}

std::optional<double> ConvertHardness(double value, HardnessScale from, HardnessScale to) {
  if (!std::isfinite(value)) return std::nullopt;
  if (from == to) return value;
  // Every column falls from the first row to the last: find the two rows around the value.
  const Row* above = nullptr;
  for (const Row& row : kRows) {
    if (!Usable(row, from, to)) continue;
    const double v = Column(row, from);
    if (v == value) return Column(row, to);
    if (v > value) {
      above = &row;
      continue;
    }
    if (above == nullptr) return std::nullopt;
    const double v_above = Column(*above, from);
    const double t = (value - v) / (v_above - v);
    return std::round(Column(row, to) + t * (Column(*above, to) - Column(row, to)));
  }
  return std::nullopt;
}

}  // namespace mesher
