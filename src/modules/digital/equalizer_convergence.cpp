/*
 * Sums the squared symbol errors returned by the filter and turns them into a percent figure at
 * the end of a frame.
 */
#include "modules/digital/equalizer_convergence.h"

#include <cmath>

#include "state/state.h"

double Converge(EqualizerFilter& eq, long length, const double* rmsMax, ConvergenceWatcher& watcher) {
  const int symbols = S.SymbolCount;
  double sum = 0, rms = 0;
  for (long n = 0; n < length; ++n) {
    if (n == symbols) watcher.SecondFrame();
    if (n >= symbols && watcher.StopAsked()) break;
    int k = 0;
    sum += eq.ConvergeSymbol(n, k);
    watcher.Output(k);
    if ((n + 1) % symbols != 0) continue;
    // With points of peak 1, a mean squared error of 0.0004 gives 2 %.
    rms = 100 * std::sqrt(sum / symbols);
    sum = 0;
    watcher.FrameDone(n + 1, rms);
    if (rmsMax && rms < *rmsMax) break;
  }
  return rms;
}
