#include "base/printf_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Printed(const char* format, int precision, double v) {
  char text[400];
  std::snprintf(text, sizeof text, format, precision, v);
  return text;
}

// Values where a writer could go wrong: zeros, halves at the last place kept, powers of ten at
// the edge of the exponent form, the ends of the range, subnormals.
std::vector<double> EdgeValues() {
  std::vector<double> v = {0.0, -0.0, 0.5, -0.5, 0.0005, 0.0015, 0.0025, 1.0005, 2.5, 1e15, 1e16, 99999999999999.99,
                           999999999999999.9, 1e-4, 1e-5, 0.00012345678901234567, 123456789012345678.0,
                           99.99999999999999, 1599.9999999999998, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3,
                           std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(), -1e300, 4503599627370496.5, 639.9995,
                           -0.0004, -0.0005, 344.0005,
                           // exact ties at the last decimal kept, rounded to even; the ends of the
                           // integer range of doubles
                           0.0625, 0.1875, -0.0625, 1.5, 2.5, -3.5, 0.125, 0.375, 9.9995, 0.9995, 9007199254740991.0,
                           9007199254740992.0, 4503599627370495.5, -4503599627370495.5, 1e-300, -1e-320,
                           // where %g changes between its fixed and exponent forms, before and after rounding
                           1e-4, 0.000099999999999999999, 0.00009999999999999, 999999999999999.4, 999999999999999.6,
                           99999.95, 99999.94999, 0.30000000000000004, 125.0, 1e14, 1e15, -1e-4,
                           // whole numbers of as many digits as a precision, and of one more
                           -25.0, 7.0, 10.0, 99.0, 100.0, 999999999999999.0, 1000000000000000.0, -123456.0,
                           // exact ties with a whole part, and roundings that carry into it
                           12.0625, -12.1875, 1023.9375, 0.9375, 0.25, 0.75, 0.9996, 9.9999, -99.99951,
                           // scaled by 10^3, fractions of 2^-63 .. 2^-65 take the 64-bit product or none
                           std::ldexp(1.0, -11), std::ldexp(1.0, -12), std::ldexp(9007199254740991.0, -63),
                           std::ldexp(9007199254740991.0, -64), std::ldexp(9007199254740991.0, -65),
                           std::ldexp(4503599627370497.0, -63), 1e20, -1e25,
                           // values below 1, 10 and 10^14 that the rounding to 15 digits carries up
                           0.99999999999999994, 0.9999999999999999, 9.9999999999999996, 0.099999999999999999,
                           99999999999999.996, -0.99999999999999994};
  // Sixteenths with whole parts of every size: every exact tie at 0 to 3 decimals is one of them.
  for (double whole : {0.0, 1.0, 2.0, 3.0, 12.0, 99.0, 100.0, 639.0, 999.0, 1000.0, 123456.0, 1099511627776.0})
    for (int k = 0; k < 16; ++k) {
      v.push_back(whole + k / 16.0);
      v.push_back(-(whole + k / 16.0));
    }
  // Each value's neighbours, on either side of a tie or a power of ten.
  const size_t exact = v.size();
  for (size_t k = 0; k < exact; ++k) {
    v.push_back(std::nextafter(v[k], 1e308));
    v.push_back(std::nextafter(v[k], -1e308));
  }
  return v;
}

// Random doubles over the whole range of exponents, and screen coordinates on a fine grid.
std::vector<double> RandomValues() {
  std::mt19937_64 gen(12345);
  std::vector<double> v;
  for (int k = 0; k < 20000; ++k) {
    uint64_t bits = gen();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) v.push_back(d);
  }
  std::uniform_real_distribution<double> screen(-1000, 1000);
  for (int k = 0; k < 20000; ++k) v.push_back(screen(gen));
  for (int k = -4000; k <= 4000; ++k) v.push_back(k / 800.0);
  return v;
}

// printf's "%.*f" without the zeros that end its decimals, nor a point left last.
std::string Trimmed(std::string printed) {
  if (printed.find('.') == std::string::npos) return printed;
  while (printed.back() == '0') printed.pop_back();
  if (printed.back() == '.') printed.pop_back();
  return printed;
}

// The writer against printf itself, character for character, for the formats the plot files use
// and a few neighbours, in each of its forms (a text, characters in a buffer, an appended text,
// trimmed characters).
TEST(PrintfNumberTest, WritesWhatPrintfWrites) {
  std::vector<double> values = EdgeValues();
  const std::vector<double> random = RandomValues();
  values.insert(values.end(), random.begin(), random.end());
  values.insert(values.end(), {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()});
  char chars[kPrintfNumberRoom];
  for (double v : values) {
    for (int decimals : {0, 1, 2, 3, 4, 6, 17}) {
      const std::string printed = Printed("%.*f", decimals, v);
      ASSERT_EQ(FixedText(v, decimals), printed) << v;
      ASSERT_EQ(std::string(chars, FixedChars(v, decimals, chars)), printed) << v;
      ASSERT_EQ(std::string(chars, TrimmedFixedChars(v, decimals, chars)), Trimmed(printed)) << v;
    }
    for (int digits : {1, 2, 6, 10, 15, 17}) {
      const std::string printed = Printed("%.*g", digits, v);
      ASSERT_EQ(GeneralText(v, digits), printed) << v;
      std::string appended = "x,";
      AppendGeneralText(appended, v, digits);
      ASSERT_EQ(appended, "x," + printed) << v;
    }
  }
}

}  // namespace
