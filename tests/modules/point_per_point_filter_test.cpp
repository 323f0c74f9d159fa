/*
 * Checks a filter given as a table of frequency, gain and phase against a response computed
 * independently in Response. A test writes its table under STOCK in a scratch directory, loads a
 * spectrum into S.A and S.B, runs Filter and compares the output, the recorded response in
 * S.FilterRe and S.FilterIm, the group delay and the screen. The module works in place, so tests
 * that need the input copy it first. The second fixture reuses the same setup with the tables
 * shipped in the source tree.
 */
#include "modules/analog/point_per_point_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "frame/frame_fft.h"
#include "platform/host_files.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"
#include "support/table_text.h"

namespace {

using Complex = std::complex<double>;
const double kPiExact = std::acos(-1.0);

// One table row: frequency in MHz, gain in dB, phase in degrees. Frequencies may not decrease from
// row to row, but two rows may share one, which makes a step.
struct Row {
  double f, gainDb, phaseDeg;
};

// 256 samples 10 ns apart: dF = 0.390625 MHz, the frame spans -50 .. +50 MHz.
class PointPerPointFilterTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(256, "F");
    S.CanalCount = 4;
    S.CurrentPos = 2;
    // Queued in advance so that a wait during a run finds a key.
    front.Feed(RepeatKeys("{ENTER}", 5));
  }
  void WriteTable(const std::string& name, const std::vector<Row>& rows) {
    std::vector<std::vector<double>> values;
    for (const Row& r : rows) values.push_back({r.f, r.gainDb, r.phaseDeg});
    dir.Write("STOCK/" + name + ".FIL", TableText(name + " response", values));
  }
  void Filter(const std::string& name, const std::string& option, const std::string& included = "N") {
    Compute(PointPerPointFilter, {{1, name}, {2, included}, {3, option}});
  }
  // Frequency of element k in the displayed unit; N/2 is not filtered but cleared.
  static double BinMHz(int k) { return (k < S.N / 2 ? k : k - S.N) * S.dF / S.Uf; }
  // The table's response at f MHz written from its definition: amplitude and radians interpolated
  // on straight lines between rows, the end rows held beyond the table.
  static Complex Response(const std::vector<Row>& rows, double f, bool withPhase = true) {
    auto amplitude = [](const Row& r) { return std::pow(10.0, r.gainDb / 20); };
    auto radians = [&](const Row& r) { return withPhase ? r.phaseDeg * kPiExact / 180 : 0.0; };
    if (f < rows.front().f) return std::polar(amplitude(rows.front()), radians(rows.front()));
    if (f >= rows.back().f) return std::polar(amplitude(rows.back()), radians(rows.back()));
    // The two returns above guarantee that the search stops inside the table. It ends with
    // rows[m].f <= f < rows[m + 1].f, so the division below never meets a zero width: at a
    // repeated frequency the search moves on to the second of the two rows.
    size_t m = 0;
    while (f >= rows[m + 1].f) ++m;
    double u = (f - rows[m].f) / (rows[m + 1].f - rows[m].f);
    // Interpolating the amplitude differs from interpolating the dB. Between -6 dB at -0.5 MHz and
    // 3 dB at 0.8 MHz, f = 0 gives u = 0.385 and g = 0.501 + 0.385 * 0.911 = 0.852, where a
    // straight line in dB would give 0.747.
    double g = amplitude(rows[m]) + u * (amplitude(rows[m + 1]) - amplitude(rows[m]));
    return std::polar(g, radians(rows[m]) + u * (radians(rows[m + 1]) - radians(rows[m])));
  }
  // Element values differ from one another in the real part, so a gain applied to the wrong
  // element shows up.
  static void FillSpectrum() {
    for (int k = 0; k < S.N; ++k) {
      S.A(k) = 1 + 0.01 * k;
      S.B(k) = std::cos(0.7 * k);
    }
  }
  // A pure delay: the phase falls by 360 degrees per period of f. At 7.5 MHz, 37 ns is 0.2775
  // period, or -99.9 degrees. The phase is a straight line and the rows reach past the frame, so
  // interpolation reproduces the delay at each element.
  static std::vector<Row> LinearPhase(double delaySeconds) {
    std::vector<Row> rows;
    for (double f = -60; f <= 60; f += 7.5) rows.push_back({f, 0, -360 * f * 1e6 * delaySeconds});
    return rows;
  }
};

TEST_F(PointPerPointFilterTest, FlatTableLeavesTheSignalButTheBandEdgeWithNoDelay) {
  WriteTable("FLAT", {{-100, 0, 0}, {100, 0, 0}});
  S.Domain = "T";
  for (int i = 0; i < S.N; ++i) {
    S.A(i) = std::sin(0.05 * i * i);
    S.B(i) = (i % 9) * 0.1;
  }
  Array<double> re = S.A, im = S.B;
  FFT(re, im);
  // Transforming the copies must not leave the frame marked as a spectrum: S.A and S.B still hold
  // time samples, and the module has to transform them itself.
  S.Domain = "T";
  Filter("FLAT", "WITH_GD");
  EXPECT_EQ(S.Domain, "F");
  for (int k = 0; k < S.N; ++k) {
    // Exact equality is possible because a gain of 1 and a phase of 0 change no bit; element 128
    // is N/2, which the filter clears.
    EXPECT_EQ(S.A(k), k == 128 ? 0 : re(k)) << k;
    EXPECT_EQ(S.B(k), k == 128 ? 0 : im(k)) << k;
  }
  EXPECT_EQ(ScreenRow(5), "Filter defined point per point.  File FLAT.FIL");
  EXPECT_EQ(ScreenRow(6), "FLAT response");
  EXPECT_EQ(ScreenRow(7), "Central frequency Group delay     0.000 ns");
  EXPECT_EQ(S.GroupDelay, 0);
}

TEST_F(PointPerPointFilterTest, GainAndPhaseAreInterpolatedInAmplitudeAndRadiansAndHeldBeyondTheTable) {
  // The second table has a step at 2.1 MHz and a phase that runs to -400 degrees, which must be
  // interpolated as written and not reduced to one turn first.
  const std::vector<std::vector<Row>> tables = {
      {{-0.5, -6, 30}, {0.8, 3, -45}},  // a single pair around 0
      {{-12, -20, 170}, {-3.3, -1, 20}, {0, 0, 0}, {2.1, 2, -35}, {2.1, -4, -50}, {30, -30, -400}},
      {{-80, -3, 10}, {0, 0, 0}, {80, -3, -10}},  // wider than the frame
  };
  for (const auto& rows : tables) {
    SCOPED_TRACE(::testing::Message() << rows.size() << " rows");
    WriteTable("SHAPE", rows);
    FillSpectrum();
    Array<double> re = S.A, im = S.B;
    Filter("SHAPE", "WITH_GD");
    for (int k = 0; k < S.N; ++k) {
      Complex h = k == 128 ? Complex(0, 0) : Response(rows, BinMHz(k));
      Complex want = Complex(re(k), im(k)) * h;
      EXPECT_NEAR(S.A(k), want.real(), 1e-12) << k;
      EXPECT_NEAR(S.B(k), want.imag(), 1e-12) << k;
      // The response is also recorded on its own, without the signal, and with the same zero at
      // N/2.
      EXPECT_NEAR(S.FilterRe(k), h.real(), 1e-12) << k;
      EXPECT_NEAR(S.FilterIm(k), h.imag(), 1e-12) << k;
    }
  }
}

TEST_F(PointPerPointFilterTest, TheGroupDelayOptions) {
  const double delay = 37e-9;
  const std::vector<Row> rows = LinearPhase(delay);
  WriteTable("LIN", rows);
  struct Case {
    const char* option;
    const char* printed;
    double groupDelay;  // added to GroupDelay
    bool phase;         // the table's phase applied (before any compensation)
    bool compensated;   // the signal and the filter record advanced by the delay
  };
  const Case cases[] = {
      {"WITH_GD", "   37.000", delay, true, false},
      {"GD0", "   37.000", 0, true, true},
      {"NO_GD", "    0.000", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Cls();
    // A non-zero start shows that the delay is added to GroupDelay and does not replace it.
    S.GroupDelay = 1e-9;
    // With a flat input of 1 the output is the response itself, so signal and filter record are
    // compared with the same h.
    S.A.Fill(1);
    S.B.Fill(0);
    Filter("LIN", c.option);
    EXPECT_EQ(ScreenRow(7), std::string("Central frequency Group delay ") + c.printed + " ns");
    EXPECT_NEAR(S.GroupDelay, 1e-9 + c.groupDelay, 1e-22);
    for (int k = 0; k < S.N; ++k) {
      if (k == 128) continue;
      Complex h = Response(rows, BinMHz(k), c.phase);
      // An advance by the delay cancels the table's phase: at element 12, 4.6875 MHz times 37 ns
      // is 0.173 turn, a lag of 62.4 degrees that this factor takes back. The delay is still
      // printed, but not added to GroupDelay.
      if (c.compensated) h *= std::polar(1.0, 2 * kPiExact * BinMHz(k) * 1e6 * delay);
      EXPECT_NEAR(S.A(k), h.real(), 1e-9) << k;
      EXPECT_NEAR(S.B(k), h.imag(), 1e-9) << k;
      EXPECT_NEAR(S.FilterRe(k), h.real(), 1e-9) << k;
      EXPECT_NEAR(S.FilterIm(k), h.imag(), 1e-9) << k;
      if (c.compensated) {
        EXPECT_NEAR(S.B(k), 0, 1e-9) << "residual phase at " << k;
      }
    }
  }
}

TEST_F(PointPerPointFilterTest, ANoiseBandwidthFilterRecordsItsPowerResponse) {
  const std::vector<Row> rows = {{-10, -3, 0}, {0, 0, 0}, {10, -12, 90}};
  WriteTable("NBWF", rows);
  // Removed first so that a file found afterwards comes from this run.
  platform::RemoveFile("NBW");
  Filter("NBWF", "WITH_GD", "Y");
  EXPECT_EQ(ScreenRow(7), "This filter is included in the receiver (noise bandwidth )");
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile("NBW", bytes));
  // One 8-byte double per element, in element order, without a header: 2048 bytes for 256
  // elements.
  ASSERT_EQ(bytes.size(), 8u * S.N);
  for (int k = 0; k < S.N; ++k) {
    double v;
    std::memcpy(&v, bytes.data() + 8 * k, 8);
    // The file holds the squared modulus, so the 90 degrees of the last row have no effect and -3
    // dB is recorded as about 0.501.
    EXPECT_NEAR(v, k == 128 ? 0 : std::norm(Response(rows, BinMHz(k))), 1e-12) << k;
  }
}

TEST_F(PointPerPointFilterTest, TablesTheFilterCannotUseAreRefusedAndEndTheRun) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  auto rows = [](const std::vector<std::vector<double>>& r) { return TableText("bad", r); };
  // A usable table has at least two rows in order of frequency, on both sides of 0 (a row at 0
  // counts as the lower side), with finite, reasonable numbers. Row numbers in the messages count
  // from 1.
  const Case cases[] = {
      {"one row", rows({{0, 0, 0}}), "holds 1 row(s)"},
      {"no rows", rows({}), "holds 0 row(s)"},
      {"unsorted", rows({{-1, 0, 0}, {2, 0, 0}, {1, 0, 0}}), "row 3:"},
      {"all above 0", rows({{0.5, 0, 0}, {2, 0, 0}}), "needs a row at or below frequency 0 and one above"},
      {"none above 0", rows({{-2, 0, 0}, {0, 0, 0}}), "needs a row at or below frequency 0 and one above"},
      {"huge gain", rows({{-1, 0, 0}, {1, 1200, 0}}), "row 2:"},
      {"huge frequency", rows({{-1, 0, 0}, {1e31, 0, 0}}), "row 2:"},
      {"text", TableText("bad", "2\r\n-1,0,0\r\n1,x,0\r\n"), "a number is expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    front.screens.clear();
    front.Feed("x");
    dir.Write("STOCK/BAD.FIL", c.text);
    FillSpectrum();
    Array<double> re = S.A, im = S.B;
    // A refusal moves CurrentPos to the end of the canal, so each case has to set it back.
    S.CurrentPos = 2;
    Filter("BAD", "WITH_GD");
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    // A refused table leaves the signal untouched, which also means it is checked before any
    // element is multiplied.
    for (int k = 0; k < S.N; ++k) {
      EXPECT_EQ(S.A(k), re(k)) << k;
      EXPECT_EQ(S.B(k), im(k)) << k;
    }
  }
}

TEST_F(PointPerPointFilterTest, TheFileNameFieldTakesPlainNamesOfExistingTables) {
  WriteTable("MINE", {{-1, 0, 0}, {1, 0, 0}});
  struct Case {
    const char* value;
    const char* answer;
  };
  const Case cases[] = {{"MINE", "Y"}, {"../MINE", "N"}, {"TOOLONGNAME", "N"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    front.Feed("x");
    SetParams(PointPerPointFilter, {{1, c.value}});
    S.ParamIndex = 1;
    // The answer starts as "Y", so an "N" can only come from the module, and an accepted value
    // leaves the "Y" in place.
    S.Answer = "Y";
    Call(PointPerPointFilter, "EXCEPT");
    EXPECT_EQ(S.Answer, c.answer);
  }
}

}  // namespace

namespace {

class ShippedFilterTablesTest : public PointPerPointFilterTest {
 protected:
  void SetUp() override {
    PointPerPointFilterTest::SetUp();
    // The macro must be a string literal, since it is joined to the path by literal concatenation.
    for (const char* name : {"DUMMY.FIL", "BUTTER5.FIL"})
      std::filesystem::copy_file(std::string(TELVANOR_SOURCE_DIR "/share/STOCK/") + name, dir.Path() / "STOCK" / name);
  }
};

TEST_F(ShippedFilterTablesTest, TheDefaultTableIsFlat) {
  FillSpectrum();
  Array<double> re = S.A, im = S.B;
  // No parameter is changed, so the module's own default file name and options are under test too.
  Compute(PointPerPointFilter);
  for (int k = 0; k < S.N; ++k) {
    EXPECT_EQ(S.A(k), k == 128 ? 0 : re(k)) << k;
    EXPECT_EQ(S.B(k), k == 128 ? 0 : im(k)) << k;
  }
  EXPECT_EQ(ScreenRow(7), "Central frequency Group delay     0.000 ns");
}

TEST_F(ShippedFilterTablesTest, TheButterworthExampleHasItsBandEdgeAndCentralDelay) {
  S.A.Fill(1);
  S.B.Fill(0);
  Filter("BUTTER5", "WITH_GD");
  // 5 MHz is 12.8 bins: the gain there lies between those of bins 12 and 13, near -3 dB.
  const double g12 = 20 * std::log10(std::hypot(S.A(12), S.B(12)));
  const double g13 = 20 * std::log10(std::hypot(S.A(13), S.B(13)));
  // -3.0103 dB is a power ratio of one half, the Butterworth gain at its 5 MHz edge. Element 12
  // lies below the edge and element 13 (5.078 MHz) above it.
  EXPECT_GT(g12, -3.0103);
  EXPECT_LT(g13, -3.0103);
  // Bin 12 (4.6875 MHz) between the rows at 4.5 and 5 MHz, interpolated in amplitude.
  auto amplitude = [](double f) { return 1 / std::sqrt(1 + std::pow(f / 5, 10)); };
  // (4.6875 - 4.5) / 0.5 = 0.375, so the expected amplitude is 0.861 - 0.375 * 0.154 = 0.803.
  const double u = (12 * 0.390625 - 4.5) / 0.5;
  EXPECT_NEAR(std::hypot(S.A(12), S.B(12)), amplitude(4.5) + u * (amplitude(5) - amplitude(4.5)), 1e-6);
  // The group delay of a 5-pole Butterworth at its centre: 1 / sin(pi / 10) over 2 pi B/2.
  const double tau = 1 / std::sin(kPiExact / 10) / (2 * kPiExact * 5e6);
  // tau is 3.236 / 31.4e6, about 103 ns; the tolerance of 0.5 ns is under half a percent of it.
  EXPECT_NEAR(S.GroupDelay, tau, 0.5e-9);
}

}  // namespace
