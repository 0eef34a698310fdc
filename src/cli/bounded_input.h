// Reading a gear set from a stream of any length (standard input): never further than a
// gear-set file can reach, so that an endless input (a device, a pipe that never ends) ends
// as a file that cannot be read instead of a tool that reads forever.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "model/record.h"

namespace mesher {

// A gear-set file is one line of 36 values; this is far beyond any one a reader takes.
constexpr std::size_t kMostGearSetInput = std::size_t{1} << 20;

// Reads one gear set from `in`, taking at most kMostGearSetInput bytes and only as far as the
// record needs (the stream is read as it comes, not to its end). On failure returns false with
// the reason and leaves `g` as it was.
[[nodiscard]] bool ReadBoundedGearSet(std::FILE* in, GearSetDescription& g, std::string& reason);

}  // namespace mesher
