// Running a large sweep: points rated in chunks on worker threads, each chunk into its own
// buffer, and the chunks written out in point order while later ones are rated.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "study/worker_pool.h"

namespace mesher {

// The shortest text of each column's last value, reused while the column's bits are unchanged:
// along a sweep most columns (tooth numbers, diameters, I, J, Cp, ...) repeat from row to row.
class NumberTexts {
 public:
  // The room a text needs where it is written: the longest shortest text of a single is 15
  // characters ("-1.2345679e+38"), and a slot is copied whole.
  static constexpr std::size_t kRoom = 16;

  // Writes the text of `v` as column `column`'s at `at`, which has kRoom characters of room, and
  // returns the text's end.
  char* Write(char* at, std::size_t column, float v) {
    if (column >= slots_.size()) slots_.resize(column + 1);
    Slot& slot = slots_[column];
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (!slot.valid || slot.bits != bits) Fill(slot, bits, v);
    // The whole slot in one fixed-size copy: a copy of the text's own length is a loop or a
    // string instruction, several times slower for texts this short.
    std::memcpy(at, slot.text, sizeof slot.text);
    return at + slot.size;
  }

 private:
  struct Slot {
    char text[kRoom] = {};
    std::uint32_t bits = 0;
    bool valid = false;
    unsigned char size = 0;
  };
  static void Fill(Slot& slot, std::uint32_t bits, float v);
  std::vector<Slot> slots_;
};

// Writes `text` to the output stream `file`. Under a file-size limit only the whole lines of it
// that fit below the limit go to a regular file, and then the write fails with EFBIG: a file cut
// by the limit ends with a whole row. False, with errno set, when not all of `text` was written;
// the caller then writes nothing more, so that no row follows a missing one.
[[nodiscard]] bool WriteOutput(std::FILE* file, std::string_view text);

// Rates points [from, to) of a chunk into `out`, on worker `worker` (0 .. threads - 1).
using RateRun = BlockRun;

// Rates and writes `count` points in the chunks of SweepChunkStarts(count, threads), rated by up to
// `threads` workers as each becomes free and written in point order on the calling thread;
// `progress(done)` is called on the calling thread after each chunk is written (by WriteOutput).
// Returns false, with errno set, at the first write error; no chunk after it is written, and no
// worker starts another.
[[nodiscard]] bool RunSweepBlocks(long count, unsigned threads, const RateRun& rate_run, std::FILE* file,
                                  const std::function<void(long done)>& progress);

}  // namespace mesher
