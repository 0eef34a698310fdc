// The one pool of workers of a sweep: its points in blocks, each block taken by whichever worker
// is free, in block order. mesher-rate's csv ring hands each block's text back in order; the
// module's sweep fills arrays in place.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace mesher {

// The blocks of a sweep, from a list of their first points and the sweep's count last, handed
// out one at a time.
class BlockQueue {
 public:
  explicit BlockQueue(std::vector<long> starts) : starts_(std::move(starts)) {}
  long Blocks() const { return static_cast<long>(starts_.size()) - 1; }
  long From(long block) const { return starts_[static_cast<std::size_t>(block)]; }
  long To(long block) const { return starts_[static_cast<std::size_t>(block + 1)]; }
  const std::vector<long>& Starts() const { return starts_; }
  // The next block, or false once every block is taken or the queue stopped.
  bool Take(long& block) {
    block = next_.fetch_add(1, std::memory_order_relaxed);
    return block < Blocks();
  }
  // No block is handed out after this.
  void Stop() { next_.store(Blocks(), std::memory_order_relaxed); }

 private:
  std::vector<long> starts_;
  std::atomic<long> next_{0};
};

// Runs `work(w)` for the workers w = 0 .. workers - 1 and returns once every one has ended.
// Without `beside`, worker 0 is the calling thread and the others have threads of their own;
// with it, every worker has its own thread and the calling thread runs `beside` meanwhile. A
// worker is on one thread at a time, so state kept per worker needs no lock.
void RunWorkers(unsigned workers, const std::function<void(unsigned worker)>& work,
                const std::function<void()>& beside = nullptr);

// The blocks of mesher-rate's csv ring: consecutive runs of kSweepChunkMin points at first,
// growing to at most kSweepChunkMax, and smaller when many threads would otherwise hold more
// than kSweepRowsInFlight rows between them. Each block's first point, then `count`.
constexpr long kSweepChunkMin = 256;
constexpr long kSweepChunkMax = 4096;
// The rows rated but not yet taken, at most, whatever the number of threads: blocks wait for
// the taker in a ring of at most this many rows, so that a reader slower than the rating holds
// the memory of a sweep to a few tens of megabytes.
constexpr long kSweepRowsInFlight = 1L << 16;
std::vector<long> SweepChunkStarts(long count, unsigned threads);

// The blocks of a sweep into arrays: large ones first, so that each search of J is reused over
// many points and handing out is rare; smaller ones as the points run out, so that the workers
// end together. Each is a multiple of kArrayBlockPoints points but the last: 64 cells of any
// column (a byte, a single, a pointer) span whole cache lines, so that two workers share at most
// the one line at a block's edge in each column.
constexpr long kArrayBlockPoints = 64;
std::vector<long> ArrayBlockStarts(long count, unsigned threads);

// Rates points [from, to) of a block into `out`, on worker `worker` (0 .. threads - 1).
using BlockRun = std::function<void(unsigned worker, long from, long to, std::string& out)>;

// Rates the blocks of `starts` by up to `threads` workers as each becomes free, in a ring of
// blocks, and gives each block's text to `take` on the calling thread in block order, with the
// points done so far. Once `take` says no, no block after it is taken and no worker starts
// another; returns false then, with errno as `take` left it.
[[nodiscard]] bool RunOrderedBlocks(const std::vector<long>& starts, unsigned threads, const BlockRun& run,
                                    const std::function<bool(const std::string& text, long done)>& take);

}  // namespace mesher
