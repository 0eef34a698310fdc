#include "support/harness.h"

#include <gtest/gtest.h>

#include "rating/rating.h"
#include "rating/report.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace mesher::testing {

int ScriptedKeyboard::ReadKey() {
  if (keys_.empty()) throw KeysExhausted();
  ++reads_;
  const int k = keys_.front();
  keys_.pop_front();
  return k;
}

std::string ScriptedKeyboard::PollKey() {
  if (keys_.empty()) throw KeysExhausted();
  std::string out(1, static_cast<char>(ReadKey()));
  if (out[0] == 0 && !keys_.empty()) out += static_cast<char>(ReadKey());
  return out;
}

ScriptedKeyboard& ScriptedKeyboard::Type(std::string_view text) {
  for (char c : text) keys_.push_back(static_cast<unsigned char>(c));
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::Key(int code) {
  keys_.push_back(code);
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::Extended(int scan) {
  keys_.push_back(0);
  keys_.push_back(scan);
  return *this;
}

Harness::Harness() {
  LoadBuiltInTables(state.tables);
  SetDefaults(state.gear_set);
  DeriveCorrectionFactors(state.gear_set, state.factors);
}

bool Harness::Run(ScreenId first) {
  ScreenId id = first;
  try {
    while (id != ScreenId::kExit) {
      last = id;
      id = RunScreen(id, app);
    }
  } catch (const KeysExhausted&) {
    return false;
  }
  last = ScreenId::kExit;
  return true;
}

std::string Harness::Row(int row) const {
  std::string s = screen.Dump();
  std::istringstream in(s);
  std::string line;
  for (int r = 1; r <= row && std::getline(in, line); ++r) {
  }
  return line;
}

std::string CompareGolden(const Screen& screen, const std::string& name) {
  const std::string path = std::string(MESHER_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
  const std::string actual = screen.Dump();
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string expected = buf.str();
  if (in && expected == actual) return "";
  if (const char* update = std::getenv("MESHER_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream out(path, std::ios::binary);
    out << actual;
    return "";
  }
  {
    std::ofstream out(std::string(MESHER_SOURCE_DIR) + "/tests/golden/" + name + ".actual.txt",
                      std::ios::binary);
    out << actual;
  }
  if (!in) return "golden file missing: " + path + " (actual screen written beside it)";
  std::istringstream e(expected), a(actual);
  std::string el, al, diff;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (!std::getline(e, el)) el = "<none>";
    if (!std::getline(a, al)) al = "<none>";
    if (el != al) {
      diff += "row " + std::to_string(row) + "\n  expected |" + el + "|\n  actual   |" + al + "|\n";
    }
  }
  return diff.empty() ? "files differ in line ends" : diff;
}

std::optional<ScreenId> RunOnce(App& app, ScreenId id) {
  try {
    return RunScreen(id, app);
  } catch (const KeysExhausted&) {
    return std::nullopt;
  }
}

std::string ReportRowsDiff(const Harness& h, const GearSetDescription& g) {
  const RatingResult fresh = RateFresh(g, h.state.tables);
  if (fresh.status != RatingStatus::kRated) return "the gear set cannot be rated: " + fresh.message;
  const std::vector<std::string> rows = ReportRows(fresh);
  std::string diff;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string want = rows[i];
    while (!want.empty() && want.back() == ' ') want.pop_back();
    const int row = 16 + static_cast<int>(i);
    if (h.Row(row) != want) diff += "row " + std::to_string(row) + "\n  want |" + want + "|\n  have |" + h.Row(row) + "|\n";
  }
  return diff;
}

void ExpectReportOf(const Harness& h, const GearSetDescription& g) {
  EXPECT_EQ(ReportRowsDiff(h, g), "");
  GearSetDescription defaults{};
  SetDefaults(defaults);
  EXPECT_NE(ReportRowsDiff(h, defaults), "");
}

std::string ColoursAt(const Screen& screen, int row, int col) {
  const Cell& c = screen.At(row, col);
  return std::to_string(c.fg) + "/" + std::to_string(c.bg);
}

bool RowHasColours(const Screen& screen, int row, int first_col, int last_col, int fg, int bg) {
  for (int c = first_col; c <= last_col; ++c) {
    const Cell& cell = screen.At(row, c);
    if (cell.fg != fg || cell.bg != bg) return false;
  }
  return true;
}

}  // namespace mesher::testing
