/*
 * Checks the generator of a staircase with a sine on each step, sample by sample against the
 * formula. Unlike a filter, the module replaces the signal and also sets the frame: dT and dF
 * follow from the sine frequency and the total number of periods. N must therefore be a multiple
 * of 4 x Nbsin x Npa, a rule tested at entry through EXCEPT and again at run time. Tests start
 * with a frame whose domain and steps differ from the result, so an untouched frame can be
 * recognised.
 */
#include "modules/analog/sine_dc_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "base/constants.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

// label, blanks up to column 44, value.
std::string ValueRow(const std::string& label, const std::string& value) {
  // The label may have at most 43 characters, since a longer one would make the unsigned pad count
  // wrap around.
  std::string row = label + std::string(43 - label.size(), ' ') + value;
  // Drops trailing blanks so that the row compares equal to what ScreenRow returns.
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

class SineDcStepsTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    // A step of 1 s in the frequency domain is far from what a run produces, so both a successful
    // and a refused run can be told from dT and Domain.
    SetUpFrame(1024, "F", 1);
    S.CanalCount = 3;
    S.CurrentPos = 1;
  }
};

TEST_F(SineDcStepsTest, DefaultsAtN1024GiveEightStepsOfEightSinePeriodsOfSixteenSamples) {
  Compute(SineDcSteps);
  // 64 periods at 4.43 MHz last about 14.45 us. Spread over 1024 samples that makes 16 samples per
  // period.
  const double fs = 4.43e6, tm = 64 / fs;  // 8 steps of 8 periods
  EXPECT_EQ(S.Domain, "T");
  EXPECT_DOUBLE_EQ(S.dT, tm / 1024);
  EXPECT_DOUBLE_EQ(S.dF, 1 / tm);
  // Still at the start, so the run was accepted.
  EXPECT_EQ(S.CurrentPos, 1);

  EXPECT_EQ(ScreenRow(5), "");
  EXPECT_EQ(ScreenRow(6), "dT = " + Using("######.#########", tm / 1024 / 1e-9) +
                              " ns    dF = " + Using("######.#########", 1 / tm / 1e6) + " MHz");
  EXPECT_EQ(ScreenRow(7), "Tm = " + Using("########.#######", tm / 1e-9) +
                              " ns    Fm = " + Using("########.#######", 1024 / tm / 1e6) + " MHz");
  EXPECT_EQ(ScreenRow(8), "");
  EXPECT_EQ(ScreenRow(9), ValueRow("Number of sine periods per step", " 8"));
  EXPECT_EQ(ScreenRow(10), ValueRow("   Frequency", "4.43 MHz"));
  EXPECT_EQ(ScreenRow(11), ValueRow("   p.p. voltage", " .1  Volt"));
  EXPECT_EQ(ScreenRow(12), ValueRow("   Initial phase", "90 degrees"));
  EXPECT_EQ(ScreenRow(13), ValueRow("Number of steps", " 8"));

  // Step i: level 0.3 + i (1 - 0.3) / 7 plus 0.05 sin, the sine starting at 90 degrees again.
  for (int i = 0; i < 8; ++i) {
    // The last step has to land on 1, so the rise of 0.7 is divided by 7 intervals, not by 8
    // steps.
    double level = 0.3 + i * 0.7 / 7;
    for (int j = 0; j < 128; ++j) {
      int s = 128 * i + j;
      // A step has 128 samples, 8 whole periods, so restarting the phase causes no jump in the
      // sine. The amplitude is half the peak-to-peak voltage of 0.1.
      ASSERT_NEAR(S.A(s), level + 0.05 * std::sin(kHalfPi + kTwoPi * j / 16), 1e-12) << s;
      ASSERT_EQ(S.B(s), 0) << s;
    }
  }
  EXPECT_NEAR(S.A(0), 0.35, 1e-12);
  // Sample 1008 begins the last period, where the sine is at its peak of 0.05 on the top level 1.
  EXPECT_NEAR(S.A(1023 - 15), 1.05, 1e-12);
}

TEST_F(SineDcStepsTest, ShapesOfTheSignal) {
  struct Case {
    const char* what;
    ParamChanges params;
    int n;
    int periods, steps;
    double phase0;  // degrees, the initial phase on the sample grid
    double low, high, ac;
  };
  // With 16 samples per period the phase grid is 22.5 degrees: 100 moves to 90, -12 to -22.5, and
  // the tie 11.25 up to 22.5. The single-step case has 128 samples per period instead.
  const std::vector<Case> cases = {
      {"phase moved to the nearest sample", {{1, "100"}}, 1024, 8, 8, 90, 0.3, 1, 0.1},
      {"negative phase", {{1, "-12"}}, 1024, 8, 8, -22.5, 0.3, 1, 0.1},
      {"half a sample rounds up", {{1, "11.25"}}, 1024, 8, 8, 22.5, 0.3, 1, 0.1},
      {"one step at PalMin", {{5, "1"}, {3, ".4"}}, 1024, 8, 1, 90, 0.3, 0.3, 0.4},
      {"falling staircase", {{4, "4"}, {5, "4"}, {6, "2"}, {7, "-1"}}, 256, 4, 4, 90, 2, -1, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // N differs between cases, so the arrays are sized again before each run.
    SetUpFrame(c.n, "T");
    Compute(SineDcSteps, c.params);
    // Samples per period. The cases are chosen so that this division has no remainder.
    const int p = c.n / (c.periods * c.steps);
    for (int i = 0; i < c.steps; ++i) {
      // A single step has no interval to divide by and stays at the low level.
      double level = c.steps > 1 ? c.low + i * (c.high - c.low) / (c.steps - 1) : c.low;
      for (int j = 0; j < p * c.periods; ++j) {
        int s = p * c.periods * i + j;
        ASSERT_NEAR(S.A(s), level + c.ac / 2 * std::sin(c.phase0 * kPi / 180 + kTwoPi * j / p), 1e-12) << s;
      }
    }
  }
}

// N changed after the entry checks, or values from a canal file: the run ends with a message and
// the frame is left alone.
TEST_F(SineDcStepsTest, RunEndsWhenTheFrameCannotHoldTheSignal) {
  struct Case {
    const char* what;
    ParamChanges params;
    int n;
    const char* message;
  };
  // For N = 128 the defaults need 4 x 8 x 8 = 256 samples. Three periods need a multiple of 96,
  // which 1024 is not.
  const std::vector<Case> cases = {
      {"N below 4 Nbsin Npa", {}, 128, "N = 128 is not a multiple of 4 x Nbsin x Npa = 256"},
      {"periods not a divisor", {{4, "3"}}, 1024, "not a multiple of 4 x Nbsin x Npa = 96"},
      {"no period", {{4, "0"}}, 1024, "needs at least one sine period per step and one step"},
      {"negative steps", {{5, "-2"}}, 1024, "needs at least one sine period per step and one step"},
      {"no frequency", {{2, "0"}}, 1024, "The sine frequency of 'Sine and DC steps' must be positive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    S.SkipWaits = "N";  // the message box waits for its key
    // The key is supplied before the run, which would otherwise wait at the message box.
    front.Feed("x");
    SetUpFrame(c.n, "F", 1);
    // A refusal in the previous case moved the position to the end, so it is put back.
    S.CurrentPos = 1;
    front.screens.clear();
    Compute(SineDcSteps, c.params);
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    EXPECT_EQ(S.Domain, "F");
    // The old step shows that the run was refused before the frame was rescaled.
    EXPECT_EQ(S.dT, 1);
    for (int s = 0; s < c.n; ++s) ASSERT_EQ(S.A(s), 0);
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
  }
}

TEST_F(SineDcStepsTest, EntryChecks) {
  struct Case {
    int field;
    ParamChanges params;
    const char* answer;
    bool warning;  // "At least 4 periods, 8 is better"
  };
  // Nbsin = 4 brings the warning but is accepted, whereas 6 brings it and is refused. Npa = 32
  // just fits, because 4 x 8 x 32 = 1024 = N.
  const std::vector<Case> cases = {
      {4, {}, "Y", false},           {4, {{4, "16"}, {5, "4"}}, "Y", false},
      {4, {{4, "4"}}, "Y", true},    {4, {{4, "6"}}, "N", true},  // not a power of two
      {4, {{4, "512"}}, "N", false},                              // N / (4 Nbsin) not whole
      {4, {{4, "0"}}, "N", true},    {5, {}, "Y", false},
      {5, {{5, "3"}}, "N", false},   {5, {{5, "64"}}, "N", false},  // 4 x 8 x 64 = 2048 > N
      {5, {{5, "32"}}, "Y", false},  {6, {{4, "6"}}, "Y", false},   // other fields are not checked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("field " + std::to_string(c.field) + (c.params.empty() ? "" : " value " + c.params[0].second));
    S.SkipWaits = "N";
    // A key is queued only where a message is due. With the KeysLeft check below, this shows that
    // the warning consumed exactly that key.
    if (c.warning) front.Feed("x");
    front.screens.clear();
    SetParams(SineDcSteps, c.params);
    S.ParamIndex = c.field;
    // Starts as accepted, so a refusal has to be written by the module.
    S.Answer = "Y";
    Call(SineDcSteps, "EXCEPT");
    EXPECT_EQ(S.Answer, c.answer);
    EXPECT_EQ(front.Seen().find("At least 4 periods, 8 is better") != std::string::npos, c.warning);
    EXPECT_EQ(front.KeysLeft(), 0u);
  }
}

TEST_F(SineDcStepsTest, LastFieldShowsTheFrameDurationAndBand) {
  SetParams(SineDcSteps, {{2, "5"}});
  Cls();
  // The text appears two rows below the cursor, hence row 17 in the checks.
  Locate(15, 5);
  // Field 7 is the last one, so the values that determine Tm and Fm are known by then.
  S.ParamIndex = 7;
  S.Answer = "Y";
  Call(SineDcSteps, "EXCEPT");
  EXPECT_EQ(S.Answer, "Y");
  // 64 periods of 1 / 5 MHz; 1024 samples in that time.
  const std::string text = "Tm = " + Str(64 / 5e6 / 1e-9) + " ns        Fm = " + Str(1024 * 5e6 / 64 / 1e6) + " MHz";
  // Centres the text on column 42 by starting half its length to the left. CInt rounds, which
  // matters when the length is odd.
  const int column = CInt(42 - text.size() / 2.0);
  EXPECT_EQ(ScreenRow(17), std::string(column - 1, ' ') + text);
  // Inverse video: the background colour is used for the letters, on colour 7.
  EXPECT_EQ(platform::Text().At(17, column).fg, S.ColorBack);
  EXPECT_EQ(platform::Text().At(17, column).bg, 7);
  EXPECT_EQ(ScreenRow(16), "");

  S.Param(2) = "0";  // nothing to show: the row is only cleared
  // The cursor is set again because the row to clear is found from it.
  Locate(15, 5);
  Call(SineDcSteps, "EXCEPT");
  EXPECT_EQ(ScreenRow(17), "");
}

TEST_F(SineDcStepsTest, ProtocolActions) {
  Call(SineDcSteps, "BEGIN");
  EXPECT_EQ(S.Title, "Sine and DC steps");
  EXPECT_EQ(S.ParamCount, 7);
  EXPECT_EQ(S.Param(4),
            "Nb. of sine periods per step  Nbsin = 2^k,   \xF3N/4 \xB3   8\xB3 4\xB3"
            "EN+0\xB3      ");
  // Without changes the parameters keep the defaults taken from the descriptions, with the padding
  // blanks removed.
  SetParams(SineDcSteps);
  const std::vector<std::string> defaults = {"90", "4.43", ".1", "8", "8", "0.3", "1"};
  // Parameters count from 1 and the vector from 0.
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(S.Param(k), defaults[static_cast<size_t>(k - 1)]);
  Cls();
  Locate(5, 1);
  Call(SineDcSteps, "HELP");
  // Trim makes the check independent of how far the title is indented.
  EXPECT_EQ(Trim(ScreenRow(5)), "Video signal constituted by one sinusoidal signal plus DC steps");
  const std::string screen = ScreenText();
  EXPECT_NE(screen.find("Test signal for measurement of differential gain and phase in TV."), std::string::npos);
  EXPECT_NE(screen.find("frame bandwith much wider than the signal spectrum"), std::string::npos);
}

}  // namespace
