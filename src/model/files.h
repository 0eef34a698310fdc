// Opening named files for reading without ever blocking on one that is not a regular file.
#pragma once

#include <cstdio>
#include <string>

namespace mesher {

// Whether a named file can be read, as the save, load and start-up screens ask before they open it.
enum class [[nodiscard]] FileProbeResult {
  kReadable,   // it opens for reading and is no directory
  kNotFound,   // no such file in a folder that exists: a save may create it
  kOtherError, // no name, a directory, a missing folder, no permission, ...
};
FileProbeResult FileProbe(const std::string& name);

// Opens a regular file for reading in binary; nullptr when it cannot be opened or is not a
// regular file (a pipe with no writer, a device or a directory would block or never end).
[[nodiscard]] std::FILE* OpenRegularFile(const std::string& name);

// Whether `a` and `b` name the same file: both exist and have the same device and inode, or
// their resolved paths agree (the folder's real path and the entry that symbolic links end at),
// which also catches two names of one file that does not exist yet.
[[nodiscard]] bool SameFile(const std::string& a, const std::string& b);

// Links followed before a chain is taken for a loop, as the system itself does.
inline constexpr int kMostLinkHops = 40;

// The folder part of a name including its last "/", or "" for a name in the current folder.
std::string FolderPrefix(const std::string& name);

}  // namespace mesher
