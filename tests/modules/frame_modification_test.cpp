/*
 * Checks a module that adds a constant to each axis of the frame, then scales and rotates each
 * axis on its own, working in place on S.A and S.B. The tests compare it with the same formula
 * computed from saved inputs, and also cover spectra, which it first converts to time, and
 * products too large for a double. Parameters 1 to 3 are addition, factor and rotation in degrees
 * for axis A, and 4 to 6 the same for axis B.
 */
#include "modules/analog/frame_modification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame/frame_fft.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

constexpr double kPi = 3.14159265358979;

class FrameModificationTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(32, "T");
  }
};

TEST_F(FrameModificationTest, DefaultsTurnAZeroTwoFrameIntoMinusOnePlusOne) {
  // Different periods on the two axes, 3 and 2, make a mix-up of A and B show. The default
  // addition of -1 maps 2 to 1 and 0 to -1.
  for (int i = 0; i < S.N; ++i) {
    S.A(i) = i % 3 == 0 ? 2 : 0;
    S.B(i) = i % 2 == 0 ? 2 : 0;
  }
  Compute(FrameModification);
  for (int i = 0; i < S.N; ++i) {
    EXPECT_EQ(S.A(i), i % 3 == 0 ? 1 : -1) << i;
    EXPECT_EQ(S.B(i), i % 2 == 0 ? 1 : -1) << i;
  }
  EXPECT_EQ(ScreenRow(5), "");
}

TEST_F(FrameModificationTest, AdditionsComeFirstThenEachAxisIsScaledAndTurned) {
  struct Case {
    const char *a1, *m1, *r1, *a2, *m2, *r2;
  };
  static const Case kCases[] = {
      {"0", "1", "0", "0", "1", "90"},     // the B axis turned onto -A
      {"1", ".5", "0", "0", "1", "0"},     // -1/+1 into 0/+1 on A
      {"0", "1.1", "5", "0", ".9", "-3"},  // modulator unbalances
      {"-.2", "2", "180", ".3", "-1", "45"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.a1 << " " << c.m1 << " " << c.r1 << " / " << c.a2 << " " << c.m2 << " "
                                      << c.r2);
    for (int i = 0; i < S.N; ++i) {
      S.A(i) = std::cos(0.7 * i);
      S.B(i) = std::sin(1.3 * i);
    }
    // The module overwrites the frame, so the inputs are kept for the expected values.
    Array<double> re = S.A, im = S.B;
    Compute(FrameModification, {{1, c.a1}, {2, c.m1}, {3, c.r1}, {4, c.a2}, {5, c.m2}, {6, c.r2}});
    double m1 = std::stod(c.m1), r1 = std::stod(c.r1) * kPi / 180;
    double m2 = std::stod(c.m2), r2 = std::stod(c.r2) * kPi / 180;
    for (int i = 0; i < S.N; ++i) {
      // The point x on axis A and y on axis B: A goes to m1 (cos r1, sin r1), B to m2 (-sin r2, cos r2).
      double x = re(i) + std::stod(c.a1), y = im(i) + std::stod(c.a2);
      // In the last case at i = 0 the input is (1, 0), so x = 0.8 and y = 0.3. Axis A contributes
      // (-1.6, 0) and axis B (0.212, -0.212), giving about (-1.388, -0.212).
      EXPECT_NEAR(S.A(i), x * m1 * std::cos(r1) - y * m2 * std::sin(r2), 1e-14) << i;
      EXPECT_NEAR(S.B(i), x * m1 * std::sin(r1) + y * m2 * std::cos(r2), 1e-14) << i;
    }
  }
  S.A(0) = 0;
  S.B(0) = 1;
  // The additions default to -1, so they have to be set to 0 to see the rotation by itself.
  Compute(FrameModification, {{1, "0"}, {4, "0"}, {6, "90"}});
  EXPECT_NEAR(S.A(0), -1, 1e-14);
  EXPECT_NEAR(S.B(0), 0, 1e-14);
}

TEST_F(FrameModificationTest, ASpectrumIsBroughtToTheTimeDomain) {
  // The spectrum of a unit impulse at t = 0: dT on every bin.
  S.Domain = "F";
  S.A.Fill(S.dT);
  Compute(FrameModification, {{1, "0"}, {2, "3"}, {4, "0"}});
  EXPECT_EQ(S.Domain, "T");
  EXPECT_NEAR(S.A(0), 3, 1e-12);
  EXPECT_NEAR(S.A(5), 0, 1e-12);
}

TEST_F(FrameModificationTest, FactorsThatOverflowRaiseAnError) {
  S.A.Fill(10);
  try {
    // 10 times 1E308 exceeds the largest double, about 1.8E308. The module must raise the error
    // without leaving an infinity in the frame.
    Compute(FrameModification, {{1, "0"}, {2, "1E308"}, {4, "0"}});
    ADD_FAILURE() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, kOverflow);
  }
  for (int i = 0; i < S.N; ++i) ASSERT_TRUE(std::isfinite(S.A(i))) << i;
}

TEST_F(FrameModificationTest, DescriptionAndHelp) {
  Call(FrameModification, "BEGIN");
  EXPECT_EQ(S.Title, "Modif. frame/modulation");
  EXPECT_EQ(S.ParamCount, 6);
  // The literals are split after \xB3 because a hex escape takes in every hex digit that follows:
  // the C of CHIF, or the d of degree, would become part of the character code.
  EXPECT_EQ(S.Param(1),
            "Value to be added to A()  \xB3-1\xB3  10\xB3"
            "CHIF\xB3     ");
  EXPECT_EQ(S.Param(6),
            "Rotation of axis B()      \xB3 0\xB3  10\xB3"
            "CHIF\xB3"
            "degree");
  Call(FrameModification, "HELP");
  std::string text = ScreenText();
  for (const char* line :
       {"Modification of temporal signal A()+jB()",
        "Applications:", "- transformation of a -1 +1 frame in  0 +1 (simulation of FSK f.i.)",
        "- simulation of modulator unbalances.", "Nota: addition(s) ar made before multiplications/rotations"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
