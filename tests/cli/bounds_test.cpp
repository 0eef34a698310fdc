// What mesher-rate holds and reads, whatever it is asked: chart axes of any finite range, curves
// of any length, the rows of a sweep waiting for a slow reader, standard input that never ends,
// the files a chart may take the place of, help printed into a full device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "cli/bounded_input.h"
#include "cli/cli_run.h"
#include "cli/chart_samples.h"
#include "model/utf8_text.h"

namespace mesher {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using cli_testing::CliRun;
using cli_testing::Count;
using cli_testing::HaveTool;
using cli_testing::RunCli;
using cli_testing::RunShell;
using cli_testing::Slurp;

// Steps over ASCII bytes one at a time and over longer sequences by the length Utf8Length reports.
// A length of 0 counts as malformed and must end the walk, since adding it would leave the loop at
// the same byte for ever.
bool ValidUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
    } else {
      const std::size_t n = Utf8Length(text, at);
      if (n == 0) return false;
      at += n;
    }
  }
  return true;
}

// A run of the mesher-rate program, watched from outside.
struct Watched {
  bool exited = false;  // on its own, within the time given
  // The exit code; stays -1 when the program was ended by a signal or had to be stopped.
  int status = -1;
  long peak_kb = 0;  // the most resident memory seen
};

// Reads the kernel's high-water mark from a line such as "VmHWM:  5120 kB": the six characters of
// the label are dropped, and stol skips the blanks and stops before the unit. Without such a line
// the answer is 0, which cannot lower the maximum kept by Watch.
long ResidentPeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Runs the program with `args` for at most `limit`, its output into /dev/null or, with
// `unread_pipe`, into a pipe that nobody reads; then stops it.
Watched Watch(const std::vector<std::string>& args, std::chrono::milliseconds limit, bool unread_pipe) {
  int pipe_ends[2] = {-1, -1};
  if (unread_pipe && ::pipe(pipe_ends) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(unread_pipe ? pipe_ends[1] : null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(MESHER_RATE_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(MESHER_RATE_BINARY, argv.data());
    ::_exit(127);
  }
  // The read end stays open in the parent until the child has gone. The child then blocks once the
  // pipe is full; with no read end left, its writes would fail with SIGPIPE or EPIPE instead and
  // the run would end early.
  if (unread_pipe) ::close(pipe_ends[1]);
  Watched w;
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  struct rusage usage {};
  while (std::chrono::steady_clock::now() < end) {
    // WNOHANG returns 0 while the child still runs, so the loop can go on sampling. Once the child
    // has ended, the same call reaps it and fills in its resource usage.
    if (::wait4(pid, &status, WNOHANG, &usage) == pid) {
      w.exited = true;
      w.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      // The final figure covers growth since the last sample, and a run that ended before any
      // sample was taken. On Linux ru_maxrss is in kilobytes, as VmHWM is.
      w.peak_kb = std::max(w.peak_kb, usage.ru_maxrss);
      break;
    }
    // A run that is stopped at the limit gets its peak from these samples alone, since the usage
    // is read only for one that ended by itself.
    w.peak_kb = std::max(w.peak_kb, ResidentPeakKb(pid));
    std::this_thread::sleep_for(20ms);
  }
  if (!w.exited) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  if (unread_pipe) ::close(pipe_ends[0]);
  return w;
}

class Bounds : public cli_testing::ScratchFolderTest {
 protected:
  Bounds() : ScratchFolderTest("mesher_bounds_") {}
};

// ---- Charts ------------------------------------------------------------------------------

TEST_F(Bounds, ChartsOfAnyFiniteRangeEndPromptly) {
  // In turn: one point where the step is smaller than the spacing of singles, a range narrower
  // than a single can resolve at 1000, a span of 6e38 that exceeds the largest single although
  // both ends fit, and values close to zero with a tiny step.
  const char* kSweeps[] = {
      "face_width=1e16:1e16:1",
      "pinion_rpm=1000:1000.0000000000002:1e-13",
      "pinion_rpm=-3e38:3e38:1e38",
      "face_width=1e-30:3e-30:1e-31",
  };
  for (const char* sweep : kSweeps) {
    SCOPED_TRACE(sweep);
    const std::string svg = Path("axis.svg");
    const Watched run = Watch({"--defaults", "--plot", svg, "--vary", sweep}, 60s, false);
    ASSERT_TRUE(run.exited) << "the chart did not end";
    EXPECT_EQ(run.status, 0);
    const std::string text = Slurp(svg);
    EXPECT_NE(text.find("</svg>"), std::string::npos);
    EXPECT_LE(Count(text, "<line "), 200u) << "ticks without end";
    // An independent parser checks the XML where it is installed; elsewhere the checks above stand
    // alone.
    if (HaveTool("xmllint")) {
      EXPECT_EQ(RunShell("xmllint --noout '" + svg + "' 2>&1").status, 0);
    }
  }
}

// A sweep of a million points as the workers hand them over: chunks of neighbouring points,
// taken by three workers and added out of order.
void AddSweep(PlotSamples& samples, long count, const std::function<PlotPoint(long)>& point, bool shuffled) {
  constexpr long kChunk = 4096;
  // Rounded up so that a partial chunk counts: 1000000 points give 245 chunks, the last one
  // starting at 999424 and holding 576 points.
  const long chunks = (count + kChunk - 1) / kChunk;
  for (long k = 0; k < chunks; ++k) {
    // Shuffled chunks come alternately from both ends: with 245 chunks the order is 0, 244, 1, 243
    // and so on to 122, each taken once. Within a chunk the positions still rise, and the whole
    // chunk goes to one worker.
    const long c = shuffled ? (k % 2 == 0 ? k / 2 : chunks - 1 - k / 2) : k;
    for (long i = c * kChunk; i < std::min(count, (c + 1) * kChunk); ++i)
      samples.Add(shuffled ? static_cast<unsigned>(c % 3) : 0u, i, point(i));
  }
}

TEST(PlotSamples, ALongSweepKeepsEveryPeakAndGapInABoundedNumberOfPoints) {
  constexpr long kCount = 1000000;
  RateOptions options;
  // The first value is 0 and the step 1, so a point's value equals its position.
  options.sweeps.push_back(FieldSweep{FindField("pinion_rpm"), 0.0, kCount - 1.0, 1.0, kCount});
  // Gear pitting rises steadily; pinion pitting is flat but for one point's spike; gear
  // bending has a gap of ten points; pinion bending has a value at one point only.
  const auto point = [](long i) {
    PlotPoint p;
    p.hp[0] = static_cast<float>(i) * 0.001f;
    // One point among a million, so a chart that merely sampled the sweep at intervals would very
    // likely miss it.
    p.hp[1] = i == 500001 ? 1e6f : 1.0f;
    p.hp[2] = 2.0f;
    p.hp[3] = 3.0f;
    p.known[0] = p.known[1] = true;
    p.known[2] = i < 700000 || i >= 700010;
    p.known[3] = i == 42;
    return p;
  };
  // The second argument covers the worker numbers that AddSweep passes: 0 alone in order, 0 to 2
  // when shuffled.
  PlotSamples in_order(options, 1), shuffled(options, 3);
  AddSweep(in_order, kCount, point, false);
  AddSweep(shuffled, kCount, point, true);
  EXPECT_FLOAT_EQ(static_cast<float>(shuffled.Highest()), 1e6f);
  for (int m = 0; m < kModeCount; ++m) {
    SCOPED_TRACE(ModeName(static_cast<RatingMode>(m)));
    const std::vector<PlotSamples::Sample> curve = shuffled.Curve(0, m);
    // The bound depends on the number of bins and not on the sweep, so a million points may leave
    // no more samples than this.
    EXPECT_LE(curve.size(), static_cast<std::size_t>(2 * kPlotBins + 2));
    long gaps = 0, known = 0;
    for (const PlotSamples::Sample& s : curve) (s.known ? known : gaps) += 1;
    // The same points whatever the order in which the workers handed them over.
    const std::vector<PlotSamples::Sample> other = in_order.Curve(0, m);
    // Fatal on a mismatch, because the loop below indexes both curves with the same j.
    ASSERT_EQ(other.size(), curve.size());
    for (std::size_t j = 0; j < curve.size(); ++j) {
      EXPECT_EQ(other[j].position, curve[j].position) << j;
      EXPECT_EQ(other[j].hp, curve[j].hp) << j;
      EXPECT_EQ(other[j].known, curve[j].known) << j;
    }
    switch (m) {
      case 0:
        ASSERT_FALSE(curve.empty());
        EXPECT_EQ(curve.front().position, 0);
        // Both ends of the sweep must survive the thinning, or the curve would stop short of its
        // axis range.
        EXPECT_EQ(curve.back().position, kCount - 1);
        EXPECT_EQ(gaps, 0);
        break;
      case 1: {
        bool spike = false;
        for (const PlotSamples::Sample& s : curve) spike = spike || (s.position == 500001 && s.hp == 1e6f);
        EXPECT_TRUE(spike) << "the one point's peak is drawn";
        break;
      }
      // The ten neighbouring unknown points, 700000 to 700009, are merged into one gap sample,
      // which is enough to break the curve.
      case 2: EXPECT_EQ(gaps, 1); break;
      case 3:
        // Unknown points 0 to 41 shrink to one gap sample at index 0, which puts the lone known
        // point at index 1.
        EXPECT_EQ(known, 1);
        EXPECT_EQ(curve[1].position, 42);  // between a gap before and a gap after it
        break;
    }
  }
}

TEST(PlotSamples, AShortSweepKeepsEveryPoint) {
  // A single point, a few, and the largest count for which this test expects one sample per point.
  for (long count : {1L, 40L, kPlotExactPoints}) {
    RateOptions options;
    options.sweeps.push_back(FieldSweep{FindField("face_width"), 1.0, 2.0, 1.0 / count, count});
    PlotSamples samples(options, 2);
    for (long i = 0; i < count; ++i) {
      PlotPoint p;
      p.hp[0] = static_cast<float>(i % 7);
      // Positions 3, 8, 13 and so on are unknown: gaps one point wide, each of which must keep its
      // own place in the curve.
      p.known[0] = i % 5 != 3;
      // Neighbouring points go to different workers, so the curve comes out in order only if their
      // samples are merged by position.
      samples.Add(static_cast<unsigned>(i % 2), i, p);
    }
    const std::vector<PlotSamples::Sample> curve = samples.Curve(0, 0);
    ASSERT_EQ(curve.size(), static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
      EXPECT_EQ(curve[static_cast<std::size_t>(i)].position, i);
      EXPECT_EQ(curve[static_cast<std::size_t>(i)].known, i % 5 != 3);
    }
  }
}

// A sweep too long to keep every point still finds where the least allowable power passes the
// required power and where the face contact ratio passes 1 from neighbouring points, wherever
// the two fall: inside a run, across two runs, across two workers' chunks; never across two
// charts, and not beside a point without all four ratings.
TEST(PlotSamples, ALongSweepFindsItsCrossingsFromNeighbouringPoints) {
  constexpr long kPerChart = 100000;
  RateOptions options;
  options.sweeps.push_back(FieldSweep{FindField("face_width"), 1.0, 2.0, 1.0, 2});
  options.sweeps.push_back(FieldSweep{FindField("pinion_rpm"), 0.0, kPerChart - 1.0, 1.0, kPerChart});
  options.power_given = true;
  options.power = 1.0;
  options.service_factor = 2.0;  // the required power: 2 hp
  // The least rating steps between 1 and 3 hp after each of these positions: in a run of
  // points, across runs (49999 | 50000), across chunks of 4096 sweep indices (4095 | 4096, and
  // on the second chart 2399 | 2400, index 102400). At 70000 it has no pinion bending. The face
  // contact ratio passes 1 on the first chart only, and differs across the two charts' meeting.
  const std::vector<long> steps[2] = {{4095, 12345, 49999, 69999, 70000}, {2399}};
  const auto point = [&](long i) {
    const long chart = i / kPerChart, k = i % kPerChart;
    long passed = 0;
    for (long s : steps[chart]) passed += k > s ? 1 : 0;
    PlotPoint p;
    const float least = (passed + chart) % 2 == 0 ? 1.0f : 3.0f;
    for (int m = 0; m < kModeCount; ++m) {
      p.hp[m] = m == 2 ? least : 10.0f;
      p.known[m] = !(chart == 0 && k == 70000 && m == 3);
    }
    p.face_contact_ratio = chart == 0 && k > 77777 ? 1.1f : 0.9f;
    return p;
  };
  PlotSamples in_order(options, 1), shuffled(options, 3);
  AddSweep(in_order, 2 * kPerChart, point, false);
  AddSweep(shuffled, 2 * kPerChart, point, true);
  const struct {
    long position;
    double before, after;
  } expected[2][3] = {{{4095, 1.0, 3.0}, {12345, 3.0, 1.0}, {49999, 1.0, 3.0}}, {{2399, 3.0, 1.0}}};
  const std::size_t expected_count[2] = {3, 1};
  for (PlotSamples* samples : {&in_order, &shuffled}) {
    SCOPED_TRACE(samples == &in_order ? "one worker, in order" : "three workers, out of order");
    for (long chart = 0; chart < 2; ++chart) {
      SCOPED_TRACE(chart);
      const std::vector<PlotSamples::Crossing> passed = samples->RequiredPassed(chart);
      ASSERT_EQ(passed.size(), expected_count[chart]);
      for (std::size_t j = 0; j < passed.size(); ++j) {
        EXPECT_EQ(passed[j].position, expected[chart][j].position);
        EXPECT_EQ(passed[j].before, expected[chart][j].before);
        EXPECT_EQ(passed[j].after, expected[chart][j].after);
      }
      const std::vector<double> contact = samples->FaceContactPassesOne(chart);
      ASSERT_EQ(contact.size(), chart == 0 ? 1u : 0u);
      if (chart == 0) {
        EXPECT_NEAR(contact[0], 77777.5, 1e-6);
      }
    }
  }
  // Without a load, nothing to cross.
  options.power_given = false;
  PlotSamples unloaded(options, 3);
  AddSweep(unloaded, 2 * kPerChart, point, true);
  EXPECT_TRUE(unloaded.RequiredPassed(0).empty());
}

TEST_F(Bounds, AChartsSizeAndMemoryDoNotGrowWithTheSweep) {
  // Two threads in both runs, so that the sweep's own buffers are the same size.
  const std::string small_svg = Path("small.svg"), large_svg = Path("large.svg");
  const Watched small = Watch({"--defaults", "--threads", "2", "--plot", small_svg, "--vary",
                               "pinion_rpm=1:100000:1"}, 120s, false);
  const Watched large = Watch({"--defaults", "--threads", "2", "--plot", large_svg, "--vary",
                               "pinion_rpm=1:1000000:1"}, 240s, false);
  // Needed before the figures are compared: a run stopped at its limit has neither its final peak
  // nor a finished chart.
  ASSERT_TRUE(small.exited && large.exited);
  EXPECT_EQ(small.status, 0);
  EXPECT_EQ(large.status, 0);
  // Ten times the points may cost at most a tenth more memory: a small run of 20000 kB allows the
  // large one 22000 kB.
  EXPECT_LE(large.peak_kb, small.peak_kb * 11 / 10) << small.peak_kb << " kB for 1e5 points";
  const std::string text = Slurp(large_svg);
  // One path for each of the four rating modes; the next check limits their line segments to two
  // per bin and curve.
  EXPECT_EQ(Count(text, "<path "), 4u);
  EXPECT_LE(Count(text, " L"), static_cast<std::size_t>(4 * 2 * kPlotBins));
  // The larger chart may be twice the size of the smaller plus 1000 bytes, far below the tenfold
  // growth of a chart that drew each point.
  EXPECT_LE(text.size(), 2u * Slurp(small_svg).size() + 1000);
}

// ---- The sweep and a reader that does not read ---------------------------------------------

TEST_F(Bounds, ASweepIntoAReaderThatDoesNotReadHoldsBoundedMemory) {
  for (const char* format : {"csv", "json"}) {
    SCOPED_TRACE(format);
    const Watched run = Watch({"--defaults", "--format", format, "--threads", "1024", "--vary",
                               "pinion_rpm=1:100000000:1"}, 5s, true);
    // The run has to be still blocked on the full pipe after five seconds; one that failed at once
    // would show up here as exited.
    EXPECT_FALSE(run.exited) << "a hundred million points cannot have been written";
    // Without this a peak that was not measured, left at 0, would pass the upper limit below.
    EXPECT_GT(run.peak_kb, 0);
    // 262144 kB in all, or 256 kB for each of the 1024 threads on average, so rows waiting to be
    // written cannot pile up without limit.
    EXPECT_LT(run.peak_kb, 256L * 1024) << "kB, with 1024 threads";
  }
}

// ---- Standard input ------------------------------------------------------------------------

TEST(BoundedInput, ReadsOnlyAsFarAsAGearSetReaches) {
  GearSetDescription defaults{};
  SetDefaults(defaults);
  const std::string record = GearSetFileText(defaults);
  const struct {
    const char* name;
    std::string text;
    bool read;
    const char* reason;
  } kCases[] = {
      {"one record", record, true, ""},
      {"a record, then more than the budget", record + std::string(3 << 20, 'x'), true, ""},
      {"zero bytes without end", std::string(kMostGearSetInput + 10, '\0'), false, "more than 1 MB"},
      {"one value as long as the budget", std::string(kMostGearSetInput, '7'), false, "more than 1 MB"},
      {"too few values", " 1 2 3\r\n", false, "fewer than 36 values"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A copy, because fmemopen takes a writable buffer and the table is const. It has to outlive
    // the stream, which is closed at the end of this pass.
    std::string text = c.text;
    std::FILE* in = fmemopen(text.data(), text.size(), "r");
    ASSERT_NE(in, nullptr);
    GearSetDescription g{};
    // A marker that tells the outcomes apart: a successful read replaces it with the default face
    // width, and a refused one must leave it alone.
    g.face_width = -1.0f;
    std::string reason;
    EXPECT_EQ(ReadBoundedGearSet(in, g, reason), c.read) << reason;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    if (c.read) {
      EXPECT_EQ(g.face_width, defaults.face_width);
      // The position may run past the record by up to 8192 bytes, which leaves room for buffered
      // reading; taking in the 3 MB tail of the second case would go far beyond that.
      EXPECT_LE(std::ftell(in), static_cast<long>(record.size()) + 8192) << "read past the record";
    } else {
      EXPECT_EQ(g.face_width, -1.0f) << "the record is left as it was";
      EXPECT_LE(std::ftell(in), static_cast<long>(kMostGearSetInput) + 8192);
    }
    std::fclose(in);
  }
}

TEST_F(Bounds, StandardInputThatNeverEndsIsAFileThatCannotBeRead) {
  const std::string bin = MESHER_RATE_BINARY;
  // If the time runs out, timeout itself exits with 124, so the expected status 1 shows that the
  // program gave up by its own decision.
  const CliRun zero = RunShell("timeout 60 " + bin + " - < /dev/zero 2>&1");
  EXPECT_EQ(zero.status, 1);
  EXPECT_NE(zero.out.find("mesher-rate: -: unable to read file: more than 1 MB"), std::string::npos) << zero.out;
  // Two records on standard input, read as two files: the second read goes on where the first stopped.
  GearSetDescription g{};
  SetDefaults(g);
  const std::string first = Write("first.ors", g);
  // The two records must differ in some rated input, or the rows compared at the end would be
  // equal even if both were read correctly.
  g.face_width = 1.5f;
  const std::string second = Write("second.ors", g);
  // The records arrive through a pipe, which cannot be rewound. Whatever was buffered beyond the
  // first record must therefore still be there for the second "-".
  const CliRun both = RunShell("cat '" + first + "' '" + second + "' | " + bin + " --format csv - - 2>&1");
  EXPECT_EQ(both.status, 0) << both.out;
  const std::vector<std::string> rows = cli_testing::Lines(both.out);
  // A heading line and one row per record.
  ASSERT_EQ(rows.size(), 3u) << both.out;
  EXPECT_NE(rows[1], rows[2]) << "the second set is the second record";
}

// ---- Printing into a full device -----------------------------------------------------------

TEST(PrintedTexts, HelpAndVersionIntoAFullDeviceFailWithAMessage) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const struct {
    const char* binary;
    const char* program;
  } kPrograms[] = {{MESHER_RATE_BINARY, "mesher-rate"}, {MESHER_BINARY, "mesher"}};
  for (const auto& p : kPrograms) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(p.program) + " " + option);
      // The order of the redirections matters: stderr is joined to the captured output first, and
      // only then is stdout sent to the full device. The other way round, the message would be
      // lost there too.
      const CliRun run = RunShell(std::string(p.binary) + " " + option + " 2>&1 >/dev/full");
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, std::string(p.program) + ": error writing the output\n");
      // The same option into /dev/null succeeds, so the failure above comes from the device and
      // not from the option.
      EXPECT_EQ(RunShell(std::string(p.binary) + " " + option + " >/dev/null").status, 0);
    }
  }
}

// ---- A file-size limit -----------------------------------------------------------------------

// Under a file-size limit mesher-rate is not killed by SIGXFSZ (the old fault: status 153, no
// message, a temporary file of the limit's size left beside the report): an output that does
// not fit fails with the system's reason and status 1. A report, a drawing or a chart leaves
// nothing behind; standard output, a file, ends with the last whole row that fits.
TEST_F(Bounds, AFileSizeLimitFailsAnOutputWithItsReason) {
  if (!HaveTool("prlimit")) GTEST_SKIP() << "no prlimit";
  constexpr long kLimit = 4000;
  // SIGXFSZ as a shell that ignores nothing would leave it: its default, which ends the process.
  const std::string limited = "cd " + dir_.string() + " && env --default-signal=XFSZ prlimit --fsize=" +
                              std::to_string(kLimit) + " " + MESHER_RATE_BINARY + " ";
  const struct {
    const char* args;
    const char* message;
  } kCases[] = {
      {"--defaults --report r.html", "mesher-rate: r.html: cannot write the report: File too large"},
      {"--defaults --tooth t.svg", "mesher-rate: t.svg: cannot write the tooth drawing: File too large"},
      {"--defaults --format csv --vary face_width=1:3:0.001", "mesher-rate: error writing the output: File too large"},
      {"--defaults --format csv --vary face_width=1:3:0.5 --plot c.svg --threads 2",
       "mesher-rate: c.svg: cannot write the chart: File too large"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const CliRun run = RunShell(limited + c.args + " 2>&1 >out.txt; echo status $?");
    EXPECT_EQ(run.out, std::string(c.message) + "\nstatus 1\n");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"out.txt"}) << "nothing is left but standard output's file";
    const std::string out = Slurp(Path("out.txt"));
    EXPECT_LE(static_cast<long>(out.size()), kLimit);
    if (std::string(c.args).find("csv") == std::string::npos) continue;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n') << "standard output ends with a whole row";
    const std::vector<std::string> rows = cli_testing::Lines(out);
    for (const std::string& row : rows)
      EXPECT_EQ(cli_testing::SplitCsv(row).size(), cli_testing::SplitCsv(rows[0]).size()) << row;
  }
}

// ---- The files a chart may take -------------------------------------------------------------

TEST_F(Bounds, AChartIsRefusedWhereNoFileCanBeWrittenWhole) {
  // Opening a FIFO for writing blocks until someone reads it. Nobody does here, so a program that
  // simply opened the path would hang until timeout ended it, with a status other than 1.
  ASSERT_EQ(::mkfifo(Path("fifo.svg").c_str(), 0600), 0);
  fs::create_directory(Path("folder.svg"));
  const std::string bin = MESHER_RATE_BINARY;
  const struct {
    const char* name;
    std::string path;
    const char* reason;
  } kCases[] = {
      {"FIFO", Path("fifo.svg"), "a FIFO"},
      {"device", "/dev/null", "a device"},
      {"folder", Path("folder.svg"), "a folder"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunShell("timeout 30 " + bin + " --defaults --plot '" + c.path +
                                "' --vary face_width=1:2:0.5 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "mesher-rate: " + c.path + ": cannot write the chart: " + c.reason + "\n");
  }
}

// A chart takes the place of an old one as a gear set does: its mode kept, and a chart with a
// second name (a hard link) written in place, so that both names show the new chart.
TEST_F(Bounds, AChartReplacesAnOldOneKeepingItsModeAndLinks) {
  const std::string chart = Path("old.svg"), other = Path("other-name.svg");
  { std::ofstream(chart) << "not a chart"; }
  // Not the mode a new file gets under the common mask 022, which would be 0644, so a chart
  // created afresh without copying the mode is noticed.
  ASSERT_EQ(::chmod(chart.c_str(), 0640), 0);
  ASSERT_EQ(::link(chart.c_str(), other.c_str()), 0);
  const CliRun run = cli_testing::RunCli({"--defaults", "--plot", chart, "--vary", "face_width=1:2:0.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  struct stat st{};
  ASSERT_EQ(::stat(chart.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Renaming a new file over this name would leave it with one link, and the other name would
  // still show the old chart.
  EXPECT_EQ(st.st_nlink, 2u) << "the link to the old chart was kept";
  // Read through the second name, to show that the new content reached the shared file.
  const std::string text = cli_testing::Slurp(other);
  EXPECT_EQ(text, cli_testing::Slurp(chart));
  EXPECT_EQ(text.rfind("<?xml", 0), 0u);
  EXPECT_NE(text.find("</svg>"), std::string::npos) << "written whole";

  // Under a file-size limit smaller than the chart, the old chart stays whole and the run says so.
  { std::ofstream(chart, std::ios::trunc) << "the old chart"; }
  const std::string bin = MESHER_RATE_BINARY;
  // The limit holds for the shell started here and the program it runs, not for the test itself.
  // One block is too small for the chart but ample for the 13 bytes of old text. The file still
  // has its second name, so the old content must survive in the case where charts are written in
  // place.
  const CliRun limited = RunShell("ulimit -f 1; " + bin + " --defaults --plot '" + chart +
                                  "' --vary face_width=1:2:0.5 2>&1 >/dev/null");
  EXPECT_EQ(limited.status, 1) << limited.out;
  EXPECT_NE(limited.out.find("cannot write the chart"), std::string::npos) << limited.out;
  EXPECT_EQ(cli_testing::Slurp(chart), "the old chart");
}

TEST_F(Bounds, AChartThatIsTheSameFileAsAnInputOrTheOutputIsAUsageError) {
  GearSetDescription g{};
  SetDefaults(g);
  const std::string input = Write("set.ors", g);
  const std::string text = Slurp(input);
  fs::create_directory(Path("sub"));
  ASSERT_EQ(::link(input.c_str(), Path("hard.svg").c_str()), 0);
  fs::create_symlink(input, Path("soft.svg"));
  const std::string bin = MESHER_RATE_BINARY;
  // Blanks at both ends let the pieces of each command be joined without further separators.
  const std::string sweep = " --vary face_width=1:2:0.5 ";
  const struct {
    const char* name;
    std::string command;
    std::string message;
  } kCases[] = {
      {"the input's name", "--plot '" + input + "'" + sweep + "'" + input + "'", input + " is the same file as the input " + input},
      {"another path to it", "--plot '" + Path("sub/../set.ors") + "'" + sweep + "'" + input + "'",
       Path("sub/../set.ors") + " is the same file as the input " + input},
      {"a hard link", "--plot '" + Path("hard.svg") + "'" + sweep + "'" + input + "'",
       Path("hard.svg") + " is the same file as the input " + input},
      {"a symbolic link", "--plot '" + Path("soft.svg") + "'" + sweep + "'" + input + "'",
       Path("soft.svg") + " is the same file as the input " + input},
      {"standard input", "--plot '" + input + "'" + sweep + "- < '" + input + "'",
       input + " is the same file as the standard input"},
      {"the output", "--defaults --plot '" + Path("out.csv") + "'" + sweep + "> '" + Path("out.csv") + "'",
       Path("out.csv") + " is the same file as the output"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The joining of stderr stands before the case's own arguments. In the output case a later
    // redirection then takes away stdout alone, and the message still reaches run.out. The shell
    // creates out.csv before the program starts, so there is a file to compare the chart with.
    const CliRun run = RunShell("timeout 30 " + bin + " 2>&1 " + c.command);
    // A usage error gives 2, unlike the 1 expected above when a chart cannot be written.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "mesher-rate: --plot: " + c.message + "\n");
    // Checked in each case, since most of these paths lead to the input itself and writing the
    // chart would destroy it.
    EXPECT_EQ(Slurp(input), text) << "the gear-set file is left as it was";
  }
}

// The chart, the tooth drawing and the report write a file name alike, as valid UTF-8 and XML
// whatever its bytes: valid UTF-8 as it is, the markup characters as entities, and a byte of no
// valid character or a control character as U+FFFD.
TEST_F(Bounds, AFileNameInAnyBytesIsWrittenAlikeByEveryXmlWriter) {
  GearSetDescription g{};
  SetDefaults(g);
  const std::string input = Write("caf\xc3\xa9 \xff\xfe<&\x01'.ors", g);
  const std::string shown = "caf\xc3\xa9 \uFFFD\uFFFD&lt;&amp;\uFFFD&apos;.ors";
  const CliRun chart = RunCli({"--plot", Path("name.svg"), "--report", Path("name.html"), "--vary", "face_width=1:2:0.5", input});
  ASSERT_EQ(chart.status, 0) << chart.err;
  const CliRun tooth = RunCli({"--tooth", Path("tooth.svg"), input});
  ASSERT_EQ(tooth.status, 0) << tooth.err;
  for (const char* written : {"name.svg", "tooth.svg", "name.html"}) {
    SCOPED_TRACE(written);
    const std::string text = Slurp(Path(written));
    EXPECT_TRUE(ValidUtf8(text));
    EXPECT_NE(text.find(shown), std::string::npos) << "UTF-8 kept, the rest escaped or replaced";
  }
  for (const char* svg : {"name.svg", "tooth.svg"}) {
    if (HaveTool("xmllint")) {
      EXPECT_EQ(RunShell("xmllint --noout '" + Path(svg) + "' 2>&1").status, 0);
    }
    if (HaveTool("rsvg-convert")) {
      EXPECT_EQ(RunShell("rsvg-convert -o '" + Path("name.png") + "' '" + Path(svg) + "' 2>&1").status, 0);
    }
  }
}

}  // namespace
}  // namespace mesher
