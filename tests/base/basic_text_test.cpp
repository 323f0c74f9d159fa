/*
 * Holds the number formatting, number reading, rounding and string helpers to exact results,
 * mostly through tables whose rows are named by SCOPED_TRACE. The free formats are checked twice:
 * against written-out texts, then against a second formatter built on snprintf, fed with edge
 * values and seeded random ones. Val is also run on what Str writes, so both must agree on the
 * exponent letter and the leading blank. Bad arguments must throw a BasicError with the right
 * number, and a call that returns instead is reported as a failure.
 */
#include "base/basic_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/errors.h"

namespace {

struct NumberCase {
  double value;
  const char* text;
};

// Fixed form lasts while the digits after the point, leading zeros included, number at most 16.
// 1e-16 needs 15 zeros and one digit and stays fixed; 1/3000 would need 3 zeros and 16 digits, so
// it takes the D form.
TEST(BasicTextStr, DoubleFreeFormat) {
  const NumberCase cases[] = {
      {0, " 0"},
      {-0.0, " 0"},
      {0.5, " .5"},
      {-0.5, "-.5"},
      {256, " 256"},
      {-1, "-1"},
      {123.456, " 123.456"},
      {1599.9999999999998, " 1600"},
      {0.1 + 0.2, " .3"},
      {1.0 / 3, " .3333333333333333"},
      {1234567, " 1234567"},
      {1e7, " 10000000"},
      {1e15, " 1000000000000000"},
      {1e16, " 1D+16"},
      {0.0001, " .0001"},
      {1e-5, " .00001"},
      {-2.5e-7, "-.00000025"},
      {1e-16, " .0000000000000001"},
      {1e-17, " 1D-17"},
      {1.0 / 3000, " 3.333333333333333D-04"},
      {1.5e300, " 1.5D+300"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Str(c.value), c.text);
    // The NumText form is the Str form plus one closing blank.
    EXPECT_EQ(NumText(c.value), std::string(c.text) + " ");
  }
}

// The limit here is 7 digits and the letter is E. 9999999.6 rounds to 10000000, which has 8
// digits, so the form is chosen after rounding.
TEST(BasicTextStr, SingleFreeFormat) {
  const NumberCase cases[] = {
      {0, " 0"},          {0.1, " .1"},          {1.0 / 3, " .3333333"},
      {1.995, " 1.995"},  {-0.001, "-.001"},     {1234567, " 1234567"},
      {1e7, " 1E+07"},    {9999999.6, " 1E+07"}, {12345678, " 1.234568E+07"},
      {0.0001, " .0001"}, {1e-5, " .00001"},     {1e-7, " .0000001"},
      {1e-8, " 1E-08"},   {1.5e-7, " 1.5E-07"},  {1599.9999999999998, " 1600"},
      {1e300, " 1E+300"},  // beyond single range: the value itself with 7 digits
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrSingle(c.value), c.text);
    EXPECT_EQ(NumTextSingle(c.value), std::string(c.text) + " ");
  }
}

// Free format computed from printf's correctly rounded "%.*e": the digits without their trailing
// zeros, in fixed form unless that needs more than `precision` digits.
std::string ReferenceFreeFormat(double v, int precision, char letter) {
  if (v == 0) return " 0";
  char buffer[64];
  // One digit stands before the point, so precision - 1 decimals give `precision` significant
  // digits. The sign is left out here and put in front later.
  std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, std::fabs(v));
  std::string digits;
  const char* p = buffer;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  std::string text = v < 0 ? "-" : " ";
  // Below 1, fixed form needs -exponent - 1 zeros before the n digits: for 1e-17 that is 16 + 1 =
  // 17, above 16, hence " 1D-17".
  if (exponent >= precision || (exponent < 0 && -exponent - 1 + n > precision)) {
    char e[16];
    std::snprintf(e, sizeof e, "%c%c%02d", letter, exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + e;
  }
  if (exponent < 0) return text + "." + std::string(-exponent - 1, '0') + digits;
  // A whole number gets back the zeros stripped above: 1e15 leaves the single digit 1 and exponent
  // 15, so 15 zeros follow.
  if (n <= exponent + 1) return text + digits + std::string(exponent + 1 - n, '0');
  return text + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
}

// Whole numbers (taken without a decimal conversion), their neighbours, rounding edges, the
// ends of the range and values of every magnitude.
TEST(BasicTextStr, FreeFormatsAgreeWithTheCorrectlyRoundedDigits) {
  std::vector<double> values = {1,     9,    10,   99,   100,  1e15, 1e15 - 1, 1e16 - 2, 1e16,
                                2e16,  9007199254740991.0, 9007199254740992.0, 9007199254740994.0,
                                9999999, 9999999.5, 10000001, 123456789, 0.5, 2.5, 1599.9999999999998,
                                999999999999999.9, 5e-324, 2.2250738585072014e-308, DBL_MAX, 1.0 / 3};
  // The fixed seed repeats the same raw draws on every run.
  std::mt19937_64 g(7);
  for (int i = 0; i < 5000; ++i) {
    // The shift keeps 53 random bits, as many as a double holds exactly, and scaling by 2^-53 puts
    // m in 0 <= m < 1.
    const double m = std::ldexp(static_cast<double>(g() >> 11), -53);
    values.push_back(m * std::pow(10.0, static_cast<int>(g() % 60) - 30));
    values.push_back(std::floor(m * std::pow(10.0, static_cast<int>(g() % 18))));
    values.push_back(std::nextafter(std::pow(10.0, static_cast<int>(g() % 40) - 20), g() % 2 ? 0.0 : 1e300));
  }
  for (double magnitude : values) {
    for (double v : {magnitude, -magnitude}) {
      SCOPED_TRACE(v);
      ASSERT_EQ(Str(v), ReferenceFreeFormat(v, 16, 'D'));
      // The cast to float is made only inside float range, since converting a larger double is
      // undefined. Beyond it the double itself is rounded to 7 digits.
      ASSERT_EQ(StrSingle(v), ReferenceFreeFormat(std::fabs(v) <= FLT_MAX ? static_cast<float>(v) : v, 7, 'E'));
    }
  }
}

TEST(BasicTextStr, NotFiniteValuesStillGiveText) {
  EXPECT_EQ(Str(NAN), " NaN");
  EXPECT_EQ(Str(INFINITY), " Inf");
  EXPECT_EQ(StrSingle(-INFINITY), "-Inf");
}

struct PictureCase {
  const char* picture;
  double value;
  const char* text;
};

// A number wider than its picture is written whole after a "%". Exact ties go to the even digit:
// 2.5 gives 2 and 3.5 gives 4. With ^^^^ the first # is kept for the sign, so ##.## shows one
// digit before the point, and 9.996 carries into the exponent as 1.00E+01.
TEST(BasicTextUsing, Pictures) {
  const PictureCase cases[] = {
      {"###.##", 3.14159, "  3.14"},
      {"###.##", -0.5, " -0.50"},
      {"###.##", 0, "  0.00"},
      {"###.##", 1234.5, "%1234.50"},
      {"###.##", 999.996, "%1000.00"},  // rounding carries into a new digit
      {"##.##", 2.675, " 2.67"},        // the binary value is just below 2.675
      {"#.##", -0.5, "-.50"},           // no room for the zero beside the sign
      {"#.##", 9.999, "%10.00"},
      {".##", 0.25, ".25"},
      {"####", 2.5, "   2"},
      {"####", 3.5, "   4"},
      {"####", -7, "  -7"},
      {"####", 12345, "%12345"},
      {"###.", 7.25, "  7."},
      {"#####.###", 2.5, "    2.500"},
      {"#######.#####", 1.0 / 3, "      0.33333"},
      {"##########.##", -1234.567, "     -1234.57"},
      {"##.#########", 0.7071067811865475, " 0.707106781"},
      {"##.##^^^^", 0.01, " 1.00E-02"},
      {"##.##^^^^", -0.5, "-5.00E-01"},
      {"##.##^^^^", 0, " 0.00E+00"},
      {"##.##^^^^", 123456, " 1.23E+05"},
      {"##.##^^^^", 9.996, " 1.00E+01"},
      {"##.##^^^^", 1e-123, " 1.00E-123"},
      {"            ##.##^^^^", 1e-3, "             1.00E-03"},
      {"x=##.# cm", 1.25, "x= 1.2 cm"},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " " + c.text);
    EXPECT_EQ(Using(c.picture, c.value), c.text);
  }
}

TEST(BasicTextUsing, PictureWithoutDigitsShowsTheNumberAsOverflow) {
  // The mark replaces the blank Str puts before a positive number: "%5", not "% 5".
  EXPECT_EQ(Using("", 5), "%5");
  EXPECT_EQ(Using("###.##", NAN), "%NaN");
}

struct ValCase {
  const char* text;
  double value;
};

// Blanks are skipped even between digits, and reading stops at the first character that cannot
// continue the number, so "3.5.2" gives 3.5. An exponent letter without digits counts for nothing.
// Values too large are held at DBL_MAX with their sign.
TEST(BasicTextVal, DecimalReading) {
  const ValCase cases[] = {
      {"", 0},         {"abc", 0},         {".", 0},       {"+", 0},       {"007", 7},         {"0.1", 0.1},
      {"+3.25", 3.25}, {"  -.5E+2x", -50}, {"1D-4", 1e-4}, {"1d-4", 1e-4}, {"2e3", 2000},      {"1E", 1},
      {" 1 2", 12},    {"- 5", -5},        {"12,5", 12},   {"3.5.2", 3.5}, {"1e999", DBL_MAX}, {"-1e999", -DBL_MAX},
      {"1e-999", 0},   {"1E0000002", 100},
  };
  for (const ValCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Val(c.text), c.value);
  }
}

TEST(BasicTextVal, ReadsBackWhatStrWrites) {
  for (double v : {0.1, -2.5e-7, 1e16, 1599.9999999999998, 1.0 / 3, 6.02e23}) {
    SCOPED_TRACE(Str(v));
    // Str keeps 16 digits, which do not identify every double: 1599.9999999999998 is written as
    // 1600. The comparison therefore allows a few units in the last place.
    EXPECT_DOUBLE_EQ(Val(Str(v)), v);
  }
}

TEST(BasicTextRounding, CIntHalvesToEven) {
  const struct {
    double x;
    int rounded;
  } cases[] = {{2.5, 2},   {3.5, 4},    {-2.5, -2}, {-3.5, -4},       {0.5, 0},          {1.5, 2},
               {-0.6, -1}, {0.4999, 0}, {7, 7},     {32767.4, 32767}, {-32768.4, -32768}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(CInt(c.x), c.rounded);
  }
}

// The range applies to the rounded value: 32767.4 above is accepted as 32767, while 32767.5 would
// become 32768 and overflows.
TEST(BasicTextRounding, CIntOutsideIntegerRangeOverflows) {
  for (double x : {32767.5, -32768.6, 1e10, -1e10, static_cast<double>(NAN)}) {
    SCOPED_TRACE(x);
    try {
      CInt(x);
      // Reached only if CInt returned without throwing.
      ADD_FAILURE() << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, kOverflow);
    }
  }
}

TEST(BasicTextRounding, IntIsFloor) {
  EXPECT_EQ(Int(2.7), 2);
  EXPECT_EQ(Int(-2.3), -3);
  EXPECT_EQ(Int(-2), -2);
}

TEST(BasicTextRounding, ClampToIntChangesItsArgument) {
  const struct {
    double x, clamped;
    int rounded;
  } cases[] = {{40000, 32767, 32767}, {-1e9, -32768, -32768}, {12.5, 12.5, 12}, {-0.5, -0.5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    // A copy, because the call writes the limited value back. Limiting does not round: 12.5 stays
    // 12.5 while the result is 12.
    double x = c.x;
    EXPECT_EQ(ClampToInt(x), c.rounded);
    EXPECT_EQ(x, c.clamped);
  }
}

TEST(BasicTextStrings, Helpers) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(LTrim("  a "), "a ");
  EXPECT_EQ(RTrim("  a "), "  a");
  EXPECT_EQ(Trim("   "), "");
  // Only ASCII letters change case. The literal is split because "\x821" would read the 1 as part
  // of the hex escape.
  EXPECT_EQ(UCase("abZ\x82"
                  "1"),
            "ABZ\x82"
            "1");
  EXPECT_EQ(LCase("AbZ\x90"), "abz\x90");
  EXPECT_EQ(Left("abc", 0), "");
  EXPECT_EQ(Left("abc", 2), "ab");
  EXPECT_EQ(Left("abc", 9), "abc");
  EXPECT_EQ(Right("abc", 2), "bc");
  EXPECT_EQ(Right("abc", 9), "abc");
  // Positions count from 1, and a length reaching past the end yields what is there.
  EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Mid("abcdef", 3), "cdef");
  EXPECT_EQ(Mid("abcdef", 5, 9), "ef");
  EXPECT_EQ(Mid("abc", 5), "");
  EXPECT_EQ(Space(3), "   ");
  EXPECT_EQ(RepeatChar(2, '.'), "..");
}

TEST(BasicTextStrings, NegativeCountsAreIllegalFunctionCalls) {
  // Mid is refused at position 0 as well as for a negative length, whereas a count of 0 is legal
  // for Left.
  const std::function<void()> calls[] = {
      [] { Left("abc", -1); },   [] { Right("abc", -1); }, [] { Mid("abc", 0); },
      [] { Mid("abc", 1, -2); }, [] { Space(-1); },        [] { RepeatChar(-3, 'x'); },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, kIllegalFunctionCall);
    }
  }
}

}  // namespace
