// MESHER: the program on the real terminal.
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "model/version.h"
#include "screens/flow.h"
#include "ui/screen.h"
#include "screens/state.h"
#include "terminal/terminal.h"

namespace {

constexpr const char* kHelp =
    "Usage: mesher [--help] [--version]\n"
    "Rates a pair of spur or helical gears for allowable transmitted horsepower by\n"
    "AGMA 218.01-1982, on a full-screen 80 x 25 terminal. It reads GEARFACT.ORS and\n"
    "MESHER.DOC from the current folder (MESHER.DOC also from its installed data\n"
    "folder). See mesher(1); mesher-rate(1) rates gear-set files from the command line.\n";

// The end of a run that only prints: 0 when the text reached standard output, 1 with a message
// when it could not be written (a full disk, a closed pipe).
int PrintedStatus() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fputs("mesher: error writing the output\n", stderr);
  return 1;
}

bool Readable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// MESHER.DOC in the current folder first; otherwise the copy installed beside the program
// (the data folder relative to the program's own folder, which follows an install prefix given
// at install time), then the data folder the build was configured with.
std::string DescriptionFile() {
  const std::string name = "MESHER.DOC";
  if (Readable(name)) return name;
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string dir(exe, static_cast<std::size_t>(n));
    dir.erase(dir.rfind('/') + 1);
    const std::string beside = dir + MESHER_RELATIVE_DATA_DIR "/" + name;
    if (Readable(beside)) return beside;
  }
  const std::string installed = std::string(MESHER_DATA_DIR) + "/" + name;
  return Readable(installed) ? installed : name;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return PrintedStatus();
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("mesher %s (AGMA 218.01-1982)\n", mesher::kVersion);
      return PrintedStatus();
    }
  }
  // Any other argument is refused with the usage: the program takes no file or option besides.
  if (argc > 1) {
    std::fprintf(stderr, "mesher: %s '%s'\n%s", argv[1][0] == '-' ? "unknown option" : "takes no argument like",
                 argv[1], kHelp);
    return 2;
  }
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs("mesher: needs an interactive terminal (stdin and stdout must be a terminal)\n", stderr);
    return 2;
  }
  std::setlocale(LC_ALL, "");
  try {
    mesher::Terminal terminal;
    mesher::Screen screen;
    screen.SetView(&terminal);  // screens may send what they drew before they go on working
    mesher::ProgramState state;
    state.description_file = DescriptionFile();
    mesher::TerminalKeyboard keys(terminal, screen);
    mesher::App app{screen, keys, state};
    mesher::RunProgram(app);
  } catch (const std::exception& e) {
    // The terminal has been given back by now.
    std::fprintf(stderr, "mesher: %s\n", e.what());
    return 1;
  } catch (...) {
    std::fputs("mesher: unexpected program error\n", stderr);
    return 1;
  }
  return 0;
}
