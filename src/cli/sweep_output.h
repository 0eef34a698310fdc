// Running a large sweep: points rated in blocks on worker threads, each worker into its own
// buffer, and each block written out in point order while the next block is rated.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace mesher {

// The shortest text of each column's last value, reused while the column's bits are unchanged:
// along a sweep most columns (tooth numbers, diameters, I, J, Cp, ...) repeat from row to row.
class NumberTexts {
 public:
  void Append(std::string& out, std::size_t column, float v);

 private:
  struct Slot {
    std::uint32_t bits = 0;
    bool valid = false;
    unsigned char size = 0;
    char text[30];
  };
  std::vector<Slot> slots_;
};

// Rates points [from, to) of a block into `out`, on worker `worker` (0 .. threads - 1). A
// worker is on one thread at a time, so state kept per worker needs no lock.
using RateRun = std::function<void(unsigned worker, long from, long to, std::string& out)>;

// Rates and writes `count` points in blocks of kSweepBlock; `progress(done)` is called on this
// thread after each block is handed to the writer. Returns false at the first write error; no
// block after it is rated or written.
constexpr long kSweepBlock = 65536;
bool RunSweepBlocks(long count, unsigned threads, const RateRun& rate_run, std::FILE* file,
                    const std::function<void(long done)>& progress);

}  // namespace mesher
