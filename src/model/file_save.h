// Writing a whole text file over an existing one the way careful editors do: never a half-written
// file where a complete replacement is possible, and never a change to a file's identity (its
// links, owner, permission bits) or to a file the user may not write.
#pragma once

#include <string>
#include <string_view>

namespace mesher {

enum class SaveWay {
  kRefused,   // nothing was changed
  kReplaced,  // a complete temporary file beside the target was renamed over it
  kInPlace,   // the target itself was emptied and written
};

struct SaveResult {
  SaveWay way = SaveWay::kRefused;
  int error = 0;       // errno of the step that failed, when refused
  std::string target;  // the file written: the name, or the file a symbolic link leads to
  bool ok() const { return way != SaveWay::kRefused; }
};

// Writes `text` as the whole content of the file `name`.
//
// - A symbolic link is followed to the file it names, which is created when it is missing; a
//   chain of links that never ends is refused.
// - A target that exists must be a regular file the user may write; anything else is refused
//   and left untouched.
// - A regular file with one link (or a new file) in a folder that takes a new file is replaced
//   by a temporary file `.<name>.XXXXXX` written beside it, synced and renamed over it; the
//   replacement keeps the old file's permission bits, owner and group. A failure removes the
//   temporary file and leaves the old file as it was.
// - A file with more than one link, one in a folder that takes no new file, or one whose owner
//   could not be kept by a replacement is emptied and written in place, so every name and the
//   file's owner stay as they were.
// Every write, sync and close is checked.
SaveResult SaveTextFile(const std::string& name, std::string_view text);

// The name of the temporary file written beside `target`, before mkstemp fills in its last six
// characters: the folder of `target`, then "." and the file's own name and ".XXXXXX". A name
// too long for the folder is shortened so that the temporary name still fits.
std::string TemporaryNameFor(const std::string& target);

}  // namespace mesher
