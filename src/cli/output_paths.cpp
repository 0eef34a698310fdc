#include "cli/output_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "study/quoted_name.h"

namespace mesher {

namespace {

// A file the run reads or writes, as the kernel and the folders name it.
struct FileIdentity {
  std::string label;  // how a message names it
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string resolved;  // the absolute path with links and dot folders resolved; "" for a stream
};

FileIdentity OfPath(const std::string& label, const std::string& path) {
  FileIdentity id;
  id.label = label;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
  }
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  if (!ec) id.resolved = resolved.string();
  return id;
}

FileIdentity OfStream(const std::string& label, std::FILE* stream) {
  FileIdentity id;
  id.label = label;
  struct stat st {};
  const int fd = stream != nullptr ? fileno(stream) : -1;
  // Only a regular file can be overwritten by another output; /dev/null or a terminal is shared.
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
  }
  return id;
}

bool Same(const FileIdentity& a, const FileIdentity& b) {
  if (a.exists && b.exists && a.device == b.device && a.inode == b.inode) return true;
  return !a.resolved.empty() && a.resolved == b.resolved;
}

// Why `path` can take no file written whole: "" when it is a regular file or nothing yet.
std::string KindRefused(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  return "not a regular file";
}

// The outputs of `options`: the option, what it writes and its path.
struct Output {
  const char* option;
  const char* what;
  std::string path;
};

std::vector<Output> OutputsOf(const RateOptions& options) {
  std::vector<Output> outputs;
  if (!options.plot.empty()) outputs.push_back({"--plot", "the chart", options.plot});
  if (!options.tooth.empty()) outputs.push_back({"--tooth", "the tooth drawing", options.tooth});
  if (!options.report.empty()) outputs.push_back({"--report", "the report", options.report});
  return outputs;
}

}  // namespace

bool OutputsApart(const RateOptions& options, std::FILE* out, std::string& error) {
  const std::vector<Output> outputs = OutputsOf(options);
  if (outputs.empty()) return true;
  // What an output must not be: the files read, standard input when read, the output stream.
  std::vector<FileIdentity> taken;
  for (const std::string& file : options.files) {
    if (file == "-") taken.push_back(OfStream("the standard input", stdin));
    else taken.push_back(OfPath("the input " + QuotedName(file), file));
  }
  taken.push_back(OfStream("the output", out));
  for (const Output& output : outputs) {
    const FileIdentity id = OfPath(output.path, output.path);
    for (const FileIdentity& other : taken) {
      if (Same(id, other)) {
        error = std::string(output.option) + ": " + QuotedName(output.path) + " is the same file as " + other.label;
        return false;
      }
    }
    taken.push_back(OfPath("the output " + QuotedName(output.path), output.path));
  }
  return true;
}

bool OutputsWritable(const RateOptions& options, std::string& error) {
  for (const Output& output : OutputsOf(options)) {
    const std::string refused = KindRefused(output.path);
    if (!refused.empty()) {
      error = QuotedName(output.path) + ": cannot write " + output.what + ": " + refused;
      return false;
    }
  }
  return true;
}

int PrintedStatus(std::FILE* out, std::FILE* err, const char* program) {
  if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
  std::fprintf(err, "%s: error writing the output\n", program);
  return 1;
}

}  // namespace mesher
