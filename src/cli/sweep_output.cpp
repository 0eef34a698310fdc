#include "cli/sweep_output.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/row_writer.h"
#include "study/worker_pool.h"

namespace mesher {

void NumberTexts::Fill(Slot& slot, std::uint32_t bits, float v) {
  slot.size = static_cast<unsigned char>(ShortestText(slot.text, slot.text + sizeof slot.text, v) - slot.text);
  slot.bits = bits;
  slot.valid = true;
}

namespace {

// A pipe holds 64 KiB unless asked for more: a large sweep into a pipe would then wake the
// reader for every 64 KiB, and the writing thread, which must keep up with every worker, would
// spend its time waiting on the reader. Asks for the largest an unprivileged process may have;
// a refusal leaves the pipe as it was.
void WidenPipe(std::FILE* file) {
#ifdef F_SETPIPE_SZ
  const int fd = fileno(file);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return;
  int size = 1 << 20;
  if (std::FILE* max = std::fopen("/proc/sys/fs/pipe-max-size", "r")) {
    int allowed = 0;
    if (std::fscanf(max, "%d", &allowed) == 1 && allowed > 0) size = std::min(size, allowed);
    std::fclose(max);
  }
  if (fcntl(fd, F_GETPIPE_SZ) < size) (void)fcntl(fd, F_SETPIPE_SZ, size);
#else
  (void)file;
#endif
}

}  // namespace

bool WriteOutput(std::FILE* file, std::string_view text) {
  std::size_t fits = text.size();
  struct rlimit limit{};
  struct stat st{};
  const int fd = fileno(file);
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && fd >= 0 &&
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // Where the next byte lands: after what the stream holds unwritten, at the file's end when
    // it appends.
    const int flags = ::fcntl(fd, F_GETFL);
    const off_t position = flags >= 0 && (flags & O_APPEND) != 0 ? st.st_size : ::lseek(fd, 0, SEEK_CUR);
    const auto at = static_cast<rlim_t>(std::max<off_t>(position, 0)) + __fpending(file);
    const rlim_t room = limit.rlim_cur > at ? limit.rlim_cur - at : 0;
    if (text.size() > room) {
      const std::size_t line_end = room == 0 ? std::string_view::npos : text.rfind('\n', static_cast<std::size_t>(room - 1));
      fits = line_end == std::string_view::npos ? 0 : line_end + 1;
    }
  }
  errno = 0;
  if (std::fwrite(text.data(), 1, fits, file) != fits || std::ferror(file)) {
    if (errno == 0) errno = EIO;
    return false;
  }
  if (fits == text.size()) return true;
  errno = EFBIG;
  return false;
}

bool RunSweepBlocks(long count, unsigned threads, const RateRun& rate_run, std::FILE* file,
                    const std::function<void(long done)>& progress) {
  if (count <= 0) return true;
  threads = std::max(1u, threads);
  const std::vector<long> starts = SweepChunkStarts(count, threads);
  if (starts.size() - 1 > 4) WidenPipe(file);
  // Chunks are taken in order by whichever worker is free and written in order by this thread.
  return RunOrderedBlocks(starts, threads, rate_run, [&](const std::string& text, long done) {
    if (!WriteOutput(file, text)) return false;
    progress(done);
    return true;
  });
}

}  // namespace mesher
