// Writing a whole file over an existing one the way careful editors and version-control tools
// do: the file holds its old bytes whole or its new bytes whole at every moment, keeps its
// identity (links, owner, permission bits, access list, extended attributes), and a file the
// user may not write, or one that is no regular file, is left alone. Every file the tools write
// (a gear set, a chart, a drawing, a report) goes through the one function below.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mesher {

enum class SaveWay {
  kRefused,   // the target was not changed (unless `backup` names the copy of its old bytes)
  kReplaced,  // a complete temporary file beside the target was renamed over it
  kInPlace,   // the new bytes were written over the old ones in the target itself
};

struct SaveResult {
  SaveWay way = SaveWay::kRefused;
  int error = 0;       // errno of the step that failed, when refused
  std::string target;  // the file written: the name, or the file a symbolic link leads to
  std::string reason;  // why the save was refused, in words; empty after a save
  std::string backup;  // a whole copy of the old bytes left beside the target, or empty
  bool ok() const { return way != SaveWay::kRefused; }
};

// Writes `bytes` as the whole content of the file `name`.
//
// - A symbolic link is followed to the file it names, which is created when it is missing; a
//   chain of links that never ends is refused. In a sticky folder that others may write, a
//   link is followed only when it belongs to the caller or to the folder's owner, as the
//   kernel's protected-symlinks rule has it; every folder is opened once and the file is
//   reached from it, so no name is resolved twice.
// - A target that exists must be a regular file the user may write; a folder, a named pipe, a
//   device or a socket is refused unopened.
// - A regular file with one link (or a new file) in a folder that takes a new file is replaced
//   by a temporary file `.<name>.XXXXXX` written beside it, synced and renamed over it; the
//   replacement keeps the old file's mode, owner, group, access list and extended attributes.
// - A file with more than one link, one in a folder that takes no new file, or one whose owner
//   or attributes a replacement could not keep is written in place: the new bytes go over the
//   old from offset 0 in one write and the length is cut after it, once the size limit and the
//   free space have been checked and the blocks reserved. Where the folder takes a new file, a
//   synced copy of the old bytes `<name>~XXXXXX` is kept until the new bytes are synced; should
//   the target be left damaged, that copy stays and `backup` names it. Where the folder takes
//   none, bytes that one write cannot be trusted to put down whole are refused.
// - Each temporary file and copy is locked (flock) while its save works. After a save, any
//   temporary file or copy of the same target that a killed save left, belongs to the caller
//   and is not locked, is removed.
// Every write and sync is checked.
SaveResult SaveFile(const std::string& name, std::string_view bytes);

// The name of the temporary file written beside `target`, before its last six characters are
// drawn at random: the folder of `target`, then "." and the file's own name and ".XXXXXX". A
// name too long for the folder is shortened so that the temporary name still fits.
std::string TemporaryNameFor(const std::string& target);

// The name of the copy of the old bytes an in-place save keeps beside `target`, before its last
// six characters are drawn: the folder, the file's own name (shortened to fit) and "~XXXXXX".
std::string BackupNameFor(const std::string& target);

// For tests of failures that no real disk gives at will: from now on every in-place write of a
// target (the restoring of its old bytes too) puts down at most `bytes_before` bytes and then
// fails with `error`. An error of 0 ends it.
void FailInPlaceWritesForTesting(std::size_t bytes_before, int error);

}  // namespace mesher
