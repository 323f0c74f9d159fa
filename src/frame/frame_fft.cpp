#include "frame/frame_fft.h"

#include "dsp/fft.h"
#include "platform/frontend.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/messages.h"

namespace {

// The labels of the domain indicator, nine cells each: during the transform, then the domain.
constexpr char kToFrequency[] =
    "   T\x1A"
    "F   ";
constexpr char kToTime[] =
    "   F\x1A"
    "T   ";
constexpr char kFrequency[] = "Frequency";
constexpr char kTime[] = "     Time";

// S.Domain is the one letter d.
bool InDomain(char d) { return S.Domain.size() == 1 && S.Domain[0] == d; }

// True when the cursor stands on a cell of the screen (locating it there changes nothing).
bool CursorOnTheScreen() {
  const platform::TextScreen& screen = platform::Text();
  int row = screen.CursorRow(), col = screen.CursorCol();
  return row >= 1 && row <= screen.Rows() && col >= 1 && col <= platform::TextScreen::kCols;
}

// The nine cells at row 2, column 71, in ColorWarn on the text screen (the colour is 7 afterwards),
// written directly: the transform shows a label twice per call. The cursor keeps its cell, brought
// back to the last column when it stood past it, as printing the label and locating back did.
void ShowDomainLabel(const char* label) {
  if (S.ScreenMode == 0) Color(S.ColorWarn);
  PutTextAt(2, 71, label, 9);
  if (S.ScreenMode == 0) Color(7);
  if (!CursorOnTheScreen()) Locate(CsrLin(), Pos());
}

// The poll's call when the front end has something to say (its attention flag is up).
void PollKeyboard() { PollBreak(); }

}  // namespace

void FFT(Array<double>& re, Array<double>& im) {
  bool toFrequency = InDomain('T');
  if (!toFrequency && !InDomain('F')) {
    MessageBox("FFT domain error");
    throw ProgramExit{1};
  }
  int n = S.N;
  ShowDomainLabel(toFrequency ? kToFrequency : kToTime);
  int sign = toFrequency ? -1 : 1;
  // log2 n even (n = 4, 16, 64, ...): the radix-4 variant.
  FftTransform(re, im, n, sign, IsPowerOfFour(n), toFrequency ? S.dT : S.dF, FftPoll(&platform::attention, PollKeyboard));
  S.Domain[0] = toFrequency ? 'F' : 'T';  // one letter, as checked above
  ShowDomainLabel(toFrequency ? kFrequency : kTime);
}

void ShowDomainIndicator() { ShowDomainLabel(InDomain('F') ? kFrequency : kTime); }
