#include "rating/agma2001/stress_numbers.h"

#include <cmath>
#include <limits>

#include "model/numtext.h"
#include "rating/agma2001/metric.h"

namespace mesher::agma2001 {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// A straight line of the hardness, Sac or Sat = slope HB + offset, as the standard's figures
// give it in psi and, for 2101, in MPa (Shigley, 10th edition, reprints both forms beside
// Figs. 14-2 to 14-5).
struct HardnessLine {
  double slope, offset;                // psi
  double metric_slope, metric_offset;  // MPa
};

// Grades 1 to 3 of a line; a slope of 0 marks a grade the figure does not draw.
struct LineGrades {
  HardnessLine grade[3];
  const char* source;
};

constexpr HardnessLine kNoLine{0.0, 0.0, 0.0, 0.0};

// Sac of through-hardened steel (Fig. 14-5).
constexpr LineGrades kThroughHardenedContact{
    {{322.0, 29100.0, 2.22, 200.0}, {349.0, 34300.0, 2.41, 237.0}, kNoLine},
    "AGMA 2001-D04: Sac of through-hardened steel by HB (Shigley Fig. 14-5)"};
// Sat of through-hardened steel (Fig. 14-2).
constexpr LineGrades kThroughHardenedBending{
    {{77.3, 12800.0, 0.533, 88.3}, {102.0, 16400.0, 0.703, 113.0}, kNoLine},
    "AGMA 2001-D04: Sat of through-hardened steel by HB (Shigley Fig. 14-2)"};
// Sat of nitrided through-hardening steel by core hardness (Fig. 14-3).
constexpr LineGrades kNitridedThroughHardenedBending{
    {{82.3, 12150.0, 0.568, 83.8}, {108.6, 15890.0, 0.749, 110.0}, kNoLine},
    "AGMA 2001-D04: Sat of nitrided through-hardened steel by core HB (Shigley Fig. 14-3)"};
// Sat of the Nitralloy nitriding steels by core hardness (Fig. 14-4).
constexpr LineGrades kNitralloyBending{
    {{86.2, 12730.0, 0.594, 87.76}, {113.8, 16650.0, 0.784, 114.81}, kNoLine},
    "AGMA 2001-D04: Sat of nitrided Nitralloy by core HB (Shigley Fig. 14-4)"};
// Sat of 2.5 % chrome nitriding steel by core hardness (Fig. 14-4).
constexpr LineGrades kChromeBending{
    {{105.2, 9280.0, 0.7255, 63.89}, {105.2, 22280.0, 0.7255, 153.63}, {105.2, 29280.0, 0.7255, 201.91}},
    "AGMA 2001-D04: Sat of nitrided 2.5% chrome steel by core HB (Shigley Fig. 14-4)"};

// A row of a table: the number of each grade in psi, 0 where the table has none. 2101 gives the
// same rows rounded in MPa; a metric rating takes the psi row converted exactly.
struct TableRow {
  double grade[3];
  const char* source;
};

// Sat of the surface-hardened steels (Table 14-3).
constexpr TableRow kTypeABending{{45000.0, 55000.0, 0.0},
    "AGMA 2001-D04: Sat table, flame or induction hardened type A (Shigley Table 14-3)"};
constexpr TableRow kTypeBBending{{22000.0, 22000.0, 0.0},
    "AGMA 2001-D04: Sat table, flame or induction hardened type B (Shigley Table 14-3)"};
constexpr TableRow kCarburizedBending{{55000.0, 65000.0, 75000.0},
    "AGMA 2001-D04: Sat table, carburized and hardened (Shigley Table 14-3)"};
constexpr TableRow kCarburizedBendingFine{{55000.0, 70000.0, 75000.0},
    "AGMA 2001-D04: Sat table, carburized, grade 3 microstructure (Shigley Table 14-3)"};

// Sac of the surface-hardened steels (Table 14-6), each row with the least surface hardness it
// asks for (HRC of flame or induction hardening, HR15N of nitriding).
struct HardnessRow {
  double least_hardness;
  TableRow row;
};
constexpr HardnessRow kFlameContact[] = {
    {54.0, {{175000.0, 195000.0, 0.0},
        "AGMA 2001-D04: Sac table, flame or induction hardened 54 HRC (Shigley Table 14-6)"}},
    {50.0, {{170000.0, 190000.0, 0.0},
        "AGMA 2001-D04: Sac table, flame or induction hardened 50 HRC (Shigley Table 14-6)"}},
};
constexpr TableRow kCarburizedContact{{180000.0, 225000.0, 275000.0},
    "AGMA 2001-D04: Sac table, carburized and hardened (Shigley Table 14-6)"};
constexpr HardnessRow kNitridedContact[] = {
    {84.5, {{155000.0, 168000.0, 180000.0},
        "AGMA 2001-D04: Sac table, nitrided through-hardened 84.5 HR15N (Shigley Table 14-6)"}},
    {83.5, {{150000.0, 163000.0, 175000.0},
        "AGMA 2001-D04: Sac table, nitrided through-hardened 83.5 HR15N (Shigley Table 14-6)"}},
};
constexpr HardnessRow kChromeContact[] = {
    {90.0, {{176000.0, 196000.0, 216000.0},
        "AGMA 2001-D04: Sac table, nitrided 2.5% chrome 90.0 HR15N (Shigley Table 14-6)"}},
    {87.5, {{155000.0, 172000.0, 189000.0},
        "AGMA 2001-D04: Sac table, nitrided 2.5% chrome 87.5 HR15N (Shigley Table 14-6)"}},
};
constexpr HardnessRow kNitralloy135MContact[] = {
    {90.0, {{170000.0, 183000.0, 195000.0},
        "AGMA 2001-D04: Sac table, nitrided Nitralloy 135M 90.0 HR15N (Shigley Table 14-6)"}},
};
constexpr HardnessRow kNitralloyNContact[] = {
    {90.0, {{172000.0, 188000.0, 205000.0},
        "AGMA 2001-D04: Sac table, nitrided Nitralloy N 90.0 HR15N (Shigley Table 14-6)"}},
};

bool GradeInRange(int grade) { return grade >= 1 && grade <= 3; }

StressNumber FromLine(const LineGrades& lines, const SteelMaterial& m, Units units) {
  if (!GradeInRange(m.grade)) return {ToSingle(kNoValue), lines.source};
  const HardnessLine& line = lines.grade[m.grade - 1];
  if (line.slope == 0.0) return {ToSingle(kNoValue), lines.source};
  const double hb = static_cast<double>(m.brinell);
  const double value = units == Units::kMetric ? line.metric_slope * hb + line.metric_offset : line.slope * hb + line.offset;
  return {ToSingle(value), lines.source};
}

StressNumber FromRow(const TableRow& row, const SteelMaterial& m, Units units) {
  if (!GradeInRange(m.grade)) return {ToSingle(kNoValue), row.source};
  const double psi = row.grade[m.grade - 1];
  if (psi == 0.0) return {ToSingle(kNoValue), row.source};
  return {ToSingle(units == Units::kMetric ? psi * kMegapascalsPerPsi : psi), row.source};
}

// The first row (highest hardness first) whose least hardness the member's surface reaches.
template <std::size_t N>
StressNumber FromHardnessRows(const HardnessRow (&rows)[N], const SteelMaterial& m, Units units) {
  for (const HardnessRow& r : rows)
    if (static_cast<double>(m.surface_hardness) >= r.least_hardness) return FromRow(r.row, m, units);
  return {ToSingle(kNoValue), rows[N - 1].row.source};
}

}  // namespace

std::optional<SteelMaterial> GradedMaterialOfRecord(const GearSetDescription& g, bool pinion, int grade,
                                                    std::optional<SteelTreatment> treatment) {
  const float material = pinion ? g.pinion_material : g.gear_material;
  const float kind = pinion ? g.pinion_hardness_kind : g.gear_hardness_kind;
  SteelMaterial m;
  m.grade = grade;
  m.brinell = pinion ? g.pinion_brinell : g.gear_brinell;
  if (!treatment) {
    if (material != 1.0f || !(kind == 0.0f || kind == 1.0f)) return std::nullopt;
    m.treatment = SteelTreatment::kThroughHardened;
    return m;
  }
  switch (*treatment) {
    case SteelTreatment::kNitridedThroughHardened:
    case SteelTreatment::kNitralloy135M:
    case SteelTreatment::kNitralloyN:
    case SteelTreatment::kChrome25:
      return std::nullopt;
    case SteelTreatment::kFlameOrInductionTypeA:
    case SteelTreatment::kFlameOrInductionTypeB:
      m.surface_hardness = pinion ? g.pinion_rockwell : g.gear_rockwell;
      break;
    case SteelTreatment::kThroughHardened:
    case SteelTreatment::kCarburized:
      break;
  }
  m.treatment = *treatment;
  return m;
}

StressNumber ContactStressNumber(const SteelMaterial& m, Units units) {
  switch (m.treatment) {
    case SteelTreatment::kThroughHardened:
      return FromLine(kThroughHardenedContact, m, units);
    case SteelTreatment::kFlameOrInductionTypeA:
    case SteelTreatment::kFlameOrInductionTypeB:
      return FromHardnessRows(kFlameContact, m, units);
    case SteelTreatment::kCarburized:
      return FromRow(kCarburizedContact, m, units);
    case SteelTreatment::kNitridedThroughHardened:
      return FromHardnessRows(kNitridedContact, m, units);
    case SteelTreatment::kNitralloy135M:
      return FromHardnessRows(kNitralloy135MContact, m, units);
    case SteelTreatment::kNitralloyN:
      return FromHardnessRows(kNitralloyNContact, m, units);
    case SteelTreatment::kChrome25:
      return FromHardnessRows(kChromeContact, m, units);
  }
  return {ToSingle(kNoValue), ""};
}

StressNumber BendingStressNumber(const SteelMaterial& m, Units units) {
  switch (m.treatment) {
    case SteelTreatment::kThroughHardened:
      return FromLine(kThroughHardenedBending, m, units);
    case SteelTreatment::kFlameOrInductionTypeA:
      return FromRow(kTypeABending, m, units);
    case SteelTreatment::kFlameOrInductionTypeB:
      return FromRow(kTypeBBending, m, units);
    case SteelTreatment::kCarburized:
      return FromRow(m.carburized_grade3_microstructure ? kCarburizedBendingFine : kCarburizedBending, m, units);
    case SteelTreatment::kNitridedThroughHardened:
      return FromLine(kNitridedThroughHardenedBending, m, units);
    case SteelTreatment::kNitralloy135M:
    case SteelTreatment::kNitralloyN:
      return FromLine(kNitralloyBending, m, units);
    case SteelTreatment::kChrome25:
      return FromLine(kChromeBending, m, units);
  }
  return {ToSingle(kNoValue), ""};
}

}  // namespace mesher::agma2001
