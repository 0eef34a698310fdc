// Number text: reading numbers from typed text and writing them plainly or through formats.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mesher {

// The numeric value at the start of a text: blanks, tabs, CR and LF are skipped wherever they
// stand, lower case counts as upper case; a sign, digits with at most one point, an optional
// exponent (E or D, sign, digits). No digits gives 0. Computed in double precision.
double LeadingNumber(std::string_view text);

// A double stored in single precision. Values beyond the largest single (after rounding to
// nearest) become infinity of their sign, as the hardware conversion gives, without the
// undefined behaviour of an out-of-range conversion.
inline float ToSingle(double v) {
  constexpr double kSingleOverflow = 0x1.ffffffp127;  // halfway between FLT_MAX and 2^128
  if (v >= kSingleOverflow) return HUGE_VALF;
  if (v <= -kSingleOverflow) return -HUGE_VALF;
  return static_cast<float>(v);
}

// True when a converted number lies beyond the range of a single, so that storing it would
// give infinity: 1E+39, -1D400, a 255-digit integer. Such a number is refused wherever it is
// typed or read, rather than kept as an infinity that no screen or file can show again.
inline bool TooLargeForSingle(double v) { return std::isinf(ToSingle(v)); }

// The answer of every entry screen to a typed number that is too large for a single.
inline constexpr std::string_view kNumberTooLarge = "NUMBER TOO LARGE.";

// Plain rendering: a sign character (blank or "-"), then up to 7 significant digits in fixed
// notation without a 0 before a leading point, or scientific notation for very large or very
// small values (" 3E+07", " 1.234568E+07", "-.0000765").
std::string PlainNumberText(float value);
std::string PlainNumberText(std::int16_t value);

// The shortest text that reads back as the single `v` ("inf" or "nan" for a value that is not
// finite), written into [first, last); returns its end, or `first` when it does not fit.
char* ShortestText(char* first, char* last, float v);
std::string ShortestText(float v);

// A number to `digits` significant digits for a reader, trailing zeros after the point dropped:
// in fixed notation from 1e-4 up to 1e7 (34.978268 to 4 digits is "34.98", 92600 is "92600",
// 1234567 is "1235000"), else as a mantissa and a power of ten ("2.1e+09"); "nan", "inf" or
// "-inf" for a value that is not finite.
std::string SignificantText(double v, int digits);

// The plain text with its leading blank removed (2 shows as "2", 0.35 as ".35").
std::string ShortNumberText(float value);

// An item for FormatWithPattern: a number for "#" fields or a text for "&" fields.
using FormatItem = std::variant<double, std::string>;

// Renders items through a format of "#" digit positions, "." decimal points, "&" text fields
// and "_" escapes. The literal text after the last filled field is written; more items than
// fields start the format again. A number too wide for its field is written after "%".
std::string FormatWithPattern(std::string_view format, const std::vector<FormatItem>& items);

}  // namespace mesher
