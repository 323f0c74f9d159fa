/*
 * Runs Butler matrices as positions of a canal and checks the signals they exchange through files.
 * WriteInputs stores the A files, the upstream matrix transforms and amplifies them into B files,
 * and the downstream matrix combines those into one output left in the frame. Because the tube is
 * linear, the two transforms cancel and that output must be the chosen input times TubeGain. Place
 * and Matrices store parameters per canal position and RunAt loads them before the call, so the
 * usual order is WriteInputs, Matrices, RunAt(1), RunAt(2).
 */
#include "modules/channel/butler_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "library/library_build.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "store/signal_file.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

using Complex = std::complex<double>;

constexpr int kN = 64;
// Module numbers as the canal stores them; kShift fills positions that must not count as a Butler
// matrix.
constexpr int kButler = 23, kShift = 21;
// The linear tube of the fixture: 6 dB of gain and a 10 degree phase shift at every level.
constexpr double kGainDb = 6, kPhaseDeg = 10;

// A .TWT table of one row per dB from -60 to +10 dB, all on the line y = x + 6 dB.
std::string LinearTube() {
  std::string t = "Linear tube, 6 dB, 10 degrees\r\n";
  for (int i = 0; i < 24; ++i) t += "comment\r\n";
  // The count must match the loop below: -60 to 10 inclusive is 71 rows.
  t += "71\r\n";
  // The table reaches far enough to stay linear: with four inputs a matrix output is below 10 dB,
  // so below -20 dB behind the attenuator, while saturation would begin at the next-to-last row,
  // +9 dB.
  for (int x = -60; x <= 10; ++x) t += std::to_string(x) + "," + std::to_string(x + 6) + ",10\r\n";
  return t;
}

// The tube behind the 30 dB attenuator of the fixture's matrices: linear, 6 - 30 dB and 10 degrees.
Complex TubeGain() { return std::polar(std::pow(10.0, (kGainDb - 30) / 20), kPhaseDeg * std::acos(-1.0) / 180); }

// Input signal j, sample n: distinct for every input.
Complex Input(int j, int n) { return {std::cos(0.3 * n + j) + 0.1 * j, std::sin(0.17 * n * (j + 1)) - 0.05 * j}; }

class ButlerMatrixTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    BuildLibrary();
    SetUpFrame(kN, "T");
    dir.Write("STOCK/LIN.TWT", LinearTube());
  }
  // Writes the input files A0.SIG .. A(s-1).SIG in the time domain.
  void WriteInputs(int s) {
    for (int j = 0; j < s; ++j) {
      for (int n = 0; n < kN; ++n) {
        S.A(n) = Input(j, n).real();
        S.B(n) = Input(j, n).imag();
      }
      // RW takes its operation as a variable; a value still equal to "W" afterwards is taken as
      // success. It is set anew for each file.
      std::string op = "W", comment = "input";
      RW(S.A, S.B, op, "A" + std::to_string(j) + ".SIG", comment, 0, 0);
      ASSERT_EQ(op, "W");
    }
  }
  // Canal position `pos` holds a Butler matrix with the given parameters (its defaults otherwise).
  void Place(int pos, const ParamChanges& changes) {
    SetParams(ButlerMatrix, changes);
    S.CanalModule(pos) = kButler;
    // The canal keeps its own copy of the seven fields. RunAt reloads S.Param from it, and a
    // downstream matrix depends on the upstream position's entries for the fields it skips itself.
    for (int k = 1; k <= 7; ++k) S.CanalParam(pos, k) = S.Param(k);
  }
  // Runs canal position `pos`.
  void RunAt(int pos) {
    // The position must be set before the call: the search for an upstream matrix starts from it,
    // and the tests read it afterwards to see whether the run ended.
    S.CurrentPos = pos;
    for (int k = 1; k <= 7; ++k) S.Param(k) = S.CanalParam(pos, k);
    Cls();
    Call(ButlerMatrix, "COMPUTE");
  }
  // Upstream at 1 (order s, LIN.TWT, attenuation 30 dB), downstream at 2 asking for `output`.
  void Matrices(int s, int output) {
    // With three positions, a run that ends early leaves CurrentPos at 3, which differs from the 1
    // or 2 left by a normal return.
    S.CanalCount = 3;
    Place(1, {{1, "1"}, {4, std::to_string(s)}, {6, "LIN"}, {7, "30"}});
    // The slashes fill the fields that a downstream matrix does not use; only its side and output
    // number are its own.
    Place(2, {{1, "2"},
              {2, "/////////////////"},
              {3, "/////////////////"},
              {4, "/////////////////"},
              {5, std::to_string(output)},
              {6, "/////////////////"},
              {7, "/////////////////"}});
    S.CanalModule(3) = kShift;
  }
};

TEST_F(ButlerMatrixTest, UpstreamThenDownstreamWithLinearAmplifiersRebuildsEveryInput) {
  const Complex gain = TubeGain();
  for (int s : {4, 16}) {
    SCOPED_TRACE(s);
    WriteInputs(s);
    Matrices(s, 0);
    RunAt(1);
    ASSERT_EQ(S.CurrentPos, 1);
    for (int l = 0; l < s; ++l) EXPECT_TRUE(platform::FileExists("B" + std::to_string(l) + ".SIG")) << l;
    for (int t = 0; t < s; ++t) {
      SCOPED_TRACE(t);
      // The change goes into the canal copy, since RunAt would overwrite S.Param. The B files of
      // the single upstream run serve every output.
      S.CanalParam(2, 5) = std::to_string(t);
      RunAt(2);
      ASSERT_EQ(S.CurrentPos, 2);
      EXPECT_EQ(S.Domain, "T");
      for (int n = 0; n < kN; ++n) {
        const Complex expected = gain * Input(t, n);
        EXPECT_NEAR(S.A(n), expected.real(), 1e-12) << n;
        EXPECT_NEAR(S.B(n), expected.imag(), 1e-12) << n;
      }
    }
  }
}

TEST_F(ButlerMatrixTest, EachUpstreamOutputIsTheAmplifiedTransformOfTheInputs) {
  WriteInputs(4);
  Matrices(4, 0);
  RunAt(1);
  EXPECT_EQ(ScreenRow(5), "Upstream matrix");
  EXPECT_EQ(ScreenRow(6), "Linear tube, 6 dB, 10 degrees");
  EXPECT_EQ(ScreenRow(7), "Output # 0  of upstream matrix");
  const Complex gain = TubeGain();
  for (int l = 0; l < 4; ++l) {
    std::string op = "R", comment;
    RW(S.A, S.B, op, "B" + std::to_string(l) + ".SIG", comment, 0, 0);
    // Without this check a failed read could leave the previous signal in the frame to be
    // compared.
    ASSERT_EQ(op, "R");
    for (int n = 0; n < kN; ++n) {
      Complex sum = 0;
      // The factor 0.5 is 1 / sqrt(4), which keeps total power unchanged. For l = 1 and j = 1 the
      // angle is -90 degrees, so that input is multiplied by -0.5i.
      for (int j = 0; j < 4; ++j) sum += Input(j, n) * std::polar(0.5, -2 * std::acos(-1.0) * l * j / 4);
      EXPECT_NEAR(S.A(n), (gain * sum).real(), 1e-12) << l << " " << n;
      EXPECT_NEAR(S.B(n), (gain * sum).imag(), 1e-12) << l << " " << n;
    }
  }
}

TEST_F(ButlerMatrixTest, TheDownstreamMatrixUsesTheLastUpstreamOneBeforeIt) {
  WriteInputs(4);
  Matrices(4, 2);
  RunAt(1);
  // Position 3 becomes another downstream matrix: it must not take position 2's skipped fields.
  Place(3, {{1, "2"}, {2, "/////////////////"}, {3, "/////////////////"}, {4, "/////////////////"}, {5, "2"}});
  // Position 3 now holds a matrix, so the canal grows to four; otherwise a normal return at 3
  // would look like an ended run.
  S.CanalCount = 4;
  S.CanalModule(4) = kShift;
  RunAt(3);
  EXPECT_EQ(S.CurrentPos, 3);
  EXPECT_EQ(ScreenRow(5), "Downstream matrix");
  const Complex gain = TubeGain();
  for (int n = 0; n < kN; ++n) {
    EXPECT_NEAR(S.A(n), (gain * Input(2, n)).real(), 1e-12) << n;
    EXPECT_NEAR(S.B(n), (gain * Input(2, n)).imag(), 1e-12) << n;
  }
}

TEST_F(ButlerMatrixTest, AnOutputNumberBeyondTheOrderIsSaidAndTakenModuloTheOrder) {
  WriteInputs(4);
  // Output 5 of an order 4 matrix becomes 5 mod 4 = 1, so input 1 is expected below.
  Matrices(4, 5);
  RunAt(1);
  front.Feed("x");
  RunAt(2);
  EXPECT_NE(front.Seen().find(" 5 : Invalid output number"), std::string::npos);
  EXPECT_EQ(S.CurrentPos, 2);
  for (int n = 0; n < kN; ++n) {
    EXPECT_NEAR(S.A(n), (TubeGain() * Input(1, n)).real(), 1e-12) << n;
    EXPECT_NEAR(S.B(n), (TubeGain() * Input(1, n)).imag(), 1e-12) << n;
  }
}

TEST_F(ButlerMatrixTest, UnusableSettingsEndTheRunWithAMessage) {
  struct Case {
    ParamChanges upstream;
    int inputs;  // input files written
    const char* message;
  };
  // The name "a" is refused beside the input files A0.SIG onwards, so case makes no difference.
  // Order 3 is not a power of two, and 128 is one but is refused as well.
  const Case kCases[] = {
      {{}, 4, nullptr},  // reference: accepted
      {{{3, "a"}}, 4, "Input and output files must have different names"},
      {{{2, "..\\A"}}, 4, "File name refused: \"..\\A\""},
      {{{3, ""}}, 4, "File name refused: \"\""},
      {{{4, "3"}}, 4, "Order of matrix 3:"},
      {{{4, "0"}}, 4, "Order of matrix 0:"},
      {{{4, "128"}}, 4, "Order of matrix 128:"},
      {{}, 3, "are not compatible with those of the programm, or file does not exist"},
      {{{6, "NOTUBE"}}, 4, "Table file STOCK\\NOTUBE.TWT not found"},
      {{{1, "3"}}, 4, "Upstream (1) or downstream (2) matrix ?"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message ? c.message : "accepted");
    // Each case starts from a new state, so a bad parameter from the case before cannot cause the
    // message.
    SetUp();
    WriteInputs(c.inputs);
    Matrices(4, 0);
    // Applied after Matrices, which would otherwise write its own values over them.
    for (const auto& change : c.upstream) S.CanalParam(1, change.first) = change.second;
    front.Feed("xx");
    RunAt(1);
    if (!c.message) {
      EXPECT_EQ(S.CurrentPos, 1);
      continue;
    }
    EXPECT_NE(front.Seen().find(c.message), std::string::npos);
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    // Removes the fourth input, so that the case with three inputs finds it absent and not left
    // over from an earlier case.
    platform::RemoveFile("A3.SIG");
  }
}

TEST_F(ButlerMatrixTest, ADownstreamMatrixWithoutItsFilesOrUpstreamMatrixEndsOrSaysSo) {
  struct Case {
    bool upstreamPlaced;
    const char* message;
    bool runEnded;
  };
  const Case kCases[] = {{false, "No upstream Butler matrix !", false},
                         {true, "are not compatible with those of the programm, or file does not exist", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    SetUp();
    Matrices(4, 0);
    // Without an upstream matrix the module gives its message, leaves the frame alone and lets the
    // run go on; with one that has not run, the B files are absent and the run ends.
    if (!c.upstreamPlaced) S.CanalModule(1) = kShift;
    // A ramp gives each sample its own value, so any change to the frame shows.
    for (int n = 0; n < kN; ++n) S.A(n) = S.B(n) = n;
    front.Feed("x");
    RunAt(2);
    EXPECT_NE(front.Seen().find(c.message), std::string::npos);
    EXPECT_EQ(S.CurrentPos, c.runEnded ? S.CanalCount : 2);
    if (!c.runEnded) {
      for (int n = 0; n < kN; ++n) EXPECT_EQ(S.A(n), n);
    }
  }
}

TEST_F(ButlerMatrixTest, EntryChecksFollowTheMatrixSide) {
  struct Case {
    int index;
    ParamChanges params;
    const char* answer;
  };
  // "Y" accepts, "N" refuses and "+n" skips the next n fields. From field 1, "+3" takes a
  // downstream matrix to field 5, its output number, and "+2" there passes over 6 and 7; an
  // upstream matrix skips field 5 by the "+1" of field 4.
  const Case kCases[] = {
      {1, {{1, "2"}}, "+3"},
      {1, {{1, "1"}}, "Y"},
      {2, {{2, "IN"}}, "Y"},
      {2, {{2, ""}}, "N"},
      {3, {{2, "IN"}, {3, "IN"}}, "N"},
      {3, {{2, "IN"}, {3, "OUT"}}, "Y"},
      {4, {{4, "8"}}, "+1"},
      {4, {{4, "6"}}, "N"},
      {4, {{4, "1"}}, "N"},
      {4, {{4, "64"}}, "+1"},
      {5, {{1, "2"}}, "+2"},
      {5, {{1, "1"}}, "Y"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.index << " " << c.params.back().second);
    SetParams(ButlerMatrix, c.params);
    S.ParamIndex = c.index;
    // The answer is preset to acceptance, so a refusal or a skip has to be written by the check
    // itself.
    S.Answer = "Y";
    front.Feed("x");
    Call(ButlerMatrix, "EXCEPT");
    EXPECT_EQ(S.Answer, c.answer);
  }
}

}  // namespace
