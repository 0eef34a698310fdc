// Saving a whole file: by a complete replacement where that changes nothing but the content,
// in place where a replacement would split links, lose the owner or the attributes, or cannot
// be created; in place only in a way that leaves the old bytes or the new ones whole.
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
#include <deque>
#include <random>
#include <vector>

namespace mesher {

namespace {

// Links followed before a chain is taken for a loop, as the system itself does.
constexpr int kMostLinkHops = 40;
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

// The folder part of a name including its last "/", or "" for a name in the current folder.
std::string FolderPrefix(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string OwnName(const std::string& name) { return name.substr(FolderPrefix(name).size()); }

// `before` + the file's own name + `after` + the drawn characters' places, with the folder in
// front; the own name is shortened so that the whole entry fits in one folder entry.
std::string SideName(const std::string& target, std::string_view before, std::string_view after) {
  std::string own = OwnName(target);
  const std::size_t added = before.size() + after.size() + kDrawnCount;
  if (own.size() + added > kLongestEntryName) own.resize(kLongestEntryName - added);
  return FolderPrefix(target) + std::string(before) + own + std::string(after) + std::string(kDrawnCount, 'X');
}

// Whether the folder entry `entry` is a temporary file or backup of the target named `own`.
bool IsSideEntryOf(const std::string& entry, const std::string& own) {
  for (const std::string& pattern : {TemporaryNameFor(own), BackupNameFor(own)}) {
    const std::size_t fixed = pattern.size() - kDrawnCount;
    if (entry.size() != pattern.size() || entry.compare(0, fixed, pattern, 0, fixed) != 0) continue;
    if (entry.find_first_not_of(kDrawnLetters, fixed) == std::string::npos) return true;
  }
  return false;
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

// Writes all of `bytes` to `fd` from `offset`, through interruptions and short writes.
int WriteAllAt(int fd, std::string_view bytes, off_t offset) {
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
  return 0;
}

int Sync(int fd) { return ::fsync(fd) != 0 ? errno : 0; }

// Syncs a folder so that a new or removed entry is durable; a folder opened only as a place
// cannot be synced, and its files are complete either way.
void SyncFolder(int folder) { ::fsync(folder); }

// A side file (temporary or backup) created beside the target with a fresh name from
// `pattern`, locked for as long as its descriptor is open.
struct SideFile {
  Descriptor fd;
  std::string entry;
};

std::mt19937_64& NameDrawer() {
  static std::mt19937_64 drawer(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()));
  return drawer;
}

int CreateSideFile(int folder, const std::string& pattern, mode_t mode, SideFile& side) {
  std::uniform_int_distribution<std::size_t> letter(0, kDrawnLetters.size() - 1);
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string entry = pattern;
    for (std::size_t i = entry.size() - kDrawnCount; i < entry.size(); ++i) entry[i] = kDrawnLetters[letter(NameDrawer())];
    Descriptor fd(::openat(folder, entry.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.valid()) {
      if (errno == EEXIST) continue;
      return errno;
    }
    // The lock tells a later save that this file is at work. A save that cleared leftovers
    // may have taken the file between its creation and the lock: then it has no name left.
    struct stat st{};
    if (::flock(fd.get(), LOCK_EX) != 0 || ::fstat(fd.get(), &st) != 0) return errno;
    if (st.st_nlink == 0) continue;
    side = {std::move(fd), std::move(entry)};
    return 0;
  }
  return EEXIST;
}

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

enum class Replacement { kDone, kFailed, kNotPossible };

// Writes a temporary file beside the target with the old file's identity (or a new file's) and
// renames it over the target. kNotPossible when the folder takes no new file or the identity
// cannot be kept; the caller may then write in place. The temporary file never outlives a failure.
Replacement Replace(const Place& place, std::string_view bytes, int old_fd, const struct stat* old, int& error) {
  SideFile temp;
  // A new file gets what a plain create would give it: the umask or the folder's default list.
  if ((error = CreateSideFile(place.folder.get(), TemporaryNameFor(place.entry), old ? 0600 : 0666, temp)) != 0) {
    const bool no_new_file = error == EACCES || error == EPERM || error == EROFS || error == ENOSPC ||
                             error == EDQUOT || error == EEXIST;
    return no_new_file && old != nullptr ? Replacement::kNotPossible : Replacement::kFailed;
  }
  auto abandon = [&](Replacement how) {
    ::unlinkat(place.folder.get(), temp.entry.c_str(), 0);
    return how;
  };
  // The bytes first: a write by a user without the privilege clears set-id bits and file
  // capabilities, which the identity below then puts back.
  if ((error = WriteAllAt(temp.fd.get(), bytes, 0)) != 0) return abandon(Replacement::kFailed);
  if (old != nullptr) {
    // Owner next: a change of owner clears the set-id bits the mode below puts back. The
    // attributes then, as setting an access list rewrites the group bits; the mode last.
    if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
        ::fchown(temp.fd.get(), old->st_uid, old->st_gid) != 0) {
      error = errno;
      return abandon(Replacement::kNotPossible);
    }
    if ((error = CopyAttributes(old_fd, temp.fd.get())) != 0) return abandon(Replacement::kNotPossible);
    struct stat made{};
    if (::fchmod(temp.fd.get(), old->st_mode & 07777) != 0 || ::fstat(temp.fd.get(), &made) != 0) {
      error = errno;
      return abandon(Replacement::kNotPossible);
    }
    if (made.st_mode != old->st_mode) {
      error = EPERM;  // a set-group-id bit the caller may not set: the old file keeps it
      return abandon(Replacement::kNotPossible);
    }
  }
  if ((error = Sync(temp.fd.get())) != 0) return abandon(Replacement::kFailed);
  if (::renameat(place.folder.get(), temp.entry.c_str(), place.folder.get(), place.entry.c_str()) != 0) {
    error = errno;
    return abandon(Replacement::kFailed);
  }
  SyncFolder(place.folder.get());
  return Replacement::kDone;
}

// The whole content of the target, read through a descriptor of its own; false when the
// caller may not read it or it is no longer the file that was opened for writing.
bool ReadOldBytes(const Place& place, const struct stat& opened, std::string& old) {
  Descriptor fd(::openat(place.folder.get(), place.entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st{};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || st.st_ino != opened.st_ino || st.st_dev != opened.st_dev)
    return false;
  old.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    old.append(buffer, static_cast<std::size_t>(n));
  }
}

// Whether `size` bytes fit under the size limit and on the disk; the file is not touched.
Refusal RoomFor(int fd, const struct stat& old, std::size_t size) {
  struct rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur)
    return {EFBIG, "is larger than the file-size limit allows"};
  const auto old_size = static_cast<std::size_t>(old.st_size);
  if (size <= old_size) return {};
  struct statvfs disk{};
  if (::fstatvfs(fd, &disk) == 0) {
    const auto blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    const std::size_t free_bytes = static_cast<std::size_t>(blocks) * disk.f_frsize;
    if (size - old_size + disk.f_frsize > free_bytes) return {ENOSPC, std::strerror(ENOSPC)};
  }
  return {};
}

// Reserves the blocks beyond the old length, so that the write cannot run out of them; a file
// system that cannot reserve is left to the free-space check above.
Refusal Reserve(int fd, const struct stat& old, std::size_t size) {
  if (size <= static_cast<std::size_t>(old.st_size)) return {};
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    return Because(errno);
  return {};
}

// The longest text one write puts down whole even when the writer is killed: the kernel stops a
// killed writer only between pages.
std::size_t OneWriteBytes() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

// The fault tests arm: how many bytes an in-place write puts down before it fails, and how.
struct InPlaceFault {
  std::size_t bytes_before = 0;
  int error = 0;
};
InPlaceFault g_in_place_fault;

// The new bytes over the old from offset 0 in one write, the length cut after it, synced.
int OverwriteAndCut(int fd, std::string_view bytes) {
  if (g_in_place_fault.error != 0) {
    WriteAllAt(fd, bytes.substr(0, g_in_place_fault.bytes_before), 0);
    return g_in_place_fault.error;
  }
  if (const int error = WriteAllAt(fd, bytes, 0)) return error;
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
  return Sync(fd);
}

// The target itself, open for writing, written in place.
SaveResult WriteInPlace(const Place& place, int fd, const struct stat& opened, std::string_view bytes) {
  SaveResult result{SaveWay::kRefused, 0, place.shown, {}, {}};
  auto refuse = [&](const Refusal& why) {
    result.error = why.error;
    result.reason = why.reason;
    return result;
  };
  if (const Refusal room = RoomFor(fd, opened, bytes.size()); room.error != 0) return refuse(room);

  // A synced copy of the old bytes beside the target, for as long as the target may be neither.
  std::string old;
  const bool have_old = ReadOldBytes(place, opened, old);
  SideFile backup;
  bool backed_up = false;
  if (have_old && CreateSideFile(place.folder.get(), BackupNameFor(place.entry), 0600, backup) == 0) {
    backed_up = WriteAllAt(backup.fd.get(), old, 0) == 0 && Sync(backup.fd.get()) == 0;
    if (backed_up) SyncFolder(place.folder.get());
    else ::unlinkat(place.folder.get(), backup.entry.c_str(), 0);
  }
  auto drop_backup = [&] {
    if (backed_up) ::unlinkat(place.folder.get(), backup.entry.c_str(), 0);
  };
  if (!backed_up && bytes.size() > OneWriteBytes())
    return refuse({EFBIG, "is too long to write in place in a folder that takes no copy of it"});
  if (const Refusal reserved = Reserve(fd, opened, bytes.size()); reserved.error != 0) {
    drop_backup();
    return refuse(reserved);
  }

  const int error = OverwriteAndCut(fd, bytes);
  if (error != 0) {
    // The old bytes back whole where they can be; otherwise the copy stays and is named.
    const bool restored = have_old && OverwriteAndCut(fd, old) == 0;
    if (backed_up && !restored) result.backup = FolderPrefix(place.shown) + backup.entry;
    else drop_backup();
    return refuse(Because(error));
  }
  if (backed_up) {
    if (::unlinkat(place.folder.get(), backup.entry.c_str(), 0) != 0)
      result.backup = FolderPrefix(place.shown) + backup.entry;
    SyncFolder(place.folder.get());
  }
  // A write by a user without the privilege clears the set-id bits; the owner puts them back.
  struct stat written{};
  if (::fstat(fd, &written) == 0 && written.st_mode != opened.st_mode && written.st_uid == ::geteuid())
    ::fchmod(fd, opened.st_mode & 07777);
  result.way = SaveWay::kInPlace;
  return result;
}

// Removes the temporary files and backups of the target that killed saves left: the caller's
// own regular files that no save holds locked.
void RemoveLeftovers(const Place& place) {
  const int listing = ::openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return;
  }
  std::vector<std::string> found;
  while (const dirent* e = ::readdir(dir))
    if (IsSideEntryOf(e->d_name, place.entry)) found.emplace_back(e->d_name);
  ::closedir(dir);
  for (const std::string& entry : found) {
    Descriptor fd(::openat(place.folder.get(), entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st{}, named{};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // a save at work holds it
    // Still the file that was locked under that name.
    if (::fstatat(place.folder.get(), entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_ino != st.st_ino ||
        named.st_dev != st.st_dev)
      continue;
    ::unlinkat(place.folder.get(), entry.c_str(), 0);
  }
}

SaveResult Refused(std::string target, const Refusal& why) {
  return {SaveWay::kRefused, why.error, std::move(target), why.reason, {}};
}

SaveResult Saved(const Place& place, SaveResult result) {
  RemoveLeftovers(place);
  return result;
}

}  // namespace

std::string TemporaryNameFor(const std::string& target) { return SideName(target, ".", "."); }

std::string BackupNameFor(const std::string& target) { return SideName(target, "", "~"); }

void FailInPlaceWritesForTesting(std::size_t bytes_before, int error) { g_in_place_fault = {bytes_before, error}; }

SaveResult SaveFile(const std::string& name, std::string_view bytes) {
  if (name.empty()) return Refused(name, Because(ENOENT));
  Place place;
  if (const Refusal why = Locate(name, place); why.error != 0) return Refused(place.shown, why);

  int error = 0;
  if (!place.exists) {
    if (Replace(place, bytes, -1, nullptr, error) == Replacement::kDone)
      return Saved(place, {SaveWay::kReplaced, 0, place.shown, {}, {}});
    return Refused(place.shown, Because(error));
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

  if (opened.st_nlink == 1) {
    switch (Replace(place, bytes, fd.get(), &opened, error)) {
      case Replacement::kDone:
        return Saved(place, {SaveWay::kReplaced, 0, place.shown, {}, {}});
      case Replacement::kFailed:
        return Refused(place.shown, Because(error));
      case Replacement::kNotPossible:
        break;  // the folder takes no new file, or the identity would change
    }
  }
  // More than one name leads to this file, or it cannot be replaced: every name sees the new bytes.
  SaveResult result = WriteInPlace(place, fd.get(), opened, bytes);
  if (const int closed = fd.Close(); closed != 0 && result.ok()) return Refused(place.shown, Because(closed));
  return result.ok() ? Saved(place, std::move(result)) : result;
}

}  // namespace mesher
