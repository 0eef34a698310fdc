#include "cli/sweep_output.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <thread>

namespace mesher {

void NumberTexts::Append(std::string& out, std::size_t column, float v) {
  if (column >= slots_.size()) slots_.resize(column + 1);
  Slot& slot = slots_[column];
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  if (!slot.valid || slot.bits != bits) {
    const auto [ptr, ec] = std::to_chars(slot.text, slot.text + sizeof slot.text, v);
    slot.size = ec == std::errc() ? static_cast<unsigned char>(ptr - slot.text) : 0;
    slot.bits = bits;
    slot.valid = true;
  }
  out.append(slot.text, slot.size);
}

namespace {

// A worker's text for one block, on cache lines of its own so that workers appending to
// their buffers do not contend for the lines holding each other's string headers.
struct alignas(64) WorkerText {
  std::string text;
};

}  // namespace

bool RunSweepBlocks(long count, unsigned threads, const RateRun& rate_run, std::FILE* file,
                    const std::function<void(long done)>& progress) {
  threads = std::max(1u, threads);
  std::vector<WorkerText> buffers[2] = {std::vector<WorkerText>(threads), std::vector<WorkerText>(threads)};
  std::thread writer;
  std::atomic<bool> write_failed{false};
  auto finish_write = [&] {
    if (writer.joinable()) writer.join();
  };

  int set = 0;
  for (long block_start = 0; block_start < count && !write_failed.load(); block_start += kSweepBlock) {
    const long block_end = std::min(count, block_start + kSweepBlock);
    const long n = block_end - block_start;
    const unsigned workers = static_cast<unsigned>(std::min<long>(threads, std::max<long>(1, n / 256)));
    std::vector<WorkerText>& parts = buffers[set];
    for (WorkerText& part : parts) part.text.clear();
    // Contiguous runs, so that each worker's rater sees neighbouring points.
    auto work = [&](unsigned w) {
      rate_run(w, block_start + n * w / workers, block_start + n * (w + 1) / workers, parts[w].text);
    };
    std::vector<std::thread> pool;
    for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work, w);
    work(0);
    for (std::thread& t : pool) t.join();

    // The previous block has been written meanwhile (or is finishing); then this one goes.
    finish_write();
    if (write_failed.load()) break;
    writer = std::thread([&parts, workers, file, &write_failed] {
      for (unsigned w = 0; w < workers; ++w) {
        const std::string& text = parts[w].text;
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::ferror(file)) {
          write_failed.store(true);
          return;
        }
      }
    });
    set = 1 - set;
    progress(block_end);
  }
  finish_write();
  return !write_failed.load();
}

}  // namespace mesher
