// The numbers of the SVG files: printf's "%.*f" without the zeros that change nothing, never "-0",
// 0 for what is not finite; the same characters appended and written in place.
#include "figures/svg_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "base/printf_number.h"

namespace {

// The number as printf writes it, then trimmed by hand.
std::string Expected(double v, int decimals) {
  // Replaced before printing, since printf would write "inf" or "nan".
  if (!std::isfinite(v)) v = 0;
  // The largest double has 309 digits before the point, so 400 leaves room for the sign, the point
  // and the few decimals used here.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  std::string s = text;
  // Without this check "100", printed with no decimals, would be trimmed to "1".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    // "3.000" has become "3." by now.
    if (s.back() == '.') s.pop_back();
  }
  // A small negative number such as -0.0004 prints as "-0.000" and is trimmed to "-0".
  return s == "-0" ? "0" : s;
}

TEST(SvgNumberTest, PrintfsDigitsWithoutZerosThatChangeNothing) {
  struct Case {
    double v;
    int decimals;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // 0.0625 and 0.1875 are exact in binary, so at three decimals they are true ties and go to the
  // even digit: 0.062 and 0.188.
  const Case cases[] = {{12.5, 3, "12.5"},    {3.0, 3, "3"},          {-0.0, 3, "0"},
                        {-0.0004, 3, "0"},    {-0.0005, 3, "-0.001"}, {0.0625, 3, "0.062"},
                        {0.1875, 3, "0.188"}, {639.9995, 3, "640"},   {466.744186, 3, "466.744"},
                        {0.005, 2, "0.01"},   {-1e-320, 3, "0"},      {1e20, 3, "100000000000000000000"},
                        {inf, 3, "0"},        {-inf, 2, "0"},         {std::nan(""), 3, "0"},
                        {100.0, 0, "100"}};
  for (const Case& c : cases) {
    EXPECT_EQ(figures::SvgNumber(c.v, c.decimals), c.text) << c.v;
    EXPECT_EQ(Expected(c.v, c.decimals), c.text) << "the case itself, against printf: " << c.v;
  }
}

TEST(SvgNumberTest, EveryFormGivesPrintfsCharacters) {
  // The fixed seed gives the same numbers at every run, so a failure can be repeated.
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> screen(-1000, 1000);
  std::uniform_int_distribution<uint64_t> bits;
  char text[kPrintfNumberRoom];
  for (int k = 0; k < 40000; ++k) {
    // Four kinds of number take turns. In the second k is odd, so the value is an odd number of
    // sixteenths, an exact tie at three decimals: k = 20001 gives 0.0625.
    double v = k % 4 == 0 ? screen(gen) : k % 4 == 1 ? (k - 20000) / 16.0 : k % 4 == 2 ? screen(gen) * 1e-3 : 0;
    if (k % 4 == 3) {
      const uint64_t b = bits(gen);
      // Random bits taken as a double reach huge and tiny values, and now and then an infinity or
      // a NaN.
      std::memcpy(&v, &b, sizeof v);
    }
    for (int decimals : {0, 2, 3}) {
      const std::string expected = Expected(v, decimals);
      ASSERT_EQ(figures::SvgNumber(v, decimals), expected) << v;
      // The string is built from the returned length, so no closing zero is needed in the buffer.
      ASSERT_EQ(std::string(text, figures::SvgNumberChars(v, decimals, text)), expected) << v;
      // The "x" shows that appending keeps what the string already held.
      std::string appended = "x";
      figures::AppendSvgNumber(appended, v, decimals);
      ASSERT_EQ(appended, "x" + expected) << v;
    }
  }
}

}  // namespace
