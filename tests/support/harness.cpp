#include "support/harness.h"

#include <gtest/gtest.h>

#include "rating/rating.h"
#include "design/refusal_text.h"
#include "design/report_rows.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace mesher::testing {

int ScriptedKeyboard::ReadKey() {
  if (keys_.empty()) throw KeysExhausted();
  ++reads_;
  const int k = keys_.front();
  keys_.pop_front();
  history_.push_back(k);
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

std::string KeysText(const std::vector<int>& keys) {
  static const std::map<int, const char*> kNamed = {
      {' ', "Space"}, {kKeyEnter, "Enter"}, {kKeyEsc, "Esc"}, {kKeyBackspace, "Backspace"}, {'<', "Lt"}};
  static const std::map<int, const char*> kScans = {
      {kScanUp, "Up"},     {kScanDown, "Down"}, {kScanLeft, "Left"},     {kScanRight, "Right"},
      {kScanPgUp, "PgUp"}, {kScanPgDn, "PgDn"}, {kScanHome, "Home"},     {kScanEnd, "End"},
      {kScanInsert, "Ins"}, {kScanDelete, "Del"}};
  std::string out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int k = keys[i];
    if (k == 0 && i + 1 < keys.size()) {  // a two-character key
      const int scan = keys[++i];
      if (const auto it = kScans.find(scan); it != kScans.end()) {
        out += std::string("<") + it->second + ">";
      } else if (scan >= kScanF1 && scan < kScanF1 + 10) {
        out += "<F" + std::to_string(scan - kScanF1 + 1) + ">";
      } else {
        char buf[16];
        std::snprintf(buf, sizeof buf, "<0x00 0x%02X>", static_cast<unsigned>(scan));
        out += buf;
      }
    } else if (const auto it = kNamed.find(k); it != kNamed.end()) {
      out += std::string("<") + it->second + ">";
    } else if (k > ' ' && k < 127) {
      out += static_cast<char>(k);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "<0x%02X>", static_cast<unsigned>(k));
      out += buf;
    }
  }
  return out;
}

namespace {

constexpr const char* kColourNames[] = {"black", "blue", "green", "cyan", "red", "magenta", "brown", "white"};
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kDrawn = -2;  // the background drawn at start-up

struct CellColours {
  int fg, bg;
  bool operator==(const CellColours&) const = default;
  auto operator<=>(const CellColours&) const = default;
};

std::string ColourName(CellColours c) {
  std::string name;
  if (c.fg & kBlink) name += "blinking ";
  if (c.fg & 8) name += "bright ";
  name += kColourNames[c.fg & 7];
  name += " on ";
  name += c.bg == kDrawn ? "drawn" : (c.bg >= 0 && c.bg < 8 ? kColourNames[c.bg] : "?");
  return name;
}

// The colours of every cell, the drawn background replaced by its placeholder.
std::array<std::array<CellColours, kScreenCols>, kScreenRows> ScreenColours(const Screen& screen,
                                                                            const GoldenOptions& options) {
  std::array<std::array<CellColours, kScreenCols>, kScreenRows> out{};
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& cell = screen.At(r, c);
      const int bg = options.drawn_background >= 0 && cell.bg == options.drawn_background ? kDrawn : cell.bg;
      out[r - 1][c - 1] = {cell.fg, bg};
    }
  }
  return out;
}

// A golden file cut into its parts.
struct GoldenParts {
  std::vector<std::string> text;                 // 25 rows
  std::optional<std::string> keys;               // the keys: line's text
  std::map<char, std::string> legend;            // letter to colour name
  std::vector<std::string> grid;                 // 25 rows of letters
  std::string error;                             // what is malformed, if anything
};

GoldenParts SplitGolden(const std::string& file) {
  GoldenParts parts;
  std::istringstream in(file);
  std::string line;
  for (int r = 0; r < kScreenRows; ++r) parts.text.push_back(std::getline(in, line) ? line : "<none>");
  while (std::getline(in, line)) {
    if ((line == "keys:" || line.rfind("keys: ", 0) == 0) && !parts.keys && parts.legend.empty()) {
      parts.keys = line.size() > 6 ? line.substr(6) : "";
    } else if (line.rfind("colour ", 0) == 0 && line.size() > 10 && line.substr(8, 2) == ": " && parts.grid.empty()) {
      parts.legend[line[7]] = line.substr(10);
    } else {
      parts.grid.push_back(line);
    }
  }
  if (parts.legend.empty() || parts.grid.empty()) {
    parts.error = "the golden has no colour grid";
  } else if (parts.grid.size() != static_cast<std::size_t>(kScreenRows)) {
    parts.error = "the colour grid has " + std::to_string(parts.grid.size()) + " rows, not 25";
  }
  return parts;
}

}  // namespace

std::string GoldenDump(const Screen& screen, const GoldenOptions& options) {
  std::string out = screen.Dump();
  if (options.keys) {
    const std::string keys = KeysText(*options.keys);
    out += keys.empty() ? "keys:\n" : "keys: " + keys + "\n";
  }
  const auto colours = ScreenColours(screen, options);
  std::map<CellColours, char> letters;
  std::string legend, grid;
  for (const auto& row : colours) {
    for (const CellColours& c : row) {
      auto it = letters.find(c);
      if (it == letters.end()) {
        const char letter = letters.size() < kLetters.size() ? kLetters[letters.size()] : '?';
        it = letters.emplace(c, letter).first;
        legend += std::string("colour ") + letter + ": " + ColourName(c) + "\n";
      }
      grid += it->second;
    }
    grid += "\n";
  }
  return out + legend + grid;
}

std::string GoldenTextRows(const std::string& golden) {
  std::string out;
  for (const std::string& row : SplitGolden(golden).text) out += row + "\n";
  return out;
}

std::string GoldenDiff(const std::string& expected, const Screen& screen, const GoldenOptions& options) {
  const std::string actual = GoldenDump(screen, options);
  if (expected == actual) return "";
  const GoldenParts want = SplitGolden(expected);
  const GoldenParts have = SplitGolden(actual);
  std::string diff;
  for (int r = 0; r < kScreenRows; ++r) {
    if (want.text[r] != have.text[r]) {
      diff += "row " + std::to_string(r + 1) + "\n  expected |" + want.text[r] + "|\n  actual   |" + have.text[r] + "|\n";
    }
  }
  if (want.keys != have.keys) {
    diff += "keys\n  expected |" + want.keys.value_or("<no keys: line>") + "|\n  actual   |" +
            have.keys.value_or("<no keys: line>") + "|\n";
  }
  if (!want.error.empty()) return diff + want.error + "\n";
  for (int r = 0; r < kScreenRows; ++r) {
    const std::string& w = want.grid[r];
    const std::string& h = have.grid[r];
    for (int c = 0; c < kScreenCols; ++c) {
      const char wl = c < static_cast<int>(w.size()) ? w[c] : ' ';
      const auto it = want.legend.find(wl);
      const std::string wname = it == want.legend.end() ? std::string("no colour '") + wl + "'" : it->second;
      const std::string hname = have.legend.at(h[c]);
      if (wname == hname) continue;
      diff += "colours of row " + std::to_string(r + 1) + "\n  expected |" + w + "|\n  actual   |" + h +
              "|\n            " + std::string(c, ' ') + "^ column " + std::to_string(c + 1) + ": expected " +
              wname + ", actual " + hname + "\n";
      break;
    }
  }
  return diff.empty() ? "the golden file differs in its layout (line ends, legend or trailing lines)" : diff;
}

std::string GoldenText(const std::string& name) {
  std::ifstream in(std::string(MESHER_SOURCE_DIR) + "/tests/golden/" + name + ".txt", std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  return GoldenTextRows(buf.str());
}

namespace {

// The diff of the screen against tests/golden/<name>.txt, "" when they agree.
std::string CompareGolden(const Screen& screen, const std::string& name, const GoldenOptions& options) {
  namespace fs = std::filesystem;
  const std::string path = std::string(MESHER_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
  const fs::path actual_path = fs::path(MESHER_GOLDEN_ACTUAL_DIR) / (name + ".actual.txt");
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string diff = GoldenDiff(buf.str(), screen, options);
  if (in && diff.empty()) {
    std::error_code ignored;
    fs::remove(actual_path, ignored);  // a stale failure of an earlier run
    return {};
  }
  const std::string actual = GoldenDump(screen, options);
  if (const char* update = std::getenv("MESHER_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream(path, std::ios::binary) << actual;
    return {};
  }
  fs::create_directories(actual_path.parent_path());
  std::ofstream(actual_path, std::ios::binary) << actual;
  if (!in) return "golden file missing: " + path + " (actual screen written to " + actual_path.string() + ")";
  return diff + "(actual screen written to " + actual_path.string() + ")\n";
}

void ReportGoldenDiff(const char* file, int line, const std::string& name, const std::string& diff) {
  if (!diff.empty()) ADD_FAILURE_AT(file, line) << "the screen differs from golden " << name << ":\n" << diff;
}

}  // namespace

void ExpectGolden(const char* file, int line, const Screen& screen, const std::string& name,
                  const GoldenOptions& options) {
  ReportGoldenDiff(file, line, name, CompareGolden(screen, name, options));
}

void ExpectGolden(const char* file, int line, const Harness& h, const std::string& name, GoldenOptions options) {
  options.keys = &h.keys.History();
  ExpectGolden(file, line, h.screen, name, options);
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
  if (fresh.status != RatingStatus::kRated) return "the gear set cannot be rated: " + RefusalText(fresh.refusal);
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
