/*
 * Checks the Transversal filter module against a filter computed independently by direct sums.
 * RaisedCosineTaps gives half of a symmetric tap set, NearestLevel quantizes it, Symmetric unfolds
 * it and TapResponse turns it into the expected spectrum. The fixture puts a flat unit spectrum in
 * S.A and S.B, so after a run these arrays hold the filter's response itself; TapsOfResponse goes
 * the other way, back to taps. Tests that run the module again call Flat() first, or the responses
 * would multiply. Refused settings must leave both signal and filter arrays as they were and move
 * S.CurrentPos to the end of the canal.
 */
#include "modules/analog/transversal_filter.h"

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

namespace {

// Serves for the hold law below. It falls short of pi by about 3e-15, so sin(w) / w at bin 32
// comes out near 1e-15 instead of 0, still inside the 1e-14 tolerance used there.
constexpr double kPi = 3.14159265358979;
// The transforms written out here need pi to the last bit: long sums of turns amplify the
// difference of the program's 15-digit value.
const double kExactPi = std::acos(-1.0);
using Complex = std::complex<double>;
const double kMarker = 3;  // the filter arrays before the module

// A ".TF" table: title, 24 comment lines, the count, one tap per line.
std::string TapTable(const std::vector<double>& taps) {
  std::string t = "Test taps\r\n";
  for (int i = 0; i < 24; ++i) t += "\r\n";
  t += std::to_string(taps.size()) + "\r\n";
  // Seventeen significant digits bring a double back unchanged from text, so the module can be
  // compared with the taps in memory to 1e-12. The longest such number takes 24 characters, which
  // leaves room for the line end and the terminator.
  char buf[40];
  for (double w : taps) {
    std::snprintf(buf, sizeof buf, "%.17g\r\n", w);
    t += buf;
  }
  return t;
}

// The filter the module stands for, computed here by direct sums: the raised cosine of Nyquist
// bandwidth Ns dF (1 below (1 - r) Ns/2, sin^2p of the usual argument across the transition,
// 0 above), its impulse response h(t) = sum H(k) cos(2 pi k t / N), the taps h(j s) / h(0) for
// |j| <= m.
std::vector<double> RaisedCosineTaps(int n, int ns, int s, int m, double r, double p) {
  std::vector<double> h(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    // Bins above n / 2 are negative frequencies, and the minimum folds them onto the positive
    // ones. With ns = 16, bins 8 and n - 8 both give f = 1.
    double f = std::min(k, n - k) / (ns / 2.0);  // frequency relative to the half symbol rate
    double g = 0;
    // Testing the flat part first also covers r = 0: whatever fails f <= 1 then fails f <= 1 + r
    // too, and the division by r is never reached. At f = 1 the sine is that of pi / 4, so p = 0.5
    // gives 0.7071.
    if (f <= 1 - r) {
      g = 1;
    } else if (f <= 1 + r) {
      g = std::pow(std::sin(kExactPi / 4 * (1 + r - f) / r), 2 * p);
    }
    h[static_cast<size_t>(k)] = g;
  }
  std::vector<double> taps;
  double centre = 0;
  for (int k = 0; k < n; ++k) centre += h[static_cast<size_t>(k)];
  for (int j = 0; j <= m; ++j) {
    double v = 0;
    // The spectrum is even in k, so the sine terms cancel and a cosine sum is the whole transform.
    // Dividing by the sum at t = 0 makes the centre tap exactly 1.
    for (int k = 0; k < n; ++k) v += h[static_cast<size_t>(k)] * std::cos(2 * kExactPi * k * j * s / n);
    taps.push_back(v / centre);
  }
  return taps;
}

// The nearest of the levels (+-0.5 .. +-a) / a (no zero level) or (-(L/2-1) .. L/2-1) / a (zero
// level), a = (L - 1) / 2, the centre tap being the dynamic.
double NearestLevel(double x, int bits, bool zeroLevel) {
  // For 4 bits there are 16 levels and a = 7.5. Without a zero level, 0.51128 lies at 3.83 steps
  // and goes to 3.5, giving 0.4667. With one, the steps are whole numbers and it goes to 4, giving
  // 0.5333. On a tie the lower level stays, because the comparison is strict.
  int levels = 1 << bits;
  double a = (levels - 1) / 2.0, best = 1e300;
  for (int i = 0; i < levels; ++i) {
    double q = zeroLevel ? i - (levels / 2 - 1) : i - a;
    // The last index would give L / 2, one step more than the negative side has, so it is left
    // out: 4 bits keep -7 to 7. With 1 bit just the level 0 remains, and every tap but the centre
    // vanishes.
    if (zeroLevel && i == levels - 1) break;
    if (std::fabs(q / a - x) < std::fabs(best - x)) best = q / a;
  }
  return best;
}

// The response of taps w(u + m), u = -m..m, s samples apart, at bin k, normalised to DC gain 1.
Complex TapResponse(const std::vector<double>& taps, int n, int s, int k) {
  // The number of taps must be odd for u = 0 to fall on the centre one. The sum is divided by the
  // modulus of the DC value, so a set of taps with a negative sum would keep its sign.
  int m = static_cast<int>(taps.size()) / 2;
  Complex sum = 0, dc = 0;
  for (int u = -m; u <= m; ++u) {
    double w = taps[static_cast<size_t>(u + m)];
    sum += w * std::polar(1.0, -2 * kExactPi * k * u * s / n);
    dc += w;
  }
  return sum / std::abs(dc);
}

// Symmetric taps w(|j|) written out from the earliest to the latest.
std::vector<double> Symmetric(const std::vector<double>& half) {
  // The reversed copy stops before the centre tap, which the second copy supplies, so {1, a, b}
  // becomes {b, a, 1, a, b}. The half must hold at least the centre.
  std::vector<double> all(half.rbegin(), half.rend() - 1);
  all.insert(all.end(), half.begin(), half.end());
  return all;
}

class TransversalFilterTest : public ModuleTest {
 protected:
  // The default canal's frame (16 symbols at 10 MBauds, N = 256) behind a Digital modulator at
  // position 1; the filter runs at position 2 on a flat spectrum.
  void SetUp() override {
    ModuleTest::SetUp();
    // Message boxes wait for a key. This supply lasts for all the refusals a single test goes
    // through.
    front.Feed(RepeatKeys("{ENTER}", 40));
    // The step of 6.25 ns makes the frame 1.6 us long, that is 16 symbols of 100 ns with 16
    // samples in each. The default Nss of 2 then spaces the taps 8 samples apart.
    SetUpFrame(256, "F", 6.25e-9);
    S.FilterRe.Fill(kMarker);
    S.LibName(29) = "Digital modulator";
    S.LibName(36) = "Transversal filter";
    S.LibName(14) = "Raised cosine filter";
    Canal(29, "16");
    Flat();
    std::filesystem::copy(std::string(TELVANOR_SOURCE_DIR) + "/share/STOCK/DUMMY.TF", dir.Path() / "STOCK/DUMMY.TF");
  }
  // Position 1 holds library entry `first` (its parameter 6 `symbols`), position 2 this filter.
  void Canal(int first, const std::string& symbols) {
    // Also the way to start afresh after a refusal: the run position was moved to 3, the last
    // module, and is put back on the filter here.
    S.CanalCount = 3;
    S.CanalModule(1) = first;
    S.CanalParam(1, 6) = symbols;
    S.CanalModule(2) = 36;
    S.CanalModule(3) = 14;
    S.CurrentPos = 2;
  }
  void Flat() {
    S.A.Fill(1);
    S.B.Fill(0);
  }
  Complex H(int k) const { return Complex(S.A(k), S.B(k)); }
  // The taps behind the response: h(t) = sum H(k) e^(j 2 pi k t / N) / N, relative to h(0).
  std::vector<Complex> TapsOfResponse() const {
    std::vector<Complex> h;
    for (int t = 0; t < S.N; ++t) {
      Complex v = 0;
      for (int k = 0; k < S.N; ++k) v += H(k) * std::polar(1.0, 2 * kExactPi * k * t / S.N);
      h.push_back(v / double(S.N));
    }
    // The centre is copied before the loop because the first division turns h[0] into 1. Dividing
    // by it undoes the module's scaling to DC gain 1, which would otherwise change every tap by
    // the same factor.
    Complex centre = h[0];
    for (Complex& v : h) v /= centre;
    return h;
  }
  // Holds when Flat() and a fill of FilterRe with kMarker came just before the run. The comparison
  // is exact, so even a multiplication by a response close to 1 is noticed.
  void ExpectUnchanged() const {
    for (int k = 0; k < S.N; ++k) {
      ASSERT_EQ(H(k), Complex(1, 0)) << k;
      ASSERT_EQ(S.FilterRe(k), kMarker) << k;
    }
  }
};

TEST_F(TransversalFilterTest, RollOffTapsAreTheTruncatedRaisedCosine) {
  Compute(TransversalFilter, {{4, "999"}});
  std::vector<double> taps = RaisedCosineTaps(256, 16, 8, 10, 0.5, 0.5);
  EXPECT_NEAR(taps[1], 0.51128, 5e-6);
  EXPECT_NEAR(taps[2], -0.09351, 5e-6);
  std::vector<Complex> h = TapsOfResponse();
  for (int t = 0; t < S.N; ++t) {
    int j = std::min(t, S.N - t);
    // Taps fall on every eighth sample up to 80 on either side, negative times being stored from
    // the end of the frame. Everything between them and beyond the tenth tap must be 0.
    double expected = j % 8 == 0 && j / 8 <= 10 ? taps[static_cast<size_t>(j / 8)] : 0;
    EXPECT_NEAR(h[static_cast<size_t>(t)].real(), expected, 1e-12) << t;
    EXPECT_NEAR(h[static_cast<size_t>(t)].imag(), 0, 1e-12) << t;
  }
  EXPECT_EQ(S.A(0), 1);  // DC gain 1
  EXPECT_NEAR(S.B(0), 0, 1e-15);
  std::vector<double> all = Symmetric(taps);
  // With Ns = 16 and a roll-off of 0.5, bin 8 is half the symbol rate, bin 12 the end of the
  // transition and bin 16 the symbol rate. Cutting the response at ten taps leaves about 0.02 at
  // bin 12 where the full filter has 0.
  for (int k : {8, 12, 16}) EXPECT_NEAR(std::abs(H(k)), std::abs(TapResponse(all, 256, 8, k)), 1e-12) << k;
  EXPECT_NEAR(std::abs(H(8)), 0.70181, 5e-6);
  EXPECT_NEAR(std::abs(H(12)), 0.02084, 5e-6);
  EXPECT_NEAR(std::abs(H(16)), 0.01034, 5e-6);
  // The taps are N / s = 32 bins apart in frequency: the response repeats there.
  EXPECT_NEAR(std::abs(H(32)), 1, 1e-12);
  EXPECT_NEAR(std::abs(H(40)), std::abs(H(8)), 1e-12);
}

TEST_F(TransversalFilterTest, ResponseFollowsTheSettings) {
  struct Case {
    const char* symbols;
    const char *m, *bits, *nss, *r, *p;
  };
  // The cases move the tap spacing as well as the taps: 16 symbols with Nss 4 give 256 / 64 = 4
  // samples, 8 symbols with Nss 1 give 32. A bit count written with a leading zero asks for a
  // quantizer with a zero level, so "4" and "04" are different filters.
  static const Case kCases[] = {
      {"16", "10", "999", "2", "50", "50"}, {"16", "6", "999", "4", "30", "100"}, {"32", "5", "999", "2", "0", "50"},
      {"8", "3", "999", "1", "100", "50"},  {"16", "10", "8", "2", "50", "50"},   {"16", "10", "4", "2", "50", "50"},
      {"16", "10", "04", "2", "50", "50"},  {"16", "7", "1", "2", "20", "50"},    {"16", "7", "01", "2", "20", "50"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "Ns " << c.symbols << " M " << c.m << " k " << c.bits << " Nss " << c.nss
                                      << " R " << c.r << " P " << c.p);
    Canal(29, c.symbols);
    // Cleared so that the later check proves this run took the count from the modulator's
    // parameter, not from the case before.
    S.SymbolCount = 0;
    Flat();
    Compute(TransversalFilter, {{3, c.m}, {4, c.bits}, {5, c.nss}, {6, c.r}, {7, c.p}});
    ASSERT_EQ(S.CurrentPos, 2) << "not refused";
    int ns = std::stoi(c.symbols), nss = std::stoi(c.nss), m = std::stoi(c.m), s = 256 / (ns * nss);
    EXPECT_EQ(S.SymbolCount, ns);
    std::vector<double> taps = RaisedCosineTaps(256, ns, s, m, std::stod(c.r) / 100, std::stod(c.p) / 100);
    // Quantizing starts at tap 1, since the centre tap is the reference and stays 1. The value 999
    // means no quantizing at all.
    int bits = std::stoi(c.bits);
    if (bits != 999)
      for (size_t j = 1; j < taps.size(); ++j) taps[j] = NearestLevel(taps[j], bits, c.bits[0] == '0');
    std::vector<double> all = Symmetric(taps);
    for (int k = 0; k < S.N; ++k) {
      Complex expected = TapResponse(all, 256, s, k);
      EXPECT_NEAR(H(k).real(), expected.real(), 1e-12) << k;
      EXPECT_NEAR(H(k).imag(), expected.imag(), 1e-12) << k;
    }
  }
}

TEST_F(TransversalFilterTest, FourBitsWithoutAZeroLevelGiveTheSmallTapsHalfAStep) {
  Compute(TransversalFilter, {{4, "4"}});
  std::vector<Complex> h = TapsOfResponse();
  std::vector<double> taps = RaisedCosineTaps(256, 16, 8, 10, 0.5, 0.5);
  EXPECT_NEAR(h[8].real(), NearestLevel(taps[1], 4, false), 1e-12);
  EXPECT_NEAR(h[8].real(), 3.5 / 7.5, 1e-12);
  // From the second tap on the exact values are below 0.1, while the border between the levels 0.5
  // and 1.5 lies at 1 / 7.5 = 0.133. They therefore all become 0.5 / 7.5 = 1 / 15 with their own
  // sign, however small they are.
  for (int j = 2; j <= 10; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(std::fabs(h[static_cast<size_t>(8 * j)].real()), 0.0667, 5e-5);
    EXPECT_NEAR(std::fabs(h[static_cast<size_t>(8 * j)].real()), 1.0 / 15, 1e-12);
  }
  Flat();
  Compute(TransversalFilter, {{4, "04"}});
  h = TapsOfResponse();
  // With a zero level, anything under half a step, 0.5 / 7.5 = 0.067, disappears. The second tap,
  // -0.0935, is above that and survives, so the check starts further out.
  for (int j = 4; j <= 10; ++j) EXPECT_NEAR(h[static_cast<size_t>(8 * j)].real(), 0, 1e-12) << j;
}

TEST_F(TransversalFilterTest, HoldAddsItsSinXOverXAndDigitalEqualsAnalog) {
  Compute(TransversalFilter);
  std::vector<Complex> analog;
  for (int k = 0; k < S.N; ++k) analog.push_back(H(k));
  struct Case {
    const char* type;
    bool hold;
  };
  for (const Case& c : {Case{"DIGITAL", false}, Case{"DIG_HOLD", true}}) {
    SCOPED_TRACE(c.type);
    Flat();
    Compute(TransversalFilter, {{9, c.type}});
    for (int k = 0; k < S.N; ++k) {
      int i = std::min(k, S.N - k);
      double w = kPi * i / 32;  // a hold of T / Nss: zero at Nss / T, bin 32
      // Bin 0 is handled apart because sin(w) / w would be 0 / 0 there. At bin 16 the argument is
      // pi / 2 and the hold leaves 0.637 of the analog response.
      Complex expected = analog[static_cast<size_t>(k)] * (c.hold && i != 0 ? std::sin(w) / w : 1.0);
      EXPECT_NEAR(H(k).real(), expected.real(), 1e-14) << k;
      EXPECT_NEAR(H(k).imag(), expected.imag(), 1e-14) << k;
    }
    if (c.hold) {
      EXPECT_NEAR(std::abs(H(32)), 0, 1e-14);
    }
  }
}

TEST_F(TransversalFilterTest, TapsFromAFile) {
  // The shipped DUMMY.TF holds the default rolloff taps: "FILE" gives the "ROLLOFF" filter, with
  // M from the file whatever parameter 3 says.
  for (const char* bits : {"999", "8"}) {
    SCOPED_TRACE(bits);
    Flat();
    Compute(TransversalFilter, {{4, bits}});
    std::vector<Complex> rolloff;
    for (int k = 0; k < S.N; ++k) rolloff.push_back(H(k));
    Flat();
    Cls();
    Compute(TransversalFilter, {{1, "FILE"}, {3, "3"}, {4, bits}});
    EXPECT_EQ(ScreenRow(5), "Square root raised cosine taps: roll-off 50 %, 21 taps, Nss = 2");
    // The printed 10 is the file's M, (21 - 1) / 2, although parameter 3 asks for 3.
    EXPECT_EQ(ScreenRow(7), " 10 coeff. upstream and downstream");
    for (int k = 0; k < S.N; ++k) EXPECT_NEAR(std::abs(H(k) - rolloff[static_cast<size_t>(k)]), 0, 1e-12) << k;
  }
  // Taps listed from the earliest to the latest; a zero centre tap is fine when not quantized.
  for (const std::vector<double>& taps :
       {std::vector<double>{0.5, 1, 0.25}, {0.5, 0, 0.5}, {-0.1, 0.2, 1, 0.4, 0.05}, {2}}) {
    SCOPED_TRACE(taps.size());
    dir.Write("STOCK/TAPS.TF", TapTable(taps));
    Flat();
    Compute(TransversalFilter, {{1, "FILE"}, {2, "TAPS"}, {4, "999"}});
    ASSERT_EQ(S.CurrentPos, 2) << "not refused";
    for (int k = 0; k < S.N; ++k) {
      Complex expected = TapResponse(taps, 256, 8, k);
      EXPECT_NEAR(H(k).real(), expected.real(), 1e-12) << k;
      EXPECT_NEAR(H(k).imag(), expected.imag(), 1e-12) << k;
    }
  }
}

TEST_F(TransversalFilterTest, PrintsItsSetting) {
  Compute(TransversalFilter);
  // The 16 samples in the program are N / Ns = 256 / 16, against the 2 the filter works with.
  EXPECT_EQ(ScreenRow(5), " 2 samples per symbol for filter, 16  in the program");
  EXPECT_EQ(ScreenRow(6), " 10 coeff. upstream and downstream");
  EXPECT_EQ(ScreenRow(7), "Coeff. quantized with 8  bits");
  EXPECT_EQ(ScreenRow(8), "Type of filter ANALOG");
  EXPECT_EQ(ScreenRow(9), "");
}

TEST_F(TransversalFilterTest, ATimeSignalIsFilteredAndLeftInTheFrequencyDomain) {
  Compute(TransversalFilter);
  std::vector<Complex> response;
  for (int k = 0; k < S.N; ++k) response.push_back(H(k));
  for (int t = 0; t < S.N; ++t) {
    // A signal without symmetry in time, with a pulse at each symbol, so that a wrong transform
    // direction or a conjugated response can't go unnoticed.
    S.A(t) = std::cos(0.3 * t) + (t % 16 == 0);
    S.B(t) = std::sin(0.02 * t * t);
  }
  Array<double> re = S.A, im = S.B;
  S.Domain = "T";
  Compute(TransversalFilter);
  EXPECT_EQ(S.Domain, "F");
  // The reference transform starts from the same state as the module did, whose run has just left
  // the domain at "F".
  S.Domain = "T";
  FFT(re, im);
  for (int k = 0; k < S.N; ++k) {
    Complex expected = Complex(re(k), im(k)) * response[static_cast<size_t>(k)];
    // Spectra carry the factor dT = 6.25e-9, so the usual 1e-12 would be a loose test here; hence
    // the much smaller absolute tolerance.
    EXPECT_NEAR(S.A(k), expected.real(), 1e-20) << k;
    EXPECT_NEAR(S.B(k), expected.imag(), 1e-20) << k;
  }
}

TEST_F(TransversalFilterTest, TheFilterArraysAreKeptAndRecordTheResponse) {
  struct Case {
    const char* view;
    const char* included;
    bool file;
  };
  for (const Case& c : {Case{"ALL", "NO", false}, Case{"LAST", "YES", true}}) {
    SCOPED_TRACE(c.view);
    // Removed before each case so that finding NBW afterwards says something about this run.
    platform::RemoveFile("NBW");
    Flat();
    Cls();
    S.FilterView = c.view;
    S.FilterRe.Fill(2);
    S.FilterIm.Fill(0);
    S.NbwFirst = 1;
    Compute(TransversalFilter, {{8, c.included}, {9, "DIG_HOLD"}});
    for (int k = 0; k < S.N; ++k) {
      // The filter arrays held 2 before the run. "ALL" multiplies the new response into them and
      // gives 2 H, while "LAST" replaces them and gives H. The std::string makes this a comparison
      // of text, not of pointers.
      Complex expected = H(k) * (c.view == std::string("ALL") ? 2.0 : 1.0);
      EXPECT_NEAR(S.FilterRe(k), expected.real(), 1e-15) << k;
      EXPECT_NEAR(S.FilterIm(k), expected.imag(), 1e-15) << k;
    }
    EXPECT_TRUE(platform::FileExists("TRANS_F"));
    EXPECT_TRUE(platform::FileExists("TRANS_S"));
    EXPECT_EQ(platform::FileExists("NBW"), c.file);
    if (!c.file) continue;
    EXPECT_EQ(ScreenRow(9), "This filter is included in the receiver (noise bandwidth )");
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile("NBW", bytes));
    ASSERT_EQ(bytes.size(), 8u * 256);
    for (int k = 0; k < S.N; ++k) {
      double v;
      // NBW is a bare sequence of 8-byte doubles, one per bin, holding the squared modulus of the
      // response. The bytes are copied out because a character buffer need not be aligned for a
      // double.
      std::memcpy(&v, bytes.data() + 8 * k, 8);
      EXPECT_NEAR(v, std::norm(H(k)), 1e-15) << k;
    }
  }
}

TEST_F(TransversalFilterTest, WhatCannotMakeAFilterEndsTheRunUntouched) {
  struct Case {
    const char* what;
    ParamChanges params;
    std::vector<double> fileTaps;  // written as STOCK\TAPS.TF when not empty
    const char* message;
  };
  // The limits come from the frame: Nss 32 would need 256 / (16 * 32) = 0.5 sample between taps,
  // and M = 16 needs 33 * 8 = 264 samples out of 256. A zero centre is refused with the default 8
  // bits because the levels are relative to it, and a zero sum because no factor can bring its DC
  // gain to 1.
  const std::vector<Case> cases = {
      {"no modulator", {}, {}, "No Digital modulator module upstream !"},
      {"modulator without symbols", {}, {}, "No Digital modulator module upstream !"},
      {"files mode", {}, {}, "Take the 'Arrays' option at screen #1"},
      {"Nss 0", {{5, "0"}}, {}, "Nss must be at least 1"},
      {"Nss 300", {{5, "300"}}, {}, "Nss is too large"},
      {"Nss 32: half a sample per tap", {{5, "32"}}, {}, "Nss is too large"},
      {"31 bits", {{4, "31"}}, {}, "1 to 30 quantizing bits, or 999"},
      {"0 bits", {{4, "0"}}, {}, "1 to 30 quantizing bits, or 999"},
      {"taps wrap", {{3, "16"}}, {}, "33 coefficients spaced by 8 samples do not fit"},
      {"negative M", {{3, "-1"}}, {}, "must not be negative"},
      {"missing file", {{1, "FILE"}, {2, "NOFILE"}}, {}, "not found"},
      {"path in the name", {{1, "FILE"}, {2, "..\\TAPS"}}, {}, "Table name refused"},
      {"even count", {{1, "FILE"}, {2, "TAPS"}}, {0.5, 1, 1, 0.5}, "an odd number 1 + 2 M is expected"},
      {"zero centre, quantized", {{1, "FILE"}, {2, "TAPS"}}, {0.5, 0, 0.5}, "the central coefficient is 0"},
      {"sum 0", {{1, "FILE"}, {2, "TAPS"}, {4, "999"}}, {1, -2, 1}, "the coefficients sum to 0"},
      {"sum 0 to rounding", {{1, "FILE"}, {2, "TAPS"}, {4, "999"}}, {0.1, -0.2, 0.1}, "the coefficients sum to 0"},
      {"unwritable temporary files", {}, {}, "could not be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canal(std::string(c.what) == "no modulator" ? 14 : 29,
          std::string(c.what) == "modulator without symbols" ? "0" : "16");
    S.Storage = std::string(c.what) == "files mode" ? "F" : "A";
    S.TempPath = std::string(c.what) == "unwritable temporary files" ? "NODIR/" : "";
    // A table left by the previous case must not serve the next one, so the file exists just for
    // the cases that bring their own taps.
    platform::RemoveFile("STOCK\\TAPS.TF");
    if (!c.fileTaps.empty()) dir.Write("STOCK/TAPS.TF", TapTable(c.fileTaps));
    Flat();
    S.FilterRe.Fill(kMarker);
    S.FilterIm.Fill(0);
    front.screens.clear();
    Compute(TransversalFilter, c.params);
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
    ExpectUnchanged();
  }
  // An empty table is refused as well; 31 taps of 8 samples still fit in 256.
  dir.Write("STOCK/TAPS.TF", TapTable({}));
  Canal(29, "16");
  S.TempPath = "";
  Compute(TransversalFilter, {{1, "FILE"}, {2, "TAPS"}});
  EXPECT_EQ(S.CurrentPos, S.CanalCount);
  // The refused empty table has moved the run position to the end; without this the last check
  // would fail even though 31 * 8 = 248 samples fit.
  Canal(29, "16");
  Compute(TransversalFilter, {{3, "15"}});
  EXPECT_EQ(S.CurrentPos, 2);
}

TEST_F(TransversalFilterTest, ExceptChecksEachField) {
  dir.Write("STOCK/TAPS.TF", TapTable({1}));
  struct Case {
    const char* what;
    ParamChanges params;
    int field;
    const char* answer;
    const char* message;  // shown in a message box, or ""
  };
  // "+1" and "+2" step over fields that don't apply, for example the roll-off and its exponent
  // when the taps come from a file. Nss 3 is refused because it doesn't divide the 16 samples of a
  // symbol, yet the same 3 passes without a modulator: there is no symbol count to check it
  // against, so a message is shown instead.
  const std::vector<Case> cases = {
      {"rolloff skips the name", {}, 1, "+1", ""},
      {"file asks for the name", {{1, "FILE"}}, 1, "Y", ""},
      {"a name that exists skips M", {{1, "FILE"}, {2, "TAPS"}}, 2, "+1", ""},
      {"30 bits", {{4, "30"}}, 4, "Y", ""},
      {"31 bits", {{4, "31"}}, 4, "N", ""},
      {"999", {{4, "999"}}, 4, "Y", ""},
      {"08", {{4, "08"}}, 4, "Y", ""},
      {"Nss dividing 16", {{5, "4"}}, 5, "Y", ""},
      {"Nss 3", {{5, "3"}}, 5, "N", ""},
      {"Nss with a file skips R and P", {{1, "FILE"}, {5, "2"}}, 5, "+2", ""},
      {"no modulator upstream", {{5, "3"}}, 5, "Y", "No Digital modulator module upstream !"},
      {"files mode", {}, 9, "Y", "Take the 'Arrays' option at screen #1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canal(std::string(c.what) == "no modulator upstream" ? 14 : 29, "16");
    S.Storage = std::string(c.what) == "files mode" ? "F" : "A";
    S.SymbolCount = 0;
    SetParams(TransversalFilter, c.params);
    S.FieldBefore = S.Param(c.field);
    S.ParamIndex = c.field;
    S.Answer = "Y";
    front.screens.clear();
    Call(TransversalFilter, "EXCEPT");
    EXPECT_EQ(S.Answer, c.answer);
    if (*c.message) {
      EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
    } else if (c.field == 5) {
      // Holds for the refused Nss 3 as well: the count is taken over before the field is judged,
      // and it was set to 0 above.
      EXPECT_EQ(S.SymbolCount, 16);  // taken from the modulator's parameter
    }
  }
}

TEST_F(TransversalFilterTest, DescriptionAndHelp) {
  Call(TransversalFilter, "BEGIN");
  EXPECT_EQ(S.Title, "Transversal filter");
  EXPECT_EQ(S.ParamCount, 9);
  // The literal is cut after \xB3 because a hexadecimal escape takes in every hex digit that
  // follows, and the F of FL00 is one. The same goes for the E of EN+0 and the 1 after \xF1 below.
  EXPECT_EQ(S.Param(1),
            "Rolloff File                                       \xB3ROLLOFF\xB3 7\xB3"
            "FL00\xB3 ");
  EXPECT_EQ(S.Param(5),
            "Nb. of samples per symbol Nss (divisor of NechSymb)\xB3      2\xB3 2\xB3"
            "EN+0\xB3 ");
  EXPECT_EQ(S.Param(9),
            "Filter:   analog  digital dig_hold                 \xB3 ANALOG\xB3 8\xB3"
            "FL08\xB3 ");
  Call(TransversalFilter, "HELP");
  std::string text = ScreenText();
  for (const char* line : {"Transversal filter", "The central coefficient is always equal to one. Th total number of",
                           "coefficients is equal to 1 + two times the typed number.",
                           "To simulate a digital multiplier, the coefficients may be quantized",
                           "(dynamic \xF1"
                           "1). Leading zero : see notice of module 'Quantization'",
                           "Type 999 not to quantize the coefficients."})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
