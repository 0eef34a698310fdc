// ShortestText of number text: the fewest decimal digits that read back as a single, written in
// fixed or scientific notation as the library's shortest text writes them.
#include "model/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace mesher {

namespace {

// The shortest digits of a single that read back as it, found as Ryu finds them (Ulf Adams,
// "Ryu: fast float-to-string conversion", PLDI 2018), which the library's own shortest text
// uses: the interval of decimals that round to the single, scaled by a power of ten through a
// 64-bit multiplier of 5^q, and digits removed while the interval still holds a decimal of fewer.
// The library's shortest text then writes the digits in fixed or scientific notation, whichever
// is shorter (fixed on a tie). Written here because the library's takes about 1.4 times as long
// (it writes through a buffer of its own), and a sweep writes several new numbers in every row.

constexpr int kPow5InvBits = 59;  // the bits of each multiplier of 1/5^q
constexpr int kPow5Bits = 61;     // the bits of each multiplier of 5^i

// The bit length of 5^e (1 for e = 0), for e up to 3528.
constexpr int Pow5Bits(int e) { return static_cast<int>((static_cast<std::uint32_t>(e) * 1217359u) >> 19) + 1; }
// floor(log10(2^e)) and floor(log10(5^e)).
constexpr std::uint32_t Log10Pow2(int e) { return (static_cast<std::uint32_t>(e) * 78913u) >> 18; }
constexpr std::uint32_t Log10Pow5(int e) { return (static_cast<std::uint32_t>(e) * 732923u) >> 20; }

// The multipliers: 2^(Pow5Bits(q) - 1 + 59) / 5^q rounded up, and 5^i to its top 61 bits, from
// the exact powers of five (5^48 < 2^112), computed when the program is compiled.
struct Pow5Tables {
  std::uint64_t inv[31];
  std::uint64_t pow[48];
  constexpr Pow5Tables() : inv{}, pow{} {
    unsigned __int128 p = 1;
    for (int i = 0; i < 48; ++i, p *= 5) {
      const int bits = Pow5Bits(i);
      pow[i] = static_cast<std::uint64_t>(bits >= kPow5Bits ? p >> (bits - kPow5Bits) : p << (kPow5Bits - bits));
      if (i < 31) {
        const int j = bits - 1 + kPow5InvBits;  // at most 128
        const unsigned __int128 top = j == 128 ? ~static_cast<unsigned __int128>(0) : static_cast<unsigned __int128>(1) << j;
        inv[i] = static_cast<std::uint64_t>(top / p + 1);
      }
    }
  }
};
constexpr Pow5Tables kPow5;

std::uint32_t MulShift(std::uint32_t m, std::uint64_t factor, int shift) {
  const std::uint64_t low = static_cast<std::uint64_t>(m) * static_cast<std::uint32_t>(factor);
  const std::uint64_t high = static_cast<std::uint64_t>(m) * (factor >> 32);
  return static_cast<std::uint32_t>(((low >> 32) + high) >> (shift - 32));
}

bool MultipleOfPow5(std::uint32_t value, std::uint32_t p) {
  std::uint32_t count = 0;
  for (; value % 5 == 0; value /= 5) ++count;
  return count >= p;
}

bool MultipleOfPow2(std::uint32_t value, std::uint32_t p) { return (value & ((1u << p) - 1)) == 0; }

// The shortest decimal of a finite, non-zero single's magnitude: digits x 10^exponent.
struct ShortDecimal {
  std::uint32_t digits;
  int exponent;
};

ShortDecimal ShortestDecimal(std::uint32_t fraction, std::uint32_t biased) {
  int e2;
  std::uint32_t m2;
  if (biased == 0) {
    e2 = 1 - 127 - 23 - 2;
    m2 = fraction;
  } else {
    e2 = static_cast<int>(biased) - 127 - 23 - 2;
    m2 = (1u << 23) | fraction;
  }
  const bool accept_bounds = (m2 & 1) == 0;
  // The single and its interval's ends, times 4.
  const std::uint32_t mv = 4 * m2;
  const std::uint32_t mp = 4 * m2 + 2;
  const std::uint32_t mm_shift = fraction != 0 || biased <= 1;
  const std::uint32_t mm = 4 * m2 - 1 - mm_shift;

  std::uint32_t vr, vp, vm;
  int e10;
  bool vm_trailing_zeros = false, vr_trailing_zeros = false;
  std::uint32_t last_removed = 0;
  if (e2 >= 0) {
    const std::uint32_t q = Log10Pow2(e2);
    e10 = static_cast<int>(q);
    const int k = kPow5InvBits + Pow5Bits(static_cast<int>(q)) - 1;
    const int i = -e2 + static_cast<int>(q) + k;
    vr = MulShift(mv, kPow5.inv[q], i);
    vp = MulShift(mp, kPow5.inv[q], i);
    vm = MulShift(mm, kPow5.inv[q], i);
    if (q != 0 && (vp - 1) / 10 <= vm / 10) {
      const int l = kPow5InvBits + Pow5Bits(static_cast<int>(q - 1)) - 1;
      last_removed = MulShift(mv, kPow5.inv[q - 1], -e2 + static_cast<int>(q) - 1 + l) % 10;
    }
    if (q <= 9) {
      if (mv % 5 == 0) vr_trailing_zeros = MultipleOfPow5(mv, q);
      else if (accept_bounds) vm_trailing_zeros = MultipleOfPow5(mm, q);
      else vp -= MultipleOfPow5(mp, q);
    }
  } else {
    const std::uint32_t q = Log10Pow5(-e2);
    e10 = static_cast<int>(q) + e2;
    const int i = -e2 - static_cast<int>(q);
    const int k = Pow5Bits(i) - kPow5Bits;
    int j = static_cast<int>(q) - k;
    vr = MulShift(mv, kPow5.pow[i], j);
    vp = MulShift(mp, kPow5.pow[i], j);
    vm = MulShift(mm, kPow5.pow[i], j);
    if (q != 0 && (vp - 1) / 10 <= vm / 10) {
      j = static_cast<int>(q) - 1 - (Pow5Bits(i + 1) - kPow5Bits);
      last_removed = MulShift(mv, kPow5.pow[i + 1], j) % 10;
    }
    if (q <= 1) {
      vr_trailing_zeros = true;
      if (accept_bounds) vm_trailing_zeros = mm_shift == 1;
      else --vp;
    } else if (q < 31) {
      vr_trailing_zeros = MultipleOfPow2(mv, q - 1);
    }
  }

  // Digits off the end while the interval still holds a shorter decimal.
  int removed = 0;
  std::uint32_t output;
  if (vm_trailing_zeros || vr_trailing_zeros) {
    for (; vp / 10 > vm / 10; vr /= 10, vp /= 10, vm /= 10, ++removed) {
      vm_trailing_zeros &= vm % 10 == 0;
      vr_trailing_zeros &= last_removed == 0;
      last_removed = vr % 10;
    }
    if (vm_trailing_zeros) {
      for (; vm % 10 == 0; vr /= 10, vp /= 10, vm /= 10, ++removed) {
        vr_trailing_zeros &= last_removed == 0;
        last_removed = vr % 10;
      }
    }
    // An exact half rounds to even.
    if (vr_trailing_zeros && last_removed == 5 && vr % 2 == 0) last_removed = 4;
    output = vr + ((vr == vm && (!accept_bounds || !vm_trailing_zeros)) || last_removed >= 5);
  } else {
    for (; vp / 10 > vm / 10; vr /= 10, vp /= 10, vm /= 10, ++removed) last_removed = vr % 10;
    output = vr + (vr == vm || last_removed >= 5);
  }
  return {output, e10 + removed};
}

// The number of digits of `v`, below 10^10.
int DigitCount(std::uint32_t v) {
  int n = 1;
  for (std::uint32_t p = 10; n < 10 && v >= p; p *= 10) ++n;
  return n;
}

constexpr std::uint32_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
std::uint32_t Pow10(int n) { return kPow10[n]; }

// "00" to "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The `count` digits of `v` at `at`, two at a time from the last.
template <typename Whole>
void WriteDigits(char* at, Whole v, int count) {
  for (; count >= 2; count -= 2, v /= 100) std::memcpy(at + count - 2, kDigitPairs + 2 * (v % 100), 2);
  if (count == 1) at[0] = static_cast<char>('0' + v % 10);
}

}  // namespace

char* ShortestText(char* first, char* last, float v) {
  // The longest text is 15 characters ("-1.2345679e+38"); with less room, or a value that is
  // not finite or is zero, the library writes it.
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const std::uint32_t biased = (bits >> 23) & 0xff;
  const std::uint32_t fraction = bits & 0x7fffff;
  if (last - first < 16 || biased == 0xff || (biased == 0 && fraction == 0)) {
    const auto [ptr, ec] = std::to_chars(first, last, v);
    return ec == std::errc() ? ptr : first;
  }
  const ShortDecimal d = ShortestDecimal(fraction, biased);
  const int digits = DigitCount(d.digits);
  const int point = digits + d.exponent;  // the digits before the decimal point; at most 0: zeros after it
  const int scientific_exponent = point - 1;
  const int scientific = digits + (digits > 1 ? 1 : 0) + 4;  // e+XX: a single's exponent has two digits
  const int fixed = d.exponent >= 0 ? digits + d.exponent : point > 0 ? digits + 1 : 2 - point + digits;
  char* at = first;
  if (bits >> 31) *at++ = '-';
  if (fixed <= scientific) {
    if (d.exponent > 0) {
      // A whole number with zeros for its last digits is written as its exact value, as the
      // library writes it (67108896, not 67108900); here it is below 10^14.
      WriteDigits(at, static_cast<std::uint64_t>(std::fabs(v)), fixed);
    } else if (d.exponent == 0) {
      WriteDigits(at, d.digits, digits);
    } else if (point > 0) {
      WriteDigits(at, d.digits / Pow10(digits - point), point);
      at[point] = '.';
      WriteDigits(at + point + 1, d.digits % Pow10(digits - point), digits - point);
    } else {
      at[0] = '0';
      at[1] = '.';
      std::memset(at + 2, '0', static_cast<std::size_t>(-point));
      WriteDigits(at + 2 - point, d.digits, digits);
    }
    return at + fixed;
  }
  WriteDigits(at, d.digits / Pow10(digits - 1), 1);
  if (digits > 1) {
    at[1] = '.';
    WriteDigits(at + 2, d.digits % Pow10(digits - 1), digits - 1);
  }
  at += digits + (digits > 1 ? 1 : 0);
  *at++ = 'e';
  *at++ = scientific_exponent < 0 ? '-' : '+';
  WriteDigits(at, static_cast<std::uint32_t>(std::abs(scientific_exponent)), 2);
  return at + 2;
}

std::string ShortestText(float v) {
  char buf[32];
  return std::string(buf, ShortestText(buf, buf + sizeof buf, v));
}

}  // namespace mesher
