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
                           -25.0, 7.0, 10.0, 99.0, 100.0, 999999999999999.0, 1000000000000000.0, -123456.0};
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

// The writer against printf itself, character for character, for the formats the plot files use
// and a few neighbours, in each of its forms (a text, characters in a buffer, an appended text).
TEST(PrintfNumberTest, WritesWhatPrintfWrites) {
  std::vector<double> values = EdgeValues();
  const std::vector<double> random = RandomValues();
  values.insert(values.end(), random.begin(), random.end());
  char chars[kPrintfNumberRoom];
  for (double v : values) {
    for (int decimals : {0, 1, 2, 3, 6, 17}) {
      const std::string printed = Printed("%.*f", decimals, v);
      ASSERT_EQ(FixedText(v, decimals), printed) << v;
      ASSERT_EQ(std::string(chars, FixedChars(v, decimals, chars)), printed) << v;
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
