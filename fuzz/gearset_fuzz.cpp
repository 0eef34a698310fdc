// The gear-set description reader, from a text and from a file, and the writer behind it.
// Both readers agree on every input (result and every stored field, also for a partial read);
// a record that was read is written as one line of 14-column zones, and that line reads back
// to a record within the seventh significant digit of every value.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "model/gearset_file.h"
#include "model/numtext.h"
#include "model/record.h"

namespace mesher::fuzz {
namespace {

// A record with a different value in every field, so that a field the reader skipped shows.
GearSetDescription Marked() {
  GearSetDescription g{};
  int k = 0;
  for (const FieldInfo& f : kFields) {
    ++k;
    if (f.single) g.*f.single = -1000.0f - static_cast<float>(k);
    else g.*f.integer = static_cast<std::int16_t>(-1000 - k);
  }
  return g;
}

std::string Describe(const GearSetDescription& g) {
  std::string s;
  for (const FieldInfo& f : kFields)
    s += std::string(f.name) + "=" + (f.single ? PlainNumberText(g.*f.single) : PlainNumberText(g.*f.integer)) + " ";
  return s;
}

// The written line: value k starts a 14-column zone (one zone later after a 13-character
// text), every text is a sign and a plain number, and only the final CR LF ends the line.
void ExpectWrittenLine(const std::string& line, const GearSetDescription& g) {
  FUZZ_CHECK(line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0, "written line ends without CR LF");
  FUZZ_CHECK(line.find_first_of("\r\n") == line.size() - 2, "line end inside the written line");
  std::size_t at = 0;
  int k = 0;
  for (const FieldInfo& f : kFields) {
    ++k;
    const std::string text = f.single ? PlainNumberText(g.*f.single) : PlainNumberText(g.*f.integer);
    FUZZ_CHECK(at % 14 == 0, "value " + std::to_string(k) + " does not start a zone");
    FUZZ_CHECK(line.compare(at, text.size(), text) == 0,
           "value " + std::to_string(k) + " is not written as " + text + ": " + line);
    FUZZ_CHECK(text[0] == ' ' || text[0] == '-', "value " + std::to_string(k) + " has no sign character: " + text);
    at += text.size();
    // One blank, then blanks up to the next zone boundary beyond it.
    const std::size_t end = k < kFieldCount ? ((at + 1) / 14 + 1) * 14 : at + 1;
    FUZZ_CHECK(end < line.size() && line.find_first_not_of(' ', at) >= end,
           "value " + std::to_string(k) + " is not followed by blanks up to the next zone: " + line);
    at = end;
  }
  FUZZ_CHECK(at == line.size() - 2, "text after the 36th value: " + line);
}

}  // namespace
}  // namespace mesher::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mesher;
  using namespace mesher::fuzz;
  const std::string text(reinterpret_cast<const char*>(data), size);

  GearSetDescription from_text = Marked();
  const bool text_read = ReadGearSetText(text, from_text);

  GearSetDescription from_file = Marked();
  // The same bytes as a stream the reader takes character by character.
  std::string buffer = text.empty() ? std::string(1, '\0') : text;
  std::FILE* file = ::fmemopen(buffer.data(), text.size() == 0 ? 1 : text.size(), "rb");
  FUZZ_CHECK(file != nullptr, "no stream over the input");
  if (text.empty()) std::fgetc(file);  // an empty stream: fmemopen takes no size 0
  const GearSetReadResult file_result = ReadGearSetFileWithReason(file, from_file);
  std::fclose(file);

  FUZZ_CHECK(text_read == (file_result == GearSetReadResult::kRead),
         std::string("text and file reading disagree: file gives ") + GearSetReadReason(file_result));
  FUZZ_CHECK(SameRecord(from_text, from_file),
         "text and file reading store different values:\n" + Describe(from_text) + "\n" + Describe(from_file));
  if (!text_read) return 0;

  // Infinities (values beyond the single range) are written as texts no reader turns back
  // into the same value; the round trip is asked of finite records.
  if (!AllFinite(from_text)) return 0;
  const std::string line = GearSetFileText(from_text);
  ExpectWrittenLine(line, from_text);

  GearSetDescription again = Marked();
  FUZZ_CHECK(ReadGearSetText(line, again), "a written line does not read back: " + line);
  for (const FieldInfo& f : kFields) {
    if (f.integer) FUZZ_CHECK(from_text.*f.integer == again.*f.integer, std::string(f.name) + " changed on reading back");
  }
  // Seven significant digits name a single uniquely only where singles are no closer than the
  // seventh digit's step; just below a power of ten (1E+28 reads back as 9.99999944E+27, written
  // 9.999999E+27) they are not, so the written line may change on a second save. What holds for
  // every value: reading back moves it by at most half a unit of the seventh digit and half a
  // unit in the last place of the single.
  for (const FieldInfo& f : kFields) {
    if (!f.single) continue;
    const float single_before = from_text.*f.single;
    const double before = static_cast<double>(single_before), after = static_cast<double>(again.*f.single);
    const double ulp =
        static_cast<double>(std::nextafter(std::fabs(single_before), INFINITY)) - std::fabs(before);
    FUZZ_CHECK(std::fabs(after - before) <= 5e-7 * std::fabs(before) + 0.5 * ulp,
               std::string(f.name) + " moved by more than the seventh digit on reading back: " + line);
  }
  return 0;
}
