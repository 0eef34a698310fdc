#include "study/sweep_point.h"

namespace mesher {

long ArraySweep::Points() const {
  if (fields.empty()) return 1;  // the set as it is
  long points = 1;
  for (const SweptField& f : fields) {
    const long count = static_cast<long>(f.count);
    if (grid) points *= count;
    else if (count != 1) points = count;  // the fields side by side, of one length (or one value)
  }
  return points;
}

long ArraySweep::LocalPoints() const {
  const long points = Points();
  return points > shard_index ? (points - shard_index + shard_count - 1) / shard_count : 0;
}

}  // namespace mesher
