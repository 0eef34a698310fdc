// Writing a whole file over an existing one the way careful editors and version-control tools
// do: the file holds its old bytes whole or its new bytes whole (or, written in place, a part of
// the new bytes while a synced copy of the old ones lies beside it, which the next save puts
// back), keeps its identity (links, owner, permission bits, access list, extended attributes),
// and a file the user may not write, or one that is no regular file, is left alone. Every file
// the tools write (a gear set, a chart, a drawing, a report) goes through the one function below.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace mesher {

enum class SaveWay {
  kRefused,   // the target was not changed (unless `backup` names the copy of its old bytes)
  kReplaced,  // a complete temporary file beside the target was renamed over it
  kInPlace,   // the new bytes were written over the old ones in the target itself
};

struct [[nodiscard]] SaveResult {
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
//   or attributes a replacement could not keep is written in place, once the size limit and the
//   free space have been checked. Where the folder takes a new file, a synced copy of the old
//   bytes `<name>~XXXXXX` is made first; then the target is cut to nothing, its blocks reserved,
//   the new bytes written and synced, and the copy removed. A failure puts the old bytes back;
//   should the target be left damaged, the copy stays and `backup` names it. A save killed
//   before its end leaves the copy too, and the next save of the name puts the old bytes back
//   from it before it writes (as PutBackKilledSave does before a read). Where the folder takes no copy, only new bytes that one write puts
//   down whole over all of the old ones are written: no longer than a page, no shorter than
//   the old bytes; others are refused.
// - Each temporary file and copy is locked (flock) while its save works and, once all its bytes
//   are written, marked as this program's: its modification time is drawn from its name and
//   inode (a copy's also from its target's). Where the file system can make a file without a
//   name, it gets its name only then. A save removes the temporary files and copies of its
//   target that killed saves left: those with the mark that belong to the caller and that no
//   save holds locked. A file merely named like one is never touched.
// Every write and sync is checked.
SaveResult SaveFile(const std::string& name, std::string_view bytes);

// Before a file is read: puts back the old bytes that a save of `name`, killed while it wrote the
// file in place, kept beside it (the caller's own marked copy of this very file, that no save
// holds), so that the file reads as it did before that save. Looks only where a save writes in
// place with a copy: at a file with a second link, another owner or group, or extended
// attributes. Does nothing when there is no such copy or the file cannot be written.
void PutBackKilledSave(const std::string& name);

// The name of the temporary file written beside `target`, before its last six characters are
// drawn at random: the folder of `target`, then "." and the file's own name and ".XXXXXX". A
// name too long for the folder is shortened so that the temporary name still fits.
std::string TemporaryNameFor(const std::string& target);

// The name of the copy of the old bytes an in-place save keeps beside `target`, before its last
// six characters are drawn: the folder, the file's own name (shortened to fit) and "~XXXXXX".
std::string BackupNameFor(const std::string& target);

// ---- For tests of failures that no real disk gives at will ----

// The steps of a save that change a file, in the words of the fault a test plants at one.
enum class SaveStep {
  kCreateSide,    // a temporary file or copy is created
  kWriteSide,     // its bytes are written
  kSyncSide,      // it is synced
  kNameSide,      // it gets its name beside the target
  kIdentity,      // a replacement takes the old file's owner, attributes and mode
  kRename,        // the replacement is renamed over the target
  kCutTarget,     // the target is cut (to nothing, or to the length of what was written)
  kReserveTarget, // the blocks of the new bytes are reserved in the target
  kWriteTarget,   // bytes are written into the target (new ones, or old ones put back)
  kSyncTarget,    // the target is synced
  kRemoveSide,    // a temporary file or copy is removed
};

// What a planted fault does: the step fails with `error` (0: it runs); a write first puts down
// `partial` of its bytes.
struct SaveFault {
  int error = 0;
  std::size_t partial = 0;
};

// From now on `fault` is asked before every step of every save; an empty function ends it.
void SetSaveFaultForTesting(std::function<SaveFault(SaveStep)> fault);

}  // namespace mesher
