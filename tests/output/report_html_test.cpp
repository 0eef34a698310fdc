// The report's date and command line, and what the report makes of hostile text.
#include "output/report_html.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "rating/checks.h"

namespace mesher {
namespace {

TEST(ReportDate, TakesSourceDateEpochWhenItIsAWholeNumberElseNow) {
  const std::time_t now = 1766619016;  // 2025-12-24 23:30:16 UTC
  const struct {
    const char* epoch;
    const char* date;
  } cases[] = {
      {"0", "1970-01-01 00:00:00 UTC"},
      {"1766620800", "2025-12-25 00:00:00 UTC"},
      {nullptr, "2025-12-24 23:30:16 UTC"},
      {"", "2025-12-24 23:30:16 UTC"},
      {"12abc", "2025-12-24 23:30:16 UTC"},
      {"-5", "2025-12-24 23:30:16 UTC"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReportDate(c.epoch, now), c.date) << (c.epoch ? c.epoch : "(not set)");
}

// Every argument comes back whole when a shell reads the line again.
TEST(CommandLineText, AShellReadsBackEveryArgument) {
  const std::vector<std::string> args = {"--defaults", "--set",  "face_width=1.5", "--title", "Hoist 'A' & $HOME `x`",
                                         "my set.ors", "",       "-",              "a\"b",    "--report=r.html"};
  const std::string line = CommandLineText("mesher-rate", args);
  EXPECT_EQ(line.rfind("mesher-rate --defaults --set face_width=1.5 --title ", 0), 0u) << line;
  // The shell prints each argument of the line on a line of its own.
  std::string script = line;
  script.replace(0, std::string("mesher-rate").size(), "printf '%s\\n'");
  const std::string file = ::testing::TempDir() + "command_line_text.sh";
  std::ofstream(file) << script << "\n";
  const cli_testing::CliRun run = cli_testing::RunShell("sh " + file);
  std::string expected;
  for (const std::string& a : args) expected += a + "\n";
  EXPECT_EQ(run.out, expected);
}

// A title, a file name and a command line that hold markup, quotes and bytes that are no UTF-8
// are text in the page, never markup; the verdict of a set without a rating gives its refusal.
TEST(ReportHtml, HostileTextIsEscaped) {
  ReportInput in;
  in.title = "</title><script>alert(1)</script> & \"x\" \xff";
  in.set_name = "<img src=x onerror=alert(2)>.ors";
  in.caption = "24/60 <b>teeth</b>";
  in.command_line = CommandLineText("mesher-rate", {"--title", in.title});
  in.tooth_note = "the set has no rating";
  in.rating.status = RatingStatus::kUnratable;
  in.rating.refusal = RefusalOf(RefusalKind::kPinionNoTeeth, {"pinion_diameter"});
  const std::string html = ReportHtml(in);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("<b>teeth"), std::string::npos);
  EXPECT_EQ(html.find('\xff'), std::string::npos);
  EXPECT_NE(html.find("<title>&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot; \xef\xbf\xbd</title>"),
            std::string::npos);
  EXPECT_NE(html.find("<h1>&lt;/title&gt;"), std::string::npos);
  EXPECT_NE(html.find("&lt;img src=x onerror=alert(2)&gt;.ors"), std::string::npos);
  EXPECT_NE(html.find("No rating: CANNOT RATE: PINION HAS 0 TEETH OR FEWER (MAIN MENU CHOICE 5)."), std::string::npos);
}

}  // namespace
}  // namespace mesher
