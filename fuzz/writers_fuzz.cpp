// mesher-rate's writers over any gear set and any file name: a short sweep of one field of the
// set written as csv or json with its chart. Every output parses: the csv has one cell per
// column in every row, the json is one array of objects with the same keys, the chart is
// well-formed XML in UTF-8, whatever bytes the file name and the values hold.
// Input: one byte choosing the format and the swept field, the file name up to a line feed,
// then the gear-set file.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model/gearset_file.h"

namespace mesher::fuzz {
namespace {

// ---- csv: a header, then rows of as many cells ----

std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false, was_quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') cell += c;
      else if (i + 1 < text.size() && text[i + 1] == '"') cell += '"', ++i;
      else quoted = false;
      continue;
    }
    if (c == '"') {
      FUZZ_CHECK(cell.empty() && !was_quoted, "a quote inside a csv cell");
      quoted = was_quoted = true;
    } else if (c == ',' || c == '\n') {
      row.push_back(cell);
      cell.clear();
      was_quoted = false;
      if (c == '\n') rows.push_back(std::move(row)), row.clear();
    } else {
      FUZZ_CHECK(!was_quoted, "text after a quoted csv cell");
      FUZZ_CHECK(c != '\r', "a carriage return outside quotes in csv");
      cell += c;
    }
  }
  FUZZ_CHECK(!quoted && row.empty() && cell.empty(), "csv that does not end with a whole row");
  return rows;
}

// ---- json: RFC 8259, strictly ----

class Json {
 public:
  explicit Json(const std::string& text) : t_(text) {}
  // The keys of each object of the top-level array.
  std::vector<std::vector<std::string>> Rows() {
    std::vector<std::vector<std::string>> rows;
    Space();
    Expect('[');
    Space();
    if (Peek() != ']') {
      for (;;) {
        rows.push_back(Object());
        Space();
        if (Peek() != ',') break;
        ++at_;
        Space();
      }
    }
    Expect(']');
    Space();
    FUZZ_CHECK(at_ == t_.size(), "text after the json array");
    return rows;
  }

 private:
  int Peek() const { return at_ < t_.size() ? static_cast<unsigned char>(t_[at_]) : -1; }
  void Expect(char c) {
    FUZZ_CHECK(Peek() == c, std::string("json: expected ") + c + " at " + std::to_string(at_));
    ++at_;
  }
  void Space() {
    while (Peek() == ' ' || Peek() == '\n' || Peek() == '\t' || Peek() == '\r') ++at_;
  }
  std::vector<std::string> Object() {
    std::vector<std::string> keys;
    Expect('{');
    Space();
    if (Peek() == '}') return ++at_, keys;
    for (;;) {
      Space();
      keys.push_back(String());
      Space();
      Expect(':');
      Space();
      Value();
      Space();
      if (Peek() == '}') return ++at_, keys;
      Expect(',');
    }
  }
  void Value() {
    const int c = Peek();
    if (c == '"') {
      String();
    } else if (c == '{') {
      Object();
    } else if (t_.compare(at_, 4, "true") == 0 || t_.compare(at_, 4, "null") == 0) {
      at_ += 4;
    } else if (t_.compare(at_, 5, "false") == 0) {
      at_ += 5;
    } else {
      Number();
    }
  }
  void Number() {
    const std::size_t start = at_;
    if (Peek() == '-') ++at_;
    FUZZ_CHECK(Peek() >= '0' && Peek() <= '9', "json: a value that is no value at " + std::to_string(at_));
    if (Peek() == '0') ++at_;
    else while (Peek() >= '0' && Peek() <= '9') ++at_;
    if (Peek() == '.') {
      ++at_;
      FUZZ_CHECK(Peek() >= '0' && Peek() <= '9', "json: a fraction without digits");
      while (Peek() >= '0' && Peek() <= '9') ++at_;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (Peek() == '+' || Peek() == '-') ++at_;
      FUZZ_CHECK(Peek() >= '0' && Peek() <= '9', "json: an exponent without digits");
      while (Peek() >= '0' && Peek() <= '9') ++at_;
    }
    FUZZ_CHECK(at_ > start, "json: an empty number");
  }
  std::string String() {
    Expect('"');
    std::string s;
    for (;;) {
      const int c = Peek();
      FUZZ_CHECK(c >= 0, "json: a string without its end");
      if (c == '"') return ++at_, s;
      FUZZ_CHECK(c >= 0x20, "json: a control character in a string");
      if (c == '\\') {
        ++at_;
        const int e = Peek();
        if (e == 'u') {
          for (int k = 1; k <= 4; ++k)
            FUZZ_CHECK(at_ + k < t_.size() && std::isxdigit(static_cast<unsigned char>(t_[at_ + k])), "json: a bad \\u escape");
          at_ += 5;
        } else {
          FUZZ_CHECK(e >= 0 && std::string("\"\\/bfnrt").find(static_cast<char>(e)) != std::string::npos, "json: a bad escape");
          ++at_;
        }
        continue;
      }
      std::size_t length = 0;
      FUZZ_CHECK(DecodeUtf8(t_, at_, length) >= 0, "json: a string that is not UTF-8");
      s.append(t_, at_, length);
      at_ += length;
    }
  }
  const std::string& t_;
  std::size_t at_ = 0;
};

// The file name the input gives, when it names a file of this folder.
std::string FileName(const std::string& given) {
  if (given.empty() || given.size() > 64 || given == "." || given == ".." || given == "-" || given[0] == '-' ||
      given.find('/') != std::string::npos || given.find('\0') != std::string::npos || given == "chart.svg")
    return "set.ors";
  return given;
}


}  // namespace
}  // namespace mesher::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mesher::fuzz::EnterWorkingFolder("writers_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mesher;
  using namespace mesher::fuzz;
  std::string given, set_text;
  if (size > 4096 || !LineAndRest(data, size, given, set_text)) return -1;
  const std::string name = FileName(given);
  GearSetDescription g{};
  if (!ReadGearSetText(set_text, g) || !AllFinite(g)) return -1;

  // A sweep of three points of one field, from its value in the set.
  const FieldInfo& field = kFields[static_cast<std::size_t>(data[0] >> 1) % kFields.size()];
  const double from = field.single ? static_cast<double>(g.*field.single) : static_cast<double>(g.*field.integer);
  const double step = field.single ? (from != 0.0 ? std::fabs(from) * 0.25 : 1.0) : 1.0;
  if (!std::isfinite(from + 2 * step) || std::fabs(from + 2 * step) > 3e38) return -1;
  const bool json = data[0] & 1;
  std::ofstream(name, std::ios::binary) << set_text;
  const std::vector<std::string> args = {"--format", json ? "json" : "csv", "--plot", "chart.svg", "--vary",
                                         std::string(field.name) + "=" + ShortestDouble(from) + ":" + ShortestDouble(from + 2 * step) +
                                             ":" + ShortestDouble(step),
                                         name};
  std::string out, err;
  const int status = RunRate(args, out, err);
  const std::string chart = Slurp("chart.svg");
  EmptyWorkingFolder();
  FUZZ_CHECK(status == 0 || status == 2, "the writers' run ends with status " + std::to_string(status) + ": " + err);
  if (status == 2) {
    // Only a step the sweep cannot take (a value at the end of the single range) is refused, before
    // anything is written, or a material (or hardness kind) whose stress numbers do not fit, after
    // the head of the output.
    const bool material = err.find(": give --set ") != std::string::npos;
    FUZZ_CHECK(out.empty() || (material && (json ? out == "[]\n" : out.find('\n') == out.size() - 1)),
               "a refused sweep writes rows");
    return 0;
  }

  std::vector<std::vector<std::string>> rows;
  if (json) {
    rows = Json(out).Rows();
  } else {
    rows = CsvRows(out);
    FUZZ_CHECK(!rows.empty(), "csv without a header");
    for (const std::vector<std::string>& row : rows)
      FUZZ_CHECK(row.size() == rows[0].size(), "a csv row of " + std::to_string(row.size()) + " cells under a header of " +
                                                    std::to_string(rows[0].size()));
    FUZZ_CHECK(rows[0][0] == "file" && rows.size() >= 2 && rows[1][0] == name, "the csv rows do not name the file");
  }
  if (json) {
    FUZZ_CHECK(!rows.empty(), "json without a row");
    for (const std::vector<std::string>& row : rows) FUZZ_CHECK(row == rows[0], "json rows with other keys");
  }
  CheckXml(chart, true);
  return 0;
}
