// mesher-rate's design notes: the set's own, whichever field gives it (the pitch, tooth numbers, a
// diameter, a sweep), said once per run on standard error with the count of a sweep's points,
// and under --notes in a column of the rows; without --notes the rows are as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_run.h"

namespace mesher {
namespace {

using cli_testing::CliRun;
using cli_testing::CsvRows;
using cli_testing::Lines;
using cli_testing::RunCli;

const std::string kUndercut16 =
    "the pinion may be undercut: Pn d = 16 is not above 17.5 (16 teeth), so its J may not be accurate";

TEST(DesignNotes, EveryRouteToTheSetGivesItsNotesOncePerRun) {
  const struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> notes;  // the lines on standard error after "mesher-rate: note: (defaults): "
  } cases[] = {
      {"the pitch", {"--set", "normal_diametral_pitch=8"}, {kUndercut16}},
      {"a tooth number", {"--set", "pinion_teeth=16"}, {kUndercut16}},
      {"a diameter that snaps to 17 teeth", {"--set", "pinion_diameter=1.4"},
       {"the pinion may be undercut: Pn d = 17 is not above 17.5 (17 teeth), so its J may not be accurate"}},
      {"a sweep, with the count of its points", {"--vary", "pinion_teeth=15:20:1"},
       {"the pinion may be undercut: Pn d = 15 is not above 17.5 (15 teeth), so its J may not be accurate (at 3 "
        "of 6 points; the first is shown)"}},
      {"a face of 1.75 pinion diameters", {"--set", "face_width=3.5"},
       {"the face width is 1.75 times the pinion's pitch diameter, outside 0.1 to 1.5: this may not meet normal "
        "design practice"}},
      {"a helical face narrower than the axial pitch",
       {"--set", "helix_angle=20", "--set", "helical_flag=1", "--set", "face_width=0.5"},
       {"the face contact ratio mF = 0.6532 is not above 1: the helical set is rated without load sharing (mN = "
        "1); a face wider than the axial pitch, 0.7655 in, shares the load between teeth"}},
      {"a solved face just short of it",
       {"--set", "helix_angle=20", "--set", "helical_flag=1", "--power", "1.4", "--solve", "face_width"},
       {"the face contact ratio mF = 0.9555 lies just below 1: the set is rated without load sharing (mN = 1), "
        "and a face a little wider, past the axial pitch of 0.7655 in, shares the load between teeth, where I, J "
        "and the ratings jump"}},
      {"cycles beyond the curves", {"--cycles", "1e12", "--power", "0.5"},
       {"the pinion's 1e+12 and the gear's 4e+11 load cycles lie beyond 1e+10, where AGMA 2001's stress cycle "
        "curves end: their life factors are the curves' last lines extended"}},
      {"a temperature in SI beyond the rule's range", {"--units", "si", "--temperature", "130"},
       {"the oil temperature 130 deg C lies outside 0 deg C to 121.1 deg C (AGMA 2001 takes KT = 1 up to 121.1 "
        "deg C and asks for special care below freezing): KT = 1.171 is the rule of AGMA 218.01's time extended"}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--defaults", "--format", "csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun plain = RunCli(args);
    EXPECT_EQ(plain.status, 0) << plain.err;
    std::vector<std::string> noted;
    for (const std::string& line : Lines(plain.err)) {
      const std::string prefix = "mesher-rate: note: (defaults): ";
      ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
      noted.push_back(line.substr(prefix.size()));
    }
    EXPECT_EQ(noted, c.notes);
    EXPECT_EQ(Lines(plain.out)[0].find(",notes"), std::string::npos) << "no notes column without --notes";

    // --notes: each row's notes in its column, "; " between them; the same notes on the stream.
    args.push_back("--notes");
    const CliRun column = RunCli(args);
    EXPECT_EQ(column.err, plain.err);
    const auto rows = CsvRows(column.out);
    ASSERT_FALSE(rows.empty());
    std::string first_row_notes;
    for (const std::string& note : c.notes)
      first_row_notes += (first_row_notes.empty() ? "" : "; ") + note.substr(0, note.find(" (at "));
    EXPECT_EQ(rows[0].at("notes"), first_row_notes);
  }
}

}  // namespace
}  // namespace mesher
