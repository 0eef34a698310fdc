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

}  // namespace
}  // namespace mesher
