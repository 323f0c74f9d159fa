// One convergence of the auto-adaptive equalizer: symbol after symbol over the frames allowed,
// the RMS error of every frame, the stop asked by the user from the second frame on, and the
// early end of a signature try once the error is within its threshold. What is shown meanwhile
// is left to a watcher, so the convergence itself needs no screen.
#pragma once
#include "modules/digital/equalizer_filter.h"

class ConvergenceWatcher {
 public:
  virtual ~ConvergenceWatcher() = default;
  // The second frame begins: from now on StopAsked() is polled once per symbol.
  virtual void SecondFrame() {}
  virtual bool StopAsked() { return false; }
  // Symbol instant k has received its output.
  virtual void Output(int k) {}
  // `count` symbols done; the frame just ended left `rms` percent.
  virtual void FrameDone(long count, double rms) {}
};

// Runs symbols 0 .. length - 1 and returns the RMS error of the last complete frame, percent
// (0 when none was completed). With `rmsMax`, a frame below it ends the convergence.
double Converge(EqualizerFilter& eq, long length, const double* rmsMax, ConvergenceWatcher& watcher);
