// Saving a whole file: by a complete replacement where that changes nothing but the content,
// in place where a replacement would split links, lose the owner or the attributes, or cannot
// be created; in place only in a way that leaves the old bytes or the new ones whole, or the old
// ones safe in a copy that the next save puts back.
#include "model/file_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <random>
#include <vector>

#include "model/files.h"

namespace mesher {

namespace {

// The longest name one folder entry may have.
constexpr std::size_t kLongestEntryName = NAME_MAX;
// The characters drawn for the end of a temporary or backup name, and how many.
constexpr std::string_view kDrawnLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kDrawnCount = 6;
// Tries at a fresh name before the folder is taken to take no new file.
constexpr int kNameTries = 100;

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ~Descriptor() { Reset(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now and returns the errno of the close, 0 when it succeeded.
  int Close() {
    const int fd = Release();
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
  }

 private:
  int fd_;
};

std::string OwnName(const std::string& name) { return name.substr(FolderPrefix(name).size()); }

// `before` + the file's own name + `after` + the drawn characters' places, with the folder in
// front; the own name is shortened so that the whole entry fits in one folder entry.
std::string SideName(const std::string& target, std::string_view before, std::string_view after) {
  std::string own = OwnName(target);
  const std::size_t added = before.size() + after.size() + kDrawnCount;
  if (own.size() + added > kLongestEntryName) own.resize(kLongestEntryName - added);
  return FolderPrefix(target) + std::string(before) + own + std::string(after) + std::string(kDrawnCount, 'X');
}

// Whether the folder entry `entry` has the shape of a side file made from `pattern`: its fixed
// part, then drawn letters. Only the shape: a user may have named a file so.
bool ShapedLike(const std::string& entry, const std::string& pattern) {
  const std::size_t fixed = pattern.size() - kDrawnCount;
  return entry.size() == pattern.size() && entry.compare(0, fixed, pattern, 0, fixed) == 0 &&
         entry.find_first_not_of(kDrawnLetters, fixed) == std::string::npos;
}

// Opens the folder entry `entry` of `at`, never through a link: readable where it can be (to
// sync it and list it), else only as a place to reach names from.
Descriptor OpenFolderEntry(int at, const char* entry) {
  const int fd = ::openat(at, entry, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return Descriptor(fd);
  return Descriptor(::openat(at, entry, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The entries of a name between its slashes, in order; empty ones dropped.
std::deque<std::string> Entries(const std::string& path) {
  std::deque<std::string> entries;
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) entries.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  return entries;
}

// Where the save writes: the open folder, the entry in it, the name shown for it, and what the
// entry is (when `exists`).
struct Place {
  Descriptor folder;
  std::string entry;
  std::string shown;
  struct stat st{};
  bool exists = false;
};

// A refusal with its reason in words.
struct Refusal {
  int error = 0;
  std::string reason;
};

Refusal Because(int error) { return {error, std::strerror(error)}; }

// The text a symbolic link holds; false with errno set when it cannot be read.
bool ReadLinkText(int folder, const std::string& entry, std::string& text) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlinkat(folder, entry.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      text.assign(buffer.data(), static_cast<std::size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The kernel's protected-symlinks rule: in a sticky folder that others may write, a link is
// followed only by its owner or when the folder's owner owns it too.
bool MayFollow(int folder, const struct stat& link) {
  struct stat dir{};
  if (::fstat(folder, &dir) != 0) return false;
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  return (dir.st_mode & kShared) != kShared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

// The text of the link `entry` of `folder` (whose status is `st`), when the walk may follow it:
// within the count of hops and by the rule of MayFollow.
Refusal FollowableLink(int folder, const std::string& entry, const struct stat& st, int& hops, std::string& link) {
  if (++hops > kMostLinkHops) return Because(ELOOP);
  if (!MayFollow(folder, st)) return {EACCES, "is a link another user owns in a shared folder"};
  if (!ReadLinkText(folder, entry, link)) return Because(errno);
  return {};
}

// Opens the folder `prefix` names, from the folder `at` (or from the root for a name that
// starts with "/"), one entry at a time, so that every link on the way meets the rule of
// MayFollow; `hops` counts the links the whole walk has followed.
Refusal WalkToFolder(int at, const std::string& prefix, Descriptor& folder, int& hops) {
  Descriptor here = !prefix.empty() && prefix.front() == '/' ? OpenFolderEntry(AT_FDCWD, "/") : OpenFolderEntry(at, ".");
  std::deque<std::string> pending = Entries(prefix);
  while (here.valid() && !pending.empty()) {
    const std::string entry = std::move(pending.front());
    pending.pop_front();
    if (entry == ".") continue;
    struct stat st{};
    if (::fstatat(here.get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Because(errno);
    if (S_ISLNK(st.st_mode)) {
      std::string link;
      if (const Refusal why = FollowableLink(here.get(), entry, st, hops, link); why.error != 0) return why;
      std::deque<std::string> inside = Entries(link);
      pending.insert(pending.begin(), inside.begin(), inside.end());
      if (!link.empty() && link.front() == '/') here = OpenFolderEntry(AT_FDCWD, "/");
      continue;
    }
    if (!S_ISDIR(st.st_mode)) return Because(ENOTDIR);
    here = OpenFolderEntry(here.get(), entry.c_str());
  }
  if (!here.valid()) return Because(errno);
  folder = std::move(here);
  return {};
}

// Walks from `name` through symbolic links to the entry they end at, opening each folder once
// and reaching every entry from its folder's descriptor.
Refusal Locate(const std::string& name, Place& place) {
  place.shown = name;
  place.entry = OwnName(name);
  int hops = 0;
  if (const Refusal why = WalkToFolder(AT_FDCWD, FolderPrefix(name), place.folder, hops); why.error != 0) return why;
  for (;;) {
    if (place.entry.empty() || place.entry == "." || place.entry == "..") return {EISDIR, "is a folder"};
    if (::fstatat(place.folder.get(), place.entry.c_str(), &place.st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return Because(errno);
      place.exists = false;  // a new file, or the missing file a dangling link names
      return {};
    }
    if (!S_ISLNK(place.st.st_mode)) {
      place.exists = true;
      return {};
    }
    std::string link;
    if (const Refusal why = FollowableLink(place.folder.get(), place.entry, place.st, hops, link); why.error != 0)
      return why;
    const bool absolute = !link.empty() && link.front() == '/';
    place.shown = absolute ? link : FolderPrefix(place.shown) + link;
    Descriptor next;
    if (const Refusal why = WalkToFolder(place.folder.get(), FolderPrefix(link), next, hops); why.error != 0) return why;
    place.folder = std::move(next);
    place.entry = OwnName(link);
  }
}

// What a target that is no regular file is, in words.
Refusal NotARegularFile(mode_t mode) {
  if (S_ISDIR(mode)) return {EISDIR, "is a folder"};
  if (S_ISFIFO(mode)) return {EINVAL, "is a named pipe"};
  if (S_ISCHR(mode) || S_ISBLK(mode)) return {EINVAL, "is a device"};
  if (S_ISSOCK(mode)) return {EINVAL, "is a socket"};
  return {EINVAL, "is not a regular file"};
}

// ---- Faults planted by tests ----

std::function<SaveFault(SaveStep)>& PlantedFaults() {
  static std::function<SaveFault(SaveStep)> faults;
  return faults;
}

SaveFault FaultAt(SaveStep step) {
  const std::function<SaveFault(SaveStep)>& faults = PlantedFaults();
  return faults ? faults(step) : SaveFault{};
}

// 0 when the step may run; otherwise the error planted at it, in errno too.
int Planted(SaveStep step) {
  const int error = FaultAt(step).error;
  if (error != 0) errno = error;
  return error;
}

// ---- Writing, syncing, cutting ----

// Writes all of `bytes` to `fd` from `offset`, through interruptions and short writes.
int WriteAllAt(int fd, std::string_view bytes, off_t offset, SaveStep step) {
  const SaveFault fault = FaultAt(step);
  if (fault.error != 0) bytes = bytes.substr(0, std::min(fault.partial, bytes.size()));
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return fault.error;
}

int Sync(int fd, SaveStep step) {
  if (const int error = Planted(step)) return error;
  return ::fsync(fd) != 0 ? errno : 0;
}

// Syncs a folder so that a new or removed entry is durable; a folder opened only as a place
// cannot be synced, and its files are complete either way.
void SyncFolder(int folder) { ::fsync(folder); }

int Cut(int fd, std::size_t length) {
  if (const int error = Planted(SaveStep::kCutTarget)) return error;
  return ::ftruncate(fd, static_cast<off_t>(length)) != 0 ? errno : 0;
}

// Reserves the blocks of `size` bytes from the start of the file without changing its length,
// so that the write cannot run out of them; a file system that cannot reserve is left to the
// free-space check.
int Reserve(int fd, std::size_t size) {
  if (const int error = Planted(SaveStep::kReserveTarget)) return error;
  if (size == 0) return 0;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    return errno;
  return 0;
}

// `bytes` as the whole content of the open target, never after a part of what it held: cut to
// nothing first, the blocks reserved, the bytes written and synced.
int Overwrite(int fd, std::string_view bytes) {
  int error = Cut(fd, 0);
  if (error == 0) error = Reserve(fd, bytes.size());
  if (error == 0) error = WriteAllAt(fd, bytes, 0, SaveStep::kWriteTarget);
  if (error == 0) error = Sync(fd, SaveStep::kSyncTarget);
  return error;
}

// The whole content of an open file from its start.
bool ReadAll(int fd, std::string& text) {
  text.clear();
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

// ---- Side files: the temporary file of a replacement, the copy of an in-place save ----

// The modification time that marks a side file as this program's and whole: drawn from the
// file's name, its device and inode and, for a copy of old bytes, the device and inode of the
// file it copies (so that a copy is put back only into that file), and set once all its bytes
// are written. A file the user made with a side file's name, or copied or moved from one, bears
// no such time; reading changes no modification time, and writing takes the mark away, after
// which the file is left alone. The seconds lie before 2004, which every file system holds.
struct timespec SideMark(const std::string& entry, const struct stat& side, const struct stat* target) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the name, then each number's bytes
  auto mix = [&h](const void* data, std::size_t size) {
    for (std::size_t k = 0; k < size; ++k) h = (h ^ static_cast<const unsigned char*>(data)[k]) * 1099511628211ull;
  };
  mix(entry.data(), entry.size());
  const std::uint64_t numbers[] = {static_cast<std::uint64_t>(side.st_dev), static_cast<std::uint64_t>(side.st_ino),
                                   target ? static_cast<std::uint64_t>(target->st_dev) : 0,
                                   target ? static_cast<std::uint64_t>(target->st_ino) : 0};
  mix(numbers, sizeof numbers);
  // A final mixing step, so that every bit of the time depends on every byte.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  struct timespec mark{};
  mark.tv_sec = static_cast<time_t>(h >> 34);
  mark.tv_nsec = static_cast<long>((h & 0x3ffffffffull) % 1000000000ull);
  return mark;
}

bool BearsMark(const struct stat& st, const struct timespec& mark) {
  return st.st_mtim.tv_sec == mark.tv_sec && st.st_mtim.tv_nsec == mark.tv_nsec;
}

int SetModificationTime(int fd, const struct timespec& when) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, when};
  return ::futimens(fd, times) != 0 ? errno : 0;
}

// The time of a file just written: a temporary file that has become the target no longer bears
// the mark.
void Unmark(int fd) { SetModificationTime(fd, {0, UTIME_NOW}); }

std::mt19937_64& NameDrawer() {
  static std::mt19937_64 drawer(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()));
  return drawer;
}

std::string Drawn(const std::string& pattern) {
  std::uniform_int_distribution<std::size_t> letter(0, kDrawnLetters.size() - 1);
  std::string entry = pattern;
  for (std::size_t i = entry.size() - kDrawnCount; i < entry.size(); ++i) entry[i] = kDrawnLetters[letter(NameDrawer())];
  return entry;
}

// Whether an error of creating a file says that the folder takes no new file.
bool TakesNoNewFile(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == EEXIST;
}

// A temporary file or copy beside the target, locked for as long as it is open. Where the file
// system makes files without a name, it is made so and gets its name only once it is whole and
// marked: a save killed before then leaves nothing. Elsewhere it is named at once and marked
// once whole.
class SideFile {
 public:
  // Creates the file in `folder` with `mode`; `pattern` gives its name, `target` (for a copy)
  // the file whose bytes it keeps.
  int Create(int folder, const std::string& pattern, mode_t mode, const struct stat* target) {
    folder_ = folder;
    pattern_ = pattern;
    has_target_ = target != nullptr;
    if (target) target_ = *target;
    if (const int error = Planted(SaveStep::kCreateSide)) return error;
    Descriptor fd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (fd.valid()) {
      if (::flock(fd.get(), LOCK_EX) != 0) return errno;
      fd_ = std::move(fd);
      return 0;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    for (int tries = 0; tries < kNameTries; ++tries) {
      const std::string entry = Drawn(pattern);
      fd.Reset(::openat(folder, entry.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
      if (!fd.valid()) {
        if (errno == EEXIST) continue;
        return errno;
      }
      if (::flock(fd.get(), LOCK_EX) != 0) {
        const int error = errno;
        ::unlinkat(folder, entry.c_str(), 0);
        return error;
      }
      fd_ = std::move(fd);
      entry_ = entry;
      return 0;
    }
    return EEXIST;
  }

  // Once every byte is written: the mark, a sync, and a name for a file made without one.
  int Seal() {
    struct stat st{};
    if (::fstat(fd_.get(), &st) != 0) return errno;
    if (!entry_.empty()) {
      if (const int error = SetModificationTime(fd_.get(), SideMark(entry_, st, Target()))) return error;
      return Sync(fd_.get(), SaveStep::kSyncSide);
    }
    const std::string by_number = "/proc/self/fd/" + std::to_string(fd_.get());
    for (int tries = 0; tries < kNameTries; ++tries) {
      const std::string entry = Drawn(pattern_);
      if (const int error = SetModificationTime(fd_.get(), SideMark(entry, st, Target()))) return error;
      if (tries == 0)
        if (const int error = Sync(fd_.get(), SaveStep::kSyncSide)) return error;
      if (const int error = Planted(SaveStep::kNameSide)) return error;
      int linked = ::linkat(AT_FDCWD, by_number.c_str(), folder_, entry.c_str(), AT_SYMLINK_FOLLOW);
      // Without /proc, the privilege to link a descriptor itself may still be there.
      if (linked != 0 && errno == ENOENT) linked = ::linkat(fd_.get(), "", folder_, entry.c_str(), AT_EMPTY_PATH);
      if (linked == 0) {
        entry_ = entry;
        return 0;
      }
      if (errno != EEXIST) return errno;
    }
    return EEXIST;
  }

  // Removes the file's name, when it has one; 0 or the errno of the removal.
  int Remove() {
    if (entry_.empty()) return 0;
    if (const int error = Planted(SaveStep::kRemoveSide)) return error;
    if (::unlinkat(folder_, entry_.c_str(), 0) != 0) return errno;
    entry_.clear();
    return 0;
  }

  int fd() const { return fd_.get(); }
  const std::string& entry() const { return entry_; }

 private:
  const struct stat* Target() const { return has_target_ ? &target_ : nullptr; }
  int folder_ = -1;
  std::string pattern_;
  bool has_target_ = false;
  struct stat target_{};
  Descriptor fd_;
  std::string entry_;
};

// The entries of the target's folder shaped like its side files, from one listing made before
// the save creates any of its own: its temporary files, and the copies of old bytes under any
// name of the folder (a file with two links there may have been saved under the other one;
// the mark tells whose copy each is).
struct SideEntries {
  std::vector<std::string> temporaries;
  std::vector<std::string> copies;
};

bool CopyShaped(const std::string& entry) {
  return entry.size() > kDrawnCount + 1 && entry[entry.size() - kDrawnCount - 1] == '~' &&
         entry.find_first_not_of(kDrawnLetters, entry.size() - kDrawnCount) == std::string::npos;
}

SideEntries ListSideEntries(const Place& place) {
  SideEntries found;
  const int listing = ::openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return found;
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return found;
  }
  const std::string temporary = TemporaryNameFor(place.entry);
  while (const dirent* e = ::readdir(dir)) {
    if (ShapedLike(e->d_name, temporary)) found.temporaries.emplace_back(e->d_name);
    else if (CopyShaped(e->d_name)) found.copies.emplace_back(e->d_name);
  }
  ::closedir(dir);
  return found;
}

// The side file `entry` opened and locked when a killed save left it: a regular file of the
// caller that bears the mark of its name (for a copy: of the target `target`) and that no save
// holds locked; an invalid descriptor for any other. Opened without changing its access time.
Descriptor OpenLeftover(const Place& place, const std::string& entry, const struct stat* target, struct stat& st) {
  Descriptor fd(::openat(place.folder.get(), entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOATIME | O_CLOEXEC));
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      !BearsMark(st, SideMark(entry, st, target)))
    return Descriptor();
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return Descriptor();  // a save at work holds it
  // Still the file that was locked under that name.
  struct stat named{};
  if (::fstatat(place.folder.get(), entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_ino != st.st_ino ||
      named.st_dev != st.st_dev)
    return Descriptor();
  return fd;
}

int RemoveEntry(const Place& place, const std::string& entry) {
  if (const int error = Planted(SaveStep::kRemoveSide)) return error;
  return ::unlinkat(place.folder.get(), entry.c_str(), 0) != 0 ? errno : 0;
}

// Puts back the old bytes that a save killed while writing the target in place kept beside it:
// the earliest copy of this very file that a killed save left goes back into the target, which
// may hold a part of that save's new bytes, and then every such copy goes. 0 when none was
// left or it went back; otherwise the errno of the step that failed, with `kept` naming the copy
// that still holds the old bytes.
int PutBackFromCopy(const Place& place, int fd, const struct stat& target, const std::vector<std::string>& copies,
                    std::string& kept) {
  struct Found {
    Descriptor fd;
    std::string entry;
    struct stat st;
  };
  std::vector<Found> found;
  for (const std::string& entry : copies) {
    struct stat st{};
    Descriptor copy = OpenLeftover(place, entry, &target, st);
    if (copy.valid()) found.push_back({std::move(copy), entry, st});
  }
  if (found.empty()) return 0;
  const auto earliest = std::min_element(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.st.st_ctim.tv_sec != b.st.st_ctim.tv_sec ? a.st.st_ctim.tv_sec < b.st.st_ctim.tv_sec
                                                      : a.st.st_ctim.tv_nsec < b.st.st_ctim.tv_nsec;
  });
  std::string old;
  int error = ReadAll(earliest->fd.get(), old) ? 0 : errno;
  if (error == 0) error = Overwrite(fd, old);
  if (error != 0) {
    kept = FolderPrefix(place.shown) + earliest->entry;
    return error;
  }
  for (const Found& f : found) RemoveEntry(place, f.entry);
  SyncFolder(place.folder.get());
  return 0;
}

// Removes the temporary files of the target that killed saves left, and the copies of old bytes
// of the file `target` (when there was one): those a killed save left, and those a finished
// save of this name could not remove.
void RemoveLeftovers(const Place& place, const SideEntries& sides, const struct stat* target) {
  for (const std::string& entry : sides.temporaries) {
    struct stat st{};
    if (OpenLeftover(place, entry, nullptr, st).valid()) RemoveEntry(place, entry);
  }
  if (target == nullptr) return;
  const std::string own_copy = BackupNameFor(place.entry);
  for (const std::string& entry : sides.copies) {
    struct stat st{};
    if (OpenLeftover(place, entry, target, st).valid() ||
        (ShapedLike(entry, own_copy) && OpenLeftover(place, entry, nullptr, st).valid()))
      RemoveEntry(place, entry);
  }
}

// ---- The replacement ----

// Copies every extended attribute, the access list among them, from one open file to another.
int CopyAttributes(int from, int to) {
  std::vector<char> names;
  for (;;) {
    const ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? 0 : errno;
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = size == 0 ? 0 : ::flistxattr(from, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return errno;  // the list grew between the two calls: ask again
  }
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* attribute = names.data() + at;
    ssize_t size = ::fgetxattr(from, attribute, nullptr, 0);
    if (size < 0) return errno;
    value.resize(static_cast<std::size_t>(size));
    size = ::fgetxattr(from, attribute, value.data(), value.size());
    if (size < 0) return errno;
    if (::fsetxattr(to, attribute, value.data(), static_cast<std::size_t>(size), 0) != 0) return errno;
  }
  return 0;
}

// Gives the replacement the old file's owner, attributes and mode: 0 or an errno.
int TakeIdentity(int fd, int old_fd, const struct stat& old) {
  if (const int error = Planted(SaveStep::kIdentity)) return error;
  // Owner first: a change of owner clears the set-id bits the mode below puts back. The
  // attributes then, as setting an access list rewrites the group bits; the mode last.
  if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
    return errno;
  if (const int error = CopyAttributes(old_fd, fd)) return error;
  struct stat made{};
  if (::fchmod(fd, old.st_mode & 07777) != 0 || ::fstat(fd, &made) != 0) return errno;
  return made.st_mode != old.st_mode ? EPERM : 0;  // a set-group-id bit the caller may not set
}

enum class Replacement { kDone, kFailed, kNotPossible };

// Writes a temporary file beside the target with the old file's identity (or a new file's) and
// renames it over the target. kNotPossible when the folder takes no new file or the identity
// cannot be kept; the caller may then write in place. The temporary file never outlives a failure.
Replacement Replace(const Place& place, std::string_view bytes, int old_fd, const struct stat* old, int& error) {
  SideFile temp;
  // A new file gets what a plain create would give it: the umask or the folder's default list.
  if ((error = temp.Create(place.folder.get(), TemporaryNameFor(place.entry), old ? 0600 : 0666, nullptr)) != 0) {
    const bool no_new_file = TakesNoNewFile(error) || error == ENOSPC || error == EDQUOT;
    return no_new_file && old != nullptr ? Replacement::kNotPossible : Replacement::kFailed;
  }
  auto abandon = [&](Replacement how) {
    temp.Remove();
    return how;
  };
  // The bytes first: a write by a user without the privilege clears set-id bits and file
  // capabilities, which the identity below then puts back.
  if ((error = WriteAllAt(temp.fd(), bytes, 0, SaveStep::kWriteSide)) != 0) return abandon(Replacement::kFailed);
  if (old != nullptr && (error = TakeIdentity(temp.fd(), old_fd, *old)) != 0) return abandon(Replacement::kNotPossible);
  if ((error = temp.Seal()) != 0) return abandon(Replacement::kFailed);
  if ((error = Planted(SaveStep::kRename)) != 0 ||
      ::renameat(place.folder.get(), temp.entry().c_str(), place.folder.get(), place.entry.c_str()) != 0) {
    error = errno;
    return abandon(Replacement::kFailed);
  }
  SyncFolder(place.folder.get());
  Unmark(temp.fd());
  return Replacement::kDone;
}

// ---- Writing in place ----

// The whole content of the target, read through a descriptor of its own; false when the
// caller may not read it or it is no longer the file that was opened for writing.
bool ReadOldBytes(const Place& place, const struct stat& opened, std::string& old) {
  Descriptor fd(::openat(place.folder.get(), place.entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st{};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || st.st_ino != opened.st_ino || st.st_dev != opened.st_dev)
    return false;
  return ReadAll(fd.get(), old);
}

// Whether `size` bytes fit under the size limit; the file is not touched.
Refusal UnderSizeLimit(std::size_t size) {
  struct rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur)
    return {EFBIG, "is larger than the file-size limit allows"};
  return {};
}

// Whether the disk has `extra` bytes more than the file holds now; nothing is touched.
Refusal RoomFor(int fd, std::size_t extra) {
  if (extra == 0) return {};
  struct statvfs disk{};
  if (::fstatvfs(fd, &disk) == 0) {
    const auto blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    const std::size_t free_bytes = static_cast<std::size_t>(blocks) * disk.f_frsize;
    if (extra + disk.f_frsize > free_bytes) return Because(ENOSPC);
  }
  return {};
}

// The longest text one write puts down whole even when the writer is killed: the kernel stops a
// killed writer only between pages.
std::size_t OneWriteBytes() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

// A write by a user without the privilege clears the set-id bits; the owner puts them back.
void KeepSetIdBits(int fd, const struct stat& opened) {
  struct stat written{};
  if (::fstat(fd, &written) == 0 && written.st_mode != opened.st_mode && written.st_uid == ::geteuid())
    ::fchmod(fd, opened.st_mode & 07777);
}

// In place without a copy of the old bytes: only new bytes that one write puts down whole over
// all of the old ones, so that a kill leaves one or the other.
SaveResult WriteWithoutCopy(const Place& place, int fd, const struct stat& opened, std::string_view bytes,
                            const std::string* old) {
  SaveResult result{SaveWay::kRefused, 0, place.shown, {}, {}};
  const std::string where = old ? "in a folder that takes no copy of it" : "without a copy of it, which it cannot be read for";
  const auto old_size = static_cast<std::size_t>(opened.st_size);
  if (bytes.size() > OneWriteBytes()) {
    result.error = EFBIG;
    result.reason = "is too long to write in place " + where;
    return result;
  }
  if (bytes.size() < old_size) {
    result.error = EINVAL;
    result.reason = "is longer than the new text, which would have to be cut in place " + where;
    return result;
  }
  int error = Reserve(fd, bytes.size());
  if (error == 0) error = WriteAllAt(fd, bytes, 0, SaveStep::kWriteTarget);
  if (error == 0) error = Sync(fd, SaveStep::kSyncTarget);
  if (error != 0) {
    // The old bytes back over the new: as long as the new ones or longer, then cut to their length.
    if (old && WriteAllAt(fd, *old, 0, SaveStep::kWriteTarget) == 0 && Cut(fd, old->size()) == 0)
      Sync(fd, SaveStep::kSyncTarget);
    result.error = error;
    result.reason = std::strerror(error);
    return result;
  }
  KeepSetIdBits(fd, opened);
  result.way = SaveWay::kInPlace;
  return result;
}

// The target itself, open for writing, written in place: where the folder takes one, a synced
// copy of the old bytes first, then the target cut to nothing and the new bytes written.
SaveResult WriteInPlace(const Place& place, int fd, const struct stat& opened, std::string_view bytes) {
  SaveResult result{SaveWay::kRefused, 0, place.shown, {}, {}};
  auto refuse = [&](const Refusal& why) {
    result.error = why.error;
    result.reason = why.reason;
    return result;
  };
  if (const Refusal limit = UnderSizeLimit(bytes.size()); limit.error != 0) return refuse(limit);

  std::string old;
  const bool have_old = ReadOldBytes(place, opened, old);
  SideFile copy;
  bool with_copy = false;
  if (have_old) {
    const int made = copy.Create(place.folder.get(), BackupNameFor(place.entry), 0600, &opened);
    if (made != 0 && !TakesNoNewFile(made)) return refuse(Because(made));
    with_copy = made == 0;
  }
  // Room for the copy and then the new bytes beside it, or for what the new bytes add.
  const auto old_size = static_cast<std::size_t>(opened.st_size);
  const std::size_t extra = with_copy ? std::max(old_size, bytes.size())
                                      : bytes.size() > old_size ? bytes.size() - old_size : 0;
  if (const Refusal room = RoomFor(fd, extra); room.error != 0) {
    copy.Remove();
    return refuse(room);
  }
  if (!with_copy) return WriteWithoutCopy(place, fd, opened, bytes, have_old ? &old : nullptr);

  // The copy, whole, marked and synced under its name, before the target is touched.
  int error = WriteAllAt(copy.fd(), old, 0, SaveStep::kWriteSide);
  if (error == 0) error = copy.Seal();
  if (error != 0) {
    copy.Remove();
    return refuse(Because(error));
  }
  SyncFolder(place.folder.get());

  error = Overwrite(fd, bytes);
  if (error != 0) {
    // The old bytes back whole where they can be; otherwise the copy stays and is named.
    if (Overwrite(fd, old) == 0) copy.Remove();
    else result.backup = FolderPrefix(place.shown) + copy.entry();
    return refuse(Because(error));
  }
  if (copy.Remove() != 0) {
    // The copy of old bytes stays beside new ones: marked as a finished save's, which the next
    // save removes and never puts back.
    struct stat st{};
    if (::fstat(copy.fd(), &st) == 0) SetModificationTime(copy.fd(), SideMark(copy.entry(), st, nullptr));
    result.backup = FolderPrefix(place.shown) + copy.entry();
  }
  SyncFolder(place.folder.get());
  KeepSetIdBits(fd, opened);
  result.way = SaveWay::kInPlace;
  return result;
}

SaveResult Refused(std::string target, const Refusal& why) {
  return {SaveWay::kRefused, why.error, std::move(target), why.reason, {}};
}

}  // namespace

std::string TemporaryNameFor(const std::string& target) { return SideName(target, ".", "."); }

std::string BackupNameFor(const std::string& target) { return SideName(target, "", "~"); }

void SetSaveFaultForTesting(std::function<SaveFault(SaveStep)> fault) { PlantedFaults() = std::move(fault); }

void PutBackKilledSave(const std::string& name) {
  Place place;
  if (name.empty() || Locate(name, place).error != 0 || !place.exists || !S_ISREG(place.st.st_mode)) return;
  // Only a file that a replacement could not take the place of is written in place with a copy
  // beside it: one with a second name, another owner or group, or extended attributes.
  const bool replaceable = place.st.st_nlink <= 1 && place.st.st_uid == ::geteuid() &&
                           place.st.st_gid == ::getegid() && ::llistxattr(place.shown.c_str(), nullptr, 0) <= 0;
  if (replaceable) return;
  const SideEntries sides = ListSideEntries(place);
  if (sides.copies.empty()) return;
  Descriptor fd(::openat(place.folder.get(), place.entry.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened{};
  if (!fd.valid() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return;
  std::string kept;
  PutBackFromCopy(place, fd.get(), opened, sides.copies, kept);
}

SaveResult SaveFile(const std::string& name, std::string_view bytes) {
  if (name.empty()) return Refused(name, Because(ENOENT));
  Place place;
  if (const Refusal why = Locate(name, place); why.error != 0) return Refused(place.shown, why);
  const SideEntries sides = ListSideEntries(place);

  int error = 0;
  if (!place.exists) {
    if (Replace(place, bytes, -1, nullptr, error) != Replacement::kDone) return Refused(place.shown, Because(error));
    RemoveLeftovers(place, sides, nullptr);
    return {SaveWay::kReplaced, 0, place.shown, {}, {}};
  }

  // Only a regular file is written; a folder, device, pipe or socket is not even opened.
  if (!S_ISREG(place.st.st_mode)) return Refused(place.shown, NotARegularFile(place.st.st_mode));
  // Opening it for writing is the one sure test that the user may write it: permission bits,
  // access lists and read-only mounts all answer here. A file that refuses is never replaced.
  Descriptor fd(::openat(place.folder.get(), place.entry.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return Refused(place.shown, Because(errno));
  struct stat opened{};
  if (::fstat(fd.get(), &opened) != 0) return Refused(place.shown, Because(errno));
  if (!S_ISREG(opened.st_mode)) return Refused(place.shown, NotARegularFile(opened.st_mode));

  // A save killed while it wrote this file in place left the old bytes beside it: back first.
  std::string kept;
  if ((error = PutBackFromCopy(place, fd.get(), opened, sides.copies, kept)) != 0) {
    SaveResult refused = Refused(place.shown, Because(error));
    refused.backup = kept;
    return refused;
  }
  if (::fstat(fd.get(), &opened) != 0) return Refused(place.shown, Because(errno));

  SaveResult result;
  if (opened.st_nlink == 1) {
    switch (Replace(place, bytes, fd.get(), &opened, error)) {
      case Replacement::kDone:
        RemoveLeftovers(place, sides, &opened);
        return {SaveWay::kReplaced, 0, place.shown, {}, {}};
      case Replacement::kFailed:
        return Refused(place.shown, Because(error));
      case Replacement::kNotPossible:
        break;  // the folder takes no new file, or the identity would change
    }
  }
  // More than one name leads to this file, or it cannot be replaced: every name sees the new bytes.
  result = WriteInPlace(place, fd.get(), opened, bytes);
  if (const int closed = fd.Close(); closed != 0 && result.ok()) return Refused(place.shown, Because(closed));
  if (result.ok()) RemoveLeftovers(place, sides, &opened);
  return result;
}

}  // namespace mesher
