// mesher-rate's report as a browser shows it and prints it: Debian's headless Chromium renders it
// to a PNG and prints copies of it on A4 and on Letter; the printed text holds the ratings as the
// csv gives them and the first page is not blank.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "model/numtext.h"

namespace mesher {
namespace {

using cli_testing::CliRun;
using cli_testing::HaveTool;
using cli_testing::RunShell;
using cli_testing::Slurp;

// The share of pixels that are not white in a binary PPM (P6) image; -1 when it is none.
double InkedShare(const std::string& ppm) {
  std::size_t at = 0;
  std::vector<long> header;
  if (ppm.rfind("P6", 0) != 0) return -1.0;
  at = 2;
  while (header.size() < 3 && at < ppm.size()) {
    while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    if (at < ppm.size() && ppm[at] == '#') {
      while (at < ppm.size() && ppm[at] != '\n') ++at;
      continue;
    }
    std::size_t end = at;
    while (end < ppm.size() && std::isdigit(static_cast<unsigned char>(ppm[end]))) ++end;
    if (end == at) return -1.0;
    header.push_back(std::stol(ppm.substr(at, end - at)));
    at = end;
  }
  ++at;  // the one blank after the largest value
  if (header.size() != 3 || header[2] != 255) return -1.0;
  const long pixels = header[0] * header[1];
  if (pixels <= 0 || ppm.size() < at + static_cast<std::size_t>(pixels) * 3) return -1.0;
  long inked = 0;
  for (long p = 0; p < pixels; ++p) {
    const std::size_t i = at + static_cast<std::size_t>(p) * 3;
    if (static_cast<unsigned char>(ppm[i]) < 240 || static_cast<unsigned char>(ppm[i + 1]) < 240 ||
        static_cast<unsigned char>(ppm[i + 2]) < 240)
      ++inked;
  }
  return static_cast<double>(inked) / static_cast<double>(pixels);
}

// How far down a binary PPM (P6) image its ink reaches, as a share of its height: the lowest row
// with a pixel that is not white; -1 when it is none.
double InkedHeight(const std::string& ppm) {
  std::size_t at = 2;
  std::vector<long> header;
  if (ppm.rfind("P6", 0) != 0) return -1.0;
  while (header.size() < 3 && at < ppm.size()) {
    while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    std::size_t end = at;
    while (end < ppm.size() && std::isdigit(static_cast<unsigned char>(ppm[end]))) ++end;
    if (end == at) return -1.0;
    header.push_back(std::stol(ppm.substr(at, end - at)));
    at = end;
  }
  ++at;
  const long width = header.size() == 3 ? header[0] : 0, height = header.size() == 3 ? header[1] : 0;
  if (width <= 0 || height <= 0 || ppm.size() < at + static_cast<std::size_t>(width * height) * 3) return -1.0;
  long lowest = -1;
  for (long y = 0; y < height; ++y)
    for (long x = 0; x < width; ++x) {
      const std::size_t i = at + static_cast<std::size_t>(y * width + x) * 3;
      if (static_cast<unsigned char>(ppm[i]) < 240 || static_cast<unsigned char>(ppm[i + 1]) < 240 ||
          static_cast<unsigned char>(ppm[i + 2]) < 240)
        lowest = y;
    }
  return static_cast<double>(lowest + 1) / static_cast<double>(height);
}

class ReportRender : public cli_testing::ScratchFolderTest {
 protected:
  ReportRender() : ScratchFolderTest("mesher_render_") {}
  // Runs headless Chromium on a page of the folder, in a profile and a home of the folder's own.
  bool Chromium(const std::string& what, const std::string& page) {
    const std::string home = Path("home");
    const CliRun run = RunShell("HOME='" + home + "' timeout 120 chromium --headless --no-sandbox --disable-gpu "
                                "--disable-dev-shm-usage --no-pdf-header-footer --no-first-run --user-data-dir='" +
                                home + "/profile' " + what + " 'file://" + Path(page) + "' >/dev/null 2>&1");
    return run.status == 0;
  }
};

TEST_F(ReportRender, RendersAndPrintsOnA4AndLetterWithTheCsvRatings) {
  for (const char* tool : {"chromium", "pdftotext", "pdftoppm", "pdfinfo"})
    if (!HaveTool(tool))
      GTEST_SKIP() << "SKIPPED: " << tool << " is not installed (tools/ensure-deps.sh installs chromium and "
                   << "poppler-utils)";
  const std::string set = "--defaults --power 0.4 --service-factor 1.25 --life-hours 20000 --set helix_angle=15 "
                          "--set helical_flag=1";
  const CliRun csv = RunShell(std::string(MESHER_RATE_BINARY) + " " + set + " --format csv");
  const std::vector<std::map<std::string, std::string>> rows = cli_testing::CsvRows(csv.out);
  ASSERT_EQ(rows.size(), 1u) << csv.out;
  const CliRun made = RunShell("SOURCE_DATE_EPOCH=1766620800 " + std::string(MESHER_RATE_BINARY) + " " + set +
                               " --vary face_width=0.5:2:0.25 --title 'Hoist drive, stage 1' --report '" +
                               Path("report.html") + "' >/dev/null 2>&1; echo $?");
  ASSERT_EQ(made.out, "0\n");
  const std::string html = Slurp(Path("report.html"));
  ASSERT_NE(html.find("</head>"), std::string::npos);
  // The copies with a paper size, as a user's print dialogue would choose one.
  for (const char* paper : {"A4", "letter"}) {
    std::string copy = html;
    copy.insert(copy.find("</head>"), std::string("<style>@page { size: ") + paper + " }</style>\n");
    std::ofstream(Path(std::string(paper) + ".html"), std::ios::binary) << copy;
  }
  std::filesystem::create_directories(Path("home"));

  // Three launches: the screenshot and the two prints.
  ASSERT_TRUE(Chromium("--window-size=1000,1400 --screenshot='" + Path("report.png") + "'", "report.html"));
  ASSERT_TRUE(Chromium("--print-to-pdf='" + Path("A4.pdf") + "'", "A4.html"));
  ASSERT_TRUE(Chromium("--print-to-pdf='" + Path("letter.pdf") + "'", "letter.html"));

  // A PNG of a page with text, tables and drawings: a blank one of that size is a few kilobytes.
  const std::string png = Slurp(Path("report.png"));
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_GT(png.size(), 40000u);

  const char* const ratings[] = {"gear_pitting_hp", "pinion_pitting_hp", "gear_bending_hp", "pinion_bending_hp",
                                 "rated_hp", "gear_pitting_sf", "pinion_bending_sf", "I", "J_gear", "J_pinion"};
  for (const char* paper : {"A4", "letter"}) {
    SCOPED_TRACE(paper);
    const std::string pdf = Path(std::string(paper) + ".pdf");
    const std::string info = RunShell("pdfinfo '" + pdf + "'").out;
    EXPECT_NE(info.find(std::string("(") + paper + ")"), std::string::npos) << info;
    const std::string text = RunShell("pdftotext -layout '" + pdf + "' -").out;
    EXPECT_NE(text.find("Hoist drive, stage 1"), std::string::npos);
    EXPECT_NE(text.find("2025-12-25 00:00:00 UTC"), std::string::npos);
    // The ratings to four significant digits, as the tables show them.
    for (const char* column : ratings) {
      ASSERT_TRUE(rows[0].count(column)) << column;
      const std::string shown = SignificantText(std::stod(rows[0].at(column)), 4);
      EXPECT_NE(text.find(" " + shown), std::string::npos) << column << " = " << rows[0].at(column) << " as " << shown;
    }
    // No page is mostly empty: the ink of each reaches at least a third of the way down.
    const int pages = std::stoi(info.substr(info.find("Pages:") + 6));
    EXPECT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page) {
      const std::string image =
          RunShell("pdftoppm -r 30 -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "'").out;
      EXPECT_GE(InkedHeight(image), 1.0 / 3.0) << "page " << page << " of " << pages << " is mostly empty";
    }
    // The first page at 30 dpi: text and rules on it, not a blank sheet.
    const std::string page = RunShell("pdftoppm -r 30 -f 1 -l 1 '" + pdf + "'").out;
    const double inked = InkedShare(page);
    EXPECT_GT(inked, 0.02) << "page 1 is blank or unreadable";
    EXPECT_LT(inked, 0.9);
  }
}

}  // namespace
}  // namespace mesher
