/*
 * Checks the coherent demodulation at two levels. The first fixture modulates a frame, optionally
 * disturbs it, calls the module alone and compares screen rows, result texts and the gain and
 * bandwidth figures left in S. The second runs a canal of modulator, filter, noise, filter and
 * demodulation, and compares its error rate with the theory. Expected figures come from
 * TheoryConstants, which depends on the modulation held in S, so it is called after a modulator
 * has run.
 */
#include "modules/digital/coherent_demodulation.h"

#include <gtest/gtest.h>

#include "support/fresh_state.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "canal/canal_file.h"
#include "driver/run.h"
#include "dsp/binary_double.h"
#include "dsp/spectral.h"
#include "frame/frame_spectral.h"
#include "library/library_build.h"
#include "modules/digital/digital_modulator.h"
#include "modules/digital/error_rate.h"
#include "state/state.h"
#include "support/module_params.h"
#include "support/scratch_dir.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

constexpr double kPi = 3.14159265358979;

// The screen row holding `text`, or "" when no row does.
std::string RowWith(const std::string& text) {
  for (int r = 1; r <= 25; ++r)
    if (ScreenRow(r).find(text) != std::string::npos) return ScreenRow(r);
  return "";
}

// `left` then `right` starting at `column` (1-based).
std::string AtColumn(const std::string& left, int column, const std::string& right) {
  // The left text must be shorter than the column, since the unsigned subtraction would wrap
  // otherwise. For "ab" and column 5 it adds 5 - 1 - 2 = 2 blanks.
  return left + std::string(static_cast<size_t>(column - 1) - left.size(), ' ') + right;
}

class CoherentDemodulationTest : public FreshState<> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    // Key presses are queued in advance so that a prompt finds an answer instead of stalling the
    // test.
    front.Feed(RepeatKeys("{ENTER}", 10));
    S.SkipWaits = "Y";
    S.A.Redim(0, S.N - 1);
    S.B.Redim(0, S.N - 1);
    S.CanalCount = 5;
    S.CurrentPos = 2;
  }
  void Modulate(const ParamChanges& params = {}) {
    // Unlike the arrays sized in SetUp, nothing is resized here: a test that resets the state or
    // changes S.N must size S.A and S.B itself first.
    ModulateAtUnitPeak(params);
    Cls();
  }
  void Demodulate(const ParamChanges& params) {
    SetParams(CoherentDemodulation, params);
    // Output starts at row 5, which is why the tests look for the noise bandwidth on that row.
    Locate(5, 1);
    CallModule(CoherentDemodulation, "COMPUTE");
  }
  ScratchDir dir;
};

TEST_F(CoherentDemodulationTest, NoiselessSixteenQamIsDecidedPerfectly) {
  Modulate();
  Demodulate({{1, "10"}, {3, "999"}});
  // The noise bandwidth given, 10 MHz, equals the Nyquist bandwidth of the signal, so the excess
  // checked below is 10 log10(1) = 0 dB.
  EXPECT_EQ(ScreenRow(5), AtColumn("Noise bandwidth = " + Using("#####.###", 10) + " MHz", 40,
                                   "Nyquist RF bandwith = " + Using("#####.###", 10) + " MHz"));
  // A theoretical BER of 999 asks for no extra noise: the lines about a theoretical C/N are absent
  // and the BER comes from counting wrong symbols, here none.
  EXPECT_EQ(RowWith("Theoretical"), "");
  EXPECT_EQ(RowWith("For C/N"), "");
  EXPECT_EQ(RowWith("Coarse tuning"),
            AtColumn("Coarse tuning of Phase and Gain : ", 47, "RMS error" + Using("###.##", 0) + " %"));
  EXPECT_EQ(RowWith("sampling instant"),
            AtColumn("Optimisation of sampling instant: ", 47, "RMS error" + Using("###.##", 0) + " %"));
  EXPECT_EQ(RowWith("Fine tuning"),
            AtColumn("Fine tuning of Phase and Gain: ", 47, "RMS error" + Using("###.##", 0) + " %"));
  // The last character, code F8 hexadecimal, is the degree sign of the PC character set. The three
  // values are rebuilt from the published ones, so the row must agree with them.
  EXPECT_EQ(RowWith("Delay "), AtColumn(AtColumn("Delay " + Using("#######.##", 0) + " ns", 28,
                                                 "Gain " + Using("###.##", S.DemodGainDb) + " dB"),
                                        52, "Phase-shift " + Using("####.##", Val(S.Result(2))) + " \xF8"));
  EXPECT_EQ(RowWith("BER ="), std::string(27, ' ') + "BER =" + Using("##.##^^^^", 0));
  EXPECT_EQ(RowWith("residual"), "Number of residual errors  0");
  EXPECT_EQ(S.CurrentPos, 2);
  EXPECT_EQ(S.Domain, "T");
  EXPECT_EQ(S.ResidualErrors, 0);
  EXPECT_NEAR(S.DemodGainDb, 0, 1e-9);
  EXPECT_NEAR(S.NoiseBwExcessDb, 0, 1e-12);
  EXPECT_EQ(S.Result(1), Str(10));
  EXPECT_NEAR(Val(S.Result(2)), 0, 1e-9);
  EXPECT_NEAR(Val(S.Result(3)), 0, 1e-9);
  EXPECT_NEAR(Val(S.Result(4)), 0, 1e-9);
  EXPECT_EQ(S.Result(5), Str(0));
  EXPECT_EQ(S.Result(6), Str(0));
  EXPECT_NEAR(Val(S.Result(7)), 0, 1e-9);
}

TEST_F(CoherentDemodulationTest, RunEndsWithAMessageWhenThereIsNothingToDemodulate) {
  struct Case {
    const char* what;
    ParamChanges demod;
    bool modulated;
    const char* nbwFile;  // NBW file content, nullptr: no file
    const char* message;
  };
  // One double of value 0 for each of the S.N frequencies, that is a well-formed file whose sum is
  // null.
  std::string zeros(static_cast<size_t>(8 * S.N), '\0');
  const std::vector<Case> cases = {
      {"no modulator upstream", {{1, "10"}}, false, nullptr, "No digital modulator upstream"},
      {"bandwidth given as 0", {{1, "0"}}, true, nullptr, "Noise bandwith is null !"},
      {"no NBW file", {}, true, nullptr, "Noise bandwith is null !"},
      {"NBW file of zeros", {}, true, "zeros", "Noise bandwith is null !"},
      {"empty NBW file", {}, true, "", "Noise bandwith is null !"},
      // 16QAM: K = 3/8; no C/N gives a BER of 0 or of K and more
      {"theoretical BER 0", {{1, "10"}, {3, "0"}}, true, nullptr, "Theoretical BER out of range"},
      {"theoretical BER K", {{1, "10"}, {3, ".375"}}, true, nullptr, "below .375"},
      {"theoretical BER above K", {{1, "10"}, {3, ".7"}}, true, nullptr, "Theoretical BER out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a reset state, so the array sizes and the canal position are set
    // again.
    ResetState();
    S.SkipWaits = "N";  // the message box waits for its key
    S.A.Redim(0, S.N - 1);
    S.B.Redim(0, S.N - 1);
    S.CanalCount = 5;
    S.CurrentPos = 2;
    // A file left by an earlier case would supply a bandwidth to the cases that expect none.
    std::remove("NBW");
    // The word "zeros" is a marker for the null bytes, which a C string cannot carry because it
    // ends at the first one.
    if (c.nbwFile) dir.Write("NBW", std::string(c.nbwFile) == "zeros" ? zeros : c.nbwFile);
    if (c.modulated) Modulate();
    // A marker planted after modulation: if it survives, the module stopped before publishing its
    // first result.
    S.Result(1) = "kept";
    front.screens.clear();
    Demodulate(c.demod);
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    EXPECT_EQ(S.Result(1), "kept");  // nothing published
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
  }
}

TEST_F(CoherentDemodulationTest, NoiseBandwidthIsTheSumOfTheFileTimesDf) {
  Modulate({{1, "PM"}});
  std::string bytes(static_cast<size_t>(8 * S.N), '\0');
  double sum = 0;
  for (int k = 0; k < S.N; ++k) {
    // Indices below 40 and above N - 40 are the low frequencies on either side of 0, negative ones
    // being at the end: 40 + 39 = 79 values of 1, the others 0.25.
    double v = k < 40 || k > S.N - 40 ? 1.0 : 0.25;  // a wider receiver than the symbol rate
    PutDoubleLE(reinterpret_cast<unsigned char*>(&bytes[static_cast<size_t>(8 * k)]), v);
    sum += v;
  }
  dir.Write("NBW", bytes);
  // Parameter 1 is left at its default of 999, which makes the module take the bandwidth from the
  // NBW file. In 1D-2 the D marks a double-precision exponent: 0.01.
  Demodulate({{3, "1D-2"}});
  // S.dF is in Hz, so the sum is too; it is divided by 1e6 for display, and compared with the 1e7
  // Hz of the Nyquist bandwidth to give the excess in decibels.
  double bw = sum * S.dF;
  EXPECT_EQ(RTrim(ScreenRow(5).substr(0, 39)), "Noise bandwidth = " + Using("#####.###", bw / 1e6) + " MHz");
  EXPECT_NEAR(S.NoiseBwExcessDb, 10 * std::log10(bw / 1e7), 1e-12);
  EXPECT_EQ(S.Result(1), Str(bw / 1e6));
  // The noise bandwidth exceeds the Nyquist one: the BER is given without and with it.
  std::string without = RowWith("not taking into account the noise BW");
  // The leading blanks matter: without them the search would also match the other line, which
  // contains the same words after "not".
  std::string with = RowWith("     taking into account the noise BW");
  double k, aq, r, berWithout;
  int errors;
  TheoryConstants(k, aq, r);
  // Recomputes the rate at the C/N that gives 1e-2 in theory, with unit gain and no other
  // correction. This is the line that leaves the wider bandwidth out.
  SymbolBer(1, 0, 0, aq * InvErfc(1e-2 / k), berWithout, errors);
  EXPECT_NEAR(berWithout, 1e-2, 1e-3);
  EXPECT_EQ(without,
            std::string(27, ' ') + "BER =" + Using("##.##^^^^", berWithout) + " not taking into account the noise BW");
  ASSERT_NE(with, "");
  double berWith = Val(S.Result(5));
  // A wider receiver lets more noise in, so the published rate has to be clearly above the
  // theoretical 1e-2.
  EXPECT_GT(berWith, 1.05e-2);
  EXPECT_EQ(with,
            std::string(27, ' ') + "BER =" + Using("##.##^^^^", berWith) + "     taking into account the noise BW");
}

TEST_F(CoherentDemodulationTest, TheoreticalLevelForFourPsk) {
  Modulate({{1, "PM"}});
  Demodulate({{1, "10"}, {3, "1D-2"}});
  double k, aq, r;
  TheoryConstants(k, aq, r);
  double cn = 20 * std::log10(aq * InvErfc(1e-2 / k));
  // 7.33 is written as a number, so this row does not rest on the same formula as the C/N computed
  // above.
  EXPECT_EQ(RowWith("Theoretical"),
            "Theoretical C/N corresponding to BER = " + NumText(0.01) + " is " + Using("###.##", 7.33) + " dB");
  EXPECT_EQ(RowWith("For C/N"), "For C/N =" + Using("###.##", cn) + " dB in Nyquist bandwidth:");
  EXPECT_EQ(RowWith("taking into account"), "");  // noise bandwidth = symbol rate: one BER line
  EXPECT_NEAR(Val(S.Result(5)), 1e-2, 1e-3);
  EXPECT_EQ(S.ResidualErrors, 0);
}

// For this constellation the row has a second figure in brackets, the C/N moved by 20 log10(r).
// The 4PSK row in the previous test has no such bracket.
TEST_F(CoherentDemodulationTest, CrossConstellationShowsItsPeakCorrection) {
  Modulate({{4, "6"}});
  Demodulate({{1, "10"}, {3, "1D-3"}});
  double k, aq, r;
  TheoryConstants(k, aq, r);
  double cn = 20 * std::log10(aq * InvErfc(1e-3 / k));
  EXPECT_EQ(RowWith("Theoretical"), "Theoretical C/N corresponding to BER = " + NumText(1e-3) + " is " +
                                        Using("###.##", cn) + "(" + Using("###.##", cn + 20 * std::log10(r)) + ") dB");
}

TEST_F(CoherentDemodulationTest, GivenPhaseDelayAndGainAreAppliedWithoutTuning) {
  Modulate();
  // The demodulation works on the frame in place, so the samples are copied beforehand for
  // comparison.
  std::vector<double> a(S.A.Data(), S.A.Data() + S.N), b(S.B.Data(), S.B.Data() + S.N);
  Demodulate({{1, "10"}, {3, "999"}, {4, "10"}, {5, "6.25"}, {6, "-1"}});  // one sample of 6.25 ns
  EXPECT_EQ(RowWith("tuning"), "");
  EXPECT_EQ(RowWith("sampling instant"), "");
  EXPECT_EQ(RowWith("Delay"), AtColumn(AtColumn("Given Delay " + Using("#######.##", 6.25) + " ns", 28,
                                                "Given Gain " + Using("###.##", -1) + " dB"),
                                       52, "Given Phase-shift " + Using("####.##", 10) + " \xF8"));
  double c = std::cos(10 * kPi / 180), s = std::sin(10 * kPi / 180);
  for (int i = 0; i < S.N; ++i) {
    // A delay of one sample takes each value from the one before, around the end of the frame.
    // Adding S.N keeps the index positive: for i = 0 it gives N - 1.
    int from = (i - 1 + S.N) % S.N;
    // The expected samples are rotated and delayed but not scaled: the gain of -1 dB is published
    // in S.DemodGainDb and result 4 instead of being multiplied into the frame.
    ASSERT_NEAR(S.A(i), a[from] * c - b[from] * s, 1e-12) << i;
    ASSERT_NEAR(S.B(i), a[from] * s + b[from] * c, 1e-12) << i;
  }
  EXPECT_NEAR(S.DemodGainDb, -1, 1e-12);
  EXPECT_NEAR(Val(S.Result(2)), 10, 1e-9);
  EXPECT_NEAR(Val(S.Result(3)), 6.25, 1e-9);
  EXPECT_NEAR(Val(S.Result(4)), -1, 1e-9);
}

TEST_F(CoherentDemodulationTest, TuningFindsAPhaseAndGainOffset) {
  struct Case {
    const char* what;
    ParamChanges modulator;
    const char* method;
    double phaseTolerance;  // degrees
  };
  // Offset QAM reads the quadrature half a symbol later: a phase error only shrinks the points,
  // so the RMS search trades a fraction of a degree against the gain.
  const std::vector<Case> cases = {
      {"16QAM fast", {}, "FAST", 1e-6},
      {"16QAM precise", {}, "PRECISE", 0.05},
      {"offset 16QAM", {{2, "OFFSET"}}, "FAST", 0.5},
      {"8PSK precise", {{1, "PM"}, {4, "8"}}, "PRECISE", 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Modulate(c.modulator);
    // The frame is weakened to 0.9 and turned by -20 degrees, so the tuning must find +20 degrees
    // and, in the fast method, a gain of -20 log10(0.9) = 0.92 dB.
    ComplexGain(0.9, -20 * kPi / 180);
    Demodulate({{1, "10"}, {2, c.method}, {3, "1D-4"}});
    EXPECT_NEAR(Val(S.Result(2)), 20, c.phaseTolerance);
    EXPECT_EQ(S.ResidualErrors, 0);
    double k, aq, r, idealBer;
    int errors;
    TheoryConstants(k, aq, r);
    // The reference rate uses the gain 1 / 0.9 that exactly undoes the weakening, for an otherwise
    // perfect signal.
    SymbolBer(1 / 0.9, 0, 0, aq * InvErfc(1e-4 / k), idealBer, errors);
    // The method is compared as a std::string because == on two char pointers compares addresses.
    // The precise method picks the gain with the lowest BER, which need not restore unit level, so
    // its rate has only an upper bound.
    if (std::string(c.method) == "FAST") {
      EXPECT_NEAR(S.DemodGainDb, -20 * std::log10(0.9), 0.01);
      EXPECT_NEAR(Val(S.Result(7)), 0, 0.01);
      EXPECT_NEAR(Val(S.Result(5)), idealBer, idealBer * 0.05);
    } else {
      EXPECT_LE(Val(S.Result(5)), idealBer * (1 + 1e-9));  // the gain for minimum BER
    }
  }
}

TEST_F(CoherentDemodulationTest, ContinuousPhaseAndFewSamplesPerSymbol) {
  Modulate({{1, "PM"}, {3, "LIN"}, {7, "CONT"}});
  Demodulate({{1, "10"}, {3, "1D-3"}});
  EXPECT_NE(RowWith("(for a 4PSK modulation)"), "");

  ResetState();
  S.SkipWaits = "Y";
  // 64 samples for 32 symbols leave two per symbol. The search for the sampling instant is then
  // skipped, while the fine tuning still runs. The arrays must be sized again after S.N changes.
  S.N = 64;
  S.A.Redim(0, S.N - 1);
  S.B.Redim(0, S.N - 1);
  Modulate({{6, "32"}});
  Demodulate({{1, "10"}, {3, "999"}});
  EXPECT_EQ(RowWith("sampling instant"), "");  // two samples per symbol
  EXPECT_NE(RowWith("Fine tuning"), "");
}

TEST_F(CoherentDemodulationTest, ProtocolActions) {
  CallModule(CoherentDemodulation, "BEGIN");
  EXPECT_EQ(S.Title, "*Coherent demodulation");
  EXPECT_EQ(S.ParamCount, 6);
  SetParams(CoherentDemodulation);
  const std::vector<std::string> defaults = {"999", "FAST", "1D-4", "999", "999", "999"};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(S.Param(k), defaults[static_cast<size_t>(k - 1)]);
  Cls();
  CallModule(CoherentDemodulation, "RESULT");
  // Result k is described on row 9 + k, so the rows read here belong to results 1, 5 and 7.
  EXPECT_EQ(ScreenRow(10), "1  Equivalent RF noise bandwidth");
  EXPECT_EQ(ScreenRow(14), "5  BER, taken into account noise BW, for the theorical C/N");
  EXPECT_EQ(ScreenRow(16), "7  RMS error, in %");
  Cls();
  CallModule(CoherentDemodulation, "HELP");
  EXPECT_NE(RowWith("Carrier recovery, coherent demodulation, timing recovery"), "");
  EXPECT_NE(RowWith("by the upstream 'Digital modulator' module."), "");
  // The answer is preset to Y and must stay so: the entry check does not refuse a negative
  // bandwidth.
  S.Answer = "Y";
  S.ParamIndex = 1;
  S.Param(1) = "-5";
  CallModule(CoherentDemodulation, "EXCEPT");
  EXPECT_EQ(S.Answer, "Y");
}

// The whole digital canal: modulator, transmit half of the Nyquist filter, Gaussian noise,
// receive half (counted in the noise bandwidth), coherent demodulation.
class DigitalCanalTest : public CoherentDemodulationTest {
 protected:
  void SetUp() override {
    CoherentDemodulationTest::SetUp();
    // Canals refer to modules by library number, so the library is built before any is placed.
    BuildLibrary();
    S.N = 8192;
    S.A.Redim(0, S.N - 1);
    S.B.Redim(0, S.N - 1);
    // The filter arrays need the same length as the frame, as filter and signal are combined
    // frequency by frequency.
    S.FilterRe.Redim(0, S.N - 1);
    S.FilterIm.Redim(0, S.N - 1);
    S.Pause = "NO";
  }
  // Runs the canal; returns the BER published by the demodulation.
  double RunChain(const ParamChanges& modulator, double cn, const std::string& theoreticalBer) {
    S.CanalCount = 5;
    // The arguments are the position in the canal, the library number and the parameter changes.
    // Number 14 is used twice, for the two halves of the Nyquist filter.
    PlaceInCanal(1, 29, modulator);
    PlaceInCanal(2, 14, {{3, "50"}});
    // Str puts a blank before a positive number, which Trim removes.
    PlaceInCanal(3, 24, {{1, Trim(Str(cn))}});
    PlaceInCanal(4, 14, {{3, "50"}, {4, "Y"}});
    PlaceInCanal(5, 30, {{3, theoreticalBer}});
    // Asks for result 5 of position 5, the BER of the demodulation; RunCanal returns the texts in
    // the order of the request.
    const std::string ber = RunCanal("NO", {{5, 5}})[0];
    EXPECT_NEAR(S.NoiseBwExcessDb, 0, 0.05);  // the receive half: noise bandwidth = symbol rate
    return Val(ber);
  }
  double TheoreticalCn(double ber) {
    double k, aq, r;
    // Uses the constants of the modulation currently in S, so a modulator with the right
    // parameters must have run before.
    TheoryConstants(k, aq, r);
    return 20 * std::log10(aq * InvErfc(ber / k));
  }
};

TEST_F(DigitalCanalTest, CountedErrorsFollowTheTheoryAtTheNoiseLevel) {
  struct Case {
    const char* what;
    ParamChanges modulator;
    double ber;
  };
  const std::vector<Case> cases = {
      {"4PSK", {{1, "PM"}, {6, "2048"}}, 1e-2},
      {"16QAM", {{6, "2048"}}, 1e-2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The noise level has to be known before the canal is built, so the modulator runs once alone
    // to leave its descriptors in S.
    SetParams(DigitalModulator, c.modulator);  // descriptors for the theoretical level
    CallModule(DigitalModulator, "COMPUTE");
    double cn = TheoreticalCn(c.ber);
    double measured = RunChain(c.modulator, cn, "999");  // no extra noise: errors are counted
    EXPECT_GT(S.ResidualErrors, 0);
    // For 16QAM, 2048 symbols of 4 bits at 1e-2 give about 82 wrong bits. Their spread is near 9,
    // or 11 percent, so a margin of 30 percent is not exceeded by chance in practice.
    EXPECT_NEAR(measured / c.ber, 1, 0.3) << measured;  // about 80 errors: statistics and approximations
  }
}

TEST_F(DigitalCanalTest, SemiAnalyticBerThroughTheFiltersMatchesTheTheory) {
  // With 512 symbols in 8192 samples there are 16 samples per symbol. The rate is computed from
  // the positions of the received points, so a few symbols suffice and the tolerance can be 5
  // percent.
  ParamChanges modulator = {{6, "512"}};
  double ber = RunChain(modulator, 60, "1D-3");  // added noise negligible
  EXPECT_NEAR(ber / 1e-3, 1, 0.05);
  EXPECT_EQ(S.ResidualErrors, 0);
  EXPECT_NEAR(Val(S.Result(7)), 0, 0.5);  // RMS error in percent
  // The modulator's impulses of height NechSymb come out of the Nyquist pair at unit peak.
  EXPECT_NEAR(S.DemodGainDb, 0, 0.01);
}

}  // namespace

namespace {

// The example canals shipped in share/STOCK load and give a readable bit error rate at the
// N they were saved for and at the largest N.
TEST_F(DigitalCanalTest, ExampleCanalsRunAndGiveAReadableBer) {
  // The canals are loaded by name from the working directory, so the stock is copied there first.
  std::filesystem::copy(std::string(TELVANOR_SOURCE_DIR) + "/share/STOCK", "STOCK",
                        std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
  for (const char* name : {"QPSK", "QAM16"}) {
    for (int n : {256, 8192}) {
      SCOPED_TRACE(std::string(name) + " N =" + Str(n));
      // The size is set and all four arrays follow it before the canal is loaded and run.
      S.N = n;
      S.A.Redim(0, n - 1);
      S.B.Redim(0, n - 1);
      S.FilterRe.Redim(0, n - 1);
      S.FilterIm.Redim(0, n - 1);
      ASSERT_TRUE(LoadCanal(name));
      ASSERT_EQ(S.CanalCount, 5);
      // Two results of the same position are requested: 5 is the BER, 6 the number of residual
      // errors.
      const std::vector<std::string> results = RunCanal("NO", {{5, 5}, {5, 6}});
      const std::string &ber = results[0], &errors = results[1];
      EXPECT_EQ(S.CurrentPos, 5);
      EXPECT_GT(Val(ber), 1e-4);  // the added noise degrades the theoretical 1E-4
      EXPECT_LT(Val(ber), 1e-3);
      EXPECT_EQ(Val(errors), 0);
      EXPECT_NEAR(S.NoiseBwExcessDb, 0, 0.05);
    }
  }
}

}  // namespace
