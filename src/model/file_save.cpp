// Saving a whole file: by a complete replacement where that changes nothing but the content,
// in place where a replacement would split links, lose the owner or cannot be created.
#include "model/file_save.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace mesher {

namespace {

// Links followed before a chain is taken for a loop, as the system itself does.
constexpr int kMostLinkHops = 40;
// The longest name one folder entry may have.
constexpr std::size_t kLongestEntryName = NAME_MAX;

// The folder part of a name including its last "/", or "" for a name in the current folder.
std::string FolderPrefix(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string FolderOf(const std::string& name) {
  const std::string prefix = FolderPrefix(name);
  return prefix.empty() ? std::string(".") : prefix;
}

// Permission bits a plain create would give a new file.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// The text a symbolic link holds; false with errno set when it cannot be read.
bool ReadLinkText(const std::string& link, std::string& text) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      text.assign(buffer.data(), static_cast<std::size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Follows symbolic links from `path` to the file they end at; `exists` tells whether that file
// is there. Returns 0, or the errno that stops the save (ELOOP for a chain that never ends).
int FollowLinks(std::string& path, struct stat& st, bool& exists) {
  for (int hops = 0; hops <= kMostLinkHops; ++hops) {
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      exists = false;  // a new file, or the missing file a dangling link names
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      return 0;
    }
    std::string link;
    if (!ReadLinkText(path, link)) return errno;
    path = !link.empty() && link.front() == '/' ? link : FolderPrefix(path) + link;
  }
  return ELOOP;
}

// Writes all of `text` to `fd`, through interruptions and short writes.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes, syncs and closes; the descriptor is closed in every case. Returns 0 or the first errno.
int FinishFile(int fd, std::string_view text) {
  int error = 0;
  if (!WriteAll(fd, text) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

void SyncFolder(const std::string& file) {
  const int dir = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);  // the new entry is durable too; the file itself is complete either way
  ::close(dir);
}

SaveResult Refused(std::string target, int error) { return {SaveWay::kRefused, error, std::move(target)}; }

// The existing file, already open for writing: emptied and written.
SaveResult WriteInPlace(int fd, const std::string& target, std::string_view text) {
  if (::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    return Refused(target, error);
  }
  if (const int error = FinishFile(fd, text)) return Refused(target, error);
  return {SaveWay::kInPlace, 0, target};
}

enum class Replacement { kDone, kFailed, kNotPossible };

// Writes a temporary file beside `target` with the given identity and renames it over `target`.
// kNotPossible when the folder takes no new file or the owner cannot be kept; the caller may then
// write in place. The temporary file never outlives a failure.
Replacement Replace(const std::string& target, std::string_view text, const struct stat* old, int& error) {
  std::string temp = TemporaryNameFor(target);
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return error == EACCES || error == EPERM || error == EROFS ? Replacement::kNotPossible
                                                                : Replacement::kFailed;
  }
  auto abandon = [&](Replacement how) {
    ::unlink(temp.c_str());
    return how;
  };
  if (old != nullptr) {
    // Owner first: a change of owner clears the set-id bits the mode below puts back.
    if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
        ::fchown(fd, old->st_uid, old->st_gid) != 0) {
      error = errno;
      ::close(fd);
      return abandon(Replacement::kNotPossible);
    }
  }
  if (::fchmod(fd, old != nullptr ? (old->st_mode & 07777) : NewFileMode()) != 0) {
    error = errno;
    ::close(fd);
    return abandon(Replacement::kFailed);
  }
  if ((error = FinishFile(fd, text)) != 0) return abandon(Replacement::kFailed);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    error = errno;
    return abandon(Replacement::kFailed);
  }
  SyncFolder(target);
  return Replacement::kDone;
}

}  // namespace

std::string TemporaryNameFor(const std::string& target) {
  const std::string prefix = FolderPrefix(target);
  std::string own = target.substr(prefix.size());
  constexpr std::size_t kAdded = 8;  // the leading "." and ".XXXXXX"
  if (own.size() + kAdded > kLongestEntryName) own.resize(kLongestEntryName - kAdded);
  return prefix + "." + own + ".XXXXXX";
}

SaveResult SaveTextFile(const std::string& name, std::string_view text) {
  if (name.empty()) return Refused(name, ENOENT);
  std::string target = name;
  struct stat st{};
  bool exists = false;
  if (const int error = FollowLinks(target, st, exists)) return Refused(target, error);

  int error = 0;
  if (!exists) {
    if (Replace(target, text, nullptr, error) == Replacement::kDone) return {SaveWay::kReplaced, 0, target};
    return Refused(target, error);
  }

  // Only a regular file holds a description; a folder, device, pipe or socket stays as it is.
  if (!S_ISREG(st.st_mode)) return Refused(target, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  // Opening it for writing is the one sure test that the user may write it: permission bits,
  // access lists and read-only mounts all answer here. A file that refuses is never replaced.
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Refused(target, errno);
  struct stat opened{};
  const int why = ::fstat(fd, &opened) != 0 ? errno : S_ISREG(opened.st_mode) ? 0 : EINVAL;
  if (why != 0) {
    ::close(fd);
    return Refused(target, why);
  }

  if (opened.st_nlink == 1) {
    switch (Replace(target, text, &opened, error)) {
      case Replacement::kDone:
        ::close(fd);
        return {SaveWay::kReplaced, 0, target};
      case Replacement::kFailed:
        ::close(fd);
        return Refused(target, error);
      case Replacement::kNotPossible:
        break;  // the folder takes no new file, or the owner would change
    }
  }
  // More than one name leads to this file, or it cannot be replaced: every name sees the new text.
  return WriteInPlace(fd, target, text);
}

}  // namespace mesher
