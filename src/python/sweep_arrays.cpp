/*
 * Rates one shard of a parameter sweep on several threads and writes the results straight into the
 * caller's arrays. Workers draw chunks of local points from a shared counter; each local point
 * maps to one index of the whole sweep, which is turned into a record and rated by the worker's
 * own rater. Chunks never overlap, so threads write separate elements without a lock, provided the
 * arrays already hold LocalPoints() entries.
 */
#include "python/sweep_arrays.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "cli/point_rater.h"
#include "cli/rate_options.h"

namespace mesher {

long ArraySweep::Points() const {
  if (fields.empty()) return 0;
  // Side by side, the first list's length stands for all, so the lists must be equally long.
  if (!grid) return static_cast<long>(fields.front().values.size());
  long points = 1;
  for (const SweptField& f : fields) points *= static_cast<long>(f.values.size());
  return points;
}

long ArraySweep::LocalPoints() const {
  const long points = Points();
  // Division rounded up: of 10 points in 4 shards, shard 1 gets (10 - 1 + 3) / 4 = 3 (points 1, 5,
  // 9) and shard 3 gets 2.
  return points > shard_index ? (points - shard_index + shard_count - 1) / shard_count : 0;
}

GearSetDescription ArraySweep::PointAt(long index, double* stored) const {
  GearSetDescription g = base;
  long rest = index;
  // The index is read as a mixed-radix number, last field lowest: with lists of 2 and 3 values,
  // index 4 gives 4 % 3 = 1, then 1 % 2 = 1.
  for (std::size_t k = fields.size(); k-- > 0;) {
    const SweptField& f = fields[k];
    long i = index;
    if (grid) {
      const long count = static_cast<long>(f.values.size());
      i = rest % count;
      rest /= count;
    }
    stored[k] = f.values[static_cast<std::size_t>(i)];
    std::string ignored;
    SetField(g, *f.field, stored[k], ignored);
  }
  return g;
}

float CellValue(double v, bool has_value) {
  const float single = static_cast<float>(v);
  // Tested after narrowing, so a finite double too large for a single also becomes NaN.
  return has_value && std::isfinite(single) ? single : std::numeric_limits<float>::quiet_NaN();
}

namespace {

float OptionalCell(const std::optional<float>& v) { return CellValue(v.value_or(0.0f), v.has_value()); }

// Rates local points [from, to) with one rater, kept by the worker from chunk to chunk so that
// J's search is reused along the sweep.
void RateChunk(const ArraySweep& sweep, const ArraySinks& sinks, PointRater& rater, long from, long to) {
  const std::span<const ResultColumn> columns = ResultColumns();
  std::vector<double> stored(sweep.fields.size());
  for (long j = from; j < to; ++j) {
    const long index = sweep.shard_index + j * sweep.shard_count;
    const RatingResult r = rater.Rate(sweep.PointAt(index, stored.data()));
    const auto at = static_cast<std::size_t>(j);
    if (sinks.index) sinks.index[at] = index;
    for (std::size_t k = 0; k < stored.size(); ++k) sinks.point[k][at] = static_cast<float>(stored[k]);
    for (std::size_t k = 0; k < columns.size(); ++k)
      sinks.quantity[k][at] = CellValue(columns[k].value(r), HasValue(columns[k], r));
    sinks.over_velocity[at] = r.over_velocity_limit;
    (*sinks.problem)[at] = ProblemText(r, std::string());
    // Without a power the load sinks may be null, so they must not be touched.
    if (!sweep.power_given) continue;
    const LoadCells load = LoadCellsOf(r, sweep.power, sweep.service_factor);
    sinks.power[at] = static_cast<float>(load.power);
    sinks.service_factor[at] = static_cast<float>(load.service_factor);
    sinks.rated_hp[at] = OptionalCell(load.rated_hp);
    (*sinks.governing)[at] = load.governing;
    for (int m = 0; m < kModeCount; ++m) sinks.factor[m][at] = OptionalCell(load.factor[m]);
    sinks.carries[at] = load.carries;
  }
}

}  // namespace

void RateArraySweep(const ArraySweep& sweep, const ArraySinks& sinks) {
  const long count = sweep.LocalPoints();
  const unsigned threads = std::max(1u, std::min<unsigned>(sweep.threads, static_cast<unsigned>(std::max(1L, count))));
  // Chunks small enough to share the points among the threads, large enough that each search
  // of J is reused over many points.
  const long chunk = std::clamp(count / (static_cast<long>(threads) * 8), 256L, 4096L);
  std::atomic<long> next{0};
  auto work = [&] {
    PointRater rater(FullTables());
    // The counter may run past count; the min trims the last chunk. With 1000 points and a chunk
    // of 256, the last covers 768 to 999.
    for (long from = next.fetch_add(chunk); from < count; from = next.fetch_add(chunk))
      RateChunk(sweep, sinks, rater, from, std::min(count, from + chunk));
  };
  if (threads == 1) {
    work();
    return;
  }
  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  // The workers hold references to this frame's locals, so all must end before it returns.
  for (std::thread& t : pool) t.join();
}

}  // namespace mesher
