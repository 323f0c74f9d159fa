#include "frame/frame_fft.h"

#include <string>

#include "dsp/fft.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/messages.h"

namespace {

// Text at row 2, column 71, in ColorWarn on the text screen; the cursor is kept.
void ShowDomainLabel(const std::string& label) {
  int row = CsrLin(), col = Pos();
  if (S.ScreenMode == 0) Color(S.ColorWarn);
  Locate(2, 71);
  Print(label);
  if (S.ScreenMode == 0) Color(7);
  Locate(row, col);
}

void PollKeyboard() { PollBreakQuick(); }

}  // namespace

void FFT(Array<double>& re, Array<double>& im) {
  bool toFrequency = S.Domain == "T";
  if (!toFrequency && S.Domain != "F") {
    MessageBox("FFT domain error");
    throw ProgramExit{1};
  }
  int n = S.N;
  ShowDomainLabel(toFrequency ? "   T\x1A"
                                "F   "
                              : "   F\x1A"
                                "T   ");
  int sign = toFrequency ? -1 : 1;
  // log2 n even (n = 4, 16, 64, ...): the radix-4 variant.
  FftTransform(re, im, n, sign, IsPowerOfFour(n), toFrequency ? S.dT : S.dF, PollKeyboard);
  S.Domain = toFrequency ? "F" : "T";
  ShowDomainIndicator();
}

void ShowDomainIndicator() { ShowDomainLabel(S.Domain == "F" ? "Frequency" : "     Time"); }
