// The symbol-spaced complex transversal filter of the auto-adaptive equalizer, with its optional
// recursive downstream part, its decisions and its sign-algorithm adaptation (A1, A2, N1, N2).
// Screen-free: the input is the module's own copy of the frame, the output goes to S.A, S.B.
//
// Taps C(j), j = -nUp .. nDown, act on samples j NechSymb apart: j < 0 on later inputs
// (upstream), j > 0 on earlier inputs or, recursive, on earlier outputs (downstream).
#pragma once
#include <vector>

#include "modules/digital/equalizer_settings.h"

// The modulation as the decisions see it, from the descriptors of the digital modulator.
struct Constellation {
  enum class Kind { kAm, kQam, kPm };
  Kind kind = Kind::kQam;
  bool plain = true;  // PM variant "NO" (plain PSK); false for "K_2K"
  int levels = 4;     // L, levels per axis (AM, QAM)
  int states = 4;     // ModStates: M for PM, 2 for AM, 4 for QAM
  double a = 0;       // level normalisation: L - 1, times sqrt 2 for QAM
  bool Bpsk() const { return kind == Kind::kPm && plain && states == 2; }
};

// The constellation of the descriptors; false when it has fewer than two levels or phases.
bool ReadConstellation(Constellation& c);

class EqualizerFilter {
 public:
  EqualizerFilter(const EqualizerSettings& p, const Constellation& c);

  int Up() const { return nUp_; }
  int Down() const { return nDown_; }
  double TapRe(int j) const { return tapsRe_[Index(j)]; }
  double TapIm(int j) const { return tapsIm_[Index(j)]; }
  void SetTap(int j, double re, double im);
  // All taps 0 but C(0) = g; the saved copies take them.
  void ResetTaps(double g);
  void SaveTaps();
  void RestoreTaps();

  // The frame (time domain) becomes the input x of the filter; S.A, S.B hold its output y.
  void TakeInput();
  const std::vector<double>& InputRe() const { return xr_; }
  const std::vector<double>& InputIm() const { return xi_; }

  // One symbol of the convergence, n counting from 0: the output at the symbol instant, the
  // decision, the error into the delay line and, where the settings allow, the adaptation.
  // Returns the squared magnitude of the error; k receives the sample of the symbol instant.
  double ConvergeSymbol(long n, int& k);
  // Every sample of input (xr, xi) filtered with the current taps into (yr, yi), N samples each,
  // k = 0 .. N-1 in that order (a recursive tap reads the outputs already in yr, yi).
  void FilterFrame(const double* xr, const double* xi, double* yr, double* yi) const;

  // The decided point of symbol i for output (yr, yi) (normalised, peak 1).
  void Decide(int i, double yr, double yi, double& dr, double& di) const;
  // Whether the decided point lets the taps adapt (AM and QAM on the periphery only).
  bool Adapts(double dr, double di) const;

 private:
  int Index(int j) const { return j + nUp_; }
  int Wrap(long m) const;
  void OutputAt(int k, const double* xr, const double* xi, double* yr, double* yi) const;
  void Adapt(int k, const double* yr, const double* yi);

  EqualizerSettings p_;
  Constellation c_;
  int nUp_, nDown_, n_, samplesPerSymbol_, ns_;
  std::vector<double> tapsRe_, tapsIm_, savedTapsRe_, savedTapsIm_;  // taps (real, imaginary) and their saved copies
  std::vector<double> errorsRe_, errorsIm_;  // errors (real, imaginary) of the last nUp + 1 symbols, newest first
  std::vector<double> xr_, xi_;              // the input copy
};
