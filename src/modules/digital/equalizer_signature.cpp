/*
 * Runs the search as a state machine that advances by one Next call per finished try: climb,
 * bisect, then a last try that settles the result. Between calls step_ holds the increment last
 * added to s_, so a failed try is undone by subtracting it. The caller must apply the returned
 * taps action before starting the next try.
 */
#include "modules/digital/equalizer_signature.h"

SignatureSearch::SignatureSearch(double start, double dRo, double rmsMax, double roLogMax)
    : s_(start), step_(8 * dRo), dRo_(dRo), rmsMax_(rmsMax), roLogMax_(roLogMax) {}

bool SignatureSearch::Next(double rms, Taps& taps) {
  taps = Taps::kKeep;
  const bool over = rms > rmsMax_;
  if (state_ == 0) {
    // Rising by whole steps while the tries pass.
    if (over) {
      if (!succeeded_) return false;
      s_ -= step_;
      step_ /= 2;
      taps = Taps::kRestore;
      state_ = 1;
    } else {
      succeeded_ = true;
      if (s_ >= roLogMax_) {
        found_ = true;
        result_ = roLogMax_;
        return false;
      }
      taps = Taps::kSave;
    }
  } else if (state_ == 1) {
    // Halving the step between the last passing and the first failing selectivity.
    if (over) {
      s_ -= step_;
      taps = Taps::kRestore;
    } else {
      taps = Taps::kSave;
    }
    step_ /= 2;
    if (step_ <= dRo_) state_ = 2;
  } else {
    // With dRo 1, a last try at 15 dB gives 15.5 if it passes and 14.5 if it fails.
    if (over) s_ -= step_;
    s_ += step_ / 2;
    found_ = true;
    result_ = s_;
    return false;
  }
  s_ += step_;
  return true;
}
