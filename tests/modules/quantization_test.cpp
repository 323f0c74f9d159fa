/*
 * Checks the Quantization module as a step of the processing chain: its parameter texts, domain
 * handling, refusals and descriptions. Compute sets the parameters and quantizes S.A and S.B in
 * place, and the results are compared with levels worked out by hand. A leading zero in the bit
 * count selects the variant that has a zero level. Limits are tested twice, once at entry through
 * EXCEPT and once at run time, because the two do not refuse the same values.
 */
#include "modules/analog/quantization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame/frame_fft.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

class QuantizationTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(64, "T");
  }
};

TEST_F(QuantizationTest, BothPartsTakeTheLevelsOfTheQuantizer) {
  struct Case {
    const char* bits;
    const char* dynamic;
    double in, out;
  };
  // Distance between levels for 8 bits and Dyn = 1.4, about 0.01098.
  const double step8 = 2 * 1.4 / 255;
  // Inputs beyond the dynamic clip to the outermost level, which with a zero level lies half a
  // step inside Dyn. For 3 bits and Dyn = 2 the step is 0.571, so 0.6 falls between levels 0.286
  // and 0.857 and goes to the nearer 0.857.
  const Case kCases[] = {
      {"1", "1", 0.3, 1},
      {"1", "1", -0.01, -1},
      {"01", "1", 0.9, 0},
      {"01", "1", -5, 0},
      {"8", "1.4", 2, 1.4},
      {"8", "1.4", 0, step8 / 2},
      {"08", "1.4", 0, 0},
      {"08", "1.4", 2, 1.4 - step8 / 2},
      {"08", "1.4", -0.3 * step8, 0},
      {"3", "2", 0.6, 2 * 1.5 / 3.5},  // 8 levels 2 (+-0.5 .. +-3.5) / 3.5, steps of 2 / 3.5
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "k = \"" << c.bits << "\", Dyn = " << c.dynamic << ", x = " << c.in);
    // The frame is constant, so one sample stands for the rest, and filling both parts shows that
    // they are quantized alike.
    S.A.Fill(c.in);
    S.B.Fill(c.in);
    Compute(Quantization, {{1, c.bits}, {2, c.dynamic}});
    EXPECT_NEAR(S.A(7), c.out, 1e-14);
    EXPECT_NEAR(S.B(7), c.out, 1e-14);
  }
}

TEST_F(QuantizationTest, ASpectrumIsQuantizedInTheTimeDomainAndPrintsNothing) {
  for (int i = 0; i < S.N; ++i) {
    S.A(i) = std::sin(0.3 * i + 0.1);
    S.B(i) = 0.5 * std::cos(0.2 * i);
  }
  // Keeps the time samples, since the expected levels are computed from them and not from the
  // spectrum.
  Array<double> re = S.A, im = S.B;
  // Hands the module a spectrum, so it has to return to the time domain before quantizing.
  FFT(S.A, S.B);
  Compute(Quantization, {{1, "2"}, {2, "1"}});
  EXPECT_EQ(S.Domain, "T");
  // Four levels +-1/3, +-1: the boundaries are -2/3, 0 and 2/3.
  auto expected = [](double x) { return x >= 2.0 / 3 ? 1.0 : x >= 0 ? 1.0 / 3 : x >= -2.0 / 3 ? -1.0 / 3 : -1.0; };
  for (int i = 0; i < S.N; ++i) {
    // If the test signal is changed, keep its samples off the three boundaries: rounding in the
    // two transforms could push one across and shift the result by a whole step of 2/3.
    EXPECT_NEAR(S.A(i), expected(re(i)), 1e-12) << i;
    EXPECT_NEAR(S.B(i), expected(im(i)), 1e-12) << i;
  }
  EXPECT_EQ(ScreenRow(5), "");
}

TEST_F(QuantizationTest, ValuesThatCannotQuantizeEndTheRun) {
  struct Case {
    const char* bits;
    const char* dynamic;
    const char* message;
  };
  // The count stops at 30 because 2^30 is the largest power of two a 32-bit signed int can hold.
  // 1E9 checks that a huge number is refused too instead of wrapping into the range.
  static const Case kCases[] = {{"0", "1", "between 1 and 30"},
                                {"31", "1", "between 1 and 30"},
                                {"-4", "1", "between 1 and 30"},
                                {"1E9", "1", "between 1 and 30"},
                                {"8", "0", "the dynamic must not be 0"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.bits << " bits, Dyn " << c.dynamic);
    S.A.Fill(0.25);
    S.CanalCount = 2;
    S.CurrentPos = 1;
    // Queued in advance for the message that waits for a key.
    front.Feed("{ENTER}");
    front.screens.clear();
    Compute(Quantization, {{1, c.bits}, {2, c.dynamic}});
    EXPECT_EQ(S.CurrentPos, 2);
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
    // The refusal comes before any sample is changed.
    EXPECT_EQ(S.A(1), 0.25);
  }
}

TEST_F(QuantizationTest, ExceptRefusesMoreThan30Bits) {
  struct Case {
    const char* bits;
    const char* answer;
  };
  // The leading zero does not count towards the limit: 030 is still 30 bits and 031 is still too
  // many.
  static const Case kCases[] = {{"30", "Y"}, {"31", "N"}, {"030", "Y"}, {"031", "N"}, {"1", "Y"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bits);
    SetParams(Quantization, {{1, c.bits}});
    S.ParamIndex = 1;
    // Preset to acceptance, so an N can only come from the module.
    S.Answer = "Y";
    Call(Quantization, "EXCEPT");
    EXPECT_EQ(S.Answer, c.answer);
  }
  // A zero dynamic passes the entry check. It is refused only when the run starts.
  SetParams(Quantization, {{2, "0"}});
  S.ParamIndex = 2;
  S.Answer = "Y";
  Call(Quantization, "EXCEPT");
  EXPECT_EQ(S.Answer, "Y");
}

TEST_F(QuantizationTest, DescriptionAndHelp) {
  Call(Quantization, "BEGIN");
  EXPECT_EQ(S.Title, "Quantization");
  EXPECT_EQ(S.ParamCount, 2);
  // Split after \xB3 so that the E of EN is not read as part of the hex escape.
  EXPECT_EQ(S.Param(1),
            "Number of quantizing bits  k (1 to 30)            \xB3   8\xB3 3\xB3"
            "EN+0\xB3");
  EXPECT_EQ(S.Param(2),
            "Dynamic    Dyn                                    \xB3 1.4\xB3"
            "10\xB3"
            "CH+0\xB3");
  Call(Quantization, "HELP");
  std::string text = ScreenText();
  for (const char* line : {"Quantization of a temporal signal", "Dynamic of input signal is limited from -Dyn to +Dyn",
                           "The signal is quantized at levels separated by Step = 2 Dyn / (2^k - 1)",
                           "At the output, the signal takes:", "2^k values between  \xF1 Dyn if you type 'k'",
                           "2^k -1 values between Dyn - Step/2 and -Dyn + Step/2 if you type '0k'"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
