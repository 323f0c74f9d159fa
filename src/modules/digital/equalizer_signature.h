// The automatic signature search of the auto-adaptive equalizer: the selectivity of the two rays
// channel is raised in steps of 8 dRo while the equalized RMS error stays within its threshold,
// then the step is halved around the first failing try (a dichotomy) down to dRo, giving the
// critical selectivity to dRo / 2.
#pragma once

class SignatureSearch {
 public:
  // What becomes of the coefficients after a try.
  enum class Taps { kKeep, kSave, kRestore };

  // start: selectivity of the first try, dB; dRo > 0: resolution, dB; rmsMax: threshold, %;
  // roLogMax: the largest selectivity tried, dB.
  SignatureSearch(double start, double dRo, double rmsMax, double roLogMax);

  // After a try at Selectivity() that left `rms` percent: true when a new try follows at the new
  // Selectivity(); false when the search has ended (Found(), Result()).
  bool Next(double rms, Taps& taps);

  double Selectivity() const { return s_; }
  double Step() const { return step_; }
  // False when the first try already exceeded the threshold ("Decrease selectivity").
  bool Found() const { return found_; }
  // The critical selectivity, dB (RoLogMax when even that one passed).
  double Result() const { return result_; }

 private:
  double s_, step_, dRo_, rmsMax_, roLogMax_;
  int state_ = 0;
  bool succeeded_ = false;
  bool found_ = false;
  double result_ = 0;
};
