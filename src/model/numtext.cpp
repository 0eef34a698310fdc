#include "model/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

namespace mesher {

namespace {

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The exact decimal expansion of a finite double, magnitude only: integer digits (at least one)
// and fraction digits. Every double is a dyadic rational whose expansion ends within 1074
// fraction places, so printing 1100 places is exact and involves no rounding by the library.
struct ExactDecimal {
  std::string integer;   // no sign, at least "0"
  std::string fraction;  // 1100 digits
};

constexpr int kExactPlaces = 1100;

ExactDecimal ExpandExactly(double magnitude) {
  // 309 integer digits at most for a finite double, the point, the places and the terminator.
  std::string buffer(320 + kExactPlaces, '\0');
  const int written =
      std::snprintf(buffer.data(), buffer.size(), "%.*f", kExactPlaces, std::fabs(magnitude));
  ExactDecimal out;
  if (written <= 0) {
    out.integer = "0";
    return out;
  }
  buffer.resize(static_cast<std::size_t>(written) < buffer.size() ? static_cast<std::size_t>(written)
                                                                  : buffer.size() - 1);
  const std::size_t point = buffer.find('.');
  if (point == std::string::npos) {
    out.integer = buffer;
  } else {
    out.integer = buffer.substr(0, point);
    out.fraction = buffer.substr(point + 1);
  }
  if (out.integer.empty()) out.integer = "0";
  return out;
}

// Adds one unit in the last place of a digit string; returns true when the carry runs out of
// the front (999 -> 000 with carry).
bool IncrementDigits(std::string& digits) {
  for (std::size_t k = digits.size(); k-- > 0;) {
    if (digits[k] == '9') {
      digits[k] = '0';
    } else {
      ++digits[k];
      return false;
    }
  }
  return true;
}

// A finite nonzero double as at most `count` significant digits, rounded half up on its exact
// value (ties away from zero), trailing zeros dropped: value = digits * 10^exponent.
struct Significant {
  std::string digits;  // "0" for zero
  long exponent = 0;
};

Significant SignificantDigits(double value, std::size_t count) {
  const ExactDecimal exact = ExpandExactly(value);
  const std::string all = exact.integer + exact.fraction;
  const long point = static_cast<long>(exact.integer.size());  // digits before the point
  const std::size_t first = all.find_first_not_of('0');
  Significant out;
  if (first == std::string::npos) {
    out.digits = "0";
    return out;
  }
  std::string kept = all.substr(first, count);
  if (kept.size() < count) kept.append(count - kept.size(), '0');
  // The exponent of the last kept digit.
  long exponent = point - static_cast<long>(first) - static_cast<long>(count);
  const std::size_t next = first + count;
  if (next < all.size() && all[next] >= '5') {
    if (IncrementDigits(kept)) {
      // 9999999 rounded up to 10000000: one digit more, keep the leading count digits.
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++exponent;
    }
  }
  std::size_t last = kept.find_last_not_of('0');
  exponent += static_cast<long>(kept.size() - 1 - last);
  kept.resize(last + 1);
  out.digits = kept;
  out.exponent = exponent;
  return out;
}

// Scientific notation of significant digits: d1[.d2...dN]E+XX, at least two exponent digits.
std::string ScientificText(const Significant& s) {
  std::string text(1, s.digits[0]);
  if (s.digits.size() > 1) {
    text += '.';
    text.append(s.digits, 1, std::string::npos);
  }
  const long shown = s.exponent + static_cast<long>(s.digits.size()) - 1;
  text += 'E';
  text += shown < 0 ? '-' : '+';
  std::string exp_digits = std::to_string(shown < 0 ? -shown : shown);
  if (exp_digits.size() < 2) exp_digits.insert(exp_digits.begin(), '0');
  text += exp_digits;
  return text;
}

// The text of a non-finite number. These cannot come from typing, only from a loaded file or a
// meaningless division, so they are named plainly rather than shown as digits.
std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// A rendered numeric field: rounds |value| half up to d places on its exact value, right-aligns
// the integer digits in i positions, and marks a number too wide for the field with "%".
std::string NumericField(double value, std::size_t i, std::size_t d, bool has_point) {
  if (!std::isfinite(value)) return "%" + NonFiniteText(value);

  const ExactDecimal exact = ExpandExactly(value);
  std::string integer = exact.integer;
  std::string fraction = exact.fraction.substr(0, d);
  if (fraction.size() < d) fraction.append(d - fraction.size(), '0');
  const char next = d < exact.fraction.size() ? exact.fraction[d] : '0';
  if (next >= '5') {
    if (IncrementDigits(fraction) && IncrementDigits(integer)) integer.insert(integer.begin(), '1');
  }
  const std::size_t lead = integer.find_first_not_of('0');
  integer = lead == std::string::npos ? std::string() : integer.substr(lead);
  // A negative number keeps its sign even where it rounds to zero in the field (-0.0001 in
  // "##.###" is "-0.000"); only a zero itself, -0 included, is written without one.
  const bool negative = value < 0.0;

  const std::size_t sign_width = negative ? 1 : 0;
  const std::size_t needed = sign_width + integer.size();
  std::string tail;
  if (has_point) {
    tail += '.';
    tail += fraction;
  }

  if (needed <= i) {
    std::string text;
    if (integer.empty() && needed < i) {
      text.append(i - needed - 1, ' ');
      if (negative) text += '-';
      text += '0';
    } else {
      text.append(i - needed, ' ');
      if (negative) text += '-';
      text += integer;
    }
    return text + tail;
  }

  // Too wide: a few positions over still shows the whole number after the marker.
  if (needed - i <= 4) return std::string("%") + (negative ? "-" : "") + integer + tail;

  // Far too wide: the marker and the number's plain scientific text, 7 significant digits,
  // e.g. "%1.234568E+12" or "%-1E+15".
  const Significant s = SignificantDigits(value, 7);
  return std::string("%") + (std::signbit(value) ? "-" : "") + ScientificText(s);
}

// One element of a format string.
struct FormatToken {
  enum class Kind { kLiteral, kNumber, kText } kind = Kind::kLiteral;
  std::string literal;       // for kLiteral
  std::size_t integer = 0;   // "#" before the point
  std::size_t decimals = 0;  // "#" after the point
  bool has_point = false;
};

std::vector<FormatToken> Tokenize(std::string_view format) {
  std::vector<FormatToken> tokens;
  auto literal = [&tokens](char c) {
    if (tokens.empty() || tokens.back().kind != FormatToken::Kind::kLiteral) {
      tokens.emplace_back();
    }
    tokens.back().literal += c;
  };
  std::size_t k = 0;
  const std::size_t n = format.size();
  while (k < n) {
    const char c = format[k];
    if (c == '_') {
      // Escape: the next character is written as it stands. A "_" closing the format has
      // nothing to escape and is written itself.
      literal(k + 1 < n ? format[k + 1] : '_');
      k += 2;
    } else if (c == '&') {
      FormatToken t;
      t.kind = FormatToken::Kind::kText;
      tokens.push_back(t);
      ++k;
    } else if (c == '#' || (c == '.' && k + 1 < n && format[k + 1] == '#')) {
      FormatToken t;
      t.kind = FormatToken::Kind::kNumber;
      while (k < n && format[k] == '#') {
        ++t.integer;
        ++k;
      }
      if (k + 1 < n && format[k] == '.' && format[k + 1] == '#') {
        t.has_point = true;
        ++k;
        while (k < n && format[k] == '#') {
          ++t.decimals;
          ++k;
        }
      }
      tokens.push_back(t);
    } else {
      literal(c);
      ++k;
    }
  }
  return tokens;
}

// The parts of a number as typed: its sign, the digits before and after the point, and the
// exponent's sign and digits.
struct TypedNumberParts {
  bool negative = false;
  std::string integer_digits;
  std::string fraction_digits;
  bool exponent_negative = false;
  std::string exponent_digits;
};

// Reads the parts at the start of `text`, skipping blanks wherever they stand; false when the
// mantissa has no digit.
bool ReadNumberParts(std::string_view text, TypedNumberParts& parts) {
  std::size_t k = 0;
  const std::size_t n = text.size();
  auto skip = [&]() {
    while (k < n && IsSkipped(text[k])) ++k;
  };

  skip();
  if (k < n && (text[k] == '+' || text[k] == '-')) {
    parts.negative = text[k] == '-';
    ++k;
  }
  bool seen_point = false;
  for (skip(); k < n; skip()) {
    const char c = text[k];
    if (IsDigit(c)) {
      (seen_point ? parts.fraction_digits : parts.integer_digits) += c;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
    ++k;
  }
  if (parts.integer_digits.empty() && parts.fraction_digits.empty()) return false;

  if (k < n && (Upper(text[k]) == 'E' || Upper(text[k]) == 'D')) {
    ++k;
    skip();
    if (k < n && (text[k] == '+' || text[k] == '-')) {
      parts.exponent_negative = text[k] == '-';
      ++k;
    }
    for (skip(); k < n && IsDigit(text[k]); skip()) parts.exponent_digits += text[k++];
  }
  return true;
}

constexpr long long kFarExponent = 100000;  // far beyond any double in either direction

// The typed exponent, with one of more than nine digits taken as far beyond any double.
long long TypedExponent(const TypedNumberParts& parts) {
  const std::size_t lead = parts.exponent_digits.find_first_not_of('0');
  if (lead == std::string::npos) return 0;
  const std::string value = parts.exponent_digits.substr(lead);
  if (value.size() > 9) return parts.exponent_negative ? -4 * kFarExponent : 4 * kFarExponent;
  const long long exponent = std::stoll(value);
  return parts.exponent_negative ? -exponent : exponent;
}

// The value of the parts, normalised to 0.SIG times 10^scale, so that absurd exponents and
// thousands of digits are settled here and the conversion only ever sees a modest exponent.
double ValueOfParts(const TypedNumberParts& parts) {
  const double zero = parts.negative ? -0.0 : 0.0;
  const double infinity = parts.negative ? -std::numeric_limits<double>::infinity()
                                         : std::numeric_limits<double>::infinity();

  const std::string all = parts.integer_digits + parts.fraction_digits;
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return zero;
  const std::size_t last = all.find_last_not_of('0');
  const std::string significant = all.substr(first, last - first + 1);

  // The position of the first significant digit relative to the point, clamped so that huge
  // inputs cannot overflow the sum.
  long long position =
      static_cast<long long>(parts.integer_digits.size()) - static_cast<long long>(first);
  if (position > kFarExponent) position = kFarExponent;
  if (position < -kFarExponent) position = -kFarExponent;
  const long long scale = TypedExponent(parts) + position;
  if (scale > 310) return infinity;  // at least 1E+309
  if (scale < -330) return zero;     // below half the smallest double

  const std::string normal = "0." + significant + "E" + std::to_string(scale);
  double magnitude = 0.0;
  const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), magnitude);
  (void)end;
  if (error == std::errc::result_out_of_range) return scale > 0 ? infinity : zero;
  if (error != std::errc()) return zero;
  return parts.negative ? -magnitude : magnitude;
}

}  // namespace

double LeadingNumber(std::string_view text) {
  TypedNumberParts parts;
  if (!ReadNumberParts(text, parts)) return 0.0;
  return ValueOfParts(parts);
}

// Non-finite singles, which only a loaded file or a meaningless division can produce, are
// written as " NAN", " INF" and "-INF" (NaN shows no sign whatever its sign bit). Read back by
// LeadingNumber these texts give 0.
std::string PlainNumberText(float value) {
  if (std::isnan(value)) return " NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : " INF";
  if (value == 0.0f) return " 0";  // also -0

  const Significant s = SignificantDigits(static_cast<double>(value), 7);
  const long n = static_cast<long>(s.digits.size());
  const long e = s.exponent;
  std::string text(1, value < 0 ? '-' : ' ');
  if (e >= -7 && e <= 7 && n + e <= 7) {
    if (n + e > 0) {
      const long whole = n + e;
      if (whole >= n) {
        text += s.digits;
        text.append(static_cast<std::size_t>(whole - n), '0');
      } else {
        text.append(s.digits, 0, static_cast<std::size_t>(whole));
        text += '.';
        text.append(s.digits, static_cast<std::size_t>(whole), std::string::npos);
      }
    } else {
      text += '.';
      text.append(static_cast<std::size_t>(-(n + e)), '0');
      text += s.digits;
    }
  } else {
    text += ScientificText(s);
  }
  return text;
}

std::string PlainNumberText(std::int16_t value) {
  const int v = value;
  if (v < 0) return "-" + std::to_string(-v);
  return " " + std::to_string(v);
}

std::string ShortNumberText(float value) {
  std::string text = PlainNumberText(value);
  if (!text.empty() && text.front() == ' ') text.erase(text.begin());
  return text;
}

std::string FormatWithPattern(std::string_view format, const std::vector<FormatItem>& items) {
  const std::vector<FormatToken> tokens = Tokenize(format);
  bool has_field = false;
  for (const FormatToken& t : tokens) {
    if (t.kind != FormatToken::Kind::kLiteral) has_field = true;
  }

  std::string out;
  std::size_t next_item = 0;
  // Without a field, the format is written once however many items there are.
  if (!has_field) {
    for (const FormatToken& t : tokens) out += t.literal;
    return out;
  }

  for (;;) {
    for (const FormatToken& t : tokens) {
      if (t.kind == FormatToken::Kind::kLiteral) {
        out += t.literal;
        continue;
      }
      if (next_item >= items.size()) return out;  // the items ran out: stop at this field
      const FormatItem& item = items[next_item++];
      if (t.kind == FormatToken::Kind::kText) {
        if (const std::string* s = std::get_if<std::string>(&item)) {
          out += *s;
        } else {
          out += ShortNumberText(ToSingle(std::get<double>(item)));
        }
      } else {
        if (const double* v = std::get_if<double>(&item)) {
          out += NumericField(*v, t.integer, t.decimals, t.has_point);
        } else {
          // A text handed to a digit field is written as it stands.
          out += std::get<std::string>(item);
        }
      }
    }
    if (next_item >= items.size()) return out;
  }
}

std::string SignificantText(double v, int digits) {
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : v > 0.0 ? "inf" : "-inf";
  char buf[64];
  const double magnitude = std::fabs(v);
  if (v == 0.0 || (magnitude >= 1e-4 && magnitude < 1e7)) {
    // The digits after the point that leave `digits` significant ones, none for a larger number,
    // whose last places are rounded to zeros.
    const int exponent = v == 0.0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude)));
    const int decimals = std::max(0, digits - 1 - exponent);
    double shown = v;
    if (exponent >= digits) {
      const double unit = std::pow(10.0, exponent - digits + 1);
      shown = std::round(v / unit) * unit;
    }
    std::snprintf(buf, sizeof buf, "%.*f", decimals, shown);
    std::string text = buf;
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    return text == "-0" ? "0" : text;
  }
  std::snprintf(buf, sizeof buf, "%.*e", std::max(0, digits - 1), v);
  std::string text = buf;
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  return mantissa + text.substr(e);
}

}  // namespace mesher
