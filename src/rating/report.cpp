// Main menu choice 2: the rating of the gear set with the factors used, below the panel.
#include "rating/report.h"

#include "shell/flow.h"
#include "shell/input.h"
#include "shell/numtext.h"

namespace mesher {

std::string ReportTitle(bool helical) {
  return helical ? "------------INVOLUTE TOOTH HELICAL GEAR RATING PER AGMA 218.01-1982.------------"
                 : "-------------INVOLUTE TOOTH SPUR GEAR RATING PER AGMA 218.01-1982.--------------";
}

std::string JNote(const RatingResult& r) {
  if (!r.gear_j_converged && !r.pinion_j_converged)
    return "NOTE: J(GEAR) AND J(PINION) DID NOT CONVERGE; BENDING RATINGS SHOWN AS 0.";
  if (!r.gear_j_converged) return "NOTE: J(GEAR) DID NOT CONVERGE; ITS BENDING RATING IS SHOWN AS 0.";
  if (!r.pinion_j_converged) return "NOTE: J(PINION) DID NOT CONVERGE; ITS BENDING RATING IS SHOWN AS 0.";
  return "";
}

std::vector<std::string> ReportRows(const RatingResult& r) {
  return {
      "                     ALLOWABLE TRANSMITTED HP",
      FormatWithPattern("    FOR PITTING RESISTANCE: GEAR =#####.## ", {r.gear_pitting_hp}) +
          FormatWithPattern("  PINION =#####.##", {r.pinion_pitting_hp}),
      FormatWithPattern("      FOR BENDING STRENGTH: GEAR =#####.## ", {r.gear_bending_hp}) +
          FormatWithPattern("  PINION =#####.##", {r.pinion_bending_hp}),
      JNote(r),
      "                   FACTORS USED FOR GEAR RATINGS",
      FormatWithPattern("           I= #.###       J(GEAR)= #.###     J(PINION)= #.###",
                        {r.pitting.pitting_geometry_factor, r.gear_j_factor, r.pinion_j_factor}),
      FormatWithPattern("        Kv _& Cv= #.###    Km _& Cm= #.###   Cp= ####   CH= #.###",
                        {r.dynamic_factor, r.load_distribution_factor, r.elastic_coefficient,
                         r.hardness_ratio_factor}),
      "                 Cf,Cs,Ca,CL,CT,CR=1  Ks,Ka,KL,KT,KR=1",
  };
}

ScreenId CalculateRatings(App& app) {
  Screen& s = app.screen;
  ProgramState& st = app.state;

  s.ClearWindow();
  s.SetWindow(15, 16);
  s.SetColours(kBanner);
  s.Locate(15, 34);
  s.WriteLine("  CALCULATING  ");
  s.SetColours(kNormalColours);
  s.SetWindow(16, 25);
  s.ClearWindow();
  s.WriteLine();
  s.Present();  // the banner is up while the geometry factors are worked out

  JFactorCache cache{st.gear_j_factor, st.pinion_j_factor, st.j_factors_current};
  const RatingResult r = ComputeRating(st.gear_set, st.factors, st.geometry, st.tables, cache);
  st.gear_j_factor = cache.gear_j_factor;
  st.pinion_j_factor = cache.pinion_j_factor;
  st.j_factors_current = cache.j_factors_current;
  if (r.j_recomputed) ++st.j_computations;

  if (r.status != RatingStatus::kRated) {
    // Nothing is rated and the gear set stays as it is, so the user can put it right.
    if (r.status == RatingStatus::kBrinellZero) s.WriteLine("OOPS! THERE'S A PROBLEM SOMEWHERE.");
    s.WriteLine(r.message);
    PressAnyKey(s, app.keys);
    return ScreenId::kMainMenu;
  }
  st.geometry.gear_ratio = r.gear_ratio;
  st.geometry.center_distance = r.center_distance;

  s.ClearWindow();
  s.SetWindow(15, 25);
  s.ClearWindow();
  s.Locate(15, 1);
  s.SetColours(kEntryTitleBar);
  s.WriteLine(ReportTitle(st.gear_set.helix_angle != 0.0f));
  s.SetWindow(16, 25);
  s.SetColours(kNormalColours);
  for (const std::string& row : ReportRows(r)) s.WriteLine(row);
  PressAnyKey(s, app.keys);
  return ScreenId::kMainMenu;
}

}  // namespace mesher
