// How often mesher-rate's refusals and notes come up over the values the entry screens accept:
// random gear sets rated through the engine as mesher-rate completes and rates them, and a count
// of each outcome. Not part of the build; tools/design_census.sh builds it against a build's
// libraries and runs it.
//
//   materials  A member as the materials screens leave it (a material, its kind, a Brinell value
//              of 180 to 400 HB, stress numbers within the material's limits or from the Brinell
//              value) given another material by --set: how often its stress numbers are worked out
//              again, kept, or refused; then the same for another hardness kind.
//   notes      Sets drawn over the screens' ranges (open ends bounded as --solve bounds them),
//              rated: how often each design note comes up; how often a solved face lies just
//              below load sharing, and a life in hours past the curves' end.
//   si         Face widths in mm rounded once or twice; --solve answers in mm given back.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rating/point_rater.h"
#include "cli/rate_options.h"
#include "cli/rated_point.h"
#include "cli/solve.h"
#include "design/design_notes.h"
#include "design/inputs.h"
#include "design/units.h"
#include "model/record.h"
#include "model/numtext.h"
#include "model/tables.h"
#include "rating/load_check.h"
#include "rating/stress_numbers.h"

namespace mesher {
namespace {

std::mt19937_64 rng(20261226);

double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng); }
double LogUniform(double low, double high) { return std::exp(Uniform(std::log(low), std::log(high))); }
int Whole(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

// A member as the materials screens leave it: material m, its kind, its hardness and stress
// numbers.
void ScreenMember(GearSetDescription& g, bool gear, int m) {
  const BuiltInTables& t = FullTables();
  float& material = gear ? g.gear_material : g.pinion_material;
  float& kind = gear ? g.gear_hardness_kind : g.pinion_hardness_kind;
  float& brinell = gear ? g.gear_brinell : g.pinion_brinell;
  float& rockwell = gear ? g.gear_rockwell : g.pinion_rockwell;
  float& sac = gear ? g.gear_sac : g.pinion_sac;
  float& sat = gear ? g.gear_sat : g.pinion_sat;
  material = static_cast<float>(m);
  brinell = rockwell = 0.0f;
  sac = static_cast<float>(std::round(Uniform(t.material_sac_low[m], t.material_sac_high[m])));
  sat = static_cast<float>(std::round(Uniform(t.material_sat_low[m], t.material_sat_high[m])));
  if (m == 1) {
    kind = static_cast<float>(Whole(0, 1));
    brinell = static_cast<float>(std::round(Uniform(180.0, 400.0)));
    if (kind == 0.0f) {
      sac = SacFromBrinell(brinell);
      sat = SatFromBrinell(brinell);
    }
  } else if (m == 2) {
    kind = 2.0f;
    rockwell = static_cast<float>(std::round(Uniform(46.0, 60.0)));
  } else {
    kind = 3.0f;
  }
}

void MaterialCensus() {
  const BuiltInTables& t = FullTables();
  constexpr int kSets = 200000;
  for (const bool kind_change : {false, true}) {
    long refused = 0, worked_out = 0, kept = 0, pair_refused = 0, brinell_refused = 0;
    std::array<long, 8> refused_to{};
    std::array<long, 8> tried_to{};
    for (int n = 0; n < kSets; ++n) {
      GearSetDescription g;
      SetDefaults(g);
      const int from = Whole(1, 7);
      ScreenMember(g, true, from);
      PointInputs in;
      NoteBaseMaterials(in, g);
      int to = from;
      if (!kind_change) {
        while (to == from) to = Whole(1, 7);
        g.gear_material = static_cast<float>(to);
      } else {
        float kind = g.gear_hardness_kind;
        while (kind == g.gear_hardness_kind) kind = static_cast<float>(Whole(0, 3));
        g.gear_hardness_kind = kind;
        in.gear_hardness_kind_given = true;
      }
      ++tried_to[static_cast<std::size_t>(to)];
      GearSetDescription completed = g;
      CompletePoint(completed, in);
      const std::vector<std::string> faults = MaterialChangeFaults(completed, in, t, false, "--set ");
      if (!faults.empty()) {
        ++refused;
        ++refused_to[static_cast<std::size_t>(to)];
        for (const std::string& f : faults) {
          if (f.find("does not go with") != std::string::npos) ++pair_refused;
          if (f.find("_brinell=") != std::string::npos) ++brinell_refused;
        }
      } else if (completed.gear_sac != g.gear_sac || completed.gear_sat != g.gear_sat) {
        ++worked_out;
      } else {
        ++kept;
      }
    }
    std::printf("%s of a member as the screens leave it, %d sets:\n", kind_change ? "another hardness kind"
                                                                                  : "another material",
                kSets);
    std::printf("  refused %ld (%.1f%%; a kind the material never has in %ld, a Brinell value in %ld), "
                "stress numbers worked out again %ld (%.1f%%), kept %ld (%.1f%%)\n",
                refused, 100.0 * static_cast<double>(refused) / kSets, pair_refused, brinell_refused, worked_out,
                100.0 * static_cast<double>(worked_out) / kSets, kept, 100.0 * static_cast<double>(kept) / kSets);
    if (!kind_change) {
      std::printf("  refused by the new material:");
      for (int m = 1; m <= 7; ++m)
        std::printf(" %d: %.0f%%", m,
                    100.0 * static_cast<double>(refused_to[static_cast<std::size_t>(m)]) /
                        static_cast<double>(std::max(1L, tried_to[static_cast<std::size_t>(m)])));
      std::printf("\n");
    }
  }
}

// A set drawn over the entry screens' ranges: the tooth proportions, angles and materials of
// their screens, diameters up to 200 in and pitches up to 200 (where --solve ends its scans),
// speeds of 1 to 10000 rpm; the open-ended values log-uniform.
GearSetDescription ScreenSet() {
  GearSetDescription g;
  SetDefaults(g);
  g.pinion_addendum_factor = static_cast<float>(Uniform(0.0, 2.0));
  g.gear_addendum_factor = static_cast<float>(Uniform(0.0, 2.0));
  g.pinion_dedendum_factor = static_cast<float>(Uniform(0.0, 2.0));
  g.gear_dedendum_factor = static_cast<float>(Uniform(0.0, 2.0));
  g.normal_pressure_angle = static_cast<float>(Uniform(14.0, 27.5));
  g.gear_hob_tip_radius_factor = static_cast<float>(Uniform(0.0, 0.5));
  g.pinion_hob_tip_radius_factor = static_cast<float>(Uniform(0.0, 0.5));
  g.normal_diametral_pitch = static_cast<float>(LogUniform(0.5, 200.0));
  g.pinion_diameter = static_cast<float>(LogUniform(0.1, 200.0));
  g.gear_diameter = g.pinion_diameter * static_cast<float>(LogUniform(1.0, 20.0));
  g.face_width = static_cast<float>(LogUniform(0.01, 40.0));
  g.pinion_rpm = static_cast<float>(LogUniform(1.0, 10000.0));
  g.quality_number = static_cast<float>(Whole(5, 11));
  g.helix_angle = Whole(0, 1) == 0 ? 0.0f : static_cast<float>(Uniform(0.0, 45.0));
  g.helical_flag = g.helix_angle == 0.0f ? 0.0f : 1.0f;
  g.pinion_mounting = static_cast<std::int16_t>(Whole(1, 2));
  g.gearset_type = static_cast<std::int16_t>(Whole(1, 4));
  ScreenMember(g, true, Whole(1, 7));
  ScreenMember(g, false, Whole(1, 7));
  return g;
}

// The sets of a designer's range: 12 to 60 pinion teeth, gear ratios of 1 to 8, faces of 0.25
// to 1.25 pinion diameters, the rest as ScreenSet draws it.
GearSetDescription DesignSet() {
  GearSetDescription g = ScreenSet();
  const float teeth = static_cast<float>(Whole(12, 60));
  g.pinion_diameter = teeth / g.normal_diametral_pitch;
  g.gear_diameter = g.pinion_diameter * static_cast<float>(Uniform(1.0, 8.0));
  g.face_width = g.pinion_diameter * static_cast<float>(Uniform(0.25, 1.25));
  g.pinion_addendum_factor = g.gear_addendum_factor = 1.0f;
  g.pinion_dedendum_factor = g.gear_dedendum_factor = static_cast<float>(Uniform(1.157, 1.4));
  g.gear_hob_tip_radius_factor = g.pinion_hob_tip_radius_factor = static_cast<float>(Uniform(0.2, 0.4));
  return g;
}

void NoteCensus(const char* what, GearSetDescription (*draw)(), int sets) {
  RateOptions options;
  PointRater rater(FullTables());
  std::array<long, kDesignNoteCount> count{};
  long rated = 0, pinion_over = 0, pinion_under = 0, gear_over = 0, gear_under = 0, any = 0;
  for (int n = 0; n < sets; ++n) {
    const RatedPoint p = RatePoint(rater, draw(), options.point_inputs, options);
    if (p.rating.status != RatingStatus::kRated) continue;
    ++rated;
    if (p.notes != 0) ++any;
    for (int k = 0; k < kDesignNoteCount; ++k)
      if ((p.notes & (1u << k)) != 0) ++count[static_cast<std::size_t>(k)];
    const float fd = p.set.face_width / p.rating.pinion_diameter, fD = p.set.face_width / p.rating.gear_diameter;
    pinion_over += fd > 1.5f;
    pinion_under += fd < 0.1f;
    gear_over += fD > 1.5f;
    gear_under += fD < 0.1f;
  }
  const double r = static_cast<double>(rated);
  std::printf("%s: %d sets drawn, %ld rated, %ld (%.1f%%) with a note\n", what, sets, rated, any,
              100.0 * static_cast<double>(any) / r);
  const char* names[kDesignNoteCount] = {"undercut (Pn d <= 17.5)", "face out of proportion",
                                         "helical, mF <= 1", "solved, mF just below 1", "cycles past 1e10",
                                         "temperature outside 32-250 F"};
  for (int k = 0; k < kDesignNoteCount; ++k)
    std::printf("  %-30s %7ld  %5.1f%%\n", names[k], count[static_cast<std::size_t>(k)],
                100.0 * static_cast<double>(count[static_cast<std::size_t>(k)]) / r);
  std::printf("  of the proportion note: F/d > 1.5 %.1f%%, F/d < 0.1 %.1f%%, F/D > 1.5 %.1f%%, F/D < 0.1 %.1f%%\n",
              100.0 * static_cast<double>(pinion_over) / r, 100.0 * static_cast<double>(pinion_under) / r,
              100.0 * static_cast<double>(gear_over) / r, 100.0 * static_cast<double>(gear_under) / r);
}

// Helical sets of a designer's range given a load that one of their faces just carries: how many
// of the faces --solve finds lie a few percent below the face of load sharing (mF of 0.95 to 1).
void SolveNoteCensus(int sets) {
  long solved = 0, just_below = 0, below_one = 0;
  for (int n = 0; n < sets; ++n) {
    GearSetDescription g = DesignSet();
    if (g.helix_angle == 0.0f) g.helix_angle = static_cast<float>(Uniform(5.0, 45.0));
    g.helical_flag = 1.0f;
    PointRater rater(FullTables());
    RateOptions probe;
    const RatingResult at = RatePoint(rater, g, probe.point_inputs, probe).rating;
    if (at.status != RatingStatus::kRated || !at.gear_j_found || !at.pinion_j_found) continue;
    RateOptions options;
    options.power_given = true;
    options.power = static_cast<double>(std::min(std::min(at.gear_pitting_hp, at.pinion_pitting_hp),
                                                 std::min(at.gear_bending_hp, at.pinion_bending_hp)));
    options.solve = FindField("face_width");
    std::vector<SolveRow> rows;
    std::string error;
    if (!SolveField(g, options, options.point_inputs, FullTables(), rows, error)) continue;
    for (const SolveRow& row : rows) {
      if (!row.note.empty() && row.note.rfind("boundary", 0) != 0) continue;  // no value, or every value, carries
      ++solved;
      if ((row.rated.notes & Bit(DesignNote::kJustBelowLoadSharing)) != 0) ++just_below;
      if (row.rated.rating.pitting.face_contact_ratio <= 1.0f) ++below_one;
    }
  }
  std::printf("--solve face_width of helical sets of a designer's range at the load of their own face: %ld "
              "answers, %ld (%.1f%%) with mF at or below 1, %ld (%.1f%%) within 5%% below 1\n",
              solved, below_one, 100.0 * static_cast<double>(below_one) / static_cast<double>(solved), just_below,
              100.0 * static_cast<double>(just_below) / static_cast<double>(solved));
}

// How often a life in hours reaches past the curves' 1e10 cycles at the speeds the screens take.
void CyclesCensus() {
  for (const double hours : {20000.0, 50000.0, 100000.0, 200000.0}) {
    long past = 0;
    constexpr int kDraws = 100000;
    for (int n = 0; n < kDraws; ++n) past += 60.0 * hours * LogUniform(1.0, 10000.0) > kLifeCurveEndCycles;
    std::printf("--life-hours %g at 1 to 10000 rpm (log-uniform): the pinion past 1e10 cycles at %.1f%% of speeds\n",
                hours, 100.0 * static_cast<double>(past) / kDraws);
  }
}

// SI: how many face widths in mm rate otherwise when the value is made a single before it is
// converted (as sweeps did) than when the double is converted (as --set does); and how many
// --solve answers in mm, written as the single of their mm once did and as they are written now,
// carry when given back with --set.
void SiCensus() {
  const BuiltInTables& t = FullTables();
  PointRater rater(t);
  RateOptions plain;
  long differ = 0;
  constexpr int kFaces = 1000;
  for (int n = 0; n < kFaces; ++n) {
    const double mm = std::round(Uniform(5.0, 200.0) * 1e4) / 1e4;
    GearSetDescription once, twice;
    SetDefaults(once);
    twice = once;
    once.face_width = UsSingle(Unit::kInch, mm);
    twice.face_width = UsSingle(Unit::kInch, static_cast<double>(static_cast<float>(mm)));
    const RatingResult a = RatePoint(rater, once, plain.point_inputs, plain).rating;
    const RatingResult b = RatePoint(rater, twice, plain.point_inputs, plain).rating;
    differ += a.gear_pitting_hp != b.gear_pitting_hp || a.gear_bending_hp != b.gear_bending_hp;
  }
  std::printf("SI face widths of 5 to 200 mm to 4 decimals: %ld of %d rate otherwise when made a single before "
              "they are converted\n", differ, kFaces);

  long answers = 0, old_short = 0, new_short = 0;
  for (int n = 0; n < 400; ++n) {
    GearSetDescription g = DesignSet();
    RateOptions probe;
    const RatingResult at = RatePoint(rater, g, probe.point_inputs, probe).rating;
    if (at.status != RatingStatus::kRated || !at.gear_j_found || !at.pinion_j_found) continue;
    RateOptions options;
    options.si = true;
    options.power_given = true;
    options.power = static_cast<double>(std::min(std::min(at.gear_pitting_hp, at.pinion_pitting_hp),
                                                 std::min(at.gear_bending_hp, at.pinion_bending_hp))) *
                    Uniform(0.5, 1.5);
    options.solve = FindField("face_width");
    options.solve_unit = Unit::kInch;
    std::vector<SolveRow> rows;
    std::string error;
    if (!SolveField(g, options, options.point_inputs, t, rows, error)) continue;
    for (const SolveRow& row : rows) {
      if (!row.note.empty() && row.note.rfind("boundary", 0) != 0) continue;
      ++answers;
      const float answer = ToSingle(row.value);
      const std::string texts[2] = {ShortestText(SiSingle(Unit::kInch, static_cast<double>(answer))),
                                    SiEchoText(Unit::kInch, answer)};
      for (int k = 0; k < 2; ++k) {
        GearSetDescription back = g;
        back.face_width = UsSingle(Unit::kInch, std::strtod(texts[k].c_str(), nullptr));
        const RatedPoint p = RatePoint(rater, back, options.point_inputs, options);
        if (!CheckLoad(p.rating, options.power, options.service_factor).carries) ++(k == 0 ? old_short : new_short);
      }
    }
  }
  std::printf("--solve face_width under SI, %ld answers given back with --set: %ld do not carry as the single of "
              "their mm, %ld as written now\n", answers, old_short, new_short);
}

}  // namespace
}  // namespace mesher

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "all";
  if (what == "materials" || what == "all") mesher::MaterialCensus();
  if (what == "notes" || what == "all") {
    mesher::NoteCensus("sets over the screens' ranges", mesher::ScreenSet, 200000);
    mesher::NoteCensus("sets of a designer's range", mesher::DesignSet, 200000);
    mesher::SolveNoteCensus(2000);
    mesher::CyclesCensus();
  }
  if (what == "si" || what == "all") mesher::SiCensus();
  return 0;
}
