// The files mesher-rate writes besides its output stream (the chart, the tooth drawing, the
// report): checked before anything is rated, so that none can take the place of a gear-set file
// it reads, and a path that is no file (a FIFO that would block, a device, a folder) is refused at once.
#pragma once

#include <cstdio>
#include <string>

#include "cli/rate_options.h"

namespace mesher {

// Whether every output path of `options` is a file of its own: false, with the reason in `error`,
// when an output is the same file as an input, standard input, the output stream `out` or
// another output (the same device and inode, or the same resolved path). A usage error.
[[nodiscard]] bool OutputsApart(const RateOptions& options, std::FILE* out, std::string& error);

// Whether every output path of `options` can take a file written whole: false, with the reason
// in `error`, when one is a FIFO, a device or a folder.
[[nodiscard]] bool OutputsWritable(const RateOptions& options, std::string& error);

// The end of a run that only prints (--help, --version): 0 when the text reached `out`,
// otherwise 1 with a message on `err`.
int PrintedStatus(std::FILE* out, std::FILE* err, const char* program);

}  // namespace mesher
