#include "driver/run.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "canal/canal_file.h"
#include "canal/param_screen.h"
#include "driver/batch_message.h"
#include "driver/recovery_canal.h"
#include "driver/results_log.h"
#include "driver/run_lock.h"
#include "frame/frame_fft.h"
#include "frame/noise_bandwidth.h"
#include "library/library.h"
#include "modules/module_hooks.h"
#include "platform/framebuffer.h"
#include "platform/frontend.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/help_viewer.h"
#include "ui/keyboard.h"
#include "ui/message_log.h"
#include "ui/messages.h"
#include "ui/notice_comment_wait.h"
#include "ui/ui_hooks.h"

namespace {

constexpr int kBreakBeepHz = 100;
constexpr int kRefusedKeyHz = 900;
// Error numbers given to failures that are not numbered errors of their own.
constexpr int kOutOfMemory = 7;  // std::bad_alloc
                                 // any other std::exception: kIllegalFunctionCall (5)

// The quit help screen is open: a break key there must not reopen it.
bool quitting = false;

// Back to the text screen when a plot left a graphics mode set.
void TextMode() {
  if (S.ScreenMode != 0 || platform::Graphics().IsGraphics()) platform::Graphics().SetMode(0);
  S.ScreenMode = 0;
}

// Closes what is open, back to the text screen, the quit help screen, then ends with `status`.
[[noreturn]] void EndProgram(int status) {
  CloseNoiseBandwidthFile();  // the records of the filters that ended; a half-done one is of no use
  TextMode();
  if (!quitting) {
    quitting = true;
    try {
      HelpViewer("QUIT.HLP");
    } catch (...) {
      quitting = false;
      throw;
    }
    quitting = false;
  }
  Color(7, 0);
  Cls();
  throw ProgramExit{status};
}

// The Ctrl-C box: "d" quits, "b" ends the run after the current module (or quits outside a run).
void BreakMenu() {
  for (;;) {
    DrawBox(14, 17, 2, 49, 2);
    Locate(15, 18);
    Print("Return to DOS (d) or to beginning of session (b)");
    std::string answer = UCase(KeyText(platform::Front().Wait()));
    if (answer == "D") Quit();
    if (answer == "B") {
      if (S.CurrentPos == 0) Quit();
      S.CurrentPos = S.CanalCount;
      Locate(15, 16);
      Print("    Wait until the end of the current module    ");
      platform::Front().Sleep(1);
      return;
    }
    Beep(kRefusedKeyHz);
  }
}

// Screen heading of one canal position: "Module #", the boxed title and the domain indicator.
void ShowModuleFrame(int entry) {
  Color(S.ColorTitle, S.ColorBack);
  Cls();
  Locate(2, 1);
  Print("Module #");
  PrintNum(S.CurrentPos);
  TitleBox(2, ShownTitle(S.LibName(entry)));
  ShowDomainIndicator();
  Color(7);
  Locate(5, 1);
}

// LibName of the module at CurrentPos, "" when the position or its entry is out of range (the
// error being reported may come from just that).
std::string NameAtCurrentPos() {
  const int pos = S.CurrentPos;
  if (pos < S.CanalModule.Lower() || pos > S.CanalModule.Upper()) return "";
  const int entry = S.CanalModule(pos);
  return entry >= S.LibName.Lower() && entry <= S.LibName.Upper() ? S.LibName(entry) : "";
}

// Keeps a canal edited since its last save or load as a recovery canal under `title` and returns
// the lines that tell where it went on the screen (none when the canal had not been edited). When
// STOCK\ could not take it, that goes to standard error too. A batch run keeps nothing: no person
// edits its canal, and what it changed itself (--set, the Loop's values) is in its command line.
std::vector<std::string> KeepIfEdited(const std::string& title) {
  if (!S.CanalEdited || platform::Front().Batch()) return {};
  const RecoveryOutcome kept = KeepRecoveryCanal(title);
  if (kept.path.empty() || !kept.unwritable.empty()) platform::Front().Report(kept.ReportLine());
  if (!kept.path.empty()) S.CanalEdited = false;  // kept once, even if the end is reached again
  return kept.ScreenLines();
}

// The run error handler: the error screen, an edited canal kept, then the end of the program (status 1).
[[noreturn]] void RunError(int number) {
  const std::vector<std::string> kept = KeepIfEdited("Canal kept after a run error");
  TextMode();
  S.SkipWaits = "N";
  const std::string line = "Error" + NumText(number) + " in module " + NameAtCurrentPos();
  Color(7, S.ColorBack);
  Cls();
  Locate(12, 15);
  PrintLn(line);
  PrintLn();
  Locate(-1, 15);
  PrintLn("Please see User's guide.");
  for (const std::string& keptLine : kept) {
    Locate(-1, 15);
    PrintLn(keptLine);
  }
  if (platform::Front().Batch()) platform::Front().Report(line);
  WaitKey(-1);
  EndProgram(1);
}

// The computation itself: the whole canal, or module 'Loop' repeating it.
void Compute() {
  if (!CanalEndsWithLoop()) {
    S.SkipWaits = "N";
    RunCanal(S.Pause);
    return;
  }
  S.Action = "COMPUTE";
  for (int k = 1; k <= S.LibParamCount(kLoopEntry); ++k) S.Param(k) = S.CanalParam(S.CanalCount, k);
  Cls();
  TitleBox(2, "Loop");
  Color(7);
  Locate(5, 1);
  std::string exists, header;
  Dispatch(kLoopEntry, exists, header);
}

}  // namespace

bool CanalEndsWithLoop() { return S.CanalCount > 0 && S.CanalModule(S.CanalCount) == kLoopEntry; }

void BreakCheck(const std::string& key) {
  if (key == "\x03") {
    Beep(kBreakBeepHz);
    if (CanalEndsWithLoop()) {
      S.SkipWaits = "N";
      Quit();
    }
    BreakMenu();
  } else if (key == "\x13") {
    Beep(kBreakBeepHz);
    S.Pause = S.Pause == "YES" ? "NO" : "YES";
  }
}

namespace {
bool running = false;

// Marks the run of the modules, whichever way it is left.
struct RunningMark {
  bool before = running;
  RunningMark() { running = true; }
  ~RunningMark() { running = before; }
};
}  // namespace

bool RunningCanal() { return running; }

namespace {

// Result() as it is, then cleared.
std::vector<std::string> TakeResults() {
  std::vector<std::string> results;
  for (int k = S.Result.Lower(); k <= S.Result.Upper(); ++k) {
    results.push_back(S.Result(k));
    S.Result(k).clear();
  }
  return results;
}

// The (position, text) of the message boxes already written on stderr in this computation.
std::set<std::pair<int, std::string>> toldMessages;

// In a batch run, the message boxes a module showed while the run went on (not the one it ended
// the run with, which the batch run tells at its end), on stderr: nobody reads the screen there.
// Each is told once, however often a Loop runs the position.
void TellMessagesOfPosition(int position, int entry) {
  if (!platform::Front().Batch()) return;
  std::vector<std::string> shown = MessagesShown();
  if (S.RunStopPosition == position && !shown.empty() && shown.back() == S.RunStopMessage) shown.pop_back();
  for (const std::string& message : shown) {
    if (!toldMessages.insert({position, message}).second) continue;
    platform::Front().Report(
        BatchMessageLine("position " + Trim(Str(position)) + " (" + ShownTitle(S.LibName(entry)) + "): " + message));
  }
}

// The results a module left empty get back their earlier values.
void KeepEarlierResults(const std::vector<std::string>& earlier) {
  for (int k = S.Result.Lower(); k <= S.Result.Upper(); ++k)
    if (S.Result(k).empty()) S.Result(k) = earlier[static_cast<size_t>(k - S.Result.Lower())];
}

}  // namespace

std::vector<std::string> RunCanal(const std::string& mode, const std::vector<ResultRequest>& wanted) {
  std::vector<std::string> results(wanted.size());
  RunningMark mark;
  const int count = mode == "LOOP" ? S.CanalCount - 1 : S.CanalCount;
  S.NbwFirst = 1;
  ForgetNoiseBandwidth();
  // A run left by an error or an end of the program still leaves the records made so far.
  struct NoiseBandwidthAtTheEnd {
    ~NoiseBandwidthAtTheEnd() { CloseNoiseBandwidthFile(); }
  } noiseBandwidthAtTheEnd;
  if (S.FilterView == "ALL") {
    if (S.FilterRe.Size() != S.N) S.FilterRe.Redim(0, S.N - 1);
    S.FilterRe.Fill(1.0);
    S.FilterIm.Redim(0, S.N - 1);
  }
  S.GroupDelay = 0;
  S.Action = "COMPUTE";
  S.CurrentPos = 0;
  S.ModType.clear();
  S.ModVariant.clear();
  LogPassBegins();

  // CurrentPos is read again at every turn: a module or the break key "b" may move it.
  while (S.CurrentPos < count) {
    S.CurrentPos += 1;
    const int position = S.CurrentPos;
    const int entry = S.CanalModule(position);
    for (int k = 1; k <= S.LibParamCount(entry); ++k) S.Param(k) = S.CanalParam(S.CurrentPos, k);
    ShowModuleFrame(entry);
    // The results of this position are what the module publishes itself, read from a cleared
    // Result(); what it leaves empty then gets back what the modules before it had left there.
    const std::vector<std::string> earlier = TakeResults();
    S.Action = "COMPUTE";
    ForgetLastMessage();
    std::string exists, header;
    Dispatch(entry, exists, header);
    TellMessagesOfPosition(position, entry);
    LogModuleResults(position);
    if (platform::Front().Batch())
      platform::Front().Snapshot("--- Position" + Str(position) + ": " + ShownTitle(S.LibName(entry)) + " ---");

    for (size_t k = 0; k < wanted.size(); ++k)
      if (wanted[k].position == position) results[k] = S.Result(wanted[k].number);
    KeepEarlierResults(earlier);
    // `mode` may be S.Pause itself, so a Ctrl-S during the run takes effect from the next module.
    if (mode != "LOOP" && (mode.empty() || mode[0] != 'N')) {
      WriteNoiseBandwidthRecords();
      NoticeCommentWait();
    }
  }
  FinishNoiseBandwidth();
  return results;
}

void UnderErrorHandler(const std::function<void()>& body) {
  try {
    body();
  } catch (const BasicError& e) {
    RunError(e.number);
  } catch (const std::bad_alloc&) {
    RunError(kOutOfMemory);
  } catch (const std::exception&) {
    RunError(kIllegalFunctionCall);
  }
}

void StartComputation() {
  ShowPatient();
  S.RunStopPosition = 0;
  S.RunStopMessage.clear();
  toldMessages.clear();
  TemporaryFilesLock lock;  // held until the computation is over, whichever way it ends
  UnderErrorHandler(Compute);
  if (S.Pause == "NO" && !CanalEndsWithLoop()) WaitKey(-1);
  S.CurrentPos = 0;
}

std::vector<std::string> KeepEditedCanal() {
  return KeepIfEdited("Canal kept at the end of a session: it had not been saved");
}

void Quit() {
  // A canal edited since it was last saved or loaded is not thrown away with the program, and
  // the user learns where it went before the quit help page.
  const std::vector<std::string> kept = KeepEditedCanal();
  if (!kept.empty()) {
    std::string text = "The canal had changes that were not saved.@";
    for (const std::string& line : kept) text += "@" + line;
    TextMode();
    Color(7, S.ColorBack);
    Cls();
    MessageBox(text);
  }
  EndProgram(0);
}

namespace {

// A module's own parameter screen (the graphics module's, for one): the screen calls the module with
// its own actions, and the run that opened it goes on computing afterwards.
void ParamScreenDuringRun(int pos, std::string& move) {
  const std::string action = S.Action;
  ParamScreen(pos, move);
  S.Action = action;
}

}  // namespace

void InstallProgramHooks() {
  UiHooks ui;
  ui.breakCheck = BreakCheck;
  ui.runningCanal = RunningCanal;
  InstallUiHooks(ui);
  ModuleHooks modules;
  modules.paramScreen = ParamScreenDuringRun;
  modules.runCanal = [](const std::string& mode, const std::vector<ResultRequest>& wanted) {
    return RunCanal(mode, wanted);
  };
  InstallModuleHooks(modules);
}
