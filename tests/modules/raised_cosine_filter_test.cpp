/*
 * Checks the gain of the raised cosine filter bin by bin, along with its printed lines, its record
 * for other modules and its parameter checks. The fixture loads a flat spectrum, so that after a
 * run the first array holds the gain itself. Because the filter multiplies the arrays in place, a
 * test that runs it again must fill them again first. A separate test compares the transition
 * formula with std::pow over a fine grid.
 */
#include "modules/analog/raised_cosine_filter.h"
#include "library/library.h"

#include <gtest/gtest.h>

#include "support/fresh_state.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/constants.h"
#include "frame/frame_fft.h"
#include "frame/noise_bandwidth.h"
#include "modules/analog/raised_cosine_response.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "support/scratch_dir.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

// The gain at B/2 for a half share of the filter: the square root of the full filter's 0.5 there.
const double kRootHalf = 1 / std::sqrt(2.0);

class RaisedCosineFilterTest : public FreshState<> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    // dF = 0.1 MHz: the default bandwidth of 10 MHz puts B/2 at bin 50 of 128.
    S.N = 256;
    S.dF = 1e5;
    S.dT = 1 / (S.N * S.dF);
    S.A.Redim(0, S.N - 1);
    S.B.Redim(0, S.N - 1);
    S.FilterRe.Redim(0, S.N - 1);
    S.FilterIm.Redim(0, S.N - 1);
    S.A.Fill(1);
    S.B.Fill(-2);
    S.Domain = "F";
  }
  // gtest calls this even after a fatal assertion, so the noise bandwidth file is closed also when
  // a test stops early.
  void TearDown() override {
    CloseNoiseBandwidthFile();
    FreshState::TearDown();
  }

  // "COMPUTE" with the parameter texts as the canal stores them, the cursor where the run puts it.
  void Compute(const std::string& b, const std::string& r, const std::string& p, const std::string& included = "N") {
    S.Param(1) = b;
    S.Param(2) = r;
    S.Param(3) = p;
    S.Param(4) = included;
    S.Action = "COMPUTE";
    Locate(5, 1);
    Perform(RaisedCosineFilter());
  }
  // Gain at bin k, read from the filtered flat spectrum (1 - 2j everywhere before).
  double Gain(int k) const { return S.A(k); }

  ScratchDir dir;
};

TEST_F(RaisedCosineFilterTest, FullRaisedCosineHasHalfGainAtTheEdgeAndComplementarySlopes) {
  Compute("10", "50", "100");
  EXPECT_NEAR(Gain(50), 0.5, 1e-14);
  // Transition band from (1 - R) B/2 to (1 + R) B/2: bins 26..75.
  for (int m = 1; m <= 24; ++m) EXPECT_NEAR(Gain(50 - m) + Gain(50 + m), 1.0, 1e-14) << "m = " << m;
  for (int k = 1; k <= 25; ++k) EXPECT_EQ(Gain(k), 1.0) << k;
  for (int k = 26; k <= 74; ++k) {
    EXPECT_GT(Gain(k), 0.0) << k;
    EXPECT_LT(Gain(k), 1.0) << k;
    EXPECT_LT(Gain(k), Gain(k - 1)) << k;
  }
  for (int k = 75; k < 128; ++k) EXPECT_NEAR(Gain(k), 0.0, 1e-15) << k;
  // Even in frequency, real gain: both parts scaled alike, bins k and N - k alike.
  for (int k = 1; k < 128; ++k) {
    EXPECT_EQ(S.A(256 - k), Gain(k)) << k;
    EXPECT_EQ(S.B(k), -2 * Gain(k)) << k;
    EXPECT_EQ(S.B(256 - k), -2 * Gain(k)) << k;
  }
}

TEST_F(RaisedCosineFilterTest, HalfShareIsTheSquareRootOfTheFullResponse) {
  Compute("10", "50", "100");
  // The full response must be copied before the arrays are filled again, since the second run
  // overwrites them.
  Array<double> full = S.A;
  S.A.Fill(1);
  S.B.Fill(-2);
  Compute("10", "50", "50");
  EXPECT_NEAR(Gain(50), kRootHalf, 1e-15);
  for (int k = 1; k < 128; ++k) EXPECT_NEAR(Gain(k) * Gain(k), full(k), 1e-14) << k;
}

// The gain at a half share is the one pow gives, bit for bit, over the whole transition band and
// past its ends.
TEST(RaisedCosineTransitionGainTest, TheHalfShareIsTheSineAsPowGivesIt) {
  for (double r : {0.05, 0.2, 0.35, 0.5, 1.0}) {
    for (int k = 0; k <= 4000; ++k) {
      // x is the frequency relative to B/2, so the band runs from 1 - r to 1 + r. The sine is 1 at
      // its lower end, 0.7071 at x = 1 and 0 at its upper end. Every seventh point is moved by
      // 1e-12 off the regular grid.
      const double x = (1 - r) + 2 * r * k / 4000.0 + (k % 7 == 0 ? 1e-12 : 0);
      double base = std::sin((kQuarterPi + (r - x) * kQuarterPi) / r);
      // Rounding can leave the sine just below 0 at the upper end of the band, and the gain must
      // then be 0.
      if (base <= 0) base = 0;
      // The exponent is twice the share: 1 for a half share, and 2 for the full filter, which
      // gives 0.7071 squared, 0.5, at x = 1.
      const double expected = std::pow(base, 0.5 * 2);
      const double gain = RaisedCosineTransitionGain(x, r, 0.5);
      // Comparing bytes is stricter than ==, which would take -0 and 0 as equal.
      EXPECT_EQ(std::memcmp(&gain, &expected, sizeof gain), 0) << "r = " << r << ", x = " << x;
    }
  }
}

TEST_F(RaisedCosineFilterTest, PrintedLines) {
  Compute("10", "50", "50");
  EXPECT_EQ(ScreenRow(5), "Raised cosine filter ( 50 % of Nyquist format)");
  EXPECT_EQ(ScreenRow(6), "Roll-off coefficient =  50 %");
  EXPECT_EQ(ScreenRow(7), "RF bandwidth =    10.000 MHz");
  EXPECT_EQ(ScreenRow(8), "");
  EXPECT_EQ(CsrLin(), 8);
}

// When fewer than three bins fall in the transition band, the filter becomes rectangular and B/2
// moves to the nearest bin. For B = 7.07 and R = 2 %, B/2 is at 35.35 bins and the band runs from
// 34.64 to 36.06, which holds bins 35 and 36 only. The bandwidth printed is then 2 * 35 * 0.1 = 7
// MHz.
TEST_F(RaisedCosineFilterTest, NarrowTransitionBandsAreRoundedToARectangularFilter) {
  struct Case {
    const char* b;
    const char* r;
    const char* p;
    const char* bandwidthLine;  // the line that follows "There is less than three samples on filter edges"
    int t;                      // bin nearest B/2
  };
  static const Case kCases[] = {
      {"10.04", "0", "50", "Bandwith has been rounded to    10.000 MHz and R to zero", 50},
      {"10.04", "0", "100", "Bandwith has been rounded to    10.000 MHz and R to zero", 50},
      {"7.07", "2", "50", "Bandwith has been rounded to     7.000 MHz and R to zero", 35},   // kLow 35, kHigh 36
      {"7.07", "1", "100", "Bandwith has been rounded to     7.000 MHz and R to zero", 35},  // kLow = kHigh = 35
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "B = " << c.b << ", R = " << c.r << ", P = " << c.p);
    Cls();
    S.A.Fill(1);
    S.B.Fill(-2);
    Compute(c.b, c.r, c.p);
    EXPECT_EQ(ScreenRow(8), "There is less than three samples on filter edges");
    EXPECT_EQ(ScreenRow(9), c.bandwidthLine);
    for (int k = 1; k < 128; ++k) {
      // The edge bin gets 0.7071 for a share of 100 % as well as for 50 %, unlike the ordinary
      // full filter, whose gain there is 0.5.
      double expected = k < c.t ? 1.0 : k == c.t ? kRootHalf : 0.0;
      EXPECT_EQ(Gain(k), expected) << "k = " << k;
    }
  }
}

// B/2 is 15 MHz, or bin 150, beyond the last bin at 128. With R = 0 every bin up to 128 is inside
// the band, and yet bin 128 must come out as 0. Bin 0 is given values of its own, 3 and 4, to show
// that it is not touched.
TEST_F(RaisedCosineFilterTest, DcBinIsKeptAndTheBandEdgeBinCleared) {
  for (const char* r : {"50", "0", "100"}) {
    SCOPED_TRACE(::testing::Message() << "R = " << r);
    S.A.Fill(1);
    S.B.Fill(-2);
    S.A(0) = 3;
    S.B(0) = 4;
    Compute("30", r, "50");  // B/2 beyond the frame: the transition band is cut by the loop
    EXPECT_EQ(S.A(0), 3);
    EXPECT_EQ(S.B(0), 4);
    EXPECT_EQ(S.A(128), 0);
    EXPECT_EQ(S.B(128), 0);
  }
}

TEST_F(RaisedCosineFilterTest, ATimeSignalIsFilteredAsItsSpectrumAndLeftInTheFrequencyDomain) {
  for (int t = 0; t < S.N; ++t) {
    S.A(t) = std::cos(0.3 * t) + (t % 7 == 0);
    S.B(t) = std::sin(0.05 * t * t);
  }
  // Both parts are copied before the run, which turns the arrays into the filtered spectrum. The
  // copies are transformed separately below to give the expected values.
  Array<double> re = S.A, im = S.B;
  S.Domain = "T";
  Compute("10", "40", "50");
  EXPECT_EQ(S.Domain, "F");
  Array<double> filtered = S.A, filteredIm = S.B;
  // The domain must read "F" here, or the flat fill would be taken for a time signal and
  // transformed before the filter.
  S.Domain = "F";
  S.A.Fill(1);
  S.B.Fill(0);
  Compute("10", "40", "50");
  Array<double> gain = S.A;
  // The copies still hold the time signal, so the domain is set back to "T" before they are
  // transformed.
  S.Domain = "T";
  FFT(re, im);
  for (int k = 0; k < S.N; ++k) {
    EXPECT_NEAR(filtered(k), re(k) * gain(k), 1e-20) << k;
    EXPECT_NEAR(filteredIm(k), im(k) * gain(k), 1e-20) << k;
  }
}

TEST_F(RaisedCosineFilterTest, EveryBinIsRecordedOnceAndIncludedFiltersReachTheNoiseBandwidth) {
  // The gains, read from a flat spectrum.
  Compute("10", "50", "100");
  Array<double> gain = S.A;
  struct Case {
    const char* included;
    bool file;
  };
  static const Case kCases[] = {{"N", false}, {"Y", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "included " << c.included);
    platform::RemoveFile("NBW");
    Cls();
    S.FilterView = "ALL";
    // The record starts at 2 rather than 1 so that a factor applied in place can be told from a
    // value simply stored.
    S.FilterRe.Fill(2.0);
    S.FilterIm.Fill(0.0);
    S.NbwFirst = 1;
    // Starting in the time domain makes the run switch domains, so the order of the printed lines
    // can be checked around that switch.
    S.Domain = "T";
    Compute("10", "50", "100", c.included);
    // Once each: the accumulated record is 2 H, not 2 H^2.
    for (int k = 0; k < S.N; ++k) {
      EXPECT_EQ(S.FilterRe(k), 2 * gain(k)) << k;
      EXPECT_EQ(S.FilterIm(k), 0.0) << k;
    }
    EXPECT_EQ(platform::FileExists("NBW"), c.file);
    if (c.file) {
      // The inclusion line comes before the domain switch and the bandwidth line.
      EXPECT_EQ(ScreenRow(7), "This filter is included in the receiver (noise bandwidth )");
      EXPECT_EQ(ScreenRow(8), "RF bandwidth =    10.000 MHz");
      std::string bytes;
      ASSERT_TRUE(platform::ReadWholeFile("NBW", bytes));
      // The file holds one double of 8 bytes for each of the 256 bins, 2048 bytes, without a
      // header. Each is the square of the gain, the factor that applies to noise power.
      ASSERT_EQ(bytes.size(), 8u * 256);
      for (int k = 0; k < S.N; ++k) {
        double v;
        std::memcpy(&v, bytes.data() + 8 * k, 8);
        EXPECT_EQ(v, gain(k) * gain(k)) << k;
      }
    } else {
      EXPECT_EQ(ScreenRow(7), "RF bandwidth =    10.000 MHz");
    }
  }
}

// A share of -50 % makes the exponent -1, so the gain is 1 divided by the sine. For B = 10 the
// band ends exactly on bin 75, where the sine is 0, and the run must raise a division by zero. For
// B = 10.04 it ends at 75.3, between two bins, and all gains stay finite. A share of 0 gives the
// exponent 0 and no error.
TEST_F(RaisedCosineFilterTest, ANegativeShareFromACanalFileNeverGivesAnInfiniteGain) {
  struct Case {
    const char* b;
    const char* p;
    bool divisionByZero;  // a bin sits at (1 + R) B/2, where the sine is 0
  };
  static const Case kCases[] = {{"10", "-50", true}, {"10.04", "-50", false}, {"10", "0", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "B = " << c.b << ", P = " << c.p);
    S.A.Fill(1);
    S.B.Fill(-2);
    try {
      Compute(c.b, "50", c.p);
      // This line is reached only when no error was raised, so it fails the case that expects one.
      EXPECT_FALSE(c.divisionByZero) << "no error";
      for (int k = 0; k < S.N; ++k) EXPECT_TRUE(std::isfinite(S.A(k)) && std::isfinite(S.B(k))) << k;
    } catch (const BasicError& e) {
      EXPECT_TRUE(c.divisionByZero) << "error " << e.number;
      EXPECT_EQ(e.number, kDivisionByZero);
    }
  }
}

// The upper limit of 100 applies to field 2 alone; 101 in the bandwidth and 250 in the share pass.
// A refusal is reported through the answer, and the text typed is left as it was.
TEST_F(RaisedCosineFilterTest, OnlyARollOffAbove100IsRefused) {
  struct Case {
    int field;
    const char* value;
    const char* answer;
  };
  static const Case kCases[] = {{2, "100", "Y"}, {2, "101", "N"}, {2, "0", "Y"}, {1, "101", "Y"}, {3, "250", "Y"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "field " << c.field << " = " << c.value);
    S.Param(1) = "10";
    S.Param(2) = "50";
    S.Param(3) = "50";
    S.Param(4) = "N";
    S.Param(c.field) = c.value;
    S.ParamIndex = c.field;
    S.Answer = "Y";
    S.Action = "EXCEPT";
    Perform(RaisedCosineFilter());
    EXPECT_EQ(S.Answer, c.answer);
    EXPECT_EQ(S.Param(c.field), c.value);
  }
}

TEST_F(RaisedCosineFilterTest, DescriptionAndHelp) {
  S.Action = "BEGIN";
  Perform(RaisedCosineFilter());
  EXPECT_EQ(S.Title, "Raised cosine filter");
  EXPECT_EQ(S.ParamCount, 4);
  // The literal is cut after some of the \xB3 escapes because a hexadecimal escape takes in every
  // hex digit that follows it. Joined up, the "10" or the "C" of "CH+0" would become part of the
  // escape.
  EXPECT_EQ(S.Param(1),
            "Bandwidth (near 1/T if digital modulation)  \xB3  10\xB3"
            "10\xB3"
            "CH+0\xB3UF");
  EXPECT_EQ(S.Param(2),
            "Roll-off coefficient                        \xB3  50\xB3 3\xB3"
            "ENT+\xB3 %");
  EXPECT_EQ(S.Param(3),
            "Percentage of total roll-off                \xB3  50\xB3 3\xB3"
            "EN+0\xB3 %");
  EXPECT_EQ(S.Param(4), "Filter included in noise BW   (y/n)         \xB3   N\xB3 1\xB3YYNN\xB3  ");
  // "BEGIN" must print nothing: it only fills the title, the parameter count and the parameter
  // descriptions.
  EXPECT_EQ(ScreenText().find_first_not_of(" \n"), std::string::npos);
  S.Action = "HELP";
  Perform(RaisedCosineFilter());
  std::string text = ScreenText();
  for (const char* line :
       {"Nyquist filter (raised cosinus), rectangular if Coeff = 0%", "Set B = 1 / T to null intersymbol distortion",
        "In case of rectangular filter, mind the signification of results,",
        "because the decrease of temporal signal is very slow."})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
