// The auto-adaptive equalizer as a canal module: its parameter checks, the messages that end a
// run, a two rays channel equalized, the keys after the convergence and the signature search.
#include "modules/digital/equalizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "frame/frame_fft.h"
#include "frame/frame_spectral.h"
#include "frame/noise_bandwidth.h"
#include "graphics/plot_support.h"
#include "modules/analog/raised_cosine_filter.h"
#include "modules/channel/two_rays_filter.h"
#include "modules/digital/coherent_demodulation.h"
#include "modules/digital/digital_modulator.h"
#include "modules/digital/equalizer_convergence.h"
#include "modules/digital/equalizer_settings.h"
#include "modules/digital/equalizer_start.h"
#include "platform/framebuffer.h"
#include "platform/frontend.h"
#include "state/state.h"
#include "store/signal_file.h"
#include "support/fresh_state.h"
#include "support/module_params.h"
#include "support/scratch_dir.h"

namespace {

using Cx = std::complex<double>;
const double kTwoPiExact = 2 * std::acos(-1.0);

// Canal positions of the chain the tests build: modulator, Nyquist filter, two rays model,
// equalizer, coherent demodulation.
constexpr int kModulator = 1, kNyquist = 2, kTwoRays = 3, kEqualizer = 4, kDemodulator = 5;

// What the two rays model does before the equalizer, with its parameters (dB, time unit,
// frequency unit) in the canal at position kTwoRays.
void TwoRaysChannel(double s, double tau, double fn) {
  // The equalizer reads the channel's parameters back from the canal, as text, so they must agree
  // with the filter applied below.
  S.CanalParam(kTwoRays, 1) = Trim(Str(s));
  S.CanalParam(kTwoRays, 2) = Trim(Str(tau));
  S.CanalParam(kTwoRays, 3) = Trim(Str(fn));
  S.CanalParam(kTwoRays, 4) = "GD0";
  // SIGNAL has to hold the frame in the time domain, before the channel, since later tries apply
  // another selectivity to it.
  if (S.Domain == "F") FFT(S.A, S.B);
  std::string op = "W", comment;
  RW(S.A, S.B, op, "SIGNAL", comment, 0, 0);
  ASSERT_EQ(op, "W");
  // With the cumulated view the filter record before the channel is kept too, so that a new try
  // does not pile one channel on another. `op` is set again because RW takes it as a variable and
  // may change it.
  if (S.FilterView == "ALL") {
    op = "W";
    RW(S.FilterRe, S.FilterIm, op, "FILTER", comment, 0, 0);
  }
  double gd;
  // The units turn the canal's figures into seconds and hertz: a delay of 30 with a unit of 1 ns
  // is 30e-9 s.
  TwoRaysFilter(s, tau * S.Ut, fn * S.Uf, gd, "GD0");
}

// Runs the modules one by one on the global state S, without the canal driver. The helpers follow
// the chain: Transmit, then TwoRaysChannel, then Equalize or Demodulated, each working on the
// frame the one before left in S. A module helper sets S.CurrentPos before it sets parameters, as
// these belong to a canal position. The front end records screens, waits, tones and pauses for the
// checks.
class EqualizerTest : public FreshState<PlotRecorder> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    Fresh();
  }
  // The state, the graphics and the front end's records as at the start of a test.
  void Fresh() {
    // The reset comes first because all that follows fills the state it clears. Tests that loop
    // over cases call Fresh again so that no case inherits the canal, results or records of the
    // one before.
    ResetState();
    platform::ResetGraphics();
    front.shots.clear();
    front.waits.clear();
    front.tones.clear();
    front.pauses.clear();
    S.N = 1024;
    S.A.Redim(0, S.N - 1);
    S.B.Redim(0, S.N - 1);
    S.FilterRe.Redim(0, S.N - 1);
    S.FilterIm.Redim(0, S.N - 1);
    // A record of ones is the neutral start for filters that multiply into it.
    S.FilterRe.Fill(1);
    S.LibName(29) = "Digital modulator";
    S.LibName(14) = "Raised cosine filter";
    S.LibName(34) = "Two rays model";
    S.LibName(35) = "*Auto-adaptative equalizer";
    S.LibName(30) = "*Coherent demodulation";
    S.CanalCount = 5;
    // Canal positions start at 1, so the leading 0 only fills index 0. The order must match
    // kModulator to kDemodulator.
    const int entries[] = {0, 29, 14, 34, 35, 30};
    for (int pos = 1; pos <= 5; ++pos) S.CanalModule(pos) = entries[pos];
    // By default no key is awaited; a test that feeds keys sets this to "N" itself.
    S.SkipWaits = "Y";
  }
  void TearDown() override {
    // The file is closed here because `dir`, a member, is destroyed only after TearDown.
    CloseNoiseBandwidthFile();
    platform::ResetGraphics();
    FreshState::TearDown();
  }
  // 16QAM (or `modulation`) of 128 symbols of 8 samples through the full Nyquist filter: no
  // intersymbol interference at the symbol instants.
  void Transmit(const ParamChanges& modulation = {}) {
    S.CurrentPos = kModulator;
    // 1024 samples over 128 symbols give the 8 samples per symbol that the tests count on. The
    // caller's changes are added after this one.
    ParamChanges m = {{6, "128"}};
    m.insert(m.end(), modulation.begin(), modulation.end());
    SetParams(DigitalModulator, m);
    CallModule(DigitalModulator, "COMPUTE");
    S.CurrentPos = kNyquist;
    SetParams(RaisedCosineFilter, {{3, "100"}});
    CallModule(RaisedCosineFilter, "COMPUTE");
  }
  void Equalize(const ParamChanges& changes = {}) {
    S.CurrentPos = kEqualizer;
    SetParams(AutoAdaptiveEqualizer, changes);
    // The module prints from the cursor on, so this fixes the rows that the tests read with
    // ScreenRow.
    Locate(5, 1);
    CallModule(AutoAdaptiveEqualizer, "COMPUTE");
  }
  // The coherent demodulation's bit error rate for a theoretical 1E-4 (Result(5)).
  double Demodulated() {
    S.CurrentPos = kDemodulator;
    SetParams(CoherentDemodulation, {{1, "10"}, {3, "1D-4"}});
    Locate(5, 1);
    CallModule(CoherentDemodulation, "COMPUTE");
    // Result(7), the receiver's own RMS error, is left by the same call and can be read after it.
    return Val(S.Result(5));
  }
  // The tries after the convergence through a 10 dB notch, driven by `keys` (EQUAL.HLP at hand).
  void TryWithKeys(const std::string& keys) {
    // Waits must be on for the module to read keys, and the keys must be queued before Equalize,
    // which returns only when the tries are over.
    S.SkipWaits = "N";
    std::filesystem::copy(std::string(TELVANOR_SOURCE_DIR) + "/share/EQUAL.HLP", "EQUAL.HLP");
    front.Feed(keys);
    Transmit();
    TwoRaysChannel(10, 30, 0);
    Equalize();
  }
  // True when a screen awaiting a key showed the equalizer's help page.
  bool HelpShown() const {
    for (const auto& w : front.waits)
      if (Shows(w, "Auto-adaptive equalizer : keys and signatures")) return true;
    return false;
  }
  ScratchDir dir;
};

// The frame after the channel, kept so that another receiver can be tried on it.
struct SavedFrame {
  Array<double> a, b;
  // The same arrays hold either a time frame or a spectrum, so the domain has to be put back with
  // them.
  std::string domain;
  SavedFrame() : a(S.A), b(S.B), domain(S.Domain) {}
  void Restore() const {
    S.A = a;
    S.B = b;
    S.Domain = domain;
  }
};

// A watcher keeping the RMS error of every frame.
struct FrameLog : ConvergenceWatcher {
  std::vector<double> rms;
  void FrameDone(long, double r) override { rms.push_back(r); }
};

// The first half drives the parts of the equalizer directly to see the error of each frame; the
// second half runs the whole module on the same channel output and compares the receiver with and
// without it.
TEST_F(EqualizerTest, ATenDecibelNotchIsEqualizedBlindly) {
  Transmit();
  TwoRaysChannel(10, 30, 0);
  SavedFrame channel;

  // The convergence itself: the RMS error falls from frame to frame below the 10 % threshold.
  EqualizerSettings p;
  Constellation c;
  ASSERT_TRUE(ReadConstellation(c));
  double g = 0, theta = 0;
  ASSERT_TRUE(StartingGainPhase(true, c, g, theta));
  // Only the phase is applied to the frame, with a gain of 1; the gain g goes to the coefficients
  // through ResetTaps. Both are settled before the filter takes its input and converges.
  ComplexGain(1, theta);
  EqualizerFilter eq(p, c);
  eq.ResetTaps(g);
  eq.TakeInput();
  FrameLog log;
  Converge(eq, ConvergenceLength(p, S.SymbolCount), nullptr, log);
  // Ten frames of 128 symbols make the 1280 symbols of the default length.
  ASSERT_EQ(log.rms.size(), 10u);
  EXPECT_GT(log.rms.front(), 15);
  EXPECT_LT(log.rms.back(), 1);
  EXPECT_LT(log.rms.back(), log.rms[4]);

  // The receiver without and with the module: its RMS error (intersymbol interference left after
  // its own phase, gain and timing) and its bit error rate for a theoretical 1E-4.
  channel.Restore();
  double berAlone = Demodulated();
  // Read at once, because the second demodulation below writes the same result.
  double rmsAlone = Val(S.Result(7));
  // The demodulation works on the shared frame, so the equalizer is given the channel output again
  // and both receivers start from the same samples.
  channel.Restore();
  Equalize();
  EXPECT_EQ(S.CurrentPos, kEqualizer);
  EXPECT_LT(Val(S.Result(1)), 1);
  EXPECT_EQ(S.Result(2), "");
  EXPECT_EQ(S.Domain, "T");
  double berEqualized = Demodulated();
  EXPECT_GT(rmsAlone, 10);
  EXPECT_LT(Val(S.Result(7)), 1);
  EXPECT_GT(berAlone, 1e-2);
  // The equalized link must stay within 20 % of theory, that is between 0.8E-4 and 1.2E-4.
  EXPECT_NEAR(berEqualized / 1e-4, 1, 0.2);
}

// The "EXCEPT" call checks one field, and its verdict comes back in S.Answer: "Y" accepts the
// field, "N" refuses it and "+1" moves on past a field that does not apply. A verdict may depend
// on other fields, as a selectivity step of 0 is refused only with a signature.
TEST_F(EqualizerTest, FieldsAreCheckedAsTheyAreEdited) {
  struct Case {
    const char* what;
    int field;
    ParamChanges values;
    const char* answer;
  };
  // The two counts of field 1 are judged by their sum: 6 + 7 = 13 passes and 7 + 7 = 14 does not.
  // For field 9 the accepted answer is "+1" rather than "Y", because the noise bandwidth is
  // skipped with a signature.
  const Case cases[] = {
      {"13 coefficients", 1, {{1, "6,7"}}, "Y"},
      {"14 coefficients", 1, {{1, "7,7"}}, "N"},
      {"a negative upstream count", 1, {{1, "-1,3"}}, "N"},
      {"a negative downstream count", 1, {{1, "3,-2"}}, "N"},
      {"default steps", 5, {}, "Y"},
      {"coefficient step above .1", 5, {{5, ".2,1,3"}}, "N"},
      {"negative coefficient step", 5, {{5, "-.01,1,3"}}, "N"},
      {"selectivity step above 5", 5, {{5, ".02,6,3"}}, "N"},
      {"negative selectivity step", 5, {{5, ".02,-1,3"}}, "N"},
      {"selectivity step 0 without signature", 5, {{5, ".02,0,3"}}, "Y"},
      {"selectivity step 0 with a signature", 5, {{5, ".02,0,3"}, {8, "ACQ."}}, "N"},
      {"QAM: the symbols field applies", 6, {}, "Y"},
      {"no signature: its limits do not apply", 8, {}, "+1"},
      {"a signature", 8, {{8, "HOLD"}}, "Y"},
      {"a signature with a selectivity step 0", 8, {{8, "ACQ."}, {5, ".02,0,3"}}, "N"},
      {"signature limits: noise bandwidth skipped", 9, {{8, "ACQ."}}, "+1"},
      {"negative threshold", 9, {{8, "ACQ."}, {9, "-1,30"}}, "N"},
      {"RoLogMax below the channel's selectivity", 9, {{8, "ACQ."}, {9, "10,8"}}, "N"},
      {"RoLogMax at the channel's selectivity", 9, {{8, "ACQ."}, {9, "10,12"}}, "+1"},
  };
  S.CurrentPos = kEqualizer;
  // The channel's selectivity that RoLogMax is compared with: 8 is below 12 and refused, while 12
  // itself is accepted.
  S.CanalParam(kTwoRays, 1) = "12";
  S.ModType = "QAM";
  S.ModVariant = "NO";
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    SetParams(AutoAdaptiveEqualizer, t.values);
    S.ParamIndex = t.field;
    // Set anew for each case, so that an answer left by the case before cannot pass for this one.
    S.Answer = "Y";
    CallModule(AutoAdaptiveEqualizer, "EXCEPT");
    EXPECT_EQ(S.Answer, t.answer);
  }
  // Phase modulation: no periphery to choose.
  S.ModType = "PM";
  // Back to the default parameters, without the values of the last case.
  SetParams(AutoAdaptiveEqualizer);
  S.ParamIndex = 6;
  S.Answer = "Y";
  CallModule(AutoAdaptiveEqualizer, "EXCEPT");
  EXPECT_EQ(S.Answer, "+1");
}

// Each unsuitable frame is presented twice: when the first field is edited, where the messages
// show but the answer stays "Y", and at "COMPUTE", where the run ends with the frame untouched.
TEST_F(EqualizerTest, FramesItCannotEqualizeAreNamedAndEndTheRun) {
  struct Case {
    const char* what;
    std::string storage;
    ParamChanges modulation;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"files mode", "F", {}, {"Come back to screen # 1 and choose 'Arrays'"}},
      {"offset QAM", "A", {{2, "OFFSET"}}, {"That equalizer does not work with offset QAM"}},
      {"continuous phase", "A", {{1, "PM"}, {3, "LIN"}}, {"constant envelope PM"}},
      {"both", "F", {{2, "OFFSET"}}, {"choose 'Arrays'", "offset QAM"}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    // The frame is always made in arrays mode; the storage under test is set only once Transmit is
    // done.
    S.Storage = "A";
    Transmit(t.modulation);
    S.Storage = t.storage;
    SavedFrame input;
    for (int field : {1, 0}) {  // at entry (field 1), then at "COMPUTE"
      S.SkipWaits = "N";
      front.waits.clear();
      // Four keys are more than the two messages the longest case shows, so no wait runs out of
      // keys.
      front.Feed(RepeatKeys("x", 4));
      if (field == 1) {
        SetParams(AutoAdaptiveEqualizer);
        S.CurrentPos = kEqualizer;
        S.ParamIndex = 1;
        S.Answer = "Y";
        CallModule(AutoAdaptiveEqualizer, "EXCEPT");
        EXPECT_EQ(S.Answer, "Y");
      } else {
        Equalize();
        // A module ends the run by moving the current position to the last one of the canal, so
        // that no module is left to follow.
        EXPECT_EQ(S.CurrentPos, S.CanalCount);
        EXPECT_EQ(front.shots.size(), 0u);
        // Compared exactly: a refused frame must not even be rounded by a transform and back.
        for (int k = 0; k < S.N; ++k) ASSERT_EQ(S.A(k), input.a(k));
      }
      // The number of screens is asserted first, as the loop below indexes them by message.
      ASSERT_EQ(front.waits.size(), t.messages.size());
      for (size_t m = 0; m < t.messages.size(); ++m) EXPECT_TRUE(Shows(front.waits[m], t.messages[m]));
    }
  }
}

// These values could come from a canal file without passing the field checks, so "COMPUTE" has to
// refuse them itself. Each case must give one message, no picture, no old result and a text
// screen.
TEST_F(EqualizerTest, ValuesTheComputationCannotTakeEndTheRunWithAMessage) {
  struct Case {
    const char* what;
    ParamChanges params;
    bool modulated;
    const char* message;
  };
  const Case cases[] = {
      {"no modulator upstream", {}, false, "No Digital modulator module upstream !"},
      {"14 coefficients from a canal file", {{1, "7,7"}}, true, "their sum below 14"},
      {"a negative count", {{1, "3,-1"}}, true, "each at least 0"},
      {"coefficient step out of range", {{5, "5,1,3"}}, true, "Increment steps out of range"},
      {"signature with a step of 0", {{5, ".02,0,3"}, {8, "ACQ."}, {9, "10,30"}}, true, "selectivity step above 0"},
      {"no frame", {{6, "0"}}, true, "at least one frame"},
      {"a billion frames from a canal file", {{6, "1E9"}}, true, "at most 999"},
      {"signature without the two rays model", {{8, "HOLD"}, {9, "10,30"}}, true, "two-rays model"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    Fresh();
    if (t.modulated) Transmit();
    // The case is picked by the word "without" in its description, which only the last one
    // contains; rewording a description can change what is tested. Entry 14, a second raised
    // cosine filter, takes the place of the two rays model.
    if (std::string(t.what).find("without") != std::string::npos) S.CanalModule(kTwoRays) = 14;
    // An old value is planted to prove that the result is cleared even when nothing is computed,
    // or a later reader would take it for a signature.
    S.Result(2) = "stale";
    S.SkipWaits = "N";
    front.Feed("x");
    Equalize(t.params);
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    ASSERT_EQ(front.waits.size(), 1u);
    EXPECT_TRUE(Shows(front.waits[0], t.message));
    EXPECT_EQ(front.shots.size(), 0u);
    EXPECT_EQ(S.Result(2), "");
    EXPECT_FALSE(platform::Graphics().IsGraphics());
  }
}

TEST_F(EqualizerTest, AFrameNullAtTheSymbolInstantsEndsTheRun) {
  Transmit();
  // The samples written below are meant as time samples, so the frame must not be left marked as a
  // spectrum.
  if (S.Domain == "F") FFT(S.A, S.B);
  for (int k = 0; k < S.N; ++k) {
    // The symbol instants are the multiples of 8. The frame has energy, but none where the
    // starting gain is measured, and no gain can be derived from it.
    S.A(k) = k % 8 == 0 ? 0 : 0.5;
    S.B(k) = 0;
  }
  for (const char* error : {"ESTIMATED", "REAL"}) {
    SCOPED_TRACE(error);
    S.CurrentPos = kEqualizer;
    S.SkipWaits = "N";
    front.waits.clear();
    front.Feed("x");
    Equalize({{4, error}});
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    ASSERT_EQ(front.waits.size(), 1u);
    EXPECT_TRUE(Shows(front.waits[0], "null at every symbol instant"));
    EXPECT_FALSE(platform::Graphics().IsGraphics());
  }
}

// With no Nyquist filter and no channel the symbols are exact, so the equalizer has nothing to
// correct: its centre coefficient stays 1 and the others 0, and any larger difference than
// rounding comes from the module itself.
TEST_F(EqualizerTest, AClean4PskFrameComesOutUnchangedWithAFlatResponse) {
  S.CurrentPos = kModulator;
  ModulateAtUnitPeak({{1, "PM"}, {6, "128"}});
  SavedFrame input;
  // A delay other than 0, so that the check below proves it was cleared.
  S.GroupDelay = 3e-9;
  S.CanalModule(kTwoRays) = 14;  // no channel before the equalizer
  Equalize({{4, "REAL"}});
  EXPECT_EQ(S.CurrentPos, kEqualizer);
  EXPECT_EQ(S.Result(1), Str(0));
  EXPECT_EQ(S.GroupDelay, 0);
  EXPECT_EQ(S.Domain, "T");
  for (int k = 0; k < S.N; ++k) {
    ASSERT_NEAR(S.A(k), input.a(k), 1e-12) << k;
    ASSERT_NEAR(S.B(k), input.b(k), 1e-12) << k;
    ASSERT_NEAR(S.FilterRe(k), 1, 1e-12) << k;  // C(0) = 1 at sample 0 only
    ASSERT_NEAR(S.FilterIm(k), 0, 1e-12) << k;
  }
  EXPECT_FALSE(platform::Graphics().IsGraphics());
  EXPECT_EQ(ScreenRow(5), "RMS error of the last frame  " + Using("###.##", 0) + " %");
  // The input was kept for other tries, and its filter record with it.
  EXPECT_TRUE(std::filesystem::exists("SIGNAL"));
  ASSERT_EQ(front.shots.size(), 1u);
  // The name of a picture gives the canal position, then the number of the try: position 4, first
  // try.
  EXPECT_EQ(front.shots[0].name, "POS04T01");
}

// A front end whose key "q" is pending at every poll.
class PendingQ : public PlotRecorder {
 public:
  bool Poll(platform::KeyEvent& key) override {
    ++polls;
    key = {'q', 0};
    // The attention flag is raised again at each poll, so the key remains pending however often it
    // is read.
    platform::attention.store(true);
    return true;
  }
  int polls = 0;
};

TEST_F(EqualizerTest, QAfterTheFirstFrameStopsTheConvergenceAndTheFrameIsStillFiltered) {
  PendingQ q;
  // This front end replaces `front` for the test, so the pictures are looked for in `q`.
  platform::SetFrontend(&q);
  platform::attention.store(true);
  Transmit();
  TwoRaysChannel(10, 30, 0);
  q.polls = 0;
  Equalize();
  ASSERT_EQ(q.shots.size(), 1u);
  // The key is honoured only once a frame is complete: 128 of the 1280 symbols have been used.
  EXPECT_TRUE(Shows(q.shots[0].rows, "Nb of symbols      128 / 1280"));
  EXPECT_TRUE(Shows(q.shots[0].rows, "Hit  q  to stop convergence"));
  EXPECT_NE(S.Result(1), "");
  EXPECT_EQ(S.CurrentPos, kEqualizer);
  EXPECT_EQ(S.Domain, "T");
  EXPECT_FALSE(platform::Graphics().IsGraphics());
  // The whole frame now carries the output: between the symbol instants too.
  bool changed = false;
  for (int k = 1; k < S.N; k += 8) changed = changed || S.A(k) != 0;
  EXPECT_TRUE(changed);
}

TEST_F(EqualizerTest, TheGraphicScreenShowsTheConstellationAndTheFigures) {
  for (int mode : {9, 11}) {
    SCOPED_TRACE(mode);
    S.GraphMode = mode;
    front.shots.clear();
    Transmit();
    TwoRaysChannel(10, 30, 0);
    Equalize();
    ASSERT_EQ(front.shots.size(), 1u);
    const PlotShot& shot = front.shots[0];
    // The figures sit at the bottom of the screen, so their rows are counted from the last one and
    // the same checks serve both text heights.
    const int rows = mode == 11 ? 30 : 43;
    EXPECT_EQ(shot.mode, mode);
    ASSERT_EQ(static_cast<int>(shot.rows.size()), rows);
    EXPECT_EQ(shot.rows[rows - 6].substr(0, 29), "Nb of symbols     1280 / 1280");
    EXPECT_EQ(shot.rows[rows - 6].substr(44, 9), "RMS error");
    // The screen must show the same value as the result passed on, in the same format.
    EXPECT_EQ(shot.rows[rows - 6].substr(63, 8), Using("###.##", Val(S.Result(1))) + " %");
    // Three coefficients on each side of the centre one, by default.
    EXPECT_EQ(shot.rows[rows - 4].substr(0, 49), "Coeff.     -3    -2    -1     0     1     2     3");
    EXPECT_EQ(shot.rows[rows - 3].substr(0, 6), "AA, BB");
    EXPECT_TRUE(Shows(shot.rows, "Selectivity = 10.00 dB"));
    EXPECT_TRUE(Shows(shot.rows, "Tau  =   30.000 ns"));
    EXPECT_TRUE(Shows(shot.rows, "Error ESTIMATED"));
    EXPECT_TRUE(Shows(shot.rows, "Symbols : ALL"));
    // One dot of 2 x 2 pixels per symbol, on the 16 states once converged: the dots gather in
    // 16 small clouds around x = 0.6 W (1 + 0.525 re), y = 0.35 H (1 - im).
    const int dots = shot.Count(S.ColorWarn);
    // With 4 pixels a dot, 64 is the least that 16 separate states can show, when all the dots of
    // a state coincide, and 512 the most, when no two of the 128 dots overlap.
    EXPECT_GE(dots, 16 * 4);
    EXPECT_LE(dots, 128 * 4);
    // The levels are -3, -1, 1 and 3 on each axis, so a corner state has the modulus 3 times the
    // square root of 2. Dividing by it gives the unit peak scale of the screen.
    const double q = 3 * std::sqrt(2.0);
    int near = 0;
    for (int i = -3; i <= 3; i += 2)
      for (int j = -3; j <= 3; j += 2) {
        // For the corner i = j = 3, both coordinates are 0.707: x is about 0.823 of the width and
        // y about 0.103 of the height.
        int x = static_cast<int>(std::lround(shot.width * 0.6 * (1 + 0.525 * i / q)));
        int y = static_cast<int>(std::lround(shot.height * 0.35 * (1 - j / q)));
        // The comparison adds 1 for a state with at least one lit pixel within a few pixels of its
        // place, so `near` counts states, not dots.
        near += shot.Count(S.ColorWarn, x - 3, y - 3, x + 4, y + 4) > 0;
      }
    EXPECT_EQ(near, 16);
  }
}

TEST_F(EqualizerTest, AfterTheConvergenceTheKeysMakeNewTries) {
  // offset + To, step 1 + 1, then a try at 10 + 2 dB; a refused key; the help; a try at 12 - 2.
  TryWithKeys("{RIGHT}*+x{DOWN}H{ESC}-{ENTER}");
  // The convergence itself gives the first picture, then "+" and "-" one each; the other keys
  // change settings or open the help without a new try.
  ASSERT_EQ(front.shots.size(), 3u);
  EXPECT_EQ(front.shots[1].name, "POS04T02");
  EXPECT_TRUE(Shows(front.shots[1].rows, "Selectivity = 12.00 dB"));
  EXPECT_TRUE(Shows(front.shots[1].rows, "Step =  2.00 dB"));
  EXPECT_TRUE(Shows(front.shots[1].rows, "To   =    3.000 ns"));
  EXPECT_TRUE(Shows(front.shots[2].rows, "Selectivity = 10.00 dB"));
  // A screen is recorded at each wait, so waits[n] shows the effect of the first n keys: the menu,
  // then To after RIGHT, then the step after "*".
  ASSERT_GE(front.waits.size(), 6u);
  EXPECT_TRUE(
      Shows(front.waits[0], "\x1B \x1A modify To    * / modify dRo    + - continue      ENTER  end         Help"));
  EXPECT_TRUE(Shows(front.waits[1], "To   =    3.000 ns"));
  EXPECT_TRUE(Shows(front.waits[2], "Step =  2.00 dB"));
  int refused = 0;
  // A refused key is told by its 900 Hz tone, which sets it apart from the other tones.
  for (const auto& t : front.tones) refused += t.hertz == 900;
  EXPECT_EQ(refused, 2);  // "x" and DOWN
  EXPECT_TRUE(HelpShown());
  // No key is left, so ENTER, the last one, was really what ended the tries.
  EXPECT_EQ(front.KeysLeft(), 0u);
  EXPECT_FALSE(platform::Graphics().IsGraphics());
}

TEST_F(EqualizerTest, F1OpensTheHelpAsHDoes) {
  TryWithKeys("{F1}{ESC}{ENTER}");
  EXPECT_TRUE(HelpShown());
  // F1 must be taken as a command of its own: a refused key would have sounded.
  EXPECT_TRUE(front.tones.empty());
  EXPECT_EQ(front.KeysLeft(), 0u);
}

TEST_F(EqualizerTest, WithoutKeysTheEndComesAtOnce) {
  for (const char* skip : {"Y"}) {
    S.SkipWaits = skip;
    Transmit();
    TwoRaysChannel(10, 30, 0);
    Equalize();
    EXPECT_EQ(front.waits.size(), 0u);
    EXPECT_EQ(front.shots.size(), 1u);
    EXPECT_TRUE(front.tones.empty());
  }
}

// Each response is a product of filters, so dividing the cumulated record by the equalizer's own,
// sample by sample, must leave Nyquist filter times channel. This also proves that the tries in
// between left nothing in the record.
TEST_F(EqualizerTest, TheFilterRecordHoldsTheChainThenTheEqualizer) {
  // The same run with the cumulated record and with the last filter only: their ratio is the
  // filters before the equalizer, the Nyquist filter and the channel at its last selectivity.
  std::vector<Cx> all, last, nyquist;
  for (const char* view : {"ALL", "LAST"}) {
    SCOPED_TRACE(view);
    Fresh();
    S.FilterView = view;
    S.SkipWaits = "N";
    // Two tries with the default step of 1 dB take the selectivity from 10 to 12 dB, the value
    // used in the channel formula below.
    front.Feed("++{ENTER}");
    Transmit();
    // Taken right after Transmit, when the cumulated record holds the Nyquist filter alone.
    if (std::string(view) == "ALL")
      for (int k = 0; k < S.N; ++k) nyquist.push_back({S.FilterRe(k), S.FilterIm(k)});
    TwoRaysChannel(10, 30, 0);
    Equalize();
    ASSERT_EQ(front.shots.size(), 3u);
    for (int k = 0; k < S.N; ++k) (std::string(view) == "ALL" ? all : last).push_back({S.FilterRe(k), S.FilterIm(k)});
  }
  for (int k = 0; k < S.N; k += 7) {
    // The upper half of the record holds the negative frequencies: with 1024 samples, k = 1023 is
    // -dF.
    double f = (k < S.N / 2 ? k : k - S.N) * S.dF;
    // The amplitude of the second ray that leaves a notch of 12 dB: 1 - 0.251 = 0.749.
    double rho = 1 - std::pow(10.0, -12.0 / 20);
    Cx channel = 1.0 - rho * std::exp(Cx(0, -kTwoPiExact * f * 30e-9));
    // The channel's mean group delay over the symbol band is compensated (GD0).
    double x1 = 30e-9 * 5e6 * kTwoPiExact, x2 = -x1;
    // The mean group delay is minus the phase difference between +5 and -5 MHz, divided by the 10
    // MHz between them in radians per second. The real part 1 - rho cos x and the imaginary part
    // rho sin x are those of the channel at x = 2 pi f tau.
    double gd = -(std::arg(Cx(1 - rho * std::cos(x1), rho * std::sin(x1))) -
                  std::arg(Cx(1 - rho * std::cos(x2), rho * std::sin(x2)))) /
                (10e6 * kTwoPiExact);
    // A positive phase slope advances the signal by gd, which takes the delay out.
    channel *= std::exp(Cx(0, kTwoPiExact * f * gd));
    // Where the equalizer's response is nearly null the ratio would be rounding noise.
    if (std::abs(last[static_cast<size_t>(k)]) < 1e-6) continue;
    EXPECT_NEAR(std::abs(all[static_cast<size_t>(k)] / last[static_cast<size_t>(k)] -
                         nyquist[static_cast<size_t>(k)] * channel),
                0, 1e-6)
        << k;
  }
}

// The threshold of 1 % is below the error this channel leaves at its starting 30 dB, so the search
// ends after one try with no selectivity found. That is an outcome and not an error: the current
// position stays on the equalizer and the run goes on.
TEST_F(EqualizerTest, ASignatureWhoseFirstTryFailsAsksToDecreaseTheSelectivity) {
  Transmit();
  TwoRaysChannel(30, 30, 0);
  S.CanalParam(kTwoRays, 1) = "30";
  Equalize({{8, "ACQ."}, {9, "1,40"}});
  EXPECT_EQ(S.CurrentPos, kEqualizer);
  EXPECT_EQ(front.shots.size(), 1u);
  EXPECT_GT(Val(S.Result(1)), 1);
  EXPECT_EQ(S.Result(2), "") << "no number a Loop could take for a selectivity";
  EXPECT_EQ(ScreenRow(15), "         Erq =   1.00% for Selectivity = Decrease selectivity");
  EXPECT_EQ(front.pauses, std::vector<double>{10});
  EXPECT_FALSE(platform::Graphics().IsGraphics());
}

TEST_F(EqualizerTest, AShorterDelayToleratesADeeperNotch) {
  std::vector<double> signatures;
  for (double tau : {20.0, 40.0}) {
    SCOPED_TRACE(tau);
    // Pictures and pauses are counted per delay, so the records of the first delay must go.
    front.shots.clear();
    front.pauses.clear();
    Transmit();
    TwoRaysChannel(2, tau, 0);
    Equalize({{8, "ACQ."}, {9, "10,40"}});
    // An empty result would mean that the first try, at 2 dB, already failed, and Val would turn
    // it into a number.
    ASSERT_NE(S.Result(2), "");
    signatures.push_back(Val(S.Result(2)));
    EXPECT_GE(front.shots.size(), 4u);  // a picture per try
    // The last picture carries the number of tries in two digits: 5 gives "05", while 12 gives
    // "012", cut to "12".
    EXPECT_EQ(front.shots.back().name, "POS04T" + Right("0" + Trim(Str(front.shots.size())), 2));
    EXPECT_EQ(front.pauses, std::vector<double>{10});
    EXPECT_EQ(ScreenRow(15), "         Erq =  10.00% for Selectivity =" + S.Result(2) + " dB");
  }
  // The signature at 20 ns must exceed the one at 40 ns by more than 2 dB, well over the step of
  // the search.
  EXPECT_GT(signatures[0], signatures[1] + 2);
}
}  // namespace
