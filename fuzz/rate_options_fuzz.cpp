// mesher-rate's command line. A parse either fails with a one-line message, which the tool
// prints and ends with status 2, or gives a plan the tool can run: files to rate (or the
// defaults), every field setting storable, every sweep a non-empty run of points from FROM
// towards TO within the grid limit. Small plans over files of the working folder, with a chart
// written there too, are run; they end as a usage error only when the chart would take the
// place of a file the run reads or writes, and fail (status 1) only for a file that cannot be
// read or a chart path that can hold no file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cli/rate_cli.h"
#include "cli/rate_options.h"
#include "fuzz_support.h"
#include "model/gearset_file.h"

namespace mesher::fuzz {
namespace {

// Points rated at most per run of the tool here; larger plans are only checked.
constexpr long kMaxRunPoints = 8;
constexpr std::size_t kMaxArgs = 12;

long CheckPlan(const RateOptions& options) {
  FUZZ_CHECK(!options.files.empty() || options.defaults, "a plan without a file or the defaults");
  FUZZ_CHECK(options.sweeps.empty() || options.format != OutputFormat::kText, "a sweep written as text");
  FUZZ_CHECK(options.threads >= 0 && options.threads <= 1024, "thread count " + std::to_string(options.threads));
  for (const FieldSetting& s : options.settings) {
    FUZZ_CHECK(s.field != nullptr, "a setting without a field");
    FUZZ_CHECK(std::isfinite(s.value), std::string("a setting of ") + s.field->name + " that is not finite");
    GearSetDescription g{};
    std::string error;
    FUZZ_CHECK(SetField(g, *s.field, s.value, error), std::string("a setting that cannot be stored: ") + error);
  }
  long points = 1;
  for (std::size_t i = 0; i < options.sweeps.size(); ++i) {
    const FieldSweep& s = options.sweeps[i];
    FUZZ_CHECK(s.field != nullptr, "a sweep without a field");
    const std::string name = s.field->name;
    FUZZ_CHECK(s.count >= 1 && s.count <= kMaxSweepPoints, "sweep of " + name + " with " + std::to_string(s.count) + " points");
    FUZZ_CHECK(s.step != 0.0 && std::isfinite(s.from) && std::isfinite(s.to) && std::isfinite(s.step),
           "sweep of " + name + " with a step that leads nowhere");
    const double last = s.At(s.count - 1);
    const double slack = std::fabs(s.step) * 1e-6 + std::fabs(s.to) * 1e-12;
    FUZZ_CHECK(s.step > 0 ? last <= s.to + slack : last >= s.to - slack, "sweep of " + name + " passes TO");
    for (std::size_t j = 0; j < i; ++j) FUZZ_CHECK(options.sweeps[j].field != s.field, name + " swept twice");
    FUZZ_CHECK(points <= kMaxSweepPoints / s.count, "a grid of more points than allowed");
    points *= s.count;
  }
  return points;
}

// The files every run finds in the working folder: the defaults and a file too short to read.
void WriteSeedFiles() {
  GearSetDescription g{};
  SetDefaults(g);
  std::ofstream("GEARFACT.ORS", std::ios::binary) << GearSetFileText(g);
  std::ofstream("short.ors", std::ios::binary) << " 1 2 3\r\n";
}

// A path that stays in the working folder: a name of it, not standard input.
bool InFolder(const std::string& path) { return path.find('/') == std::string::npos && path != "-"; }

}  // namespace
}  // namespace mesher::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mesher::fuzz::EnterWorkingFolder("rate_options_fuzz");
  mesher::fuzz::WriteSeedFiles();
  return 0;
}

// Input: the arguments, separated by NUL bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mesher;
  using namespace mesher::fuzz;
  std::vector<std::string> args;
  std::string arg;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += static_cast<char>(data[i]);
    }
  }
  if (size > 0) args.push_back(arg);
  if (args.size() > kMaxArgs) return -1;  // not worth keeping in the corpus

  RateOptions options;
  std::string error;
  const bool parsed = ParseRateOptions(args, options, error);
  std::string out, err;
  if (!parsed) {
    FUZZ_CHECK(!error.empty(), "a refused command line without a message");
    // One line, unless it quotes an argument that holds a line end itself.
    bool line_end_given = false;
    for (const std::string& a : args) line_end_given = line_end_given || a.find('\n') != std::string::npos;
    FUZZ_CHECK(line_end_given || error.find('\n') == std::string::npos, "a message of more than one line: " + error);
    FUZZ_CHECK(RunRate(args, out, err) == 2, "a refused command line does not end as a usage error");
    FUZZ_CHECK(err == "mesher-rate: " + error + "\n", "the tool prints another message than the parse gave: " + err);
    FUZZ_CHECK(out.empty(), "a usage error writes to the output");
    return 0;
  }
  if (options.help || options.version) {
    FUZZ_CHECK(RunRate(args, out, err) == 0 && !out.empty() && err.empty(), "help or version does not print");
    return 0;
  }
  const long points = CheckPlan(options);

  // Runs only over files of the working folder, never a path elsewhere.
  for (const std::string& f : options.files)
    if (!InFolder(f)) return 0;
  if (!options.plot.empty() && !InFolder(options.plot)) return 0;
  if (!options.tooth.empty() && !InFolder(options.tooth)) return 0;
  if (!options.report.empty() && !InFolder(options.report)) return 0;
  const long sets = static_cast<long>(options.files.size()) + (options.defaults ? 1 : 0);
  if (points * sets > kMaxRunPoints) return 0;
  const int status = RunRate(args, out, err);
  // A chart, a drawing or a report may have been written over a seed file the run did not read; the folder holds
  // only the seed files for the next run.
  EmptyWorkingFolder({"GEARFACT.ORS", "short.ors"});
  if (!options.plot.empty() || !options.tooth.empty() || !options.report.empty()) WriteSeedFiles();
  // A chart refused before anything is rated: in place of a file the run reads or writes (2),
  // or where no file can be (1).
  const bool chart_refused = !options.plot.empty() && out.empty() &&
                             (err.find("mesher-rate: --plot: ") == 0 || err.find(": cannot write the chart: ") != std::string::npos);
  if (chart_refused) {
    FUZZ_CHECK(status == 1 || status == 2, "a refused chart ends with status " + std::to_string(status));
    return 0;
  }
  // A life asked of a set whose material has no stress cycle curve is a usage error of that set.
  if (options.factors.LifeGiven() && err.find("has no stress cycle curve") != std::string::npos) {
    FUZZ_CHECK(status == 1 || status == 2, "a life without a curve ends with status " + std::to_string(status));
    return 0;
  }
  // A member given another material or hardness kind whose old stress numbers do not fit it is a
  // usage error of that set.
  if (err.find(": give --set ") != std::string::npos) {
    FUZZ_CHECK(status == 1 || status == 2, "a refused material ends with status " + std::to_string(status));
    return 0;
  }
  // 3: a set or point that does not carry the load given with --power.
  FUZZ_CHECK(status == 0 || status == 1 || (status == 3 && options.power_given),
             "a parsed command line ends with status " + std::to_string(status) + ": " + err);
  // What the tool may say on stderr of a run that rates: one warning line for each field set or
  // swept outside the range its entry screen accepts, and the design notes of the sets rated.
  bool only_warnings = true;
  for (std::size_t at = 0; at < err.size();) {
    const std::size_t end = err.find('\n', at);
    only_warnings = only_warnings &&
                    (err.compare(at, 22, "mesher-rate: warning: ") == 0 || err.compare(at, 19, "mesher-rate: note: ") == 0) &&
                    end != std::string::npos;
    at = end == std::string::npos ? err.size() : end + 1;
  }
  bool all_readable = true;
  for (const std::string& f : options.files) all_readable = all_readable && f == "GEARFACT.ORS";
  if (all_readable && options.plot.empty())
    FUZZ_CHECK((status == 0 || status == 3) && only_warnings, "the defaults file does not rate: " + err);
  if (status == 1)
    FUZZ_CHECK(err.find("unable to read file") != std::string::npos || err.find("cannot write the chart") != std::string::npos,
               "status 1 without a reason: " + err);
  if (status == 0) FUZZ_CHECK(!out.empty(), "a run that rates and writes nothing");
  return 0;
}
