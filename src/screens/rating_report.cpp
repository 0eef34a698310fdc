// Main menu choice 2: the rating of the gear set with the factors used, below the panel.
#include "design/refusal_text.h"
#include "design/report_rows.h"
#include "screens/flow.h"
#include "ui/frame.h"
#include "ui/readers.h"

namespace mesher {

ScreenId CalculateRatings(App& app) {
  Screen& s = app.screen;
  ProgramState& st = app.state;

  s.ClearWindow();
  s.SetWindow(15, 16);
  s.SetColours(kBanner);
  s.Locate(15, 34);
  s.WriteLine("  CALCULATING  ");
  ClearMenuWindow(s);
  s.WriteLine();
  s.Present();  // the banner is up while the geometry factors are worked out

  const RatingResult r = ComputeRating(st.gear_set, st.factors, st.geometry, st.tables, st.j_cache);
  if (r.j_recomputed) ++st.j_computations;

  if (r.status != RatingStatus::kRated) {
    // Nothing is rated and the gear set stays as it is, so the user can put it right.
    for (const std::string& row : RefusalRows(r)) s.WriteLine(row);
    PressAnyKey(s, app.keys);
    return ScreenId::kMainMenu;
  }

  s.ClearWindow();
  DrawFrame(s, kEntryTitleBar, ReportTitle(st.gear_set.helix_angle != 0.0f));
  for (const std::string& row : ReportRows(r)) s.WriteLine(row);
  PressAnyKey(s, app.keys);
  return ScreenId::kMainMenu;
}

}  // namespace mesher
