// Opening named files for reading: the probe and the opening of regular files.
#include "model/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mesher {

FileProbeResult FileProbe(const std::string& name) {
  if (name.empty()) return FileProbeResult::kOtherError;  // no name is an invalid name
  // Non-blocking, so that the name of a pipe with no writer is answered at once.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    struct stat st{};
    const bool is_directory = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    // A directory cannot be read as a file.
    return is_directory ? FileProbeResult::kOtherError : FileProbeResult::kReadable;
  }
  if (errno != ENOENT) return FileProbeResult::kOtherError;
  // "Not found" for the file itself only when the directory part exists.
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return FileProbeResult::kNotFound;
  const std::string dir = slash == 0 ? "/" : name.substr(0, slash);
  struct stat st{};
  return (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? FileProbeResult::kNotFound
                                                                 : FileProbeResult::kOtherError;
}

std::FILE* OpenRegularFile(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  // Reads block as usual from here on.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) ::close(fd);
  return file;
}

}  // namespace mesher
