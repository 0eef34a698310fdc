// The installed programs: `cmake --install` into a fresh prefix, then the installed mesher run
// from a folder without MESHER.DOC finds the installed description; --help and --version print
// and end before the terminal is taken.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "model/version.h"
#include "support/tmux.h"

namespace mesher {
namespace {

namespace fs = std::filesystem;
using namespace testing;

TEST(InstalledMesher, HelpAndVersionPrintWithoutATerminal) {
  // Standard input and output are not a terminal here: anything else would end with status 2.
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const CommandResult r = RunCommand(ShellQuote(MESHER_BINARY) + " " + option + " </dev/null");
    EXPECT_EQ(r.status, 0) << r.output;
    if (std::string(option) == "--version")
      EXPECT_NE(r.output.find(kVersion), std::string::npos) << r.output;
    else
      EXPECT_NE(r.output.find("Usage: mesher"), std::string::npos) << r.output;
  }
  EXPECT_EQ(RunCommand(ShellQuote(MESHER_BINARY) + " </dev/null").status, 2) << "no terminal";
  // Any other argument is refused with the usage, before the terminal is looked for.
  const std::pair<const char*, const char*> refused[] = {
      {"--frobnicate", "mesher: unknown option '--frobnicate'"},
      {"-x", "mesher: unknown option '-x'"},
      {"GEARFACT.ORS", "mesher: takes no argument like 'GEARFACT.ORS'"},
  };
  for (const auto& [argument, message] : refused) {
    SCOPED_TRACE(argument);
    const CommandResult r = RunCommand(ShellQuote(MESHER_BINARY) + " " + argument + " </dev/null 2>&1");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Usage: mesher"), std::string::npos) << r.output;
  }
}

TEST(InstalledMesher, FindsTheInstalledDescriptionFromAnyFolder) {
  REQUIRE_TMUX();
  const fs::path prefix = fs::temp_directory_path() / ("mesher_prefix_" + std::to_string(::getpid()));
  fs::remove_all(prefix);
  const std::string build_dir = fs::path(MESHER_BINARY).parent_path().string();
  const CommandResult install =
      RunCommand("cmake --install " + ShellQuote(build_dir) + " --prefix " + ShellQuote(prefix.string()));
  ASSERT_EQ(install.status, 0) << install.output;
  for (const char* file : {"bin/mesher", "bin/mesher-rate", "share/mesher/MESHER.DOC", "share/man/man1/mesher.1",
                           "share/man/man1/mesher-rate.1"})
    EXPECT_TRUE(fs::exists(prefix / file)) << file;

  // The working folder of the pane has no MESHER.DOC; the viewer shows the installed one.
  TmuxProgram tmux({"tmux-256color", "", "", (prefix / "bin/mesher").string()});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForRow(23, "Press any key to continue.")) << tmux.Text();
  tmux.Type(" ");
  ASSERT_TRUE(tmux.WaitForRow(18, "1. PROGRAM DESCRIPTION.")) << tmux.Text();
  tmux.Type("1");
  std::ifstream doc(MESHER_SOURCE_DIR "/doc/MESHER.DOC");
  std::string first_line;
  std::getline(doc, first_line);
  while (!first_line.empty() && (first_line.back() == '\r' || first_line.back() == ' ')) first_line.pop_back();
  EXPECT_TRUE(tmux.WaitFor([&] { return tmux.Row(1) == first_line; })) << tmux.Text();
  fs::remove_all(prefix);
}

}  // namespace
}  // namespace mesher
