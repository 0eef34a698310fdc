// A duty file's text and a table of named values read into bins: what a reader is liberal about,
// each refusal with the row and column it names, SI loads, and the bins taken at a set's speed.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "design/duty_spectrum.h"

namespace mesher {
namespace {

struct ReadCase {
  const char* name;
  const char* text;
  bool si;
  std::optional<double> life_hours;
  DutyTime time;
  DutyLoad load;
  std::vector<DutyBin> bins;  // US units
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }  // in test names

const ReadCase kReadCases[] = {
    {"HoursAndPower", "hours,power\n100,25\n50,12.5\n", false, std::nullopt, DutyTime::kHours, DutyLoad::kPower,
     {{100.0, 25.0, std::nullopt}, {50.0, 12.5, std::nullopt}}},
    // What a spreadsheet's export may carry and cannot change a number: a byte order mark, CR LF,
    // comments and blank lines, blanks around values, quoted values, a last line without LF.
    {"SpreadsheetExport",
     "\xEF\xBB\xBF# the duty of a hoist\r\n\r\nshare, pinion_torque ,\"pinion_rpm\"\r\n\"0.25\",900,1750\r\n"
     "  # a note between bins\r\n0.75,\t180 ,\" 350 \"",
     false, 1000.0, DutyTime::kShare, DutyLoad::kPinionTorque, {{0.25, 900.0, 1750.0}, {0.75, 180.0, 350.0}}},
    {"ColumnsInAnyOrder", "pinion_rpm,cycles,power\n+1750,1.2e6,0.5\n", false, std::nullopt, DutyTime::kCycles,
     DutyLoad::kPower, {{1.2e6, 0.5, 1750.0}}},
    // Under SI a power in kW and a torque in N m: 1 hp is 0.74569987158227 kW and 100 lb in is
    // 11.298482902761668 N m by the definitions of the units.
    {"PowerInKilowatts", "hours,power\n10,0.74569987158227\n", true, std::nullopt, DutyTime::kHours,
     DutyLoad::kPower, {{10.0, 1.0, std::nullopt}}},
    {"TorqueInNewtonMetres", "hours,pinion_torque\n10,11.298482902761668\n", true, std::nullopt, DutyTime::kHours,
     DutyLoad::kPinionTorque, {{10.0, 100.0, std::nullopt}}},
};

class DutySpectrumRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DutySpectrumRead, BinsAsGiven) {
  const ReadCase& c = GetParam();
  const DutyRead read = ReadDutySpectrum(c.text, {c.si, c.life_hours});
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.spectrum.time, c.time);
  EXPECT_EQ(read.spectrum.load, c.load);
  ASSERT_EQ(read.spectrum.bins.size(), c.bins.size());
  for (std::size_t i = 0; i < c.bins.size(); ++i) {
    SCOPED_TRACE(i);
    const DutyBin& got = read.spectrum.bins[i];
    EXPECT_EQ(got.time, c.bins[i].time);
    EXPECT_NEAR(got.load, c.bins[i].load, 1e-13 * c.bins[i].load);
    EXPECT_EQ(got.pinion_rpm, c.bins[i].pinion_rpm);
  }
}

INSTANTIATE_TEST_SUITE_P(DutyFiles, DutySpectrumRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

struct RefusalCase {
  const char* name;
  const char* text;
  std::optional<double> life_hours;
  const char* error;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

#define COLUMNS "the time as hours, share or cycles, the load as power or pinion_torque, and optionally pinion_rpm"
const RefusalCase kRefusals[] = {
    {"EmptyFile", "", std::nullopt, "row 1: the file has no header naming the columns (" COLUMNS ") and no bins"},
    {"OnlyComments", "# nothing\n\n", std::nullopt,
     "row 1: the file has no header naming the columns (" COLUMNS ") and no bins"},
    {"NoHeader", "100,25\n", std::nullopt,
     "row 1: no header: the first row gives numbers where it must name the columns (" COLUMNS ")"},
    {"UnknownColumn", "hours,powr\n1,abc\n", std::nullopt,
     "row 1, column 2 (powr): not a column of a duty file; the columns are " COLUMNS},
    {"UnitInTheName", "hours,power_kw\n1,2\n", std::nullopt,
     "row 1, column 2 (power_kw): not a column of a duty file; the columns are " COLUMNS},
    {"SemicolonSeparated", "hours;power\n1;2\n", std::nullopt,
     "row 1, column 1 (hours;power): not a column of a duty file; the columns are " COLUMNS},
    {"RepeatedColumn", "hours,power,power\n1,2,3\n", std::nullopt,
     "row 1, column 3 (power): power is named twice (also column 2)"},
    {"TwoTimeColumns", "hours,share,power\n1,1,2\n", 100.0,
     "row 1, column 2 (share): a second time column beside hours; give one"},
    {"TwoLoadColumns", "cycles,power,pinion_torque\n1,2,3\n", std::nullopt,
     "row 1, column 3 (pinion_torque): a second load column beside power; give one"},
    {"NoTimeColumn", "power,pinion_rpm\n1,2\n", std::nullopt,
     "row 1: no time column: name one of hours, share or cycles"},
    {"NoLoadColumn", "hours,pinion_rpm\n1,2\n", std::nullopt, "row 1: no load column: name power or pinion_torque"},
    {"UnnamedColumn", "hours,,power\n1,2,3\n", std::nullopt, "row 1, column 2: the column has no name"},
    {"NoBins", "hours,power\n# none yet\n", std::nullopt, "row 1: the header names the columns and no bin follows"},
    {"MissingValue", "hours,power\n1,\n", std::nullopt, "row 2, column power: the value is missing"},
    {"ShortRow", "hours,power,pinion_rpm\n1,2,3\n1,2\n", std::nullopt,
     "row 3, column pinion_rpm: the value is missing"},
    {"ValueBeyondTheHeader", "hours,power\n1,2,3\n", std::nullopt,
     "row 2, column 3: a value beyond the 2 columns the header names"},
    // Rows are numbered as a spreadsheet shows the file: comments and blank lines count.
    {"NegativeValueAfterComments", "# spectrum\nhours,power\n\n1,-2\n", std::nullopt,
     "row 4, column power: -2 is negative"},
    {"Infinity", "hours,power\n1,inf\n", std::nullopt, "row 2, column power: the value is not a finite number"},
    {"NotANumberText", "hours,power\n1,nan\n", std::nullopt, "row 2, column power: the value is not a finite number"},
    {"BeyondADouble", "hours,power\n1e999,2\n", std::nullopt, "row 2, column hours: 1e999 is beyond the range of a number"},
    {"UnitAfterTheNumber", "hours,power\n1,1.5 hp\n", std::nullopt, "row 2, column power: '1.5 hp' is not a number"},
    {"ThousandsSeparator", "hours,power\n1 000,2\n", std::nullopt, "row 2, column hours: '1 000' is not a number"},
    {"DecimalCommaInQuotes", "hours,power\n\"1,5\",2\n", std::nullopt,
     "row 2, column hours: a stray double quote (a number has a decimal point, not a comma)"},
    {"ZeroSpeed", "hours,power,pinion_rpm\n1,2,0\n", std::nullopt, "row 2, column pinion_rpm: the speed must be above 0"},
    {"SpeedBeyondASingle", "hours,power,pinion_rpm\n1,2,1e39\n", std::nullopt,
     "row 2, column pinion_rpm: 1e+39 is beyond the single-precision range of a speed"},
    {"SharesShort", "share,power\n0.5,1\n0.4999,2\n", 100.0,
     "row 2 to row 3, column share: the shares add up to 0.9999; they must add up to 1 within 1e-6"},
    {"ShareWithoutALife", "share,power\n1,2\n", std::nullopt,
     "row 1, column share: shares are of a life in hours, and no life is given"},
    {"ShareOfNoLife", "share,power\n1,2\n", 0.0,
     "row 1, column share: the life the shares are of must be a number of hours above 0"},
    {"NoTimeAtAll", "hours,power\n0,1\n0,2\n", std::nullopt, "row 2 to row 3, column hours: the bins' times add up to 0"},
    {"CarriageReturnLineEnds", "hours,power\r1,2\r", std::nullopt,
     "row 1: a carriage return inside the row; lines must end in LF or CR LF"},
};
#undef COLUMNS

class DutySpectrumRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DutySpectrumRefusal, NamesTheRowAndColumn) {
  const RefusalCase& c = GetParam();
  const DutyRead read = ReadDutySpectrum(c.text, {false, c.life_hours});
  EXPECT_EQ(read.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(DutyFiles, DutySpectrumRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Shares that add up to 1 only within the tolerance, as decimals summed in double do.
TEST(DutySpectrumShares, AddUpWithinTheTolerance) {
  EXPECT_EQ(ReadDutySpectrum("share,power\n0.1,1\n0.2,1\n0.4,1\n0.3,1\n", {false, 10.0}).error, "");
  EXPECT_EQ(ReadDutySpectrum("share,power\n0.5000009,1\n0.5,1\n", {false, 10.0}).error, "");
  EXPECT_NE(ReadDutySpectrum("share,power\n0.5000011,1\n0.5,1\n", {false, 10.0}).error, "");
}

// A program's rows of named values (a data frame, a list of records) give the same spectrum as
// the file with the same names, and their refusals name the rows as the program does.
TEST(DutySpectrumFromRows, SameAsTheFile) {
  DutyTable table{"the columns", {"pinion_rpm", "share", "pinion_torque"}, {}};
  table.rows.push_back({"duty[0]", {1750.0, 0.25, 900.0}});
  table.rows.push_back({"duty[1]", {350.0, 0.75, 180.0}});
  const DutyRead rows = DutySpectrumOf(table, {false, 1000.0});
  const DutyRead file =
      ReadDutySpectrum("share,pinion_torque,pinion_rpm\n0.25,900,1750\n0.75,180,350\n", {false, 1000.0});
  ASSERT_EQ(rows.error, "");
  ASSERT_EQ(file.error, "");
  ASSERT_EQ(rows.spectrum.bins.size(), file.spectrum.bins.size());
  for (std::size_t i = 0; i < rows.spectrum.bins.size(); ++i) {
    EXPECT_EQ(rows.spectrum.bins[i].time, file.spectrum.bins[i].time);
    EXPECT_EQ(rows.spectrum.bins[i].load, file.spectrum.bins[i].load);
    EXPECT_EQ(rows.spectrum.bins[i].pinion_rpm, file.spectrum.bins[i].pinion_rpm);
  }
  table.rows[1].values[2].reset();  // a record without the key
  EXPECT_EQ(DutySpectrumOf(table, {false, 1000.0}).error, "duty[1], column pinion_torque: the value is missing");
  table.columns[1] = "Share";
  EXPECT_EQ(DutySpectrumOf(table, {false, 1000.0}).error,
            "the columns, column 2 (Share): not a column of a duty file; the columns are the time as hours, share "
            "or cycles, the load as power or pinion_torque, and optionally pinion_rpm");
}

// Worked by hand: 25 % of 1000 h at 1750 rpm is 250 h and 60 x 250 x 1750 = 26 250 000 cycles;
// 900 lb in at 1750 rpm is 900 x 1750 / 63000 = 25 hp; 2 100 000 cycles at 350 rpm take
// 2 100 000 / (60 x 350) = 100 h; a bin without a speed runs at the set's.
TEST(DutyBinsAtSpeed, HoursCyclesAndPowerByHand) {
  DutySpectrum shares{DutyTime::kShare, DutyLoad::kPinionTorque, 1000.0,
                      {{0.25, 900.0, 1750.0}, {0.75, 180.0, std::nullopt}}};
  const std::vector<DutyBinAtSpeed> s = DutyBinsAtSpeed(shares, 700.0f);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].pinion_rpm, 1750.0f);
  EXPECT_EQ(s[0].hours, 250.0);
  EXPECT_EQ(s[0].pinion_cycles, 26250000.0);
  EXPECT_EQ(s[0].power, 25.0);
  EXPECT_EQ(s[1].pinion_rpm, 700.0f);
  EXPECT_EQ(s[1].hours, 750.0);
  EXPECT_EQ(s[1].power, 2.0);  // 180 x 700 / 63000

  DutySpectrum cycles{DutyTime::kCycles, DutyLoad::kPower, 0.0, {{2100000.0, 3.0, 350.0}}};
  const std::vector<DutyBinAtSpeed> c = DutyBinsAtSpeed(cycles, 1750.0f);
  EXPECT_EQ(c[0].pinion_cycles, 2100000.0);
  EXPECT_EQ(c[0].hours, 100.0);
  EXPECT_EQ(c[0].power, 3.0);
  // A speed the set cannot hold exactly is taken as the single it is rated at.
  DutySpectrum odd{DutyTime::kHours, DutyLoad::kPower, 0.0, {{1.0, 1.0, 1750.1}}};
  EXPECT_EQ(DutyBinsAtSpeed(odd, 1750.0f)[0].pinion_rpm, 1750.1f);
  EXPECT_EQ(DutyBinsAtSpeed(odd, 1750.0f)[0].pinion_cycles, 60.0 * static_cast<double>(1750.1f));
}

// The example spectrum is the issue's: shares 10/20/40/30 %, speeds 20/50/80/100 % and torques
// 20/30/90/100 % of job25's 25 hp at 1750 rpm (900 lb in), so powers of 25 x 0.2 x 0.2 = 1,
// 25 x 0.5 x 0.3 = 3.75, 25 x 0.8 x 0.9 = 18 and 25 hp.
TEST(DutyExample, TheIssuesFourBins) {
  std::ifstream file(std::string(MESHER_SOURCE_DIR) + "/examples/duty.csv", std::ios::binary);
  ASSERT_TRUE(file);
  std::stringstream text;
  text << file.rdbuf();
  const DutyRead read = ReadDutySpectrum(text.str(), {false, 20000.0});
  ASSERT_EQ(read.error, "");
  const std::vector<DutyBinAtSpeed> bins = DutyBinsAtSpeed(read.spectrum, 1750.0f);
  const double share[] = {0.1, 0.2, 0.4, 0.3};
  const float rpm[] = {350.0f, 875.0f, 1400.0f, 1750.0f};
  const double power[] = {1.0, 3.75, 18.0, 25.0};
  ASSERT_EQ(bins.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read.spectrum.bins[i].time, share[i]);
    EXPECT_EQ(bins[i].pinion_rpm, rpm[i]);
    EXPECT_EQ(bins[i].power, power[i]);
  }
}

}  // namespace
}  // namespace mesher
