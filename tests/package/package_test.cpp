// The engine used by other C++ projects: installed as a package from this build tree and found
// with find_package(mesher), and built from the source tree as a subdirectory of a parent
// project. Each way, a small program (tests/package/consumer) rates the default gear set and must
// print what this program's own engine gives.
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "design/factors.h"
#include "model/record.h"
#include "model/tables.h"
#include "rating/rating.h"
#include "support/tmux.h"

namespace mesher {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// A fresh folder under the temporary folder, removed with everything in it at the end.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string SingleLine(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end) + "\n";
}

// The lines the consumer must print: the gear pitting horsepower of a fresh rating of the
// defaults by the engine linked into this test, as the shortest text of the single, then the
// same with the design layer's stress cycle factors of a 50,000-hour life (about 0.858 hp).
std::string ExpectedLines() {
  GearSetDescription g;
  SetDefaults(g);
  RatingResult r = RateFresh(g, FullTables());
  const std::string fresh = SingleLine(r.gear_pitting_hp);
  FactorOptions life;
  life.life_hours = 50000.0;
  ApplyFactors(FactorsFor(life, g, r), r);
  EXPECT_NEAR(r.gear_pitting_hp, 0.858f, 0.001f);
  return fresh + SingleLine(r.gear_pitting_hp);
}

// Configures a project with this build's compiler and Ninja, then builds `target` of it.
CommandResult ConfigureAndBuild(const fs::path& source, const fs::path& build, const std::string& definitions,
                                const std::string& target) {
  const std::string cmake = ShellQuote(MESHER_CMAKE_COMMAND);
  CommandResult configure = RunCommand(cmake + " -S " + ShellQuote(source.string()) + " -B " +
                                       ShellQuote(build.string()) + " -G Ninja -DCMAKE_CXX_COMPILER=" +
                                       ShellQuote(MESHER_CXX_COMPILER) + " " + definitions);
  if (configure.status != 0) return configure;
  return RunCommand(cmake + " --build " + ShellQuote(build.string()) + " --target " + target);
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The compile command of `source_name` in a build's compile_commands.json.
std::string CompileCommandOf(const fs::path& build, const std::string& source_name) {
  std::ifstream in(build / "compile_commands.json");
  std::string line;
  while (std::getline(in, line))
    if (line.find("\"command\"") != std::string::npos && line.find(source_name) != std::string::npos) return line;
  return "";
}

TEST(EnginePackage, InstalledPackageRatesTheDefaultsInAnotherProject) {
  const ScratchFolder scratch("mesher_package");
  const fs::path prefix = scratch.path() / "prefix";
  const std::string build_tree = fs::path(MESHER_RATE_BINARY).parent_path().string();
  const CommandResult install = RunCommand(ShellQuote(MESHER_CMAKE_COMMAND) + " --install " + ShellQuote(build_tree) +
                                           " --component engine --prefix " + ShellQuote(prefix.string()));
  ASSERT_EQ(install.status, 0) << install.output;
  // The engine's layers (the design layer among them) and nothing of the screens, the terminal or
  // the programs.
  EXPECT_TRUE(fs::exists(prefix / "include/mesher/model/version.h"));
  EXPECT_TRUE(fs::exists(prefix / "include/mesher/design/factors.h"));
  for (const char* absent : {"include/mesher/ui", "include/mesher/screens", "include/mesher/cli", "bin"})
    EXPECT_FALSE(fs::exists(prefix / absent)) << absent;
  // Every installed header compiles from the installed include root alone: none of them includes
  // a header that was left out.
  const fs::path include_root = prefix / "include/mesher";
  const fs::path all_headers = scratch.path() / "all_headers.cpp";
  {
    std::ofstream out(all_headers);
    for (const auto& entry : fs::recursive_directory_iterator(include_root))
      if (entry.path().extension() == ".h")
        out << "#include \"" << entry.path().lexically_relative(include_root).string() << "\"\n";
  }
  const CommandResult headers =
      RunCommand(ShellQuote(MESHER_CXX_COMPILER) + " -std=c++20 -fsyntax-only -I " + ShellQuote(include_root.string()) +
                 " " + ShellQuote(all_headers.string()));
  EXPECT_EQ(headers.status, 0) << headers.output << ReadWhole(all_headers);

  const fs::path build = scratch.path() / "consumer";
  const CommandResult built = ConfigureAndBuild(fs::path(MESHER_SOURCE_DIR) / "tests/package/consumer", build,
                                                "-DCMAKE_PREFIX_PATH=" + ShellQuote(prefix.string()), "rate_defaults");
  ASSERT_EQ(built.status, 0) << built.output;
  const CommandResult run = RunCommand(ShellQuote((build / "rate_defaults").string()));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, ExpectedLines());

  // The consumer compiles with the option the results depend on, and with none of the project's
  // own warnings or sanitizers.
  const std::string command = CompileCommandOf(build, "rate_defaults.cpp");
  ASSERT_FALSE(command.empty()) << ReadWhole(build / "compile_commands.json");
  EXPECT_NE(command.find(" -ffp-contract=off"), std::string::npos) << command;
  for (const char* foreign : {"-Werror", "-Wall", "-Wshadow", "-fsanitize"})
    EXPECT_EQ(command.find(foreign), std::string::npos) << foreign << " in " << command;
}

TEST(EnginePackage, ParentProjectBuildsTheEngineAsASubdirectory) {
  const ScratchFolder scratch("mesher_parent");
  const fs::path build = scratch.path() / "build";
  const CommandResult built =
      ConfigureAndBuild(fs::path(MESHER_SOURCE_DIR) / "tests/package/parent", build,
                        "-DMESHER_SOURCE_DIR=" + ShellQuote(MESHER_SOURCE_DIR), "rate_defaults");
  ASSERT_EQ(built.status, 0) << built.output;
  // The layers' include roots lie in mesher's own build folder and lead to mesher's sources.
  EXPECT_FALSE(fs::exists(build / "layer-include"));
  EXPECT_TRUE(fs::equivalent(build / "mesher/layer-include/rating/rating", fs::path(MESHER_SOURCE_DIR) / "src/rating"));
  // The parent builds none of mesher's tests.
  EXPECT_FALSE(fs::exists(build / "mesher/CTestTestfile.cmake"));
  const CommandResult run = RunCommand(ShellQuote((build / "rate_defaults").string()));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, ExpectedLines());
}

}  // namespace
}  // namespace mesher
