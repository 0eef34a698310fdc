// The one reader of gear-set files by name, shared by start-up, the load screen and mesher-rate:
// each failure has its reason, the record changes only when a whole set is read, and mesher-rate
// says the reason after the file's name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

#include "cli/cli_run.h"
#include "model/gearset_file.h"
#include "model/record.h"

namespace mesher {
namespace {

class GearSetReader : public cli_testing::ScratchFolderTest {
 protected:
  GearSetReader() : ScratchFolderTest("mesher_reader_") {}
  // The defaults' file text with the value of field `k` replaced by `value`.
  std::string WithValue(int k, const std::string& value) {
    GearSetDescription g{};
    SetDefaults(g);
    std::string text;
    for (int i = 0; i < kFieldCount; ++i) {
      const FieldInfo& f = kFields[i];
      text += i == k ? value : f.single ? std::to_string(g.*f.single) : std::to_string(g.*f.integer);
      text += ' ';
    }
    return text + "\r\n";
  }
  int FieldIndex(const char* name) {
    for (int i = 0; i < kFieldCount; ++i)
      if (std::strcmp(kFields[i].name, name) == 0) return i;
    return -1;
  }
};

TEST_F(GearSetReader, EachFailureWithItsReasonAndTheRecordUntouched) {
  std::filesystem::create_directories(dir_ / "folder");
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  std::ofstream(dir_ / "short.ors") << "1 2 3\r\n";
  std::ofstream(dir_ / "huge.ors") << WithValue(FieldIndex("face_width"), "1e39");
  std::ofstream(dir_ / "mounting.ors") << WithValue(FieldIndex("pinion_mounting"), "40000");
  GearSetDescription helical{};
  SetDefaults(helical);
  helical.helix_angle = 20.0f;
  const std::string good = Write("good.ors", helical);

  const struct {
    std::string name;
    GearSetReadResult result;
    bool name_refused;  // the load screen's first message
    std::string reason;
  } kCases[] = {
      {Path("missing.ors"), GearSetReadResult::kNoSuchFile, true, "no such file"},
      {Path("nowhere/x.ors"), GearSetReadResult::kCannotOpen, true, std::strerror(ENOENT)},
      {"", GearSetReadResult::kCannotOpen, true, std::strerror(ENOENT)},
      {Path("folder"), GearSetReadResult::kCannotOpen, true, "not a regular file"},
      {"/dev/null", GearSetReadResult::kNotRegularFile, false, "not a regular file"},
      {Path("pipe"), GearSetReadResult::kNotRegularFile, false, "not a regular file"},
      {Path("short.ors"), GearSetReadResult::kTooFewValues, false, "fewer than 36 values"},
      {Path("huge.ors"), GearSetReadResult::kSingleOutOfRange, false, "a value beyond the single-precision range"},
      {Path("mounting.ors"), GearSetReadResult::kIntegerOutOfRange, false,
       "pinion mounting or gearset type outside -32768 to 32767"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    GearSetDescription g{};
    SetDefaults(g);
    const GearSetDescription before = g;
    const GearSetFileRead read = ReadGearSetFileNamed(c.name, g);
    EXPECT_EQ(read.result, c.result);
    EXPECT_FALSE(read.Read());
    EXPECT_EQ(read.NameRefused(), c.name_refused);
    EXPECT_EQ(read.Reason(), c.reason);
    EXPECT_EQ(GearSetFileText(g), GearSetFileText(before)) << "a failed read changed the record";
    if (c.name.empty()) continue;  // an empty argument is no file name to mesher-rate
    const cli_testing::CliRun run = cli_testing::RunCli({"--format", "csv", c.name});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "mesher-rate: " + c.name + ": unable to read file: " + c.reason + "\n");
  }

  GearSetDescription g{};
  const GearSetFileRead read = ReadGearSetFileNamed(good, g);
  EXPECT_TRUE(read.Read());
  EXPECT_EQ(read.Reason(), "read");
  EXPECT_EQ(GearSetFileText(g), GearSetFileText(helical));
}

}  // namespace
}  // namespace mesher
