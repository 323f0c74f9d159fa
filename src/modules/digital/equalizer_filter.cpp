/*
 * Filters a periodic frame with complex taps one symbol apart and adapts those taps to reduce the
 * decision error. TakeInput must come first: it copies the frame, after which S.A and S.B receive
 * the outputs. ConvergeSymbol then computes one output, decides its point, pushes the error into a
 * delay line and lets Adapt correct the taps. FilterFrame applies the resulting taps to all
 * samples through the same OutputAt.
 */
#include "modules/digital/equalizer_filter.h"

#include <cmath>

#include "base/basic_text.h"
#include "base/constants.h"
#include "base/errors.h"
#include "dsp/spectral.h"
#include "modules/digital/error_rate.h"
#include "state/state.h"

namespace {

constexpr double kOutputBound = 100;  // a tap may not push |y|^2 to this or beyond

double Sgn(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// An increment limited to magnitude 1.
double Limited(double v) { return std::abs(v) > 1 ? v / std::abs(v) : v; }

// One component of an amplitude decision: the nearest odd level, at most L - 1, over a.
double DecideLevel(double r, const Constellation& c) {
  // With 4 AM levels a = 3: r = 0.5 gives Int(0.75) = 0, level 1, so 1/3; r = 1.5 gives level 5,
  // cut to 3, so 1. An r of exactly 0 gives 0.
  double level = Int(std::abs(r * c.a / 2)) * 2 + 1;
  if (level > c.levels - 1) level = c.levels - 1;
  return Sgn(r) * level / c.a;
}

}  // namespace

bool ReadConstellation(Constellation& c) {
  if (S.ModType == "PM") {
    c.kind = Constellation::Kind::kPm;
    c.plain = S.ModVariant == "NO";
    c.states = S.ModStates;
    return c.states >= 2;
  }
  c.kind = S.ModType == "AM" ? Constellation::Kind::kAm : Constellation::Kind::kQam;
  c.levels = S.ModLevels;
  c.states = S.ModStates;
  c.a = c.levels - 1;
  // Puts the corner points at magnitude 1: with L = 4, a is about 4.243 and the outer level 3 / a
  // = 0.707 on each axis.
  if (c.kind == Constellation::Kind::kQam) c.a *= std::sqrt(2.0);
  return c.levels >= 2;
}

EqualizerFilter::EqualizerFilter(const EqualizerSettings& p, const Constellation& c)
    : p_(p), c_(c), nUp_(p.nUp), nDown_(p.nDown), n_(S.N), ns_(S.SymbolCount) {
  if (nUp_ < 0 || nDown_ < 0 || ns_ < 1 || n_ < 1) throw BasicError(kIllegalFunctionCall);
  samplesPerSymbol_ = CInt(static_cast<double>(n_) / ns_);
  const size_t taps = static_cast<size_t>(nUp_ + nDown_ + 1);
  tapsRe_.assign(taps, 0);
  tapsIm_.assign(taps, 0);
  savedTapsRe_.assign(taps, 0);
  savedTapsIm_.assign(taps, 0);
  // One error per upstream tap plus the current one, because downstream control uses the error nUp
  // symbols old.
  errorsRe_.assign(static_cast<size_t>(nUp_ + 1), 0);
  errorsIm_.assign(static_cast<size_t>(nUp_ + 1), 0);
}

void EqualizerFilter::SetTap(int j, double re, double im) {
  if (j < -nUp_ || j > nDown_) throw BasicError(kSubscriptOutOfRange);
  tapsRe_[Index(j)] = re;
  tapsIm_[Index(j)] = im;
}

void EqualizerFilter::ResetTaps(double g) {
  tapsRe_.assign(tapsRe_.size(), 0);
  tapsIm_.assign(tapsIm_.size(), 0);
  tapsRe_[Index(0)] = g;
  // Makes a later RestoreTaps return to this start if nothing else was saved in between.
  SaveTaps();
}

void EqualizerFilter::SaveTaps() {
  savedTapsRe_ = tapsRe_;
  savedTapsIm_ = tapsIm_;
}

void EqualizerFilter::RestoreTaps() {
  tapsRe_ = savedTapsRe_;
  tapsIm_ = savedTapsIm_;
}

void EqualizerFilter::TakeInput() {
  if (S.A.Size() < n_ || S.B.Size() < n_ || S.A.Lower() != 0 || S.B.Lower() != 0)
    throw BasicError(kSubscriptOutOfRange);
  xr_.assign(S.A.Data(), S.A.Data() + n_);
  xi_.assign(S.B.Data(), S.B.Data() + n_);
}

int EqualizerFilter::Wrap(long m) const {
  // The C++ remainder keeps the sign of m: with n_ = 1024, m = -16 gives -16, then 1008, near the
  // end of the frame.
  long r = m % n_;
  return static_cast<int>(r < 0 ? r + n_ : r);
}

// C(0) weights the input of the other non-recursive taps too, so such a tap acts as C(j) C(0).
// Recursive taps read y directly; at the first symbols of a convergence they wrap to samples that
// still hold the input.
void EqualizerFilter::OutputAt(int k, const double* xr, const double* xi, double* yr, double* yi) const {
  const double g = tapsRe_[Index(0)], h = tapsIm_[Index(0)];
  double outRe = g * xr[k] - h * xi[k];
  double outIm = g * xi[k] + h * xr[k];
  for (int j = -nUp_; j <= nDown_; ++j) {
    if (j == 0) continue;
    const int m = Wrap(static_cast<long>(k) - static_cast<long>(j) * samplesPerSymbol_);
    double ur, ui;
    if (j < 0 || !p_.recursive) {
      ur = g * xr[m] - h * xi[m];
      ui = g * xi[m] + h * xr[m];
    } else {
      ur = yr[m];
      ui = yi[m];
    }
    const double cr = tapsRe_[Index(j)], ci = tapsIm_[Index(j)];
    const double candRe = outRe + (cr * ur - ci * ui);
    const double candIm = outIm + (cr * ui + ci * ur);
    // A tap that would push the output too far is left out whole and the next ones are still
    // tried. This restrains a diverging recursive loop; a NaN candidate fails the comparison too.
    if (candRe * candRe + candIm * candIm < kOutputBound) {
      outRe = candRe;
      outIm = candIm;
    }
  }
  yr[k] = outRe;
  yi[k] = outIm;
}

void EqualizerFilter::Decide(int i, double yr, double yi, double& dr, double& di) const {
  if (!p_.estimatedError) {
    ReferencePoint(i, dr, di);
    return;
  }
  if (c_.kind == Constellation::Kind::kPm) {
    const int m = c_.states;
    const double phi = PhaseOf(yr, yi);
    const double v = std::abs(m * phi / kTwoPi);
    // Odd indexes are odd multiples of pi / M, even ones the grid between. For M = 4 and a phase
    // of 50 degrees, v is 0.556: index 1 gives 45 degrees, while an even symbol of the non-plain
    // variant takes index 2, 90 degrees.
    double index = (c_.plain || i % 2 != 0) ? Int(v) * 2 + 1 : Int(v + 0.5) * 2;
    index *= Sgn(phi);
    dr = std::cos(index * kPi / m);
    di = std::sin(index * kPi / m);
    return;
  }
  dr = DecideLevel(yr, c_);
  di = c_.kind == Constellation::Kind::kQam ? DecideLevel(yi, c_) : 0;
}

bool EqualizerFilter::Adapts(double dr, double di) const {
  if (c_.kind == Constellation::Kind::kPm || p_.allSymbols) return true;
  // The outer AM level is 1 and the outer QAM level squared is 0.5, so the thresholds sit just
  // below them.
  if (c_.kind == Constellation::Kind::kAm) return dr * dr > 0.99;
  return dr * dr > 0.49 || di * di > 0.49;
}

double EqualizerFilter::ConvergeSymbol(long n, int& k) {
  if (xr_.size() != static_cast<size_t>(n_)) throw BasicError(kIllegalFunctionCall);  // no input taken
  double* yr = S.A.Data();
  double* yi = S.B.Data();
  const int i = static_cast<int>(n % ns_);
  k = Wrap(static_cast<long>(i) * samplesPerSymbol_);
  OutputAt(k, xr_.data(), xi_.data(), yr, yi);
  double dr, di;
  Decide(i, yr[k], yi[k], dr, di);
  double er = yr[k] - dr, ei = yi[k] - di;
  if (c_.kind == Constellation::Kind::kAm) ei = yi[k];
  // Plain two-phase points lie at +90 and -90 degrees, so the whole real part is error.
  if (c_.Bpsk()) er = yr[k];
  // Shifted from the oldest end so that no error is overwritten before it is moved, and also for
  // symbols that do not adapt, so that entry d stays d symbols old.
  for (int d = nUp_; d >= 1; --d) {
    errorsRe_[static_cast<size_t>(d)] = errorsRe_[static_cast<size_t>(d - 1)];
    errorsIm_[static_cast<size_t>(d)] = errorsIm_[static_cast<size_t>(d - 1)];
  }
  errorsRe_[0] = er;
  errorsIm_[0] = ei;
  if (Adapts(dr, di)) Adapt(k, yr, yi);
  return er * er + ei * ei;
}

void EqualizerFilter::Adapt(int k, const double* yr, const double* yi) {
  // Upstream taps would need outputs not yet computed. Delaying the error by nUp symbols solves
  // this: with nUp = 3, tap -3 pairs it with the current output and tap 0 with the one 3 symbols
  // back.
  const int d = p_.downstreamControl ? nUp_ : 0;
  double er = errorsRe_[static_cast<size_t>(d)], ei = errorsIm_[static_cast<size_t>(d)];
  if (p_.signError) {
    er = Sgn(er);
    ei = Sgn(ei);
  }
  for (int j = -nUp_; j <= nDown_; ++j) {
    const int m = Wrap(static_cast<long>(k) - static_cast<long>(j + d) * samplesPerSymbol_);
    double sr, si;
    if (p_.downstreamControl) {
      sr = Sgn(yr[m]);
      si = Sgn(yi[m]);
    } else {
      // Read inside the loop, so taps with j > 0 already use the C(0) corrected at j = 0.
      const double g = tapsRe_[Index(0)], h = tapsIm_[Index(0)];
      sr = Sgn(g * xr_[m] - h * xi_[m]);
      si = Sgn(g * xi_[m] + h * xr_[m]);
    }
    if (c_.kind == Constellation::Kind::kAm) si = 0;
    double pr, qi;
    if (c_.Bpsk()) {
      // The general product with sr = 0, as the signal lies on the imaginary axis.
      pr = -si * ei;
      qi = si * er;
    } else {  // -conj(s) e
      pr = -(sr * er + si * ei);
      qi = -(sr * ei - si * er);
    }
    // The limit keeps each component's step within mu: signs all +1 give pr = -2, cut to -1, so at
    // mu = .02 the real part drops by .02.
    tapsRe_[Index(j)] += p_.mu * Limited(pr);
    tapsIm_[Index(j)] += p_.mu * Limited(qi);
  }
}

// Input and output must be separate arrays, since taps read input samples before k that would
// already be replaced.
void EqualizerFilter::FilterFrame(const double* xr, const double* xi, double* yr, double* yi) const {
  for (int k = 0; k < n_; ++k) OutputAt(k, xr, xi, yr, yi);
}
