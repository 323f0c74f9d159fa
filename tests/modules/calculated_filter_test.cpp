/*
 * Compares the analog prototypes with closed-form gain formulas, then compares the filter module
 * with the same formulas. ReferenceGain is the common yardstick: the prototype tests check both
 * the pole form and the magnitude form against it, and the module tests check the filtered bins.
 * The fixture loads a spectrum of ones, so after a COMPUTE the bins in S.A and S.B are the filter
 * response itself. A filter run multiplies the spectrum in place, so a test that runs several
 * designs refills it first with SetUpFlat. The last tests cover the entry checks, the runs that
 * end with a message, and the power response written to the NBW file.
 */
#include "modules/analog/calculated_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "dsp/binary_double.h"
#include "modules/analog/analog_prototype.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

constexpr double kPi = 3.14159265358979;

// The Tchebycheff polynomial of order n, from its trigonometric and hyperbolic definitions.
double Tcheb(int n, double x) {
  // Both formulas need a non-negative argument, and acosh needs at least 1, so the work is done on
  // |x| and the sign comes back from parity: odd orders are odd functions. For n = 3 and x = -2,
  // cosh(3 acosh 2) = 26 and the result is -26.
  double ax = std::abs(x);
  double t = ax <= 1 ? std::cos(n * std::acos(ax)) : std::cosh(n * std::acosh(ax));
  return x < 0 && n % 2 == 1 ? -t : t;
}

// |H(j Omega)| of the three prototypes by their textbook definitions, with the design's scaling:
// the Tchebycheff of even order has gain 1 at DC (its ripple peaks at +r dB).
double ReferenceGain(PrototypeKind kind, int n, double ripple, double omega) {
  // The ripple in dB fixes eps^2: 0.5 dB gives 10^0.05 - 1 = 0.122, and eps^2 reaches 1 at 10
  // log10(2) = 3.0103 dB. Butterworth passes 0 and does not use it.
  double eps2 = std::pow(10.0, ripple / 10) - 1;
  switch (kind) {
    case PrototypeKind::kButterworth:
      return 1 / std::sqrt(1 + std::pow(omega * omega, n));
    case PrototypeKind::kTchebycheff: {
      double t = Tcheb(n, omega);
      double g = 1 / std::sqrt(1 + eps2 * t * t);
      // For even n, T(0) is 1 or -1, so g(0) = 1 / sqrt(1 + eps^2) and the factor brings it back
      // to 1. For odd n, T(0) = 0 and the gain at DC is 1 already.
      return n % 2 == 0 ? g * std::sqrt(1 + eps2) : g;
    }
    case PrototypeKind::kAntiTchebycheff: {
      // At 0 the argument 1 / omega is infinite and the quotient below would be infinity over
      // infinity, a NaN. The limit of the gain there is 1.
      if (omega == 0) return 1;
      double t = Tcheb(n, 1 / omega);
      return std::abs(t) / std::sqrt(t * t + eps2);
    }
  }
  return -1;
}

double PoleGain(const Prototype& p, double omega) {
  double re, im;
  PoleResponse(p, omega, re, im);
  return std::hypot(re, im);
}

struct Design {
  const char* name;
  PrototypeKind kind;
  double ripple;
};
// The two ripples near 3 dB sit on either side of eps^2 = 1: 2.9 dB gives about 0.95 and 3.02 dB
// about 1.004, the latter just above the smallest ripple that the module accepts for ANTI-TCHEBY.
const Design kDesigns[] = {
    {"Butterworth", PrototypeKind::kButterworth, 0},
    {"Tchebycheff 0.5 dB", PrototypeKind::kTchebycheff, 0.5},
    {"Tchebycheff 2.9 dB", PrototypeKind::kTchebycheff, 2.9},
    {"Anti-Tchebycheff 40 dB", PrototypeKind::kAntiTchebycheff, 40},
    {"Anti-Tchebycheff 3.02 dB", PrototypeKind::kAntiTchebycheff, 3.02},
};

TEST(AnalogPrototype, PoleAndMagnitudeFormsFollowTheDefinitions) {
  for (const Design& d : kDesigns) {
    // Odd and even orders are mixed because the DC scaling and the number of finite zeros depend
    // on parity.
    for (int n : {1, 2, 3, 6, 9, 24, 99}) {
      SCOPED_TRACE(std::string(d.name) + ", order " + std::to_string(n));
      Prototype p = DesignPrototype(d.kind, n, d.ripple);
      // 0.999 and 1.001 straddle the band edge, where Tcheb changes formula. The negative
      // frequencies check that the gain is even in omega.
      for (double w : {0.0, 0.1, 0.5, 0.9, 0.999, 1.0, 1.001, 1.3, 2.0, 7.0, 100.0, 1e4, -0.5, -3.0}) {
        SCOPED_TRACE(w);
        double ref = ReferenceGain(d.kind, n, d.ripple, w);
        // The absolute term is needed where the reference underflows: at order 99 and omega = 1e4
        // the power overflows to infinity, ref is 0, and a purely relative tolerance would be 0
        // too.
        EXPECT_NEAR(MagnitudeResponse(p, w), ref, 1e-9 * ref + 1e-12);
        EXPECT_NEAR(PoleGain(p, w), ref, 1e-9 * ref + 1e-12);
      }
    }
  }
}

TEST(AnalogPrototype, GainsAtTheirCharacteristicFrequencies) {
  // Butterworth: 3 dB at Omega = 1.
  Prototype b = DesignPrototype(PrototypeKind::kButterworth, 5, 0);
  EXPECT_NEAR(MagnitudeResponse(b, 1), 1 / std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(PoleGain(b, 1), 1 / std::sqrt(2.0), 1e-14);
  // Tchebycheff of even order: 1 at DC, sqrt(1 + eps^2) where T vanishes, 1 at the band edge.
  for (int n : {2, 4, 6}) {
    SCOPED_TRACE(n);
    Prototype t = DesignPrototype(PrototypeKind::kTchebycheff, n, 1);
    // With 1 dB of ripple 1 + eps^2 = 10^0.1 = 1.259, so the peak gain is 1.122.
    double peak = std::sqrt(std::pow(10.0, 0.1));
    EXPECT_NEAR(PoleGain(t, 0), 1, 1e-13);
    EXPECT_NEAR(MagnitudeResponse(t, 0), 1, 1e-13);
    for (int k = 1; k <= n; ++k) {
      // These are the n roots of T, negative ones included. For n = 2 the first is cos(45 degrees)
      // = 0.7071, where 2 w^2 - 1 = 0.
      double w = std::cos((2 * k - 1) * kPi / (2 * n));
      EXPECT_NEAR(PoleGain(t, w), peak, 1e-12);
      EXPECT_NEAR(MagnitudeResponse(t, w), peak, 1e-12);
    }
    EXPECT_NEAR(MagnitudeResponse(t, 1), 1, 1e-12);
  }
  // Anti-Tchebycheff: zeros at 1 / cos(theta_j), the 3 dB point at U.
  for (int n : {4, 5}) {
    SCOPED_TRACE(n);
    Prototype a = DesignPrototype(PrototypeKind::kAntiTchebycheff, n, 40);
    // One entry stands for the pair at +w and -w. Order 5 has 2 entries because its remaining zero
    // is at infinity, where T(1 / omega) vanishes too.
    ASSERT_EQ(a.zeros.size(), static_cast<size_t>(n / 2));
    for (int j = 1; j <= n / 2; ++j) {
      // For n = 4 the zeros fall at 1 / cos(22.5 degrees) = 1.082 and 1 / cos(67.5 degrees) =
      // 2.613, both beyond the band edge at 1.
      double w = 1 / std::cos((j - 0.5) / n * kPi);
      EXPECT_LT(PoleGain(a, w), 1e-12);
      EXPECT_LT(PoleGain(a, -w), 1e-12);
      EXPECT_LT(MagnitudeResponse(a, w), 1e-9);
    }
    // The gain is 1 / sqrt(2) where T(1 / u)^2 = eps^2; at 40 dB eps^2 = 9999, so |T| is close to
    // 100.
    EXPECT_NEAR(MagnitudeResponse(a, a.u), 1 / std::sqrt(2.0), 1e-12);
  }
}

TEST(AnalogPrototype, CentralGroupDelayIsTheSlopeOfThePhaseAtDc) {
  for (const Design& d : kDesigns) {
    for (int n : {1, 4, 7}) {
      SCOPED_TRACE(std::string(d.name) + ", order " + std::to_string(n));
      Prototype p = DesignPrototype(d.kind, n, d.ripple);
      const double h = 1e-6;
      double r1, i1, r2, i2;
      PoleResponse(p, -h, r1, i1);
      PoleResponse(p, h, r2, i2);
      // A central difference of the phase. So close to DC the response is nearly 1 + 0j, far from
      // the cut of atan2 at pi, so the two angles need no unwrapping.
      double slope = (std::atan2(i2, r2) - std::atan2(i1, r1)) / (2 * h);
      EXPECT_NEAR(-slope, p.tau, 1e-6 * p.tau);
      if (d.kind == PrototypeKind::kButterworth) {
        // The closed form gives 1 for n = 1, which is the delay of 1 / (1 + j omega) at DC, and
        // 2.613 for n = 4.
        EXPECT_NEAR(p.tau, 1 / std::sin(kPi / (2 * n)), 1e-12);
      }
    }
  }
}

// The module on a flat spectrum (every bin 1): the filtered bins are the response itself.
class CalculatedFilterTest : public ModuleTest {
 protected:
  static constexpr int kN = 256;
  static constexpr double kDf = 1e5;  // 0.1 MHz per bin
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFlat();
  }
  void SetUpFlat() {
    // The step 1 / (kN * kDf) = 39.0625 ns is what makes the bins 0.1 MHz apart; the bin numbers
    // in the tests rest on it.
    SetUpFrame(kN, "F", 1 / (kN * kDf));
    S.A.Fill(1);
    // 7 is a marker: a response recorded by the module replaces it, while a run that ends early
    // must leave it in place.
    S.FilterRe.Fill(7);
    S.FilterIm.Fill(7);
  }
  double Gain(int k) const { return std::hypot(S.A(k), S.B(k)); }
};

TEST_F(CalculatedFilterTest, SymmetricGainsFollowTheDefinitions) {
  struct Case {
    const char* type;
    const char* ripple;
    PrototypeKind kind;
    double r;
  };
  const Case cases[] = {{"BUTTERWORTH", "", PrototypeKind::kButterworth, 0},
                        {"TCHEBYCHEFF", ".5", PrototypeKind::kTchebycheff, 0.5},
                        {"ANTI-TCHEBY", "30", PrototypeKind::kAntiTchebycheff, 30}};
  for (const Case& c : cases) {
    for (const char* option : {"NO_GD", "GD0", "WITH_GD"}) {
      SCOPED_TRACE(std::string(c.type) + " " + option);
      SetUpFlat();
      // Be = 1 MHz: Omega = 1 at bin 10.
      Compute(CalculatedFilter, {{1, c.type}, {2, "4"}, {3, "2"}, {4, "2"}, {5, c.ripple}, {7, option}});
      for (int l = 0; l < kN / 2; ++l) {
        double ref = ReferenceGain(c.kind, 4, c.r, l / 10.0);
        ASSERT_NEAR(Gain(l), ref, 1e-9 * ref + 1e-12) << l;
        // Bin 0 has no mirror; kN - 0 would index past the last bin.
        if (l > 0) {
          ASSERT_NEAR(Gain(kN - l), Gain(l), 1e-12 * Gain(l)) << l;
        }
        // Exact equality is right here: the input bin is 1, so multiplying by the response adds no
        // rounding.
        ASSERT_EQ(S.FilterRe(l), S.A(l)) << "the response is recorded";
        ASSERT_EQ(S.FilterIm(l), S.B(l));
      }
      EXPECT_EQ(Gain(kN / 2), 0);
      if (c.kind == PrototypeKind::kButterworth) {
        EXPECT_NEAR(Gain(10), 1 / std::sqrt(2.0), 1e-12);
      }
      if (std::string(option) == "GD0") {
        // The linear phase of the central delay is removed: the phase is flat near DC.
        EXPECT_NEAR(std::atan2(S.B(1), S.A(1)), 0, 1e-2);
        // The response is conjugate-symmetric about DC, so bin -1 holds the opposite imaginary
        // part of bin 1.
        EXPECT_NEAR(S.B(kN - 1), -S.B(1), 1e-15);
      }
      if (std::string(option) == "NO_GD") {
        EXPECT_EQ(S.B(3), 0);
      }
    }
  }
}

TEST_F(CalculatedFilterTest, PrintedDelayAddsUpWithWithGd) {
  Compute(CalculatedFilter, {{2, "5"}, {3, "2"}, {7, "WITH_GD"}});
  // 1 / sin(pi / 10) = 3.236 is the normalised delay of order 5; divided by 2 pi 1e6 it gives
  // about 515.04 ns.
  double tau = 1 / std::sin(kPi / 10) / (2 * kPi * 1e6);  // Be = 1 MHz, in seconds
  EXPECT_EQ(ScreenRow(5), "Central frequency group delay " + Using("#####.###", tau / 1e-9) + " ns");
  EXPECT_NEAR(S.GroupDelay, tau, 1e-12 * tau);
  Compute(CalculatedFilter, {{2, "3"}, {3, "4"}, {7, "WITH_GD"}});
  // WITH_GD adds to S.GroupDelay instead of replacing it. Order 3 with a half bandwidth of 2 MHz
  // contributes 2 / (2 pi 2e6) = 159.15 ns, for a total of about 674.19 ns.
  EXPECT_NEAR(S.GroupDelay, tau + 1 / std::sin(kPi / 6) / (2 * kPi * 2e6), 1e-12 * tau);
  // The other two options must leave the accumulated delay as it was.
  Compute(CalculatedFilter, {{7, "GD0"}});
  Compute(CalculatedFilter, {{7, "NO_GD"}});
  EXPECT_NEAR(S.GroupDelay, tau + 1 / std::sin(kPi / 6) / (2 * kPi * 2e6), 1e-12 * tau);
}

TEST_F(CalculatedFilterTest, EquirippleBandFromTheThreeDecibelBandwidth) {
  // BEqRip = 0: Be = B3 / U, so the 3 dB point falls on B3dB / 2 (bin 10); with both given
  // BEqRip prevails and B3dB has no effect.
  for (const char* type : {"TCHEBYCHEFF", "ANTI-TCHEBY"}) {
    SCOPED_TRACE(type);
    // The accepted ripple ranges of the two types do not overlap: one needs less than 3 dB, the
    // other more than 3.01 dB.
    const char* ripple = type[0] == 'T' ? "1" : "30";
    SetUpFlat();
    Compute(CalculatedFilter, {{1, type}, {2, "5"}, {3, "2"}, {4, "0"}, {5, ripple}});
    EXPECT_NEAR(Gain(10), 1 / std::sqrt(2.0), 1e-9);
    std::vector<double> gains;
    for (int k = 0; k < kN; ++k) gains.push_back(S.A(k));
    SetUpFlat();
    Compute(CalculatedFilter, {{1, type}, {2, "5"}, {3, "7"}, {4, "3"}, {5, ripple}});
    std::vector<double> again;
    for (int k = 0; k < kN; ++k) again.push_back(S.A(k));
    SetUpFlat();
    Compute(CalculatedFilter, {{1, type}, {2, "5"}, {3, "1"}, {4, "3"}, {5, ripple}});
    for (int k = 0; k < kN; ++k) ASSERT_EQ(S.A(k), again[static_cast<size_t>(k)]) << k;
  }
}

TEST_F(CalculatedFilterTest, BandPassCutsTheBinsAtOrBelowZeroHertz) {
  // Fo = 5 MHz: the negative-side bin l is at 5 - 0.1 l MHz, zero at l = 50.
  for (const char* option : {"NO_GD", "WITH_GD"}) {
    SCOPED_TRACE(option);
    SetUpFlat();
    Compute(CalculatedFilter, {{2, "3"}, {3, "2"}, {6, "5"}, {7, option}});
    EXPECT_NEAR(Gain(0), 1, 1e-12);
    for (int l = 1; l < kN / 2; ++l) {
      // At l = 10, rho = 1.2 above the carrier and Omega = 0.917, while below it rho = 0.8 and
      // Omega = -1.125. The two sides therefore need separate references.
      double plus = (1 + l * 0.02 - 1 / (1 + l * 0.02)) * 5 / 2;  // Omega = (rho - 1/rho) Fo / (2 Be)
      ASSERT_NEAR(Gain(l), ReferenceGain(PrototypeKind::kButterworth, 3, 0, plus), 1e-12) << l;
      // At l = 50 rho is 0 and 1 / rho has no finite value, so these bins must be set to exactly
      // 0. At l = 49 Omega is -124.95 and the gain about 5.1e-7, small but still positive.
      if (l >= 50) {
        ASSERT_EQ(S.A(kN - l), 0) << l;
        ASSERT_EQ(S.B(kN - l), 0) << l;
      } else {
        double minus = (1 - l * 0.02 - 1 / (1 - l * 0.02)) * 5 / 2;
        double ref = ReferenceGain(PrototypeKind::kButterworth, 3, 0, minus);
        ASSERT_GT(Gain(kN - l), 0) << l;
        ASSERT_NEAR(Gain(kN - l), ref, 1e-9 * ref) << l;
      }
    }
  }
}

TEST_F(CalculatedFilterTest, HighOrdersAndFarBinsStayFinite) {
  for (const char* type : {"BUTTERWORTH", "TCHEBYCHEFF", "ANTI-TCHEBY"}) {
    for (const char* option : {"NO_GD", "GD0", "WITH_GD"}) {
      for (const char* fo : {"0", "3"}) {
        // The bandwidths drive Omega from moderate to enormous: with 1D-30 MHz and Fo = 0, bin 1
        // of the Butterworth lies at Omega = 2e29, whose 198th power is far beyond a double.
        for (const char* b3 : {"10", ".02", "1D-30"}) {
          SCOPED_TRACE(std::string(type) + " " + option + " Fo " + fo + " B3dB " + b3);
          SetUpFlat();
          Compute(CalculatedFilter,
                  {{1, type}, {2, "99"}, {3, b3}, {4, "0"}, {5, type[0] == 'T' ? ".1" : "60"}, {6, fo}, {7, option}});
          for (int k = 0; k < kN; ++k) {
            ASSERT_TRUE(std::isfinite(S.A(k)) && std::isfinite(S.B(k))) << k;
            ASSERT_TRUE(std::isfinite(S.FilterRe(k)) && std::isfinite(S.FilterIm(k))) << k;
          }
          EXPECT_NEAR(Gain(0), 1, 1e-9);
        }
      }
    }
  }
}

TEST_F(CalculatedFilterTest, EntryChecks) {
  struct Case {
    const char* type;
    int field;
    const char* b3;
    const char* beq;
    const char* ripple;
    const char* answer;
    bool message;
  };
  // A zero B3dB is refused at once for BUTTERWORTH. For TCHEBYCHEFF it is accepted at field 3, and
  // field 4 then refuses 0 and accepts 5. For ANTI-TCHEBY 3.01 is refused with the message and
  // 3.011 accepted, since 10 log10(2) = 3.0103.
  const Case cases[] = {
      {"BUTTERWORTH", 3, "0", "10", "", "N", false},     {"BUTTERWORTH", 3, "10", "10", "", "+2", false},
      {"TCHEBYCHEFF", 3, "0", "10", "1", "Y", false},    {"TCHEBYCHEFF", 4, "0", "0", "1", "N", false},
      {"TCHEBYCHEFF", 4, "0", "5", "1", "Y", false},     {"TCHEBYCHEFF", 5, "10", "10", "3", "N", false},
      {"TCHEBYCHEFF", 5, "10", "10", "2.9", "Y", false}, {"TCHEBYCHEFF", 5, "10", "10", "", "N", false},
      {"ANTI-TCHEBY", 5, "10", "10", "3", "N", false},   {"ANTI-TCHEBY", 5, "10", "10", "40", "Y", false},
      {"ANTI-TCHEBY", 5, "10", "10", "3.01", "N", true}, {"ANTI-TCHEBY", 5, "10", "10", "3.011", "Y", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " field " + std::to_string(c.field) + " r " + c.ripple);
    SetParams(CalculatedFilter, {{1, c.type}, {3, c.b3}, {4, c.beq}, {5, c.ripple}});
    front.screens.clear();
    if (c.message) front.Feed("x");  // acknowledges the message
    S.ParamIndex = c.field;
    S.Answer = "Y";
    Call(CalculatedFilter, "EXCEPT");
    EXPECT_EQ(S.Answer, c.answer);
    EXPECT_EQ(front.Seen().find("10 Log 2") != std::string::npos, c.message) << front.Seen();
    // An empty queue shows that the fed key was taken by a message box, so a box that fails to
    // open is caught here too.
    EXPECT_EQ(front.KeysLeft(), 0u);
  }
}

TEST_F(CalculatedFilterTest, ValuesFromACanalFileThatCannotBeComputedEndTheRun) {
  struct Case {
    ParamChanges values;
    const char* message;
  };
  // These values reach COMPUTE without passing the EXCEPT checks, so the module has to test them
  // again itself.
  const Case cases[] = {
      {{{2, "0"}}, "number of poles"},
      {{{1, "ELLIPTIC"}}, "Unknown filter type"},
      {{{7, "LATER"}}, "Group delay option"},
      {{{3, "0"}}, "bandwidth is null"},
      {{{1, "TCHEBYCHEFF"}, {3, "0"}, {4, "0"}, {5, "1"}}, "bandwidth is null"},
      {{{6, "-5"}}, "must not be negative"},
      {{{1, "TCHEBYCHEFF"}, {5, "3.5"}}, "between 0 and 3 dB"},
      {{{1, "ANTI-TCHEBY"}, {5, "3.005"}}, "10 Log 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SetUpFlat();
    S.CanalCount = 4;
    // The position starts below CanalCount, so that finding it equal afterwards proves the run was
    // ended.
    S.CurrentPos = 2;
    front.screens.clear();
    front.Feed("x");
    Compute(CalculatedFilter, c.values);
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
    EXPECT_EQ(S.CurrentPos, S.CanalCount);
    for (int k = 0; k < kN; ++k) ASSERT_EQ(S.A(k), 1) << "the signal is untouched";
    EXPECT_EQ(S.FilterRe(3), 7);
  }
}

}  // namespace

namespace {

TEST_F(CalculatedFilterTest, IncludedFilterRecordsItsPowerResponseInTheNoiseBandwidth) {
  Compute(CalculatedFilter, {{1, "TCHEBYCHEFF"}, {2, "3"}, {5, "1"}, {7, "WITH_GD"}, {8, "Y"}});
  EXPECT_EQ(ScreenRow(5), "This filter is included in the receiver (noise bandwidth )");
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile("NBW", bytes));
  ASSERT_EQ(bytes.size(), 8u * kN);
  for (int k = 0; k < kN; ++k) {
    // The file holds |H|^2 for each bin as an 8-byte little-endian double. The flat input lets the
    // filtered bins serve as H.
    double h2 = S.A(k) * S.A(k) + S.B(k) * S.B(k);
    ASSERT_NEAR(GetDoubleLE(reinterpret_cast<const unsigned char*>(bytes.data()) + 8 * k), h2, 1e-15) << k;
  }
}

}  // namespace
