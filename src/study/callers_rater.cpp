#include "study/callers_rater.h"

#include "model/tables.h"

namespace mesher {

PointRater& CallersRater() {
  thread_local PointRater rater(FullTables());
  return rater;
}

}  // namespace mesher
