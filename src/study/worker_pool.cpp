#include "study/worker_pool.h"

#include <algorithm>
#include <cerrno>
#include <thread>

namespace mesher {

void RunWorkers(unsigned workers, const std::function<void(unsigned worker)>& work,
                const std::function<void()>& beside) {
  const unsigned own = beside ? 0u : std::min(1u, workers);  // workers on the calling thread
  std::vector<std::jthread> pool;  // joined however the calling thread's part ends
  pool.reserve(workers - own);
  for (unsigned w = own; w < workers; ++w) pool.emplace_back(work, w);
  if (beside) beside();
  else if (own == 1) work(0);
}

std::vector<long> SweepChunkStarts(long count, unsigned threads) {
  // Enough chunks per worker that one slow chunk (a run of J searches, a worker preempted by
  // another process) leaves the others busy; big enough that handing a chunk over is cheap
  // next to rating it, and that the worker's rater sees mostly neighbouring points. The first
  // chunks are small and grow to that size, so that writing starts soon after rating does.
  // With many threads the chunks shrink, so that the ring of three chunks per worker stays
  // within kSweepRowsInFlight as long as the smallest chunk allows.
  const long workers = static_cast<long>(std::max(1u, threads));
  const long per_worker = std::min(count / (workers * 8), kSweepRowsInFlight / (3 * workers));
  const long steady = std::clamp(per_worker, kSweepChunkMin, kSweepChunkMax);
  std::vector<long> starts;
  long size = kSweepChunkMin;
  for (long from = 0; from < count; from += size, size = std::min(steady, 2 * size)) starts.push_back(from);
  starts.push_back(count);
  return starts;
}

std::vector<long> ArrayBlockStarts(long count, unsigned threads) {
  const long workers = static_cast<long>(std::max(1u, threads));
  std::vector<long> starts;
  for (long start = 0; start < count;) {
    starts.push_back(start);
    const long left = count - start;
    const long size =
        std::clamp(left / (workers * 4) / kArrayBlockPoints * kArrayBlockPoints, 4 * kArrayBlockPoints, 4096L);
    start = std::min(count, start + size);
  }
  starts.push_back(count);
  return starts;
}

namespace {

// A block's text, on cache lines of its own so that workers filling neighbouring slots do not
// contend for the lines holding each other's string headers. Slot s holds blocks s, s + ring,
// s + 2 ring, ...: round k of the slot is block s + k ring. Each side waits on the other's
// counter of the slot alone, so a block taken wakes only the worker waiting for that slot.
struct alignas(64) BlockSlot {
  std::string text;
  std::atomic<int> filled{0};  // rounds whose text has been put in the slot
  std::atomic<int> taken{0};   // rounds whose text has been taken; kStopped once the taker stopped
};

constexpr int kStopped = -1;

// The ring of block slots the workers fill and the taker empties, in block order: block c goes
// in slot c mod size, in its round c / size.
struct BlockRing {
  BlockQueue queue;
  std::vector<BlockSlot> slots;

  BlockRing(const std::vector<long>& starts, long ring_size)
      : queue(starts), slots(static_cast<std::size_t>(ring_size)) {}
  long Size() const { return static_cast<long>(slots.size()); }
  BlockSlot& SlotOf(long c) { return slots[static_cast<std::size_t>(c % Size())]; }
  int RoundOf(long c) const { return static_cast<int>(c / Size()); }
};

// How many workers rate the blocks and how many slots the ring has: three slots per worker, but
// no more than kSweepRowsInFlight rows in all; as a block is rated in its slot, a worker beyond
// the ring's size would never have one, and none is started.
void ShapeRing(const std::vector<long>& starts, unsigned threads, unsigned& workers, long& ring) {
  const long blocks = static_cast<long>(starts.size()) - 1;
  long largest = 1;
  for (long c = 0; c < blocks; ++c)
    largest = std::max(largest, starts[static_cast<std::size_t>(c + 1)] - starts[static_cast<std::size_t>(c)]);
  const long most_slots = std::max(1L, kSweepRowsInFlight / largest);
  workers = static_cast<unsigned>(std::min({static_cast<long>(threads), blocks, most_slots}));
  ring = std::min(3 * static_cast<long>(workers), most_slots);
}

// A worker: takes the next block, waits until the taker has emptied its slot (a whole ring
// ahead of the taker), rates it there and hands it over; ends when no block is left or the
// taker stopped.
void RateBlocks(BlockRing& ring, unsigned w, const BlockRun& run) {
  for (long c = 0; ring.queue.Take(c);) {
    BlockSlot& slot = ring.SlotOf(c);
    const int round = ring.RoundOf(c);
    for (int seen; (seen = slot.taken.load(std::memory_order_acquire)) != round;) {
      if (seen == kStopped) return;
      slot.taken.wait(seen, std::memory_order_acquire);
    }
    slot.text.clear();
    run(w, ring.queue.From(c), ring.queue.To(c), slot.text);
    slot.filled.store(round + 1, std::memory_order_release);
    slot.filled.notify_one();
  }
}

// No worker starts another block; those waiting for a slot are woken to stop.
void StopWorkers(BlockRing& ring) {
  ring.queue.Stop();
  for (BlockSlot& s : ring.slots) {
    s.taken.store(kStopped, std::memory_order_release);
    s.taken.notify_all();
  }
}

// The taker: each block in order once it is rated; false once `take` says no.
bool TakeBlocks(BlockRing& ring, const std::function<bool(const std::string& text, long done)>& take) {
  for (long c = 0; c < ring.queue.Blocks(); ++c) {
    BlockSlot& slot = ring.SlotOf(c);
    const int round = ring.RoundOf(c);
    for (int seen; (seen = slot.filled.load(std::memory_order_acquire)) != round + 1;)
      slot.filled.wait(seen, std::memory_order_acquire);
    if (!take(slot.text, ring.queue.To(c))) {
      StopWorkers(ring);
      return false;
    }
    slot.taken.store(round + 1, std::memory_order_release);
    slot.taken.notify_one();
  }
  return true;
}

}  // namespace

bool RunOrderedBlocks(const std::vector<long>& starts, unsigned threads, const BlockRun& run,
                      const std::function<bool(const std::string& text, long done)>& take) {
  if (starts.size() < 2) return true;
  unsigned workers = 0;
  long ring_size = 0;
  ShapeRing(starts, std::max(1u, threads), workers, ring_size);
  BlockRing ring(starts, ring_size);
  bool taken = true;
  int error = 0;
  RunWorkers(
      workers, [&](unsigned w) { RateBlocks(ring, w, run); },
      [&] {
        taken = TakeBlocks(ring, take);
        error = errno;
      });
  errno = error;
  return taken;
}

}  // namespace mesher
