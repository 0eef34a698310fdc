// The one pool of workers of a sweep: the blocks of mesher-rate's ring and of the module's
// arrays cover every point once, in order, and the hand-out stops when told.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "study/worker_pool.h"

namespace mesher {
namespace {

TEST(SweepChunkStarts, CoverTheSweepInOrderStartingSmall) {
  const struct {
    long count;
    unsigned threads;
  } kCases[] = {{1, 1}, {255, 8}, {256, 1}, {257, 3}, {5000, 15}, {100003, 8}, {1000000, 15}, {1000000, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.count) + " points, " + std::to_string(c.threads) + " threads");
    const std::vector<long> starts = SweepChunkStarts(c.count, c.threads);
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts.front(), 0);
    EXPECT_EQ(starts.back(), c.count);
    // The first chunk is small, so that writing starts soon; none is empty or beyond the most.
    EXPECT_LE(starts[1], kSweepChunkMin);
    for (std::size_t k = 1; k < starts.size(); ++k) {
      EXPECT_GT(starts[k], starts[k - 1]) << k;
      EXPECT_LE(starts[k] - starts[k - 1], kSweepChunkMax) << k;
    }
    // A large sweep gives every worker several chunks, so that one slow chunk does not hold
    // the others up.
    if (c.count >= 100000) {
      EXPECT_GE(static_cast<long>(starts.size()) - 1, 4L * c.threads);
    }
  }
}

TEST(ArrayBlockStarts, LargeBlocksFirstOfWholeCacheLinesAndSmallOnesLast) {
  const struct {
    long count;
    unsigned threads;
  } kCases[] = {{0, 1}, {1, 1}, {255, 8}, {257, 3}, {100003, 8}, {1000000, 15}, {1000000, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.count) + " points, " + std::to_string(c.threads) + " threads");
    const std::vector<long> starts = ArrayBlockStarts(c.count, c.threads);
    ASSERT_GE(starts.size(), 1u);
    EXPECT_EQ(starts.back(), c.count);
    for (std::size_t k = 1; k + 1 < starts.size(); ++k) {
      const long size = starts[k] - starts[k - 1];
      EXPECT_EQ(size % kArrayBlockPoints, 0) << k;
      EXPECT_LE(size, 4096) << k;
      if (k > 1) {
        EXPECT_LE(size, starts[k - 1] - starts[k - 2]) << k;  // never growing
      }
    }
  }
}

TEST(RunWorkers, EveryBlockRatedOnceWhateverTheWorkersAndAStopEndsTheHandOut) {
  for (const unsigned workers : {1u, 2u, 7u}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    BlockQueue blocks(ArrayBlockStarts(100000, workers));
    std::vector<std::atomic<int>> rated(100000);
    std::vector<int> by_worker(workers);
    RunWorkers(workers, [&](unsigned w) {
      for (long b = 0; blocks.Take(b);) {
        for (long i = blocks.From(b); i < blocks.To(b); ++i) rated[static_cast<std::size_t>(i)]++;
        ++by_worker[w];
      }
    });
    for (std::size_t i = 0; i < rated.size(); ++i) ASSERT_EQ(rated[i].load(), 1) << i;
    int total = 0;
    for (int n : by_worker) total += n;
    EXPECT_EQ(total, blocks.Blocks());
  }
  // Stopped by the calling thread after its first block: the other workers may have taken blocks
  // before it started, but once it stops, each takes at most the one block whose taking raced the
  // stop, and the calling thread stops after its first block.
  BlockQueue blocks(ArrayBlockStarts(1000000, 4));
  std::atomic<bool> stopped{false};
  std::atomic<long> after_stop{0};
  long by_caller = 0;
  RunWorkers(4, [&](unsigned w) {
    for (long b = 0; blocks.Take(b);) {
      if (stopped.load()) ++after_stop;
      if (w == 0) {
        ++by_caller;
        blocks.Stop();
        stopped.store(true);
      }
    }
  });
  EXPECT_LE(by_caller, 1);  // none when the others took every block before it began
  EXPECT_LE(after_stop.load(), 3);
  long b = 0;
  EXPECT_FALSE(blocks.Take(b));
}

TEST(RunOrderedBlocks, TextsTakenInBlockOrderUntilTheTakerSaysNo) {
  const std::vector<long> starts = SweepChunkStarts(20000, 6);
  const BlockRun run = [](unsigned, long from, long to, std::string& out) {
    for (long i = from; i < to; ++i) out += std::to_string(i) + '\n';
  };
  std::string all, expected;
  for (long i = 0; i < 20000; ++i) expected += std::to_string(i) + '\n';
  long last_done = 0;
  EXPECT_TRUE(RunOrderedBlocks(starts, 6, run, [&](const std::string& text, long done) {
    all += text;
    last_done = done;
    return true;
  }));
  EXPECT_EQ(all, expected);
  EXPECT_EQ(last_done, 20000);
  // A taker that stops at the third block: nothing after it is taken.
  int calls = 0;
  EXPECT_FALSE(RunOrderedBlocks(starts, 6, run, [&](const std::string&, long) { return ++calls < 3; }));
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace mesher
