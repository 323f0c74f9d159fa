/*
 * Measures how far the received frame is from its recorded symbols, as RMS error or as bit error
 * probability, and tunes phase, gain and sampling instant to lower that measure. SymbolFrame
 * checks the shared state and supplies rotated, scaled samples; ReferenceRule supplies the ideal
 * points. RmsError compares the two, while SymbolBer adds up the error probabilities of the
 * decisions. The Tune functions call these measures repeatedly through WindowSearch, except in
 * mode ALG, which solves directly. A frame held in the frequency domain is transformed in place,
 * so callers find S.A and S.B changed.
 */
#include "modules/digital/error_rate.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "base/basic_text.h"
#include "base/constants.h"
#include "base/errors.h"
#include "dsp/spectral.h"
#include "frame/frame_fft.h"
#include "state/state.h"
#include "ui/keyboard.h"

namespace {

int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The frame as the decision routines see it; raises error 5 when no symbols were recorded.
struct SymbolFrame {
  int n = 0, ns = 0, samplesPerSymbol = 0;
  bool offset = false;
  const double* a = nullptr;
  const double* b = nullptr;

  SymbolFrame() {
    n = S.N;
    ns = S.SymbolCount;
    if (ns < 1 || ns > n || S.Symbols.Size() < ns || S.Symbols.Lower() != 0) throw BasicError(kIllegalFunctionCall);
    if (S.A.Size() < n || S.B.Size() < n || S.A.Lower() != 0 || S.B.Lower() != 0)
      throw BasicError(kSubscriptOutOfRange);
    if (S.Domain == "F") FFT(S.A, S.B);
    samplesPerSymbol = CInt(static_cast<double>(n) / ns);
    offset = S.ModVariant == "OFFSET";
    a = S.A.Data();
    b = S.B.Data();
  }

  // Index of the decision sample of symbol 0 at offset o samples: (o mod n), never negative.
  int FirstIndex(int o) const { return (o % n + n) % n; }
  // Index of the next symbol's sample after index k: (k + samplesPerSymbol) mod n, as 0 <= k < n and samplesPerSymbol <= n.
  int NextIndex(int k) const { return k + samplesPerSymbol >= n ? k + samplesPerSymbol - n : k + samplesPerSymbol; }

  // Decision sample at index k (symbol i at offset o: k = (i samplesPerSymbol + o) mod n) for gain g and
  // phase (cos c, sin s).
  void Sample(int k, double g, double c, double s, double& in, double& quad) const {
    in = g * (a[k] * c - b[k] * s);
    // In the OFFSET variant the quadrature is sampled half a symbol later, wrapping at the frame
    // end: n = 64, 8 samples per symbol, k = 60 reads sample 0.
    int k2 = offset ? (k + samplesPerSymbol / 2) % n : k;
    quad = g * (a[k2] * s + b[k2] * c);
  }

  int Level(int i) const { return S.Symbols(i); }
  // The quadrature level of symbol i is the entry half a frame further on: with ns = 64, symbol 40
  // reads entry 8.
  int QuadratureLevel(int i) const { return S.Symbols((i + ns / 2) % ns); }
};

// The modulation's ideal points, its descriptors read and checked once for all the symbols of a
// frame; Point gives what ReferencePoint gives, by the same operations.
class ReferenceRule {
 public:
  ReferenceRule() {
    ns_ = S.SymbolCount;
    if (ns_ < 1) throw BasicError(kIllegalFunctionCall);
    if (S.ModType == "PM") {
      kind_ = Kind::kPhase;
      states_ = S.ModStates;
      if (states_ == 0) throw BasicError(kDivisionByZero);
      return;
    }
    levels_ = S.ModLevels;
    if (levels_ < 2) throw BasicError(kIllegalFunctionCall);
    kind_ = S.ModType == "QAM" ? Kind::kQuadrature : Kind::kAmplitude;
    if (kind_ == Kind::kQuadrature) a_ = std::sqrt(2.0) * (levels_ - 1);
  }

  void Point(int i, double& in, double& quad) const {
    int level = S.Symbols(i);
    if (kind_ == Kind::kPhase) {
      double phi = level * kPi / states_;
      in = std::cos(phi);
      quad = std::sin(phi);
    } else if (kind_ == Kind::kQuadrature) {
      in = level / a_;
      quad = S.Symbols((i + ns_ / 2) % ns_) / a_;
    } else {
      in = static_cast<double>(level) / (levels_ - 1);
      quad = 0;
    }
  }

 private:
  enum class Kind { kPhase, kQuadrature, kAmplitude };
  Kind kind_ = Kind::kAmplitude;
  int ns_ = 0, states_ = 0, levels_ = 0;
  double a_ = 0;
};

// Probability that a decision on u (in units of half a level spacing) about level m goes wrong,
// counting a wrong noiseless decision in `errors`. `scale` turns a distance into the Erfc argument.
double LevelDecision(double u, int m, double scale, bool pm, int h, int& errors) {
  // Thresholds lie at integer u and level m at u = m / 2, so j is the threshold below u and f the
  // distance to it: u = 1.2 gives j = 1, f = 0.2 and level 3.
  double j = Int(u);
  if (!pm) j = std::max<double>(-h, std::min<double>(h, j));
  double f = u - j, f1 = 1 - f;
  // Exactly on a threshold f is 0 and d is even, which matches no odd level and counts as an
  // error.
  int d = CInt(2 * j + Sign(f));
  if (pm) {
    // A fraction of a sector becomes the distance from a unit-radius point to the decision line;
    // the caller puts the radius in `scale`.
    f = std::sin(f * kTwoPi / S.ModStates);
    f1 = std::sin(f1 * kTwoPi / S.ModStates);
  }
  bool inner = pm || std::abs(d) < 2 * h;
  // An inner level can be left across two thresholds, so both tails add up; an outermost one has a
  // single threshold.
  if (d == m) return inner ? Erfc(f * scale) / 2 + Erfc(f1 * scale) / 2 : Erfc(std::abs(f) * scale) / 2;
  ++errors;
  return inner ? 1 - Erfc(std::min(f, f1) * scale) / 2 : 1 - Erfc(std::abs(f) * scale) / 2;
}

// Binary decision on the sign of v about level m (+1 / -1).
double SignDecision(double v, int m, double s, int& errors) {
  double p = Erfc(std::abs(v) * s) / 2;
  if (Sign(v) != m) {
    ++errors;
    p = 1 - p;
  }
  return p;
}

double PhaseBer(const SymbolFrame& fr, double g, double phi, int o, double s, int& errors) {
  int m = S.ModStates;
  double c = std::cos(phi), sn = std::sin(phi);
  double cm = std::cos(kPi / m), sm = std::sin(kPi / m);
  const bool turnEven = S.ModVariant != "NO";
  double sum = 0;
  for (int i = 0, k = fr.FirstIndex(o); i < fr.ns; ++i, k = fr.NextIndex(k)) {
    double in, quad;
    fr.Sample(k, g, c, sn, in, quad);
    int level = fr.Level(i);
    if (turnEven && i % 2 == 0) {  // undo the extra pi/M of even symbols
      --level;
      double turnedIn = in * cm + quad * sm;
      quad = quad * cm - in * sm;
      in = turnedIn;
    }
    // Levels +1 and -1 lie at plus and minus 90 degrees, so the quadrature alone decides.
    if (m == 2) {
      sum += SignDecision(quad, level, s, errors);
    } else {
      double r = std::sqrt(in * in + quad * quad);
      double u = m * PhaseOf(in, quad) / kTwoPi;
      sum += LevelDecision(u, level, s * r, true, 0, errors);
    }
  }
  // Converts symbol errors to bit errors as if a wrong symbol cost one bit: for m = 4 the mean is
  // divided by 2.
  return sum * std::log(2.0) / (fr.ns * std::log(static_cast<double>(m)));
}

double AmplitudeBer(const SymbolFrame& fr, double g, double phi, int o, double s, int& errors) {
  int l = S.ModLevels;
  bool qam = S.ModType == "QAM";
  // Scales samples so that neighbouring levels are 1 apart: with 4 levels in AM, level 3 at in = 1
  // becomes u = 1.5. Passing s / d to LevelDecision cancels this scaling in the probabilities.
  double d = (l - 1) / 2.0;
  if (qam) d *= std::sqrt(2.0);
  int h = CInt(l / 2.0 - 1);
  double c = std::cos(phi), sn = std::sin(phi);
  double sumIn = 0, sumQuad = 0;
  for (int i = 0, k = fr.FirstIndex(o); i < fr.ns; ++i, k = fr.NextIndex(k)) {
    double in, quad;
    fr.Sample(k, g, c, sn, in, quad);
    if (l == 2) {
      sumIn += SignDecision(in, fr.Level(i), s, errors);
      if (qam) sumQuad += SignDecision(quad, fr.QuadratureLevel(i), s, errors);
    } else {
      sumIn += LevelDecision(d * in, fr.Level(i), s / d, false, h, errors);
      if (qam) sumQuad += LevelDecision(d * quad, fr.QuadratureLevel(i), s / d, false, h, errors);
    }
  }
  double perAxis = std::log(2.0) / (std::log(static_cast<double>(l)) * fr.ns);
  return qam ? (sumIn + sumQuad) * perAxis / 2 : sumIn * perAxis;
}

// Window descent over the positions c * step of each level, c carried (times 10) from level to
// level; returns the final position in base steps with the parabolic correction.
template <class Criterion>
double WindowSearch(Criterion w, std::initializer_list<int> steps, int c) {
  double wm = 0, w0 = 0, wp = 0;
  bool first = true;
  for (int step : steps) {
    // Keeps the position when the step shrinks tenfold, 3 steps of 100 becoming 30 of 10, so the
    // steps passed must fall by exactly ten.
    if (!first) c *= 10;
    first = false;
    wm = w(static_cast<double>(c - 1) * step);
    w0 = w(static_cast<double>(c) * step);
    wp = w(static_cast<double>(c + 1) * step);
    // The strict comparison stops on a plateau. The descent reaches a local minimum near the
    // start, which need not be the lowest one.
    while (wm < w0) {
      --c;
      wp = w0;
      w0 = wm;
      wm = w(static_cast<double>(c - 1) * step);
    }
    while (wp < w0) {
      ++c;
      wm = w0;
      w0 = wp;
      wp = w(static_cast<double>(c + 1) * step);
    }
  }
  double x = c;
  // Neither neighbour is below w0 here, so the correction stays within half a step: wm = 4, w0 =
  // 1, wp = 2 gives -1 / -4 = 0.25. A flat triple gives 0 and is skipped.
  double denominator = 2 * w0 - wm - wp;
  if (denominator != 0) x += 0.5 * (wp - wm) / denominator;
  return x;
}

// The criterion of the searches: BER in mode "BER", RMS error otherwise.
double Criterion(const std::string& mode, double g, double phi, int o, double b) {
  if (mode != "BER") return RmsError(g, phi, o);
  double ber;
  int errors;
  SymbolBer(g, phi, o, b, ber, errors);
  return ber;
}

}  // namespace

double Erfc(double x) {
  const double p = static_cast<float>(0.2316419);
  const double b1 = 0.31938153, b2 = -0.356563782, b3 = 1.781477937, b4 = -1.821255978, b5 = 1.330274429;
  double y = std::abs(std::sqrt(2.0) * x);
  double t = 1 / (1 + p * y);
  double phi = std::exp(-y * y / 2) / std::sqrt(kTwoPi);
  double q = phi * t * (b1 + t * (b2 + t * (b3 + t * (b4 + t * b5))));
  if (x < 0) q = 1 - q;
  return 2 * q;
}

double InvErfc(double p) {
  if (!(p > 0)) throw BasicError(kIllegalFunctionCall);
  if (p >= 0.25) {
    double u = 1 - p;
    return u * (static_cast<float>(0.8908) + u * u * (static_cast<float>(0.1727) + static_cast<float>(0.3019) * u * u));
  }
  double l = -std::log(p);
  return std::sqrt(static_cast<float>(0.9913) * l - static_cast<float>(0.5592) -
                   static_cast<float>(0.4504) * std::log(l));
}

void TheoryConstants(double& k, double& aq, double& r) {
  r = 1;
  if (S.ModType == "PM") {
    int m = S.ModStates;
    if (m < 2) throw BasicError(kIllegalFunctionCall);
    k = std::log(2.0) / std::log(static_cast<double>(m));
    // Two states share one decision line, so there is one tail to count instead of two.
    if (m == 2) k /= 2;
    aq = 1 / std::sin(kPi / m);
    return;
  }
  int l = S.ModLevels;
  if (l < 2) throw BasicError(kIllegalFunctionCall);
  k = (l - 1) * std::log(2.0) / (l * std::log(static_cast<double>(l)));
  aq = std::sqrt(static_cast<double>(S.ModAxes)) * (l - 1);
  if (S.ModType == "QAM" && l % 6 == 0) {
    double e = l / 6.0;
    // Sets r to the radius of a point on the outer level at `ratio` of its height, relative to the
    // full corner: 6 levels give ratio 3 / 5 and r = 0.825.
    double ratio = (l - 2 * e - 1) / (l - 1);
    r = std::sqrt((ratio * ratio + 1) / 2);
  }
}

void ReferencePoint(int i, double& in, double& quad) {
  if (S.SymbolCount < 1) throw BasicError(kIllegalFunctionCall);
  static_cast<void>(S.Symbols(i));  // an index out of range is reported before the descriptors
  ReferenceRule().Point(i, in, quad);
}

double RmsError(double g, double phi, int o) {
  SymbolFrame fr;
  const ReferenceRule reference;
  double c = std::cos(phi), s = std::sin(phi), sum = 0;
  for (int i = 0, k = fr.FirstIndex(o); i < fr.ns; ++i, k = fr.NextIndex(k)) {
    double in, quad, refIn, refQuad;
    fr.Sample(k, g, c, s, in, quad);
    reference.Point(i, refIn, refQuad);
    sum += (in - refIn) * (in - refIn) + (quad - refQuad) * (quad - refQuad);
  }
  return std::sqrt(sum / fr.ns);
}

void SymbolBer(double g, double phi, int o, double b, double& ber, int& errors) {
  SymbolFrame fr;
  if (g == 0) throw BasicError(kDivisionByZero);
  // Distances were multiplied by g and the division undoes that, so a gain change moves samples
  // against the thresholds without changing the noise.
  double s = b / g;
  errors = 0;
  if (S.ModType == "PM") {
    if (S.ModStates < 2) throw BasicError(kIllegalFunctionCall);
    ber = PhaseBer(fr, g, phi, o, s, errors);
  } else {
    if (S.ModLevels < 2) throw BasicError(kIllegalFunctionCall);
    ber = AmplitudeBer(fr, g, phi, o, s, errors);
  }
}

void TunePhaseGain(double& g, double& phi, const std::string& mode, double b) {
  if (mode == "ALG") {
    SymbolFrame fr;
    const ReferenceRule reference;
    // s1 + j s2 correlates the reference with the conjugate of the samples; its angle is the best
    // phase, and its modulus over the energy s3 the best gain. Sums 3, 4 and 10 give 5 / 10 = 0.5.
    // Incoming g and phi are ignored.
    double s1 = 0, s2 = 0, s3 = 0;
    for (int i = 0; i < fr.ns; ++i) {
      PollBreak();
      double x = S.A(i * fr.samplesPerSymbol), y = S.B(i * fr.samplesPerSymbol), refIn, refQuad;
      reference.Point(i, refIn, refQuad);
      s1 += refIn * x + refQuad * y;
      s2 += x * refQuad - y * refIn;
      s3 += x * x + y * y;
    }
    if (s3 == 0) throw BasicError(kDivisionByZero);
    phi = PhaseOf(s1, s2);
    g = (std::cos(phi) * s1 + std::sin(phi) * s2) / s3;
    return;
  }
  if (!(g > 0)) throw BasicError(kIllegalFunctionCall);
  const double phaseStep = static_cast<float>(kPi / 1800);
  const double gainStep = static_cast<float>(0.01);
  double g0 = 20 * std::log10(g);
  double gain = g, start = phi;
  double x =
      WindowSearch([&](double n) { return Criterion(mode, gain, start + n * phaseStep, 0, b); }, {100, 10, 1}, 0);
  phi += phaseStep * x;
  // In BER mode the decisions of PM and two-level signals depend on angle or sign and g cancels,
  // so a gain search would find nothing.
  if (mode == "ERR" || (S.ModType != "PM" && S.ModLevels != 2)) {
    double turned = phi;
    x = WindowSearch([&](double n) { return Criterion(mode, std::pow(10.0, (g0 + n * gainStep) / 20), turned, 0, b); },
                     {100, 10, 1}, 0);
    g0 += gainStep * x;
    g = std::pow(10.0, g0 / 20);
  }
}

void TuneSamplingInstant(double g, double phi, double& delta, const std::string& mode, double b) {
  // The search tries whole samples from the rounded delta, but the parabolic term makes the result
  // fractional. Negative offsets are allowed since FirstIndex wraps them.
  delta = WindowSearch([&](double o) { return Criterion(mode, g, phi, static_cast<int>(o), b); }, {1}, CInt(delta));
}
