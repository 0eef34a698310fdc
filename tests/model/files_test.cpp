#include "model/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace mesher {
namespace {

TEST(FileProbe, Results) {
  const auto dir = std::filesystem::temp_directory_path() / (std::string("mesher_probe_test_") + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "present.txt";
  std::ofstream(file) << "x";
  EXPECT_EQ(FileProbe(file.string()), FileProbeResult::kReadable);
  EXPECT_EQ(FileProbe((dir / "absent.txt").string()), FileProbeResult::kNotFound);
  EXPECT_EQ(FileProbe((dir / "no_such_dir" / "absent.txt").string()), FileProbeResult::kOtherError);
  EXPECT_EQ(FileProbe(dir.string()), FileProbeResult::kOtherError);
  EXPECT_EQ(FileProbe(""), FileProbeResult::kOtherError);
  // Probing many times leaves no descriptor open.
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(FileProbe(file.string()), FileProbeResult::kReadable);
  std::filesystem::remove_all(dir);
}

TEST(FileProbe, APipeWithoutWriterIsAnsweredAtOnce) {
  const auto fifo = std::filesystem::temp_directory_path() / (std::string("mesher_probe_fifo_") + std::to_string(::getpid()));
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(FileProbe(fifo.string()), FileProbeResult::kReadable);  // returns rather than waiting for a writer
  std::filesystem::remove(fifo);
}

// Two names are one file by device and inode, or, for a file not there yet, by the path they
// resolve to; whichever way a name reaches a file, and only then.
TEST(SameFile, TellsWhetherTwoNamesLeadToOneFile) {
  namespace fs = std::filesystem;
  char dir_template[] = "/tmp/mesher-same-file-XXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  const std::string d = dir_template;
  fs::create_directories(d + "/sub");
  std::ofstream(d + "/a") << "x";
  std::ofstream(d + "/b") << "x";
  fs::create_hard_link(d + "/a", d + "/hard");
  fs::create_symlink("a", d + "/soft");
  fs::create_symlink("sub/new", d + "/dangling");
  fs::create_symlink("sub", d + "/subdir");
  // A copy of the same bytes under another inode is another file.
  const struct {
    std::string x, y;
    bool same;
  } kCases[] = {
      {d + "/a", d + "/a", true},
      {d + "/a", d + "/hard", true},
      {d + "/a", d + "/soft", true},
      {d + "/a", d + "/sub/../a", true},
      {d + "/a", d + "/b", false},
      {d + "/a", d + "/sub", false},
      {d + "/new", d + "/./new", true},
      {d + "/dangling", d + "/sub/new", true},
      {d + "/subdir/new", d + "/sub/new", true},
      {d + "/subdir", d + "/sub", true},
      {d + "/new", d + "/other", false},
      {d + "/new", d + "/sub/new", false},
      {d + "/missing/new", d + "/missing/./new", true},
      {d + "/missing/new", d + "/missing/old", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(SameFile(c.x, c.y), c.same) << c.x << " and " << c.y;
    EXPECT_EQ(SameFile(c.y, c.x), c.same) << c.y << " and " << c.x;
  }
  // A relative name and the absolute name of the same file.
  const fs::path previous = fs::current_path();
  fs::current_path(d);
  EXPECT_TRUE(SameFile("new", d + "/new"));
  EXPECT_TRUE(SameFile("sub/../a", d + "/hard"));
  fs::current_path(previous);
  fs::remove_all(d);
}

TEST(FolderPrefix, TheFolderPartUpToItsLastSlash) {
  const struct {
    const char* name;
    const char* folder;
  } kCases[] = {
      {"GEARFACT.ORS", ""},
      {"run/GEARFACT.ORS", "run/"},
      {"/tmp/a b/set.ORS", "/tmp/a b/"},
      {"/set.ORS", "/"},
      {"run/", "run/"},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(FolderPrefix(c.name), c.folder) << c.name;
}

}  // namespace
}  // namespace mesher
