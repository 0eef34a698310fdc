// Every mesher-rate command of the README works as written from the project root: each line that
// starts with build/mesher-rate runs with build/ replaced by the tested build, in a folder that
// holds the project's examples/ and the scratch/ its examples write into, and rates (status 0, or
// 3 for a set that does not carry its load), writing something and no error (warnings and notes
// allowed). The README's Python lines and its table of materials hold too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "model/field_table.h"
#include "model/numtext.h"
#include "model/tables.h"

namespace mesher {
namespace {

std::vector<std::string> ReadmeCommands() {
  std::ifstream in(std::string(MESHER_SOURCE_DIR) + "/README.md");
  std::vector<std::string> commands;
  const std::string program = "    build/mesher-rate ";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(program, 0) != 0) continue;
    std::string command = line.substr(program.size());
    if (const std::size_t comment = command.find("  #"); comment != std::string::npos) command.resize(comment);
    commands.push_back(command);
  }
  return commands;
}

class ReadmeExamples : public cli_testing::ScratchFolderTest {
 protected:
  ReadmeExamples() : ScratchFolderTest("mesher_readme_") {}
};

TEST_F(ReadmeExamples, EveryMesherRateCommandRuns) {
  const std::vector<std::string> commands = ReadmeCommands();
  ASSERT_GE(commands.size(), 5u);  // the README's sections on mesher-rate are there
  std::filesystem::create_directory_symlink(std::string(MESHER_SOURCE_DIR) + "/examples", dir_ / "examples");
  std::filesystem::create_directory(dir_ / "scratch");  // as the README asks, before the examples
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const cli_testing::CliRun run = cli_testing::RunShell("cd '" + dir_.string() + "' && " + MESHER_RATE_BINARY +
                                                          " " + command + " 2>" + Path("err.txt"));
    EXPECT_TRUE(run.status == 0 || run.status == 3) << run.status;
    EXPECT_FALSE(run.out.empty());
    // Warnings and design notes are allowed (a value outside its screen's range, a pinion that
    // may be undercut); an error is not.
    std::ifstream err(Path("err.txt"));
    for (std::string line; std::getline(err, line);)
      EXPECT_TRUE(line.rfind("mesher-rate: warning: ", 0) == 0 || line.rfind("mesher-rate: note: ", 0) == 0) << line;
  }
  // The files they write are in scratch/, not in the clone's root.
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "examples" || name == "scratch" || name == "err.txt") << name << " written in the root";
  }
  EXPECT_FALSE(std::filesystem::is_empty(dir_ / "scratch"));
}

// The README's lines that run Python name the interpreter the module is built for, and a worker's
// module path holds wherever the clone is.
TEST(Readme, PythonLinesNameTheModulesInterpreter) {
  std::ifstream in(std::string(MESHER_SOURCE_DIR) + "/README.md");
  int python_lines = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("    ", 0) != 0) continue;  // a command of a code block
    if (line.find("python3 ") != std::string::npos) {
      ++python_lines;
      EXPECT_NE(line.find("/usr/bin/python3 "), std::string::npos) << line;
    }
    if (line.find("PYTHONPATH=") != std::string::npos) {
      EXPECT_TRUE(line.find("PYTHONPATH=build/python ") != std::string::npos ||
                  line.find("PYTHONPATH=$PWD/build/python ") != std::string::npos)
          << line;
    }
  }
  EXPECT_GE(python_lines, 1);
}

// The README's table of materials is the built-in one: each row's number, name in words, the
// hardness kinds the materials screen gives it and its Sat and Sac limits.
TEST(Readme, TheMaterialsTableIsTheBuiltInOne) {
  std::ifstream in(std::string(MESHER_SOURCE_DIR) + "/README.md");
  const BuiltInTables& t = FullTables();
  auto limits = [](float low, float high) {
    return low == high ? ShortestText(low) : ShortestText(low) + " to " + ShortestText(high);
  };
  std::vector<std::string> expected, listed;
  for (int m = 1; m <= kMaterialCount; ++m)
    expected.push_back(std::to_string(m) + "|" + ChoiceName("gear_material", m) + "|" + HardnessKindsText(m) + "|" +
                       limits(t.material_sat_low[m], t.material_sat_high[m]) + "|" +
                       limits(t.material_sac_low[m], t.material_sac_high[m]));
  bool table = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("    no. material ", 0) == 0) {
      table = true;
      continue;
    }
    if (!table) continue;
    if (line.rfind("    ", 0) != 0) break;
    // The columns are two or more blanks apart.
    std::string row;
    std::size_t at = line.find_first_not_of(' ');
    while (at != std::string::npos) {
      const std::size_t gap = line.find("  ", at);
      row += (row.empty() ? "" : "|") + line.substr(at, gap - at);
      at = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
    }
    listed.push_back(row);
  }
  EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace mesher
