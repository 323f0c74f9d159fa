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
// "%.*f" of a finite value below 2^53 in size, from its exact binary value m * 2^-shift: the whole
// part, then the fraction times 10^decimals rounded to nearest, ties to even, as printf rounds.
// Integer arithmetic only, a few times faster than to_chars at a plot's few decimals; 0 (nothing
// written) for the values it leaves to to_chars.
size_t SmallFixedChars(double v, int decimals, char* text) {
  static constexpr uint64_t kPowers[18] = {1ull,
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
                                           100000000000000000ull};
  if (decimals < 0 || decimals > 17) return 0;
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((1ull << 52) - 1);
  if (biased == 0x7FF) return 0;                         // infinity or NaN
  const uint64_t m = biased == 0 ? fraction : fraction | 1ull << 52;
  const int shift = biased == 0 ? 1074 : 1075 - biased;  // v = m * 2^-shift
  if (shift < 0) return 0;                               // 2^53 and beyond
  uint64_t whole = 0, f = m;
  if (shift < 53) {
    whole = m >> shift;
    f = m & ((1ull << shift) - 1);
  }
  // f < 2^shift and f < 2^53: the fraction f / 2^shift times 10^decimals, below 2^110.
  const unsigned __int128 scaled = static_cast<unsigned __int128>(f) * kPowers[decimals];
  uint64_t digits = 0;
  if (shift > 0 && shift <= 110) {
    digits = static_cast<uint64_t>(scaled >> shift);
    const unsigned __int128 rest = scaled - (static_cast<unsigned __int128>(digits) << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    const bool odd = decimals > 0 ? (digits & 1) != 0 : (whole & 1) != 0;
    if (rest > half || (rest == half && odd)) ++digits;
    if (digits == kPowers[decimals]) {
      digits = 0;
      ++whole;
    }
  }  // beyond 110 the fraction is below 2^-57 of a unit of the last place: it rounds to 0
  char* at = text;
  if (negative) *at++ = '-';
  at = std::to_chars(at, text + kPrintfNumberRoom, whole).ptr;
  if (decimals > 0) {
    *at++ = '.';
    for (int k = decimals - 1; k >= 0; --k) {
      at[k] = static_cast<char>('0' + digits % 10);
      digits /= 10;
    }
    at += decimals;
  }
  return static_cast<size_t>(at - text);
}
#else
size_t SmallFixedChars(double, int, char*) { return 0; }
#endif

}  // namespace

size_t FixedChars(double v, int decimals, char* text) {
  const size_t n = SmallFixedChars(v, decimals, text);
  return n > 0 ? n : Written(v, std::chars_format::fixed, decimals, text);
}

std::string FixedText(double v, int decimals) {
  char text[kPrintfNumberRoom];
  return std::string(text, FixedChars(v, decimals, text));
}

std::string GeneralText(double v, int digits) {
  char text[kPrintfNumberRoom];
  return std::string(text, Written(v, std::chars_format::general, digits, text));
}

void AppendGeneralText(std::string& out, double v, int digits) {
  char text[kPrintfNumberRoom];
  out.append(text, Written(v, std::chars_format::general, digits, text));
}
