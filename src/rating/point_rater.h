// Rating many variants of a gear set one after the other, as the sweeps of mesher-rate and of the
// module do, working out again only what moved from one variant to the next.
#pragma once

#include "model/record.h"
#include "model/tables.h"
#include "rating/agma218.h"
#include "rating/bending.h"
#include "rating/geometry.h"
#include "rating/kept.h"
#include "rating/rating.h"

namespace mesher {

// Rates each gear set as after a fresh start that loads it, each once, by AGMA 218.01 through
// its method (Agma218Method): the pair geometry is derived again only when the helix angle, the
// pitch or a diameter moves (else only the pitch line velocity follows the speed), and the
// method keeps its walk along the line of action, its factors and J's searches for their
// inputs. A speed sweep thus works out the tooth numbers, diameters, I, Cm, CH and J once; a
// face-width sweep of a spur set, or a helix-angle sweep at the same tooth numbers, searches J
// rarely.
class PointRater {
 public:
  explicit PointRater(const BuiltInTables& tables) : tables_(tables) {}
  // The rating of `input`, good until the next one.
  [[nodiscard]] const RatingResult& Rate(const GearSetDescription& input);
  long j_computations() const { return method_.j_computations(); }  // how many times the searches ran
  long staged_ratings() const { return method_.staged_ratings(); }  // not of the load terms alone
  // The searches behind the J of the set rated last, for its mN; nullptr when that set stopped
  // before its J.
  const BendingDetail* gear_search() const { return method_.gear_search(); }
  const BendingDetail* pinion_search() const { return method_.pinion_search(); }

 private:
  const BuiltInTables& tables_;
  Agma218Method method_;
  KeptForLastInputs<PairGeometry, 4> pair_;  // for the helix angle, the pitch and the diameters
};

}  // namespace mesher
