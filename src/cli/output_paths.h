// The files mesher-rate writes besides its output stream (the chart, the tooth drawing, the
// report): checked before anything is rated, so that none can take the place of a gear-set file
// it reads, and a path that is no file (a FIFO that would block, a device, a folder) is refused at once.
#pragma once

#include <cstdio>
#include <string>

#include "cli/rate_options.h"

namespace mesher {

// Checks every output path of `options` against the inputs, the output stream `out` and each
// other; says why on `err`. Returns 0 when all may be written, 2 (a usage error) when an output
// is the same file as an input or another output (the same device and inode, or the same
// resolved path), 1 when an output is a FIFO, a device or a folder.
int CheckOutputPaths(const RateOptions& options, std::FILE* out, std::FILE* err);

// The end of a run that only prints (--help, --version): 0 when the text reached `out`,
// otherwise 1 with a message on `err`.
int PrintedStatus(std::FILE* out, std::FILE* err, const char* program);

}  // namespace mesher
