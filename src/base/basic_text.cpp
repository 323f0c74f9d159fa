#include "base/basic_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "base/errors.h"

namespace {

// The decimal digits of a positive finite value rounded to `digits` significant digits, and the
// power of ten of the first one (value = d0.d1d2... x 10^exponent). digits 1..17 (at most 60).
// Held in place: the numbers printed at every run make no allocation here.
struct Decimal {
  char digits[64] = {};
  int count = 0;
  int exponent = 0;
  std::string_view Digits() const { return {digits, static_cast<size_t>(count)}; }
};

Decimal ToDecimal(double magnitude, int digits) {
  Decimal d;
  // A whole number with no more digits than asked is its own digits, then zeros, as the
  // correctly rounded conversion gives it.
  if (digits <= 60 && magnitude < 9007199254740992.0 && magnitude == std::floor(magnitude)) {
    char whole[24] = {};
    auto end = std::to_chars(whole, whole + sizeof whole, static_cast<unsigned long long>(magnitude)).ptr;
    const int length = static_cast<int>(end - whole);
    if (length <= digits) {
      std::memcpy(d.digits, whole, static_cast<size_t>(length));
      std::memset(d.digits + length, '0', static_cast<size_t>(digits - length));
      d.count = digits;
      d.exponent = length - 1;
      return d;
    }
  }
  char buffer[64];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, digits - 1);
  const char* p = buffer;
  for (; p < written.ptr && *p != 'e'; ++p)
    if (*p != '.') d.digits[d.count++] = *p;
  if (p < written.ptr) {
    ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int e = 0;
    for (; p < written.ptr; ++p) e = 10 * e + (*p - '0');
    d.exponent = negative ? -e : e;
  }
  return d;
}

// Text of a value that is not a finite number (never produced by sound arithmetic).
std::string NonFiniteText(double v) {
  if (std::isnan(v)) return " NaN";
  return v < 0 ? "-Inf" : " Inf";
}

// Appends the exponent part: the letter, its sign and at least two digits.
void AppendExponent(std::string& text, char letter, int exponent) {
  char digits[12];
  auto end = std::to_chars(digits, digits + sizeof digits, exponent < 0 ? -exponent : exponent).ptr;
  text += letter;
  text += exponent < 0 ? '-' : '+';
  if (end - digits < 2) text += '0';
  text.append(digits, end);
}

// Free format with `precision` significant digits: the fixed form unless it would need more than
// `precision` digits (integer digits, or the zeros after the point and the significant digits of a
// value below 1: 1E-7 is ".0000001" in single precision, 1E-8 is "1E-08"); exponent letter `letter`.
std::string FreeFormat(double v, int precision, char letter) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  if (v == 0) return " 0";
  Decimal d = ToDecimal(std::fabs(v), precision);
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  const int n = d.count;
  const std::string_view digits = d.Digits();
  std::string text;
  text.reserve(static_cast<size_t>(n + 8 + (d.exponent < 0 ? -d.exponent : d.exponent)));
  text += v < 0 ? '-' : ' ';
  if (d.exponent >= precision || (d.exponent < 0 && -d.exponent - 1 + n > precision)) {
    text += digits[0];
    if (n > 1) {
      text += '.';
      text += digits.substr(1);
    }
    AppendExponent(text, letter, d.exponent);
    return text;
  }
  if (d.exponent < 0) {
    text += '.';
    text.append(static_cast<size_t>(-d.exponent - 1), '0');
    text += digits;
    return text;
  }
  const int intDigits = d.exponent + 1;
  if (n <= intDigits) {
    text += digits;
    text.append(static_cast<size_t>(intDigits - n), '0');
    return text;
  }
  text += digits.substr(0, static_cast<size_t>(intDigits));
  text += '.';
  text += digits.substr(static_cast<size_t>(intDigits));
  return text;
}

// The parts of a numeric picture: literal text before and after, '#' before and after the point
// (the texts are parts of the picture itself).
struct Picture {
  std::string_view prefix, suffix;
  int intPlaces = 0;
  int decimals = 0;
  bool point = false;
  bool exponent = false;
};

Picture ParsePicture(std::string_view pic) {
  Picture p;
  size_t i = pic.find_first_of("#.");
  if (i == std::string_view::npos) {
    p.prefix = pic;
    return p;
  }
  p.prefix = pic.substr(0, i);
  for (; i < pic.size() && pic[i] == '#'; ++i) ++p.intPlaces;
  if (i < pic.size() && pic[i] == '.') {
    p.point = true;
    for (++i; i < pic.size() && pic[i] == '#'; ++i) ++p.decimals;
  }
  if (pic.compare(i, 4, "^^^^") == 0) {
    p.exponent = true;
    i += 4;
  }
  p.suffix = pic.substr(i);
  return p;
}

// Fixed-point field: rounded to the picture's decimals, right-aligned, "%" + number when too wide;
// appended to `out`.
void AppendFixedField(std::string& out, const Picture& p, double v) {
  char buffer[400];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(v), std::chars_format::fixed, p.decimals);
  const std::string_view text =
      written.ec == std::errc() ? std::string_view(buffer, static_cast<size_t>(written.ptr - buffer)) : "0";
  const bool negative = std::signbit(v) && v != 0;
  std::string_view intPart = text.substr(0, text.find('.'));
  const std::string_view fraction = p.decimals > 0 ? text.substr(text.find('.') + 1) : std::string_view();
  const int width = p.intPlaces + (p.point ? 1 : 0) + p.decimals;
  // A zero integer part is dropped when the picture has no room for it beside the sign.
  if (intPart == "0" && p.intPlaces <= (negative ? 1 : 0)) intPart = {};
  const size_t size = (negative ? 1 : 0) + intPart.size() + (p.point ? 1 + fraction.size() : 0);
  if (static_cast<int>(size) > width) {
    out += '%';
  } else {
    out.append(static_cast<size_t>(width) - size, ' ');
  }
  if (negative) out += '-';
  out += intPart;
  if (p.point) {
    out += '.';
    out += fraction;
  }
}

// Exponent field: the first '#' is kept for the sign, the others hold the mantissa's digits;
// appended to `out`.
void AppendExponentField(std::string& out, const Picture& p, double v) {
  const int before = p.intPlaces > 0 ? p.intPlaces - 1 : 0;
  int digits = before + p.decimals;
  if (digits < 1) digits = 1;
  const bool negative = v < 0;
  std::string zeros;
  std::string_view all;
  Decimal d;
  int exponent = before - 1;
  if (v == 0) {
    zeros.assign(static_cast<size_t>(digits), '0');
    all = zeros;
  } else {
    d = ToDecimal(std::fabs(v), digits);
    all = d.Digits();
    exponent = d.exponent;
  }
  if (negative) {
    out += '-';
  } else if (p.intPlaces > 0) {
    out += ' ';
  }
  out += all.substr(0, static_cast<size_t>(before));
  if (p.point || before == 0) out += '.';
  out += all.substr(std::min(static_cast<size_t>(before), all.size()));
  AppendExponent(out, 'E', exponent - (before - 1));
}

// Must run before a count is cast to size_t, where a negative one would become huge.
void RequireCount(int n) {
  if (n < 0) throw BasicError(kIllegalFunctionCall);
}

}  // namespace

std::string Str(double v) { return FreeFormat(v, 16, 'D'); }

std::string StrSingle(double v) {
  // A finite value beyond FLT_MAX skips the cast, which would be undefined, and is only cut to 7
  // digits.
  if (std::isfinite(v) && std::fabs(v) <= FLT_MAX) v = static_cast<float>(v);
  return FreeFormat(v, 7, 'E');
}

std::string NumText(double v) { return Str(v) + " "; }
std::string NumTextSingle(double v) { return StrSingle(v) + " "; }

std::string Using(const std::string& picture, double v) {
  const Picture p = ParsePicture(picture);
  std::string text(p.prefix);
  if (p.intPlaces == 0 && !p.point) return text + "%" + LTrim(Str(v));
  if (!std::isfinite(v)) {
    text += '%';
    text += Trim(NonFiniteText(v));
  } else if (p.exponent) {
    AppendExponentField(text, p, v);
  } else {
    AppendFixedField(text, p, v);
  }
  text += p.suffix;
  return text;
}

// Works in two stages because from_chars takes no blanks, plus sign or D exponent: " 1 2D3" is
// collected as "12e3" and read as 12000. The sign is kept apart and applied at the end.
double Val(const std::string& text) {
  std::string number;  // the accepted characters, blanks left out, exponent letter as 'e'
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  };
  auto takeDigits = [&] {
    int count = 0;
    for (skipBlanks(); i < text.size() && text[i] >= '0' && text[i] <= '9'; skipBlanks()) {
      number += text[i++];
      ++count;
    }
    return count;
  };
  skipBlanks();
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int leadingZeros = 0, intDigits = takeDigits();
  for (char c : number) {
    if (c != '0') break;
    ++leadingZeros;
  }
  int magnitude = intDigits - leadingZeros;  // about the power of ten of the value, for overflow
  int fractionDigits = 0;
  skipBlanks();
  if (i < text.size() && text[i] == '.') {
    ++i;
    number += '.';
    size_t start = number.size();
    fractionDigits = takeDigits();
    if (magnitude == 0) {
      size_t z = start;
      while (z < number.size() && number[z] == '0') ++z;
      // Zeros after the point lower the estimate: ".001" gives -2.
      magnitude = -static_cast<int>(z - start);
    }
  }
  // Without a mantissa digit nothing is read, so "E5" and "." both give 0.
  if (intDigits + fractionDigits == 0) return 0;
  skipBlanks();
  long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    skipBlanks();
    bool expNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    bool anyDigit = false;
    for (skipBlanks(); i < text.size() && text[i] >= '0' && text[i] <= '9'; skipBlanks()) {
      // The cap keeps a long run of exponent digits from overflowing the long.
      exponent = std::min(exponent * 10 + (text[i++] - '0'), 100000L);
      anyDigit = true;
    }
    if (expNegative) exponent = -exponent;
    // An exponent letter without digits is dropped, so "12E" reads 12.
    if (anyDigit) number += "e" + std::to_string(exponent);
  }
  double value = 0;
  auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars reports overflow and underflow alike, so the estimate tells them apart: "1E400"
  // gives 1 + 400 and becomes DBL_MAX, "1E-400" gives 1 - 400 and becomes 0.
  if (res.ec == std::errc::result_out_of_range) value = magnitude + exponent > 0 ? DBL_MAX : 0;
  return negative ? -value : value;
}

int CInt(double x) {
  if (std::isnan(x)) throw BasicError(kOverflow);
  double r = std::floor(x);
  double diff = x - r;
  // 2.5 stays at 2 and 3.5 goes to 4. For -2.5 the floor is -3 and fmod gives -1, so comparing
  // with 0 also finds odd negative values.
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
  // Tested after rounding: 32767.5 becomes 32768 and raises the error, while -32768.5 becomes
  // -32768 and passes.
  if (r < -32768 || r > 32767) throw BasicError(kOverflow);
  return static_cast<int>(r);
}

double Int(double x) { return std::floor(x); }

// NaN passes both comparisons and raises overflow in CInt. The caller's x is clamped but not
// rounded: 2.5 stays 2.5 while 2 is returned.
int ClampToInt(double& x) {
  if (x < -32768) x = -32768;
  if (x > 32767) x = 32767;
  return CInt(x);
}

std::string LTrim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b);
}

std::string RTrim(const std::string& s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? "" : s.substr(0, e + 1);
}

std::string Trim(const std::string& s) { return LTrim(RTrim(s)); }

std::string UCase(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string LCase(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string Left(const std::string& s, int n) {
  RequireCount(n);
  return s.substr(0, static_cast<size_t>(n));
}

std::string Right(const std::string& s, int n) {
  RequireCount(n);
  // The length test keeps size() - n from wrapping below zero.
  return static_cast<size_t>(n) >= s.size() ? s : s.substr(s.size() - n);
}

std::string Mid(const std::string& s, int start, int n) {
  if (start < 1 || n < -1) throw BasicError(kIllegalFunctionCall);
  // substr would throw for a start well past the end, so this returns an empty text first.
  if (static_cast<size_t>(start) > s.size()) return "";
  return n < 0 ? s.substr(start - 1) : s.substr(start - 1, static_cast<size_t>(n));
}

std::string Space(int n) { return RepeatChar(n, ' '); }

std::string RepeatChar(int n, char c) {
  RequireCount(n);
  return std::string(static_cast<size_t>(n), c);
}
