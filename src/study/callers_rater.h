// The rater of the calling thread, kept from one study to the next: a set rated again (the
// module's rate() of the same set at another load, a tooth drawing after it) reuses the J, the
// factors and the geometry the rater kept for it rather than searching and working them out again.
#pragma once

#include "rating/point_rater.h"

namespace mesher {

// This thread's rater, over the full built-in tables. Use it on this thread only, and hold no
// rating it returned across another use.
PointRater& CallersRater();

}  // namespace mesher
