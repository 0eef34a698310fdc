// MESHER: the program on the real terminal.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <exception>

#include "shell/flow.h"
#include "shell/screen.h"
#include "shell/state.h"
#include "shell/terminal.h"

int main() {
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
