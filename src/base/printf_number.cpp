#include "base/printf_number.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

size_t Written(double v, std::chars_format format, int precision, char* text) {
  const std::to_chars_result r = std::to_chars(text, text + kPrintfNumberRoom, v, format, precision);
  return static_cast<size_t>(r.ptr - text);
}

#if defined(__SIZEOF_INT128__)
constexpr uint64_t kPowers[20] = {1ull,
                                  10ull,
                                  100ull,
                                  1000ull,
                                  10000ull,
                                  100000ull,
                                  1000000ull,
                                  10000000ull,
                                  100000000ull,
                                  1000000000ull,
                                  10000000000ull,
                                  100000000000ull,
                                  1000000000000ull,
                                  10000000000000ull,
                                  100000000000000ull,
                                  1000000000000000ull,
                                  10000000000000000ull,
                                  100000000000000000ull,
                                  1000000000000000000ull,
                                  10000000000000000000ull};

// A finite double as m * 2^-shift with its sign; false for infinities and NaN.
bool Decomposed(double v, bool& negative, uint64_t& m, int& shift, int& biased) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  negative = (bits >> 63) != 0;
  biased = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((1ull << 52) - 1);
  if (biased == 0x7FF) return false;
  m = biased == 0 ? fraction : fraction | 1ull << 52;
  shift = biased == 0 ? 1074 : 1075 - biased;
  return true;
}

// m * 10^k / 2^shift rounded to nearest, ties to even (m < 2^53, 10^k < 2^64, 0 <= shift).
unsigned __int128 ScaledRounded(uint64_t m, int k, int shift) {
  const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * kPowers[k];
  if (shift == 0) return scaled;
  if (shift >= 127) return 0;  // below 2^-10 of one: rounds to 0
  const unsigned __int128 q = scaled >> shift, rest = scaled - (q << shift);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  return rest > half || (rest == half && (q & 1) != 0) ? q + 1 : q;
}

// The two decimal digits of 0..99, for writing numbers two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The last `count` decimal digits of `n`, leading zeros included, written before `end`.
void PutDigits(uint64_t n, int count, char* end) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (count > 0) *--end = static_cast<char>('0' + n % 10);
}

// A finite value below 2^53 in size as printf("%.*f") rounds it, from its exact binary value
// m * 2^-shift: the whole part, and the fraction times 10^decimals rounded to nearest, ties to
// even (10^decimals itself carried into the whole part). Integer arithmetic only, a few times
// faster than to_chars at a plot's few decimals; false for the values it leaves to to_chars.
bool RoundedFixed(double v, int decimals, bool& negative, uint64_t& whole, uint64_t& fraction) {
  if (decimals < 0 || decimals > 17) return false;
  uint64_t m;
  int shift, biased;
  if (!Decomposed(v, negative, m, shift, biased) || shift < 0) return false;  // 2^53 and beyond, inf, NaN
  whole = 0;
  uint64_t f = m;
  if (shift < 53) {
    whole = m >> shift;
    f = m & ((1ull << shift) - 1);
  }
  // f < 2^shift and f < 2^53: the fraction is f / 2^shift.
  fraction = 0;
  bool up = false;
  if (shift == 0) {
    // a whole number
  } else if (decimals <= 3) {
    // f * 10^3 < 2^63: the product in 64 bits. From a shift of 64 on it is below half a unit.
    if (shift < 64) {
      const uint64_t scaled = f * kPowers[decimals], rest = scaled & ((1ull << shift) - 1);
      const uint64_t half = 1ull << (shift - 1);
      fraction = scaled >> shift;
      up = rest > half || (rest == half && ((decimals > 0 ? fraction : whole) & 1) != 0);
    }
  } else if (shift <= 110) {  // beyond 110 the fraction is below 2^-57 of a unit of the last place
    const unsigned __int128 scaled = static_cast<unsigned __int128>(f) * kPowers[decimals];  // below 2^110
    fraction = static_cast<uint64_t>(scaled >> shift);
    const unsigned __int128 rest = scaled - (static_cast<unsigned __int128>(fraction) << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    up = rest > half || (rest == half && ((decimals > 0 ? fraction : whole) & 1) != 0);
  }
  if (up && ++fraction == kPowers[decimals]) {
    fraction = 0;
    ++whole;
  }
  return true;
}

// The sign, the whole part, and `decimals` digits of `fraction` after a point (none for 0).
size_t PutFixed(bool negative, uint64_t whole, uint64_t fraction, int decimals, char* text) {
  char* at = text;
  if (negative) *at++ = '-';
  at = std::to_chars(at, text + kPrintfNumberRoom, whole).ptr;
  if (decimals > 0) {
    *at++ = '.';
    at += decimals;
    PutDigits(fraction, decimals, at);
  }
  return static_cast<size_t>(at - text);
}

// "%.*f" worked out in integers (RoundedFixed); 0 (nothing written) for the values it leaves to to_chars.
size_t SmallFixedChars(double v, int decimals, char* text) {
  bool negative;
  uint64_t whole, fraction;
  if (!RoundedFixed(v, decimals, negative, whole, fraction)) return 0;
  return PutFixed(negative, whole, fraction, decimals, text);
}

// The same without the zeros that end the decimals (nor the point when no decimal is left).
size_t SmallTrimmedFixedChars(double v, int decimals, char* text) {
  bool negative;
  uint64_t whole, fraction;
  if (!RoundedFixed(v, decimals, negative, whole, fraction)) return 0;
  while (decimals > 0 && fraction % 10 == 0) {
    fraction /= 10;
    --decimals;
  }
  return PutFixed(negative, whole, fraction, decimals, text);
}

// "%.*g" of a value from 1e-4 to 10^digits (digits 1..15), where printf writes no exponent: the
// value scaled to `digits` digits and rounded as printf rounds (the exponent found by trying the
// neighbour when the digits come out one too many or too few), trailing zeros of the fraction
// left out; zeros of either sign; 0 (nothing written) for the values it leaves to to_chars.
size_t SmallGeneralChars(double v, int digits, char* text) {
  if (digits < 1 || digits > 15) return 0;
  bool negative;
  uint64_t m;
  int shift, biased;
  if (!Decomposed(v, negative, m, shift, biased) || shift < 0) return 0;
  if (m == 0) {  // 0 and -0
    char* at = text;
    if (negative) *at++ = '-';
    *at++ = '0';
    return static_cast<size_t>(at - text);
  }
  if (biased == 0) return 0;  // subnormal
  if (shift < 53 && (m & ((1ull << shift) - 1)) == 0 && (m >> shift) < kPowers[digits]) {
    // A whole number of at most `digits` digits (a plot's times and counts): written as it is.
    char* at = text;
    if (negative) *at++ = '-';
    return static_cast<size_t>(std::to_chars(at, text + kPrintfNumberRoom, m >> shift).ptr - text);
  }
  int exponent = static_cast<int>((biased - 1075 + 52) * 0.30102999566398120);  // log10, give or take one
  if (biased < 1075 - 52) --exponent;  // rounded towards zero above: floor it
  uint64_t d = 0;
  bool found = false;
  for (int attempt = 0; attempt < 3 && !found; ++attempt) {
    const int k = digits - 1 - exponent;
    if (k < 0 || k > 19) return 0;
    const unsigned __int128 scaled = ScaledRounded(m, k, shift);
    if (scaled >= kPowers[digits]) {
      ++exponent;
    } else if (scaled < kPowers[digits - 1]) {
      --exponent;
    } else {
      d = static_cast<uint64_t>(scaled);
      found = true;
    }
  }
  if (!found || exponent < -4 || exponent >= digits) return 0;
  char all[16];
  PutDigits(d, digits, all + digits);
  const int whole = exponent >= 0 ? exponent + 1 : 0;  // digits before the point
  int shown = digits;
  while (shown > whole && all[shown - 1] == '0') --shown;
  char* at = text;
  if (negative) *at++ = '-';
  if (whole > 0) {
    std::memcpy(at, all, static_cast<size_t>(whole));
    at += whole;
  } else {
    *at++ = '0';
  }
  if (shown > whole) {
    *at++ = '.';
    for (int k = exponent + 1; k < 0; ++k) *at++ = '0';
    std::memcpy(at, all + whole, static_cast<size_t>(shown - whole));
    at += shown - whole;
  }
  return static_cast<size_t>(at - text);
}
#else
size_t SmallFixedChars(double, int, char*) { return 0; }
size_t SmallTrimmedFixedChars(double, int, char*) { return 0; }
size_t SmallGeneralChars(double, int, char*) { return 0; }
#endif

// printf's characters at `text`: worked out in integers where the value allows, else by to_chars.
size_t PrintfChars(double v, std::chars_format format, int precision, char* text) {
  const size_t n = format == std::chars_format::fixed ? SmallFixedChars(v, precision, text)
                                                      : SmallGeneralChars(v, precision, text);
  return n > 0 ? n : Written(v, format, precision, text);
}

std::string PrintfText(double v, std::chars_format format, int precision) {
  char text[kPrintfNumberRoom];
  return std::string(text, PrintfChars(v, format, precision, text));
}

}  // namespace

size_t FixedChars(double v, int decimals, char* text) {
  return PrintfChars(v, std::chars_format::fixed, decimals, text);
}

size_t TrimmedFixedChars(double v, int decimals, char* text) {
  const size_t fast = SmallTrimmedFixedChars(v, decimals, text);
  if (fast > 0) return fast;
  size_t n = Written(v, std::chars_format::fixed, decimals, text);
  if (decimals > 0) {  // a point was written
    while (text[n - 1] == '0') --n;
    if (text[n - 1] == '.') --n;
  }
  return n;
}

std::string FixedText(double v, int decimals) { return PrintfText(v, std::chars_format::fixed, decimals); }

std::string GeneralText(double v, int digits) { return PrintfText(v, std::chars_format::general, digits); }

void AppendGeneralText(std::string& out, double v, int digits) {
  char text[kPrintfNumberRoom];
  out.append(text, PrintfChars(v, std::chars_format::general, digits, text));
}
