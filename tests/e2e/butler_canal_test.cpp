// The example canal BUTLER4 in batch: four QPSK carriers through a 4 x 4 Butler matrix, four SAT
// tubes and the inverse matrix. What each tube prints and writes is computed here from the carriers
// the canal stores (A0..A3.SIG) with the matrix and Saleh's curve; with nearly linear tubes the
// carrier rebuilt the same way gives the demodulator's gain and phase; every port gives its own
// carrier back once that carrier's delay is given.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/batch_figures.h"
#include "e2e/e2e_fixture.h"
#include "support/saleh_tube.h"

namespace {

using Complex = std::complex<double>;
using Signal = std::vector<Complex>;
using e2e::AtTenToMinusFour;
using e2e::Degradation;
using e2e::Fixed;
using e2e::Outcome;

const double kPiExact = std::acos(-1.0);
constexpr int kOrder = 4;              // of both matrices
constexpr int kShippedAtt = 4;         // dB, the input attenuation of the tubes in the canal
constexpr int kQuarterFrameNs = 1600;  // from one carrier to the next: 16 of the 64 symbols
constexpr int kUpstream = 10, kDownstream = 11, kDemodulation = 13;  // canal positions

const char* const kTitles[] = {"Digital modulator",
                               "Raised cosine filter",
                               "Stock",
                               "Shift",
                               "Stock",
                               "Shift",
                               "Stock",
                               "Shift",
                               "Stock",
                               "Butler matrix",
                               "Butler matrix",
                               "Raised cosine filter",
                               "Coherent demodulation",
                               "Bit Error Rate"};

// The samples of a signal file (a 299-byte header, then N pairs of doubles) in the time domain; a
// spectrum is moved there as the program does it: x(n) = dF sum X(k) e^(+j2pi nk/N). Empty when the
// file is not whole.
Signal TimeSamples(const std::string& bytes) {
  if (bytes.size() < 299) return {};
  int16_t n16 = 0;
  double dF = 0;
  std::memcpy(&n16, bytes.data() + 257, sizeof n16);
  std::memcpy(&dF, bytes.data() + 283, sizeof dF);
  const int n = n16;
  if (n <= 0 || bytes.size() != 299 + 16 * static_cast<size_t>(n)) return {};
  Signal file(n);
  for (int i = 0; i < n; ++i) {
    double re = 0, im = 0;
    std::memcpy(&re, bytes.data() + 299 + 16 * i, sizeof re);
    std::memcpy(&im, bytes.data() + 307 + 16 * i, sizeof im);
    file[i] = {re, im};
  }
  if (bytes[256] == 'T') return file;
  Signal turn(n), x(n);
  for (int m = 0; m < n; ++m) turn[m] = std::polar(1.0, 2 * kPiExact * m / n);
  for (int t = 0; t < n; ++t) {
    Complex sum = 0;
    for (int k = 0; k < n; ++k) sum += file[k] * turn[static_cast<int64_t>(t) * k % n];
    x[t] = dF * sum;
  }
  return x;
}

// Output l of a matrix of order 4: the sum over j of input j turned by sign 2pi l j / 4 and halved
// (1 / sqrt 4); sign -1 upstream, +1 downstream.
Signal Matrix(const std::vector<Signal>& inputs, int l, double sign) {
  Signal out(inputs[0].size());
  for (int j = 0; j < kOrder; ++j) {
    const Complex w = std::polar(1 / std::sqrt(1.0 * kOrder), sign * 2 * kPiExact * l * j / kOrder);
    for (size_t n = 0; n < out.size(); ++n) out[n] += w * inputs[j][n];
  }
  return out;
}

// The shipped tube as the amplifier applies its table to an input level in dB (after the
// attenuator): Saleh's curve between the rows, the first row's small-signal line below -40 dB, and
// the last row (+10 dB) held from the next-to-last one (+9 dB) on, where the sample trespasses.
struct TubePoint {
  double db, deg;
  bool trespass;
};
TubePoint Tube(double level) {
  if (level >= 9) return {SalehDb(10), SalehDeg(10), true};
  if (level < -40) return {level + 40 + SalehDb(-40), SalehDeg(-40), false};
  return {SalehDb(level), SalehDeg(level), false};
}

// A tube driven by `in` behind `att` dB: its output, its trespasses and its output back-off.
struct Amplified {
  Signal out;
  long trespasses = 0;
  double backoff = 0;
};
Amplified Amplify(const Signal& in, double att) {
  Amplified a;
  double power = 0;
  for (const Complex& x : in) {
    const TubePoint p = Tube(10 * std::log10(std::max(std::norm(x), 1e-200)) - att);
    a.out.push_back(std::polar(std::pow(10.0, p.db / 20), std::arg(x) + p.deg * kPiExact / 180));
    a.trespasses += p.trespass;
    power += std::norm(a.out.back());
  }
  a.backoff = -10 * std::log10(power / in.size());
  return a;
}

// What the upstream matrix printed for tube l: the monocarrier line, the trespass counter (0 when
// none is shown), the calculated back-off (-1 when missing).
struct PrintedTube {
  std::string monocarrier;
  long trespasses = 0;
  double backoff = -1;
};
PrintedTube TubeFigures(const std::string& out, int l) {
  PrintedTube p;
  const size_t at = out.find("Output # " + std::to_string(l) + "  of upstream matrix\n");
  if (at == std::string::npos) return p;
  const size_t end = std::min(out.find("\nOutput # ", at + 1), out.find("\n--- Position", at));
  std::istringstream block(out.substr(at, end - at));
  for (std::string line; std::getline(block, line);) {
    if (line.rfind("Monocarrier output backoff", 0) == 0) p.monocarrier = line;
    if (line.find("signal peak(s) tresspass(s) TWT curve") != std::string::npos) p.trespasses = std::atol(line.c_str());
    if (line.rfind("Calculated output backoff ", 0) == 0) p.backoff = std::atof(line.c_str() + 26);
  }
  return p;
}

// The coherent demodulation's figures on its last screen: gain (dB), phase shift (degrees), RMS
// error after the fine tuning (%), and its BER line.
struct Demodulated {
  double gain = 0, phase = 0, rms = -1;
  std::string ber;
};
Demodulated Demodulation(const std::string& out) {
  Demodulated d;
  const size_t at = out.rfind("--- Position " + std::to_string(kDemodulation) + ": Coherent demodulation ---");
  if (at == std::string::npos) return d;
  std::istringstream screen(out.substr(at, out.find("\n--- ", at + 1) - at));
  for (std::string line; std::getline(screen, line);) {
    const size_t phase = line.find("Phase-shift "), gain = line.find("Gain ");
    if (phase != std::string::npos && gain != std::string::npos) {
      d.gain = std::atof(line.c_str() + gain + 5);
      d.phase = std::atof(line.c_str() + phase + 12);
    }
    if (line.rfind("Fine tuning of Phase and Gain:", 0) == 0)
      d.rms = std::atof(line.c_str() + line.find("RMS error ") + 10);
    if (line.find("BER = ") != std::string::npos) d.ber = line;
  }
  return d;
}

// The option that sets parameter k of canal position `pos` to `value` for the run.
std::string Set(int pos, int k, int value) {
  return " --set " + std::to_string(pos) + "," + std::to_string(k) + "=" + std::to_string(value);
}
// The tubes behind an input attenuation of `att` dB.
std::string Attenuation(int att) { return Set(kUpstream, 7, att); }

class ButlerCanal : public e2e::Session {
 protected:
  // Runs the canal in batch at frame size n with `changes` (--set options); every position must
  // come under its heading. `stopped`: the message of the module expected to stop the run (the
  // run then ends with status 4 and that message on stderr), "" for a run that goes through.
  Outcome RunCanal(int n, const std::string& changes = "", const std::string& stopped = "") {
    if (n != 256)
      Write("RS.VAL", "14\r\n2\r\n3\r\n12\r\n1\r\n\"YES\"\r\n\"A\"\r\n\"LAST\"\r\n\"ns\"\r\n\"MHz\"\r\n\"\"\r\n\" " +
                          std::to_string(n) + "\"\r\n\"\"\r\n");
    Outcome o = Run("--run BUTLER4" + changes);
    EXPECT_EQ(o.status, stopped.empty() ? 0 : 4) << o.err;
    EXPECT_EQ(o.err.rfind(stopped, 0), 0u) << o.err;
    EXPECT_EQ(o.err.empty(), stopped.empty()) << o.err;
    for (size_t p = 0; p < std::size(kTitles); ++p)
      EXPECT_NE(o.out.find("--- Position " + std::to_string(p + 1) + ": " + kTitles[p] + " ---"), std::string::npos)
          << kTitles[p] << "\n"
          << o.out;
    return o;
  }
  // The four carriers the canal wrote, in the time domain.
  std::vector<Signal> Carriers() const {
    std::vector<Signal> c;
    for (int j = 0; j < kOrder; ++j) c.push_back(TimeSamples(Read("A" + std::to_string(j) + ".SIG")));
    return c;
  }
  // The four tubes behind `att` dB, as computed from the carriers.
  std::vector<Amplified> Tubes(double att) const {
    const std::vector<Signal> carriers = Carriers();
    std::vector<Amplified> tubes;
    for (int l = 0; l < kOrder; ++l) tubes.push_back(Amplify(Matrix(carriers, l, -1), att));
    return tubes;
  }
};

TEST_F(ButlerCanal, EachTubeAmplifiesItsOutputOfTheMatrixOfTheFourCarriers) {
  struct Case {
    int n;
    int att;  // dB
  };
  // The canal as shipped at two frame sizes; overdriven, with peaks beyond the table held at its
  // last row; nearly linear.
  const Case cases[] = {{256, kShippedAtt}, {1024, kShippedAtt}, {256, -6}, {256, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE("N = " + std::to_string(c.n) + ", att " + std::to_string(c.att));
    std::filesystem::remove(Path("RS.VAL"));
    Outcome o = RunCanal(c.n, c.att == kShippedAtt ? "" : Attenuation(c.att));
    const std::vector<Signal> carriers = Carriers();
    for (const Signal& s : carriers) ASSERT_EQ(s.size(), static_cast<size_t>(c.n));
    const std::vector<Amplified> tubes = Tubes(c.att);
    for (int l = 0; l < kOrder; ++l) {
      SCOPED_TRACE("tube " + std::to_string(l));
      const PrintedTube printed = TubeFigures(o.out, l);
      EXPECT_EQ(printed.monocarrier,
                "Monocarrier output backoff, if Pe = 0 dB :" + Fixed(-SalehDb(-c.att) + 0.0, 7, 2) + " dB");
      // The table is Saleh's curve to 0.001 dB between its rows; the figure has two decimals.
      EXPECT_NEAR(printed.backoff, tubes[l].backoff, 0.006) << o.out;
      EXPECT_EQ(printed.trespasses, tubes[l].trespasses);
      if (c.att < 0) {
        EXPECT_GT(tubes[l].trespasses, 0) << "the case must reach the held row";
      }
      const Signal written = TimeSamples(Read("B" + std::to_string(l) + ".SIG"));
      ASSERT_EQ(written.size(), tubes[l].out.size());
      double peak = 0, off = 0;
      for (size_t i = 0; i < written.size(); ++i) {
        peak = std::max(peak, std::abs(tubes[l].out[i]));
        off = std::max(off, std::abs(written[i] - tubes[l].out[i]));
      }
      EXPECT_LT(off, 2e-4 * peak) << "the output file of tube " << l;
    }
  }
}

TEST_F(ButlerCanal, CarrierZeroComesBackAloneAndOnlyTheTubesDistortIt) {
  // Nearly linear tubes: the downstream matrix rebuilds carrier 0 times the gain of the tubes, the
  // other three carriers (each as strong) cancel at port 0.
  const int att = 30;
  Outcome o = RunCanal(256, Attenuation(att));
  const std::vector<Signal> carriers = Carriers();
  std::vector<Signal> outputs;
  for (const Amplified& a : Tubes(att)) outputs.push_back(a.out);
  const Signal rebuilt = Matrix(outputs, 0, +1);
  Complex cross = 0;
  double power = 0;
  for (size_t i = 0; i < rebuilt.size(); ++i) {
    cross += rebuilt[i] * std::conj(carriers[0][i]);
    power += std::norm(carriers[0][i]);
  }
  // Least squares, rebuilt = gain x carrier 0: near the small-signal gain 2 (6.02 dB) behind 30 dB.
  const Complex gain = cross / power;
  const Demodulated d = Demodulation(o.out);
  const double gainDb = -20 * std::log10(std::abs(gain));
  EXPECT_NEAR(d.gain, gainDb, 0.012) << o.out;
  EXPECT_NEAR(d.phase, -std::arg(gain) * 180 / kPiExact, 0.03) << o.out;
  EXPECT_GE(d.rms, 0);
  EXPECT_LT(d.rms, 0.5) << "three carriers left at port 0 would make it over 100 %";
  const Degradation linear = AtTenToMinusFour(o.out);
  EXPECT_NEAR(linear.level, gainDb, 0.012) << "the loss is the level the attenuator takes";
  EXPECT_NEAR(linear.distortion, 0, 0.02);

  // As shipped, the tubes near saturation mix the four carriers: intermodulation at port 0.
  Outcome shipped = RunCanal(256);
  const Degradation loss = AtTenToMinusFour(shipped.out);
  EXPECT_GT(loss.distortion, 1) << shipped.out;
  EXPECT_NEAR(loss.total, loss.level + loss.distortion, 0.011);
  EXPECT_GT(Demodulation(shipped.out).rms, 10 * d.rms);
}

TEST_F(ButlerCanal, EveryPortGivesItsOwnCarrierOnceItsDelayIsGiven) {
  // Delaying every carrier by a quarter frame turns carrier j into carrier j + 1 (the frame is
  // cyclic), which turns the input of tube l by 90 l degrees; the tubes, whose curves depend on the
  // level only, turn their outputs alike, and port t + 1 receives port t a quarter frame later.
  // Given back that delay, every port demodulates with the same figures.
  Demodulated first;
  for (int t = 0; t < kOrder; ++t) {
    SCOPED_TRACE("port " + std::to_string(t));
    Outcome o = RunCanal(256, Set(kDownstream, 5, t) + Set(kDemodulation, 5, -kQuarterFrameNs * t));
    EXPECT_NE(o.out.find("Given Delay " + Fixed(-kQuarterFrameNs * t + 0.0, 10, 2) + " ns"), std::string::npos)
        << o.out;
    const Demodulated d = Demodulation(o.out);
    ASSERT_GE(d.rms, 0) << o.out;
    if (t == 0) {
      first = d;
      EXPECT_LT(d.rms, 30) << "carrier 0 is demodulated";
      continue;
    }
    EXPECT_NEAR(d.gain, first.gain, 1e-9);
    EXPECT_NEAR(d.phase, first.phase, 1e-9);
    EXPECT_NEAR(d.rms, first.rms, 1e-9);
    EXPECT_EQ(d.ber, first.ber);
  }
  // Port 1 searched for carrier 0 without that delay: it is not there, so the Bit Error Rate table
  // finds too many errored symbols and ends the run.
  Outcome o = RunCanal(256, Set(kDownstream, 5, 1),
                       "telvanor: position 14 (Bit Error Rate): You entered, for this module, K2 =");
  EXPECT_GT(Demodulation(o.out).rms, 90) << o.out;
}

}  // namespace
