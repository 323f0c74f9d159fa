#include "modules/analog/subsidiary_filtering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "base/basic_text.h"
#include "frame/frame_fft.h"
#include "support/module_fixture.h"
#include "support/screen_capture.h"

namespace {

constexpr double kPi = 3.14159265358979;
using Complex = std::complex<double>;
const Complex kInput(1, 0.5);

class SubsidiaryFilteringTest : public ModuleTest {
 protected:
  // dF = 100 kHz: bin 10 is +1 MHz, bin 246 is -1 MHz; the spectrum is flat, 1 + 0.5j.
  void SetUp() override {
    ModuleTest::SetUp();
    SetUpFrame(256, "F", 1 / (256 * 1e5));
    Flat();
  }
  void Flat() {
    S.A.Fill(kInput.real());
    S.B.Fill(kInput.imag());
  }
  Complex Gain(int k) const { return Complex(S.A(k), S.B(k)) / kInput; }
  // The frequency of bin k in MHz, the band edge N/2 counted as negative.
  double FrequencyMHz(int k) const { return (k < S.N / 2 ? k : k - S.N) * S.dF / 1e6; }
};

// The response each type stands for, at f MHz, with c in dB or ns per MHz (or per squared MHz).
// Amplitude in dB, phase from the group delay tau(f) = -dphi/dw: a linear delay c f gives
// phi = -pi c f^2 (f > 0), a quadratic one c f^2 gives phi = -2 pi c f^3 / 3. In baseband the
// negative frequencies see the mirror of the positive ones; as radio frequency the spectrum
// around the carrier keeps the sign of f in the laws written with f.
Complex Expected(const std::string& type, bool baseband, double c, double gainDb, double phaseDeg, double f) {
  double fs = f * 1e6, a = std::fabs(f);
  if (type == "ALIN") return std::pow(10.0, c * (baseband ? a : f) / 20);
  if (type == "AQUA") return std::pow(10.0, c * f * f / 20);
  double side = f < 0 ? -1 : 1;
  if (type == "TLIN") {
    double cs = c * 1e-9 / 1e6;
    double phi = -kPi * cs * fs * fs * (baseband ? side : 1);
    return std::polar(1.0, phi);
  }
  if (type == "TQUA") {
    double cs = c * 1e-9 / 1e12;
    double phi = -2 * kPi * cs * fs * fs * fs / 3;
    return std::polar(1.0, phi);
  }
  double g = std::pow(10.0, gainDb / 20), phi = phaseDeg * kPi / 180;
  if (!baseband) return std::polar(g, phi);
  if (f == 0) return phi != 0 ? 0 : g;
  return std::polar(g, side * phi);
}

TEST_F(SubsidiaryFilteringTest, EachTypeAppliesItsLawOnBothSides) {
  struct Case {
    const char* type;
    const char* band;
    const char* c;
    const char* gain;
    const char* phase;
  };
  static const Case kCases[] = {
      {"ALIN", "RF", "1", "0", "0"},   {"ALIN", "BB", "1", "0", "0"},   {"AQUA", "RF", "-.05", "0", "0"},
      {"AQUA", "BB", ".05", "0", "0"}, {"TLIN", "RF", "2", "0", "0"},   {"TLIN", "BB", "2", "0", "0"},
      {"TQUA", "RF", ".3", "0", "0"},  {"TQUA", "BB", "-.3", "0", "0"}, {"GROT", "RF", "", "0", "90"},
      {"GROT", "BB", "", "0", "90"},   {"GROT", "RF", "", "-3", "-30"}, {"GROT", "BB", "", "6", "0"},
      {"grot", "bb", "", "2", "45"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.type << " " << c.band << " c = " << c.c << " gain " << c.gain << " phase "
                                      << c.phase);
    Flat();
    Compute(SubsidiaryFiltering, {{1, c.type}, {2, c.band}, {3, c.c}, {4, c.gain}, {5, c.phase}});
    std::string type = UCase(c.type);
    bool baseband = UCase(c.band) == "BB";
    for (int k = 0; k < S.N; ++k) {
      Complex h = Expected(type, baseband, Val(c.c), Val(c.gain), Val(c.phase), FrequencyMHz(k));
      EXPECT_NEAR(Gain(k).real(), h.real(), 1e-12) << k;
      EXPECT_NEAR(Gain(k).imag(), h.imag(), 1e-12) << k;
    }
  }
}

TEST_F(SubsidiaryFilteringTest, TheFiguresOfTheUsualSettings) {
  // A linear slope of 1 dB/MHz: +-1 dB at +-1 MHz as radio frequency, +1 dB on both sides in baseband.
  Compute(SubsidiaryFiltering, {{1, "ALIN"}, {2, "RF"}, {3, "1"}});
  EXPECT_NEAR(20 * std::log10(std::abs(Gain(10))), 1, 1e-12);
  EXPECT_NEAR(20 * std::log10(std::abs(Gain(246))), -1, 1e-12);
  Flat();
  Compute(SubsidiaryFiltering, {{1, "ALIN"}, {2, "BB"}, {3, "1"}});
  EXPECT_NEAR(20 * std::log10(std::abs(Gain(246))), 1, 1e-12);
  // A rotation of 90 degrees in baseband: j on positive frequencies, -j on negative ones and on
  // the band edge, DC cleared.
  Flat();
  Compute(SubsidiaryFiltering, {{2, "BB"}});
  EXPECT_EQ(S.A(0), 0);
  EXPECT_EQ(S.B(0), 0);
  EXPECT_NEAR(Gain(1).imag(), 1, 1e-15);
  EXPECT_NEAR(Gain(128).imag(), -1, 1e-15);
}

TEST_F(SubsidiaryFilteringTest, PrintsTheSettingInTheDisplayedUnits) {
  struct Case {
    const char* type;
    const char* c;
    const char* first;
    const char* second;
  };
  static const Case kCases[] = {
      {"ALIN", "1.5", "Linear amplitude variation in RF     1.500 dB/MHz", ""},
      {"AQUA", "2", "Quadratic amplitude variation in RF     2.000 dB/MHz2", ""},
      {"TLIN", "3", "Linear GD variation in RF     3.000ns/MHz", ""},
      {"TQUA", "4", "Quadratique GD variation in RF     4.000ns/MHz2", ""},
      {"GROT", "", "Gain       :   0.00 dB", "Phase shift:  90.00 degrees"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    Cls();
    Compute(SubsidiaryFiltering, {{1, c.type}, {3, c.c}});
    EXPECT_EQ(ScreenRow(5), "Subsidiary filtering");
    EXPECT_EQ(ScreenRow(6), c.first);
    EXPECT_EQ(ScreenRow(7), c.second);
  }
}

TEST_F(SubsidiaryFilteringTest, ATimeSignalIsFilteredInTheFrequencyDomain) {
  S.Domain = "T";
  S.A.Fill(0);
  S.B.Fill(0);
  S.A(0) = 1;  // an impulse: flat spectrum dT
  Compute(SubsidiaryFiltering, {{1, "ALIN"}, {3, "2"}});
  EXPECT_EQ(S.Domain, "F");
  EXPECT_NEAR(S.A(10) / S.dT, std::pow(10.0, 0.1), 1e-12);
}

TEST_F(SubsidiaryFilteringTest, AGainThatOverflowsRaisesAnError) {
  struct Case {
    const char* type;
    const char* c;
    const char* gain;
  };
  static const Case kCases[] = {{"ALIN", "1E6", "0"}, {"AQUA", "1E5", "0"}, {"GROT", "", "7000"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    Flat();
    try {
      Compute(SubsidiaryFiltering, {{1, c.type}, {3, c.c}, {4, c.gain}});
      ADD_FAILURE() << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, kOverflow);
    }
    for (int k = 0; k < S.N; ++k) ASSERT_TRUE(std::isfinite(S.A(k)) && std::isfinite(S.B(k))) << k;
  }
}

TEST_F(SubsidiaryFilteringTest, AnUnknownTypeFromACanalFileEndsTheRun) {
  S.CanalCount = 3;
  S.CurrentPos = 1;
  front.Feed("{ENTER}");
  Compute(SubsidiaryFiltering, {{1, "XLIN"}});
  EXPECT_EQ(S.CurrentPos, 3);
  EXPECT_NE(front.Seen().find("unknown filtering type \"XLIN\""), std::string::npos) << front.Seen();
  EXPECT_EQ(Gain(5), Complex(1, 0));
}

TEST_F(SubsidiaryFilteringTest, ExceptShowsTheCoefficientUnitAndSkipsWhatDoesNotApply) {
  S.TimeUnit = "\xE6s";
  S.FreqUnit = "kHz";
  struct Case {
    const char* type;
    const char* unit;  // columns 72..78 of the coefficient's row
    const char* answer2;
  };
  static const Case kCases[] = {{"ALIN", " dB/kHz", "Y"},
                                {"AQUA", "dB/kHz\xFD", "Y"},
                                {"TLIN", " \xE6s/kHz", "Y"},
                                {"TQUA", "\xE6s/kHz\xFD", "Y"},
                                {"GROT", "       ", "+1"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    SetParams(SubsidiaryFiltering, {{1, c.type}});
    Cls();
    Locate(4, 60);
    S.FieldUnit(3) = "stale";
    S.ParamIndex = 1;
    S.Answer = "Y";
    Call(SubsidiaryFiltering, "EXCEPT");
    EXPECT_EQ(S.Answer, "Y");
    EXPECT_EQ(S.FieldUnit(3), c.unit);
    std::string row = ScreenRow(6) + std::string(80, ' ');
    EXPECT_EQ(row.substr(71, 7), c.unit);
    EXPECT_EQ(CsrLin(), 4);
    EXPECT_EQ(Pos(), 60);
    S.ParamIndex = 2;
    Call(SubsidiaryFiltering, "EXCEPT");
    EXPECT_EQ(S.Answer, c.answer2);
    S.ParamIndex = 3;
    S.Answer = "Y";
    Call(SubsidiaryFiltering, "EXCEPT");
    EXPECT_EQ(S.Answer, "+2");
  }
}

TEST_F(SubsidiaryFilteringTest, DescriptionAndHelp) {
  Call(SubsidiaryFiltering, "BEGIN");
  EXPECT_EQ(S.Title, "Subsidiary filtering");
  EXPECT_EQ(S.ParamCount, 6);
  EXPECT_EQ(S.Param(1),
            "Filtering type      ALin AQua TLin TQua GRot     \xB3GROT\xB3 4\xB3"
            "FL20\xB3     ");
  EXPECT_EQ(S.Param(5),
            "Phase shift, in degrees                          \xB3  90\xB3"
            "10\xB3"
            "CHIF\xB3"
            "degree");
  Call(SubsidiaryFiltering, "HELP");
  std::string text = ScreenText();
  for (const char* line :
       {"Subsidiary filtering", "Signal (in high frequency or in baseband) undergoes:",
        "  - a linear (ALin) or quadratic (AQua) amplitude variation",
        "  - a linear (TLin) or quadratic (TQua) group delay variation", "  - or a couple gain + phase shift (GRot)",
        "  bb/hf choice is meaningless for AQua, TQua and the Gain part of GRot"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
