// Opening named files for reading: the probe and the opening of regular files.
#include "model/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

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

std::string FolderPrefix(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

namespace {

// The absolute name `name` resolves to: links followed as far as they lead (a dangling link to
// the file it names), then the real path of the folder and the last entry; for a folder that
// is not there, the absolute name with "." and ".." taken out.
std::string ResolvedPath(std::string name) {
  for (int hops = 0; hops < kMostLinkHops; ++hops) {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = ::readlink(name.c_str(), buffer.data(), buffer.size());
    if (n < 0 || static_cast<std::size_t>(n) >= buffer.size()) break;
    const std::string link(buffer.data(), static_cast<std::size_t>(n));
    name = !link.empty() && link.front() == '/' ? link : FolderPrefix(name) + link;
  }
  std::string folder = FolderPrefix(name);
  std::string entry = name.substr(folder.size());
  if (entry.empty() || entry == "." || entry == "..") {
    folder = name;  // the name is a folder itself
    entry.clear();
  }
  char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (real == nullptr) {
    std::error_code ignored;
    return std::filesystem::absolute(name, ignored).lexically_normal().string();
  }
  std::string resolved = real;
  std::free(real);
  if (entry.empty()) return resolved;
  return resolved == "/" ? "/" + entry : resolved + "/" + entry;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa{}, sb{};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return ResolvedPath(a) == ResolvedPath(b);
}

}  // namespace mesher
