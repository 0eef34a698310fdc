// The gear-set file: the record as one line of 36 values, written and read back.
#pragma once

#include <cstdio>
#include <string>

#include "model/record.h"

namespace mesher {

// Writes the record as one line of 14-column zones ended by CR LF.
std::string GearSetFileText(const GearSetDescription& g);
[[nodiscard]] bool WriteGearSetFile(std::FILE* file, const GearSetDescription& g);

// Reads the 36 values in field order, storing each as soon as it is read. Returns false on a
// read failure (fewer than 36 values, an integer field outside 16 bits, a value too large for
// a single, a read error); the values read before the failure stay in the record.
[[nodiscard]] bool ReadGearSetFile(std::FILE* file, GearSetDescription& g);
[[nodiscard]] bool ReadGearSetText(const std::string& text, GearSetDescription& g);

// The same reading with the reason of a failure. The last three are failures to open a file
// by its name: the name is not found; it cannot be opened (or is a directory or no name); it
// opens but is no regular file (a device or a pipe, which would block or never end).
enum class [[nodiscard]] GearSetReadResult {
  kRead,
  kTooFewValues,
  kIntegerOutOfRange,
  kSingleOutOfRange,
  kReadError,
  kNoSuchFile,
  kCannotOpen,
  kNotRegularFile,
};
GearSetReadResult ReadGearSetFileWithReason(std::FILE* file, GearSetDescription& g);
const char* GearSetReadReason(GearSetReadResult result);  // a short text for messages

// Reading the gear-set file of a name: the result and, for a file that does not open, the
// system's error number (0 when the system gave none).
struct [[nodiscard]] GearSetFileRead {
  GearSetReadResult result = GearSetReadResult::kRead;
  int system_error = 0;
  bool Read() const { return result == GearSetReadResult::kRead; }
  bool NameRefused() const {  // the name itself: not found, or it cannot be opened at all
    return result == GearSetReadResult::kNoSuchFile || result == GearSetReadResult::kCannotOpen;
  }
  std::string Reason() const;  // why it was not read, for messages: "no such file", ...
};

// Opens the file `name` (a regular file only, without blocking on anything else) and reads a
// whole gear set from it. The record changes only when all 36 values are read. A file that a
// killed save left cut short gets its old bytes back first (PutBackKilledSave).
GearSetFileRead ReadGearSetFileNamed(const std::string& name, GearSetDescription& g);

}  // namespace mesher
