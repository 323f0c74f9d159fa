#include "base/printf_number.h"

#include <array>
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

// The last `count` decimal digits of `n`, leading zeros included, written before `end`; what is
// left of n (n / 10^count).
uint64_t PutDigits(uint64_t n, int count, char* end) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (count > 0) {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  return n;
}

// The 4 decimal digits of n < 10^4, leading zeros included, written at `at`.
void PutFourDigits(uint32_t n, char* at) {
  std::memcpy(at, kDigitPairs + 2 * (n / 100), 2);
  std::memcpy(at + 2, kDigitPairs + 2 * (n % 100), 2);
}

// PutDigits for up to 16 digits, in groups of 8 and 4 made side by side (a division the next
// waits on for each two digits would make them one after the other).
void PutManyDigits(uint64_t n, int count, char* end) {
  if (count <= 8) {
    PutDigits(n, count, end);
    return;
  }
  const uint32_t low = static_cast<uint32_t>(n % 100000000);
  const uint64_t high = n / 100000000;
  PutFourDigits(low / 10000, end - 8);
  PutFourDigits(low % 10000, end - 4);
  if (count <= 12) {
    PutDigits(high, count - 8, end - 8);
    return;
  }
  PutFourDigits(static_cast<uint32_t>(high % 10000), end - 12);
  PutDigits(high / 10000, count - 12, end - 12);
}

// How many decimal digits `n` has (1 for 0).
int DigitCount(uint64_t n) {
  const int bits = 64 - __builtin_clzll(n | 1);
  const int below = bits * 1233 >> 12;  // floor(bits * log10(2)): n has `below` or one more
  return below + ((n | 1) >= kPowers[below] ? 1 : 0);
}

// A few characters (at most 4) and how many of them there are.
struct ShortText {
  char chars[4];
  uint8_t size;
};

// The digits of 0..999 ("7", "42", "639").
constexpr std::array<ShortText, 1000> WholeTexts() {
  std::array<ShortText, 1000> texts{};
  for (int n = 0; n < 1000; ++n) {
    const int size = n >= 100 ? 3 : n >= 10 ? 2 : 1;
    for (int k = size - 1, rest = n; k >= 0; --k, rest /= 10) texts[n].chars[k] = static_cast<char>('0' + rest % 10);
    texts[n].size = static_cast<uint8_t>(size);
  }
  return texts;
}
constexpr std::array<ShortText, 1000> kWholeTexts = WholeTexts();

// What n thousandths (0..999) add after a whole number in a trimmed "%.3f": the point and the
// digits without the zeros that end them (".5" for 500, ".05" for 50, "" for 0).
constexpr std::array<ShortText, 1000> ThousandthsTexts() {
  std::array<ShortText, 1000> texts{};
  for (int n = 0; n < 1000; ++n) {
    const char digits[3] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                            static_cast<char>('0' + n % 10)};
    int shown = 3;
    while (shown > 0 && digits[shown - 1] == '0') --shown;
    if (shown == 0) continue;
    texts[n].chars[0] = '.';
    for (int k = 0; k < shown; ++k) texts[n].chars[k + 1] = digits[k];
    texts[n].size = static_cast<uint8_t>(shown + 1);
  }
  return texts;
}
constexpr std::array<ShortText, 1000> kThousandthsTexts = ThousandthsTexts();

// Writes `text` at `at` (4 characters copied, room for them assumed); past it.
char* Put(const ShortText& text, char* at) {
  std::memcpy(at, text.chars, sizeof text.chars);
  return at + text.size;
}

// A finite value below 2^53 in size as printf("%.*f") rounds it, from its exact binary value
// m * 2^-shift: the whole part, and the fraction times 10^decimals rounded to nearest, ties to
// even (10^decimals itself carried into the whole part). False for the values it leaves to
// to_chars.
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
  fraction = 0;
  if (shift > 0 && shift <= 110) {  // beyond 110 the fraction is below 2^-57 of a unit of the last place
    // f < 2^shift and f < 2^53: the fraction f / 2^shift times 10^decimals, below 2^110.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(f) * kPowers[decimals];
    fraction = static_cast<uint64_t>(scaled >> shift);
    const unsigned __int128 rest = scaled - (static_cast<unsigned __int128>(fraction) << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    const bool odd = ((decimals > 0 ? fraction : whole) & 1) != 0;
    if ((rest > half || (rest == half && odd)) && ++fraction == kPowers[decimals]) {
      fraction = 0;
      ++whole;
    }
  }
  return true;
}

// The sign, the whole part, and `decimals` digits of `fraction` after a point (none for 0).
size_t PutFixed(bool negative, uint64_t whole, uint64_t fraction, int decimals, char* text) {
  char* at = text;
  if (negative) *at++ = '-';
  const int count = DigitCount(whole);
  at += count;
  PutDigits(whole, count, at);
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

// The trimmed "%.*f" of a normal value m * 2^-shift below 2^52 in size (shift >= 1) with 0..3
// decimals, a picture's coordinates: the whole part and the fraction in units of the last decimal
// kept, rounded to nearest, ties to even, in 64 bits (f * 10^3 < 2^63 for the fraction f < 2^53;
// from a shift of 64 on the value rounds to 0); the fraction written from a table of thousandths,
// the whole part from one of 0..999 where it is that small.
size_t FewDecimalsTrimmed(bool negative, uint64_t m, int shift, int decimals, char* text) {
  uint64_t whole = 0, fraction = 0;
  if (shift < 64) {
    whole = shift < 53 ? m >> shift : 0;
    const uint64_t f = shift < 53 ? m & ((1ull << shift) - 1) : m;
    const uint64_t scaled = f * kPowers[decimals], rest = scaled & ((1ull << shift) - 1);
    const uint64_t half = 1ull << (shift - 1);
    fraction = scaled >> shift;
    const bool odd = ((decimals > 0 ? fraction : whole) & 1) != 0;
    if (rest > half || (rest == half && odd)) ++fraction;
    if (fraction == kPowers[decimals]) {
      fraction = 0;
      ++whole;
    }
  }
  char* at = text;
  if (negative) *at++ = '-';
  if (whole < 1000) {
    at = Put(kWholeTexts[whole], at);
  } else {
    const int count = DigitCount(whole);
    at += count;
    PutDigits(whole, count, at);
  }
  at = Put(kThousandthsTexts[fraction * kPowers[3 - decimals]], at);
  return static_cast<size_t>(at - text);
}

// "%.*f" without the zeros that end its decimals (nor a point left last), in integers; 0
// (nothing written) for the values it leaves to to_chars.
size_t SmallTrimmedFixedChars(double v, int decimals, char* text) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (decimals >= 0 && decimals <= 3 && biased > 0 && biased < 1075)
    return FewDecimalsTrimmed((bits >> 63) != 0, (bits & ((1ull << 52) - 1)) | 1ull << 52, 1075 - biased, decimals,
                              text);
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
  char* at = text;
  if (negative) *at++ = '-';
  if (m == 0) {  // 0 and -0
    *at++ = '0';
    return static_cast<size_t>(at - text);
  }
  if (biased == 0) return 0;  // subnormal
  if (shift < 53 && (m & ((1ull << shift) - 1)) == 0 && (m >> shift) < kPowers[digits]) {
    // A whole number of at most `digits` digits (a plot's times and counts): written as it is.
    const int count = DigitCount(m >> shift);
    PutDigits(m >> shift, count, at + count);
    return static_cast<size_t>(at + count - text);
  }
  // floor(log10(2^e)) for the power of two below the value: its decimal exponent or one less.
  const int e = biased - 1023;
  int exponent = e >= 0 ? (e * 78913) >> 18 : -((-e * 78913) >> 18) - 1;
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
  if (exponent < 0) {  // "0.", the zeros after the point, then the digits of d without the zeros that end them
    std::memcpy(at, "0.000", 5);
    at += 1 - exponent;
    PutManyDigits(d, digits, at + digits);
    int shown = digits;
    while (at[shown - 1] == '0') --shown;  // d's first digit is not 0
    return static_cast<size_t>(at + shown - text);
  }
  // The whole part is that of the value, or one more where the rounding carried into it.
  const int whole = exponent + 1, decimals = digits - whole;
  // (The value is at least 0.95 here, so shift <= 53.)
  uint64_t wholePart = shift < 53 ? m >> shift : 0, fraction = d - wholePart * kPowers[decimals];
  if (fraction == kPowers[decimals]) {
    ++wholePart;
    fraction = 0;
  }
  at += whole;
  PutManyDigits(wholePart, whole, at);
  // No fraction to write: as many digits before the point as `digits`, or a value the rounding made
  // whole (a time of 25 computed as 24.999999999999996).
  if (fraction == 0) return static_cast<size_t>(at - text);
  *at = '.';
  PutManyDigits(fraction, decimals, at + 1 + decimals);
  int shown = decimals;
  while (shown > 0 && at[shown] == '0') --shown;
  return static_cast<size_t>(at + (shown > 0 ? shown + 1 : 0) - text);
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

size_t GeneralChars(double v, int digits, char* text) {
  return PrintfChars(v, std::chars_format::general, digits, text);
}

void AppendGeneralText(std::string& out, double v, int digits) {
  char text[kPrintfNumberRoom];
  out.append(text, PrintfChars(v, std::chars_format::general, digits, text));
}
