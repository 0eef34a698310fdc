// The whole program from start-up, run headless from a key script in a working folder of its
// own. Between keys the cursor stays on the screen; no screen runs on without reading a key;
// at the end every cell has a display colour and every file the program left in the folder
// is a complete gear-set description that reads back to the line it holds.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "screens/flow.h"
#include "model/files.h"
#include "ui/readers.h"
#include "model/record.h"
#include "model/gearset_file.h"
#include "screens/state.h"

namespace mesher::fuzz {
namespace {

namespace fs = std::filesystem;

// Screens handed over in a row without a key read: far more than any road through the menus.
constexpr long kMaxScreensWithoutKey = 1000;

std::string description_text;  // MESHER.DOC as shipped, written afresh for every run

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

void WriteDescription() {
  std::ofstream out("MESHER.DOC", std::ios::binary);
  out << description_text;
}

void ExpectCellColours(const Screen& s) {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell& c = s.At(row, col);
      FUZZ_CHECK((c.fg & ~kBlink) <= 15 && c.bg <= 7, "cell colours out of range at row " + std::to_string(row));
    }
}

void ExpectSavedFilesComplete() {
  for (const fs::directory_entry& e : fs::directory_iterator(".")) {
    const std::string name = e.path().filename().string();
    if (name == "MESHER.DOC" || !e.is_regular_file()) continue;
    std::FILE* f = OpenRegularFile(name);
    FUZZ_CHECK(f != nullptr, "'" + name + "' left in the folder cannot be opened");
    GearSetDescription g{};
    const GearSetReadResult result = ReadGearSetFileWithReason(f, g);
    std::fclose(f);
    FUZZ_CHECK(result == GearSetReadResult::kRead,
           "'" + name + "' left in the folder is no gear-set description: " + GearSetReadReason(result));
    if (AllFinite(g))
      FUZZ_CHECK(ReadWhole(e.path()) == GearSetFileText(g), "'" + name + "' does not hold the line of its record");
  }
}

}  // namespace
}  // namespace mesher::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace mesher::fuzz;
  description_text = ReadWhole(MESHER_SOURCE_DIR "/doc/MESHER.DOC");
  EnterWorkingFolder("flow_fuzz");
  return 0;
}

// Input: the keys, one byte each; a 0 byte makes the next byte the scan code of an extended
// key. A "/" is typed as "_", so that a file name typed at the save or load screen names a
// file in the working folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mesher;
  using namespace mesher::fuzz;
  EmptyWorkingFolder();
  WriteDescription();

  Screen screen;
  ProgramState state;
  ByteKeyboard keys(data, size);
  keys.translate = [](int key) { return key == '/' ? '_' : key; };
  keys.after_each = [&] { ExpectScreenSane(screen, "between keys"); };
  App app{screen, keys, state};

  ScreenId id = ScreenId::kStartUp;
  long reads_before = -1, screens_without_key = 0;
  try {
    while (id != ScreenId::kExit) {
      id = RunScreen(id, app);
      if (keys.Reads() == reads_before) {
        FUZZ_CHECK(++screens_without_key < kMaxScreensWithoutKey, "screens hand over without reading a key");
      } else {
        reads_before = keys.Reads();
        screens_without_key = 0;
      }
    }
  } catch (const KeysExhausted&) {
  }
  ExpectScreenSane(screen, "at the end");
  ExpectCellColours(screen);
  ExpectSavedFilesComplete();
  return 0;
}
