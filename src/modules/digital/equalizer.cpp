/*
 * Runs the adaptive equalizer on the frame held in S.A and S.B, choosing by S.Action between
 * describing the parameters, help, checking answers, listing results and computing. Compute turns
 * down unsuitable settings before the graphic screen opens, then hands over to EqualizerRun. That
 * run converges the filter once, then repeats tries from a saved input, led by the keys or, for a
 * signature, by SignatureSearch. A try rebuilds the frame, sets its phase and converges, and the
 * error and taps left by the last one feed the results.
 */
#include "modules/digital/equalizer.h"

#include <algorithm>
#include <string>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "frame/frame_fft.h"
#include "frame/frame_spectral.h"
#include "modules/channel/two_rays_filter.h"
#include "modules/digital/equalizer_convergence.h"
#include "modules/digital/equalizer_filter.h"
#include "modules/digital/equalizer_response.h"
#include "modules/digital/equalizer_screen.h"
#include "modules/digital/equalizer_settings.h"
#include "modules/digital/equalizer_signature.h"
#include "modules/digital/equalizer_start.h"
#include "modules/module_kit.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "state/state.h"
#include "store/signal_file.h"
#include "ui/console.h"
#include "ui/help_viewer.h"
#include "ui/messages.h"

namespace {

using platform::kEnter;

// The order matters: Except picks its checks by position in this list, counted from 1, and its
// "+1" answers depend on which line comes next.
void Describe() {
  DescribeModule("*Auto-adaptative equalizer",
                 {ParamDef("Upstream/Downstream   number of coef. (sum<14) ", "      3,3", " 5", "CO02", ""),
                  ParamDef("Recursive downstream part        Yes No        ", "      YES", " 3", "FL33", ""),
                  ParamDef("Type of algorythm                A1 A2 N1 N2   ", "       A1", " 2", "FL33", ""),
                  ParamDef("Error                            Estimated Real", "ESTIMATED", " 9", "FL33", ""),
                  ParamDef("Increment. step: Coef. , 20 log(1-Ro), To      ", "  .02,1,3", "20", "CO03", ""),
                  ParamDef("Number of frames allowed for convergence       ", "       10", " 3", "EN+0", ""),
                  ParamDef("For AM and QAM, symbols on       Periphery All ", "      ALL", " 9", "FL33", ""),
                  ParamDef("Signature :                      Acq. Hold No  ", "       NO", " 4", "FL33", ""),
                  ParamDef("RMS error in % , RoLogMax                      ", "    10,30", "20", "CO02", ""),
                  ParamDef("Include in Noise bandwidth       Yes No       ", "       NO", " 3", "FL33", "")});
}

void Help() {
  PrintHeading("Auto-adaptative equalizer");
  PrintHelpLine("The two-rays model must be placed immediately before");
  PrintHelpLine("Caution: lines 1 5 et 9, several data separated by commas");
  PrintHelpLine("Line 3 : A = Analog error                   N = Sign of error");
  PrintHelpLine("         1 = Control by upstream signal     2 = ... downstream ...");
  PrintHelpLine("If computing a signature, that module must be the last one of the canal");
}

void ResultList() {
  Locate(12, 1);
  PrintLn("1  RMS error in %, relative to envelope level");
  PrintLn("   corresponding to a peak modulation state (0 dB level)");
  PrintLn("2  Selectivity in dB of the signature");
}

// The message of every reason the frame cannot be equalized; true when there is none.
bool CompatibilityMessages() {
  bool ok = true;
  if (S.Storage == "F") {
    MessageBox("Come back to screen # 1 and choose 'Arrays'");
    ok = false;
  }
  if (S.ModVariant == "OFFSET") {
    MessageBox("That equalizer does not work with offset QAM");
    ok = false;
  }
  if (S.ModType == "PM" && (S.ModVariant == "LIN" || S.ModVariant == "SINUS")) {
    MessageBox("That equalizer does not work with constant envelope PM");
    ok = false;
  }
  return ok;
}

// The two rays model when it is the module just before, with its parameters in seconds and hertz.
struct TwoRays {
  bool found = false;
  double s = 0, tau = 0, fo = 0;
  std::string gdChoice;
};

TwoRays PrecedingTwoRays() {
  TwoRays r;
  const int pos = S.CurrentPos - 1;
  // The range test comes first so that CanalModule is not asked for position 0 when the equalizer
  // opens the canal. Without a match, found stays false and s stays 0.
  if (pos < 1 || pos > S.CanalCount || ShownTitle(S.LibName(S.CanalModule(pos))) != "Two rays model") return r;
  r.found = true;
  r.s = Val(S.CanalParam(pos, 1));
  r.tau = Val(S.CanalParam(pos, 2)) * S.Ut;
  r.fo = Val(S.CanalParam(pos, 3)) * S.Uf;
  r.gdChoice = Left(UCase(Trim(S.CanalParam(pos, 4))), 4);
  return r;
}

constexpr const char* kNoStepForSignature = "A signature needs a selectivity step dRo above 0 (line 5)";

// Sets S.Answer to "N" for a value out of range and to "+1" where the line that follows does not
// apply. The settings are read afresh at each call, so a check can combine several lines.
void Except() {
  const EqualizerSettings p = ReadEqualizerSettings();
  const bool signature = p.signature != Signature::kNone;
  switch (S.ParamIndex) {
    case 1:
      CompatibilityMessages();
      // At most 13 side taps, 14 with the central one; the default 3,3 gives 7 taps in all.
      if (p.nUp < 0 || p.nDown < 0 || p.nUp + p.nDown > 13) S.Answer = "N";
      break;
    case 5:
      if (p.mu < 0 || p.mu > .1 || p.dRo < 0 || p.dRo > 5) {
        S.Answer = "N";
      } else if (signature && p.dRo == 0) {
        MessageBox(kNoStepForSignature);
        S.Answer = "N";
      }
      break;
    case 6:
      if (S.ModType == "PM") S.Answer = "+1";
      break;
    case 8:
      if (!signature) {
        S.Answer = "+1";
      } else if (p.dRo == 0) {
        MessageBox(kNoStepForSignature);
        S.Answer = "N";
      }
      break;
    case 9:
      if (signature) {
        S.Answer = "+1";
        // The search limit may not lie below the selectivity the channel already has: with s = 10,
        // a RoLogMax of 8 is refused and 30 accepted.
        if (p.rmsMax < 0 || p.roLogMax < PrecedingTwoRays().s) S.Answer = "N";
      }
      break;
    default:
      break;
  }
}

// One computation: the tries, the interactive keys or the signature search, the end.
class EqualizerRun {
 public:
  // The selectivity and its step start from the channel and the settings, then change from try to
  // try. With the two rays model nothing is written here, so the file names must match those under
  // which that model keeps its input.
  EqualizerRun(const EqualizerSettings& p, const Constellation& c, const TwoRays& rays)
      : p_(p),
        c_(c),
        rays_(rays),
        eq_(p, c),
        screen_(eq_, c),
        s_(rays.s),
        dRo_(p.dRo),
        length_(ConvergenceLength(p, S.SymbolCount)),
        signalFile_(S.TempPath + "SIGNAL"),
        filterFile_(S.TempPath + "FILTER") {}

  // A false from StartTry, Search or Keys means that Fail has already closed the screen and ended
  // the run, so nothing more may be done here.
  void Run() {
    screen_.Open();
    if (!rays_.found && !SaveInput()) return Fail("");
    if (!StartTry(true)) return;
    const double dRo0 = dRo_;
    // Only the panel of the first try shows this enlarged step (1 dB appears as 8); the search
    // receives the unscaled dRo0 and replaces dRo_ before the next try.
    if (Signing()) dRo_ *= 8;
    ConvergeTry();
    if (Signing() ? !Search(dRo0) : !Keys()) return;
    End();
  }

 private:
  bool Signing() const { return p_.signature != Signature::kNone; }

  EqualizerPanel Panel() const {
    EqualizerPanel panel;
    panel.twoRays = rays_.found;
    panel.selectivity = s_;
    panel.tau = rays_.tau;
    panel.fo = rays_.fo;
    panel.step = dRo_;
    panel.offset = offset_;
    panel.recursive = p_.recursive;
    panel.mu = p_.mu;
    panel.estimatedError = p_.estimatedError;
    // Left unset for PM, where the choice has no influence on the adaptation.
    if (c_.kind != Constellation::Kind::kPm) panel.symbols = p_.allSymbols ? "ALL" : "PERIPHERY";
    panel.signature = Signing();
    panel.rmsMax = p_.rmsMax;
    panel.theta = theta_;
    panel.length = length_;
    return panel;
  }

  // Back to the text screen and the end of the run, after `message` when there is one (a
  // failed file operation has shown its own).
  void Fail(const std::string& message) {
    screen_.Close();
    if (message.empty())
      EndRun();
    else
      EndRun(message);
  }

  bool Transfer(Array<double>& re, Array<double>& im, const std::string& op, const std::string& file) {
    // RW reports a failure by changing its operation argument to "ERROR", so it needs a variable
    // of its own rather than the caller's string.
    std::string operation = op, comment;
    RW(re, im, operation, file, comment, 0, 0);
    return operation != "ERROR";
  }

  // The input kept for the next tries (the two rays model keeps its own).
  bool SaveInput() {
    if (!Transfer(S.A, S.B, "W", signalFile_)) return false;
    return S.FilterView != "ALL" || Transfer(S.FilterRe, S.FilterIm, "W", filterFile_);
  }

  // Gain and phase of a try; the coefficients start again at the first try and with "ACQ.".
  bool StartTry(bool first) {
    if (!StartingGainPhase(p_.estimatedError, c_, g_, theta_)) {
      Fail("The signal is null at every symbol instant:@there is nothing to equalize");
      return false;
    }
    // Only the phase is applied to the frame; the gain goes into C(0) when the taps are reset. The
    // rotation therefore lies outside the filter, and End passes theta_ on so that the response
    // includes it.
    ComplexGain(1, theta_);
    // Otherwise the taps carry on from where the previous try, or a restore, left them.
    if (first || p_.signature == Signature::kAcquire) eq_.ResetTaps(g_);
    return true;
  }

  void ConvergeTry() {
    screen_.Draw(Panel());
    if (S.Domain == "F") FFT(S.A, S.B);
    // The copy must be taken in the time domain and before Converge, which writes the outputs over
    // S.A and S.B.
    eq_.TakeInput();
    // The threshold is passed only for a signature; without it the convergence has no early end on
    // the error.
    rms_ = Converge(eq_, length_, Signing() ? &p_.rmsMax : nullptr, screen_);
    screen_.TryDone(++tries_);
  }

  // The saved input again, delayed by the offset and, after the two rays model, through the
  // channel at the current selectivity (the filter record first put back as the channel found it).
  bool NewTry() {
    if (rays_.found) {
      // The previous try left the frame in the time domain. Without this reset, ConvergeTry would
      // skip the transform of the channel's output.
      S.Domain = "F";
      ShowDomainIndicator();
    }
    if (!Transfer(S.A, S.B, "RA", signalFile_)) {
      Fail("");
      return false;
    }
    // offset_ is the total shift, not the last change: the input has just been reloaded, so shifts
    // do not add up from one try to the next.
    if (offset_ != 0) TimeFreqShift(S.A, S.B, "TA", offset_);
    if (rays_.found) {
      if (S.FilterView == "ALL" && !Transfer(S.FilterRe, S.FilterIm, "R", filterFile_)) {
        Fail("");
        return false;
      }
      double groupDelay = 0;
      TwoRaysFilter(s_, rays_.tau, rays_.fo, groupDelay, rays_.gdChoice);
    }
    if (!StartTry(false)) return false;
    ConvergeTry();
    return true;
  }

  // Feeds the error of each try to the search, which returns the next selectivity and step and
  // says what to do with the taps. Saving or restoring must come before NewTry, which changes
  // them. With "ACQ." it has no effect, since StartTry resets both the taps and their copies.
  bool Search(double dRo0) {
    SignatureSearch search(s_, dRo0, p_.rmsMax, p_.roLogMax);
    SignatureSearch::Taps taps;
    while (search.Next(rms_, taps)) {
      if (taps == SignatureSearch::Taps::kSave) eq_.SaveTaps();
      if (taps == SignatureSearch::Taps::kRestore) eq_.RestoreTaps();
      s_ = search.Selectivity();
      dRo_ = search.Step();
      if (!NewTry()) return false;
    }
    found_ = search.Found();
    result_ = search.Result();
    return true;
  }

  // The keys after the convergence; no key ever comes in batch or with waits skipped, which
  // counts as ENTER.
  bool Keys() {
    for (;;) {
      screen_.ShowKeys();
      int ch = kEnter, scan = 0;
      WaitKey(0, ch, scan);
      // Character 0 marks a key known by its scan code. The arrows, like * and /, only change the
      // panel; the new offset or step is used by the next try, started with + or -.
      if (ch == 0 && (scan == platform::kRight || scan == platform::kLeft)) {
        offset_ += scan == platform::kRight ? p_.to : -p_.to;
      } else if (ch == '*' || ch == '/') {
        dRo_ = ch == '*' ? dRo_ + 1 : std::max(0.0, dRo_ - 1);
      } else if (ch == '+' || ch == '-') {
        if (ch == '+') {
          // The taps saved are those of the selectivity being left. From 10 dB with a step of 1, +
          // tries 11 and keeps the taps of 10; - then returns to 10 with them. There is one saved
          // copy only, so repeated - keys restore the same taps.
          s_ += dRo_;
          if (p_.signature != Signature::kAcquire) eq_.SaveTaps();
        } else {
          s_ = std::max(0.0, s_ - dRo_);
          eq_.RestoreTaps();
        }
        if (!NewTry()) return false;
        continue;
      } else if (ch == 'H' || ch == 'h' || (ch == 0 && scan == platform::kF1)) {
        // The graphic screen is closed around the viewer, then opened and redrawn; the taps and
        // the error are unchanged and no new try is run.
        screen_.Close();
        HelpViewer("EQUAL.HLP");
        screen_.Open();
        screen_.Redraw(Panel());
        continue;
      } else if (ch == kEnter) {
        return true;
      } else {
        Beep();
        continue;
      }
      screen_.ShowPanel(Panel());
    }
  }

  void End() {
    S.Result(1) = Str(rms_);
    screen_.Close();
    if (Signing()) {
      // When nothing was found Result(2) stays empty, as Compute cleared it.
      if (found_) S.Result(2) = Str(result_);
      Locate(15, 10);
      Print("Erq =" + Using("####.##", p_.rmsMax) +
            "% for Selectivity =" + (found_ ? Str(result_) + " dB" : " Decrease selectivity"));
      platform::Front().Sleep(10);
      // A signature ends without filtering the whole frame, so S.A and S.B are no equalized signal
      // for a following module; this is why the help wants it last in the canal.
      return;
    }
    Locate(5, 1);
    PrintLn("RMS error of the last frame  " + Using("###.##", rms_) + " %");
    ShowPatient();
    // The convergence computed outputs at the symbol instants only; this applies the final taps to
    // every sample and derives the filter's response.
    FinishEqualization(eq_, theta_, offset_, p_.inNoiseBandwidth);
  }

  EqualizerSettings p_;
  Constellation c_;
  TwoRays rays_;
  // Must stay declared before screen_, which is constructed from it: members are initialized in
  // declaration order.
  EqualizerFilter eq_;
  EqualizerScreen screen_;
  double s_, dRo_;
  long length_;
  std::string signalFile_, filterFile_;
  // rms_ is the percentage left by the latest try; result_ has a meaning only when found_ is true.
  double offset_ = 0, g_ = 1, theta_ = 0, rms_ = 0, result_ = 0;
  bool found_ = false;
  int tries_ = 0;
};

// Every refusal comes before run.Run() opens the graphic screen, so a plain EndRun is enough here
// where EqualizerRun needs Fail.
void Compute() {
  for (int k = 1; k <= 16; ++k) S.Result(k).clear();
  if (!CompatibilityMessages()) return EndRun();
  if (!RequireDigitalModulator()) return;
  const EqualizerSettings p = ReadEqualizerSettings();
  const std::string problem = SettingsProblem(p, S.SymbolCount);
  if (!problem.empty()) return EndRun(problem);
  Constellation c;
  if (!ReadConstellation(c)) return EndRun("The equalizer needs at least two levels (AM, QAM) or phases (PM)");
  const TwoRays rays = PrecedingTwoRays();
  if (p.signature != Signature::kNone && !rays.found)
    return EndRun("A signature needs the two-rays model placed immediately before");
  EqualizerRun run(p, c, rays);
  run.Run();
}

}  // namespace

void AutoAdaptiveEqualizer() {
  if (S.Action == "BEGIN") {
    Describe();
  } else if (S.Action == "HELP") {
    Help();
  } else if (S.Action == "EXCEPT") {
    Except();
  } else if (S.Action == "RESULT") {
    ResultList();
  } else {
    Compute();
  }
}
