// The sweep runner: points rated in chunks by any number of workers come out in point order,
// each worker's state is used by one thread at a time, a write error stops the rating, and a
// sweep's bytes do not depend on the number of threads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_run.h"
#include "cli/sweep_output.h"

namespace mesher {
namespace {

using cli_testing::CliRun;
using cli_testing::ReadAll;
using cli_testing::RunCli;
using cli_testing::RunShell;

// One row per point, a line of varying length so that rows cannot line up by accident.
void AppendPointText(std::string& out, long i) {
  out += std::to_string(i);
  out.append(static_cast<std::size_t>(i % 7), '.');
  out += '\n';
}

TEST(RunSweepBlocks, PointsInOrderWhateverTheWorkers) {
  const struct {
    long count;
    unsigned threads;
  } kCases[] = {{0, 4}, {1, 1}, {1, 8}, {255, 2}, {256, 3}, {4097, 1}, {20000, 3}, {70001, 8}, {300000, 15}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.count) + " points, " + std::to_string(c.threads) + " threads");
    std::string expected;
    for (long i = 0; i < c.count; ++i) AppendPointText(expected, i);

    // Each worker's flag catches two threads using one worker's state at once.
    std::unique_ptr<std::atomic<int>[]> busy(new std::atomic<int>[c.threads]);
    for (unsigned w = 0; w < c.threads; ++w) busy[w] = 0;
    std::atomic<bool> shared_worker{false}, worker_out_of_range{false};
    std::atomic<long> rated{0};
    const RateRun run = [&](unsigned w, long from, long to, std::string& out) {
      if (w >= c.threads) {
        worker_out_of_range = true;
        return;
      }
      if (busy[w].fetch_add(1) != 0) shared_worker = true;
      for (long i = from; i < to; ++i) AppendPointText(out, i);
      rated += to - from;
      busy[w].fetch_sub(1);
    };
    std::vector<long> done;
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(RunSweepBlocks(c.count, c.threads, run, file, [&](long d) { done.push_back(d); }));
    const std::string written = ReadAll(file);
    std::fclose(file);

    EXPECT_EQ(written, expected);
    EXPECT_EQ(rated.load(), c.count);
    EXPECT_FALSE(shared_worker.load());
    EXPECT_FALSE(worker_out_of_range.load());
    // Progress rises to the whole count, on the calling thread.
    for (std::size_t k = 1; k < done.size(); ++k) EXPECT_GT(done[k], done[k - 1]);
    if (c.count > 0) {
      ASSERT_FALSE(done.empty());
      EXPECT_EQ(done.back(), c.count);
    } else {
      EXPECT_TRUE(done.empty());
    }
  }
}

TEST(RunSweepBlocks, AWriteErrorStopsTheRating) {
  for (unsigned threads : {1u, 4u, 15u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    std::atomic<long> rated{0};
    const RateRun run = [&](unsigned, long from, long to, std::string& out) {
      for (long i = from; i < to; ++i) out.append(100, 'x');  // more than a stdio buffer per chunk
      rated += to - from;
    };
    long last_progress = 0;
    const long count = 2000000;
    EXPECT_FALSE(RunSweepBlocks(count, threads, run, full, [&](long d) { last_progress = d; }));
    std::fclose(full);
    // Only the chunks already taken when the first write failed are rated: a few per worker.
    EXPECT_LT(rated.load(), 8L * kSweepChunkMax * threads);
    EXPECT_EQ(last_progress, 0);
  }
}

TEST(RunSweepBlocks, RowsWaitingForAReaderThatDoesNotReadAreBoundedWhateverTheThreads) {
  using namespace std::chrono_literals;
  void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);  // the write fails with EPIPE instead
  for (unsigned threads : {16u, 1024u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::FILE* file = ::fdopen(ends[1], "w");
    ASSERT_NE(file, nullptr);
    constexpr long kRowBytes = 100;
    std::atomic<long> rated{0};
    const RateRun run = [&](unsigned, long from, long to, std::string& out) {
      out.append(static_cast<std::size_t>((to - from) * kRowBytes), 'x');
      rated += to - from;
    };
    bool written = true;
    std::thread sweep([&] { written = RunSweepBlocks(100000000, threads, run, file, [](long) {}); });
    // Until the workers have filled what they may and wait for the writer.
    long seen = -1;
    for (int quiet = 0, polls = 0; quiet < 10 && polls < 500; ++polls) {
      std::this_thread::sleep_for(30ms);
      const long now = rated.load();
      quiet = now == seen ? quiet + 1 : 0;
      seen = now;
    }
    // What the pipe and the stream's buffer took, besides the rows in the ring.
    const long passed = (::fcntl(ends[0], F_GETPIPE_SZ) + BUFSIZ) / kRowBytes + kSweepChunkMax;
    EXPECT_LE(seen, kSweepRowsInFlight + passed);
    ::close(ends[0]);  // the reader goes: the next write fails and the sweep stops
    sweep.join();
    std::fclose(file);
    EXPECT_FALSE(written);
  }
  std::signal(SIGPIPE, previous);
}

// A sweep that crosses many chunks, with points that have no J for the pinion, points that
// cannot be rated (a pinion speed below zero), over-speed points and a load some points do not
// carry.
std::vector<std::string> MixedSweep(const char* format, bool helical) {
  std::vector<std::string> args = {"--defaults", "--format", format, "--power", "1.2", "--vary",
                                   helical ? "pinion_protuberance_factor=0:3:0.15"
                                           : "pinion_protuberance_factor=0:1.6:0.1",
                                   "--vary", "face_width=0.5:3:0.25", "--vary", "pinion_rpm=-150:10000:250"};
  if (helical) {
    for (const char* s : {"--set", "helix_angle=20", "--set", "helical_flag=1"}) args.push_back(s);
  }
  return args;
}

TEST(SweepThreads, SameBytesForOneThreadAndMany) {
  for (const char* format : {"csv", "json"}) {
    for (bool helical : {false, true}) {
      SCOPED_TRACE(std::string(format) + (helical ? ", helical" : ", spur"));
      std::vector<std::string> one = MixedSweep(format, helical);
      one.insert(one.end(), {"--threads", "1"});
      const CliRun serial = RunCli(one);
      ASSERT_EQ(serial.status, 3) << serial.err;  // some points fall short of the load
      // Every kind of row is in the sweep, or the comparison would miss them.
      EXPECT_NE(serial.out.find("NO CRITICAL SECTION FOUND FOR PINION"), std::string::npos);
      EXPECT_NE(serial.out.find("CANNOT RATE"), std::string::npos);
      const std::string over_speed = format == std::string("csv") ? ",3936.985,true," : "\"over_velocity_limit\": true";
      EXPECT_NE(serial.out.find(over_speed), std::string::npos);
      for (const char* threads : {"3", "8"}) {
        std::vector<std::string> many = MixedSweep(format, helical);
        many.insert(many.end(), {"--threads", threads});
        const CliRun parallel = RunCli(many);
        EXPECT_EQ(parallel.status, serial.status) << threads;
        EXPECT_TRUE(parallel.out == serial.out) << threads << " threads: the bytes differ";
      }
    }
  }
}

TEST(SweepThreads, SameBytesThroughAPipe) {
  // Standard output a pipe, as in a shell pipeline: the pipe may be widened, the bytes not.
  std::vector<std::string> args = MixedSweep("csv", true);
  args.insert(args.end(), {"--threads", "1"});
  const CliRun serial = RunCli(args);
  std::string command = MESHER_RATE_BINARY;
  for (const std::string& a : MixedSweep("csv", true)) command += " " + a;
  const CliRun piped = RunShell(command + " --threads 8 2>/dev/null");
  EXPECT_EQ(piped.status, 3);
  EXPECT_TRUE(piped.out == serial.out) << "the bytes differ";
}

}  // namespace
}  // namespace mesher
