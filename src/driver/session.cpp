/*
 * Alternates without end between screen #1 and a loop that reads single keys until one of them
 * leads back to that screen. The two halves are linked by S.Screen1Mode: the key loop returns the
 * mode and the session stores it before the next draw. ENTER and PGUP share a path that allocates
 * the frame for the current N, then loads a pending canal; the computation or the editor comes
 * after both.
 */
#include "driver/session.h"

#include "canal/canal_editor.h"
#include "canal/canal_file.h"
#include "driver/general_screen.h"
#include "driver/run.h"
#include "platform/frontend.h"
#include "platform/host_files.h"
#include "platform/keys.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/help_viewer.h"
#include "ui/messages.h"

namespace {

// Rows 5 to 11 and the key line shown under screen #1's fields.
void ShowKeyLoopHints() {
  Locate(5, 16);
  Color(S.ColorTitle);
  Print("Accustom yourself with the screens of TELVANOR :");
  Locate(7, 5);
  Color(S.ColorKeys);
  Print("For all screens, either DOWN ");
  Color(S.ColorWarn);
  Print("\x19");
  Color(S.ColorKeys);
  PrintLn(" or ENTER validates an entry field");
  const char* lines[] = {"(here, nine fields) and goes to the next one.",
                         "The other keys listed in the bottom line are the ones authorized",
                         "to edit a particular entry field.",
                         "When the cursor is on the bottom line, ENTER validates the full screen."};
  for (const char* line : lines) {
    Locate(-1, 5);
    PrintLn(line);
  }
  Color(7, 0);
  // Row 25 is blanked over its 80 columns first, so that nothing of an earlier key line shows
  // between the labels.
  Locate(25, 1);
  Print(std::string(80, ' '));
  Locate(25, 5);
  Print("\x19");
  Color(S.ColorKeys);
  Print(" =next entry field    ");
  Color(7);
  Print("ENTER");
  Color(S.ColorKeys);
  Print(" =computation    ");
  KeyLabel("Help  ", S.ColorKeys);
  KeyLabel("Notice", S.ColorKeys);
  Locate(25, 68);
  Color(7);
  Print("PGUP");
  Color(7, S.ColorBack);
}

// The confirmation box before a computation; true when ENTER confirms.
bool ConfirmComputation() {
  MessageBox(
      "@All parameters of the canal are OK ?@If yes, hit ENTER to begin computation@If no, hit any other key"
      "@ @ @ @ Recall:@You can read (and edit) the canal Comment before computation,"
      "@and also during computation if a PAUSE is set at screen #1.  ");
  int ch = 0, scan = 0;
  WaitKey(0, ch, scan);
  return ch == platform::kEnter;
}

// The key loop under screen #1. Returns the mode in which screen #1 comes next: "" to edit its
// fields, "ALL" to show it anew.
std::string KeyLoop() {
  ShowKeyLoopHints();
  S.Screen1Mode.clear();
  for (;;) {
    int ch = 0, scan = 0;
    WaitKey(0, ch, scan);
    if (ch == 0 && scan == platform::kDown) return "";
    if (ch == 'H' || ch == 'h' || (ch == 0 && scan == platform::kF1)) {
      HelpViewer("SCR01.HLP");
      continue;
    }
    if (ch == 'N' || ch == 'n') {
      HelpViewer("Practical hints");
      continue;
    }
    const bool enter = ch == platform::kEnter;
    if (!enter && !(ch == 0 && scan == platform::kPgUp)) continue;
    // A refused frame returns "", which opens the fields again so that N or the storage can be
    // changed.
    if (!AllocateFrame()) {
      MessageBox("Lack of memory : decrease N or take 'Files' option");
      return "";
    }
    // The load is the left operand, so it runs for both keys. An ENTER that caused a load goes
    // back to screen #1 without computing; a PGUP goes on to the editor.
    if (LoadCanalToRestore() && enter) return "ALL";
    if (!enter) {
      CanalEditor(S.CanalToRestore);
      return "ALL";
    }
    if (ConfirmComputation()) StartComputation();
    return "ALL";
  }
}

}  // namespace

bool AllocateFrame() {
  // Cut down before the memory test, so a refusal leaves no frame of an earlier N; in files mode
  // the filter arrays stay this small.
  S.A.Redim(0, 0);
  S.B.Redim(0, 0);
  S.FilterRe.Redim(0, 0);
  S.FilterIm.Redim(0, 0);
  const bool arrays = S.Storage != "F";
  // With N = 256 the need is 8192 bytes in arrays mode, so more than 10192 must be free.
  const int64_t need = static_cast<int64_t>(arrays ? 32 : 16) * S.N;
  if (platform::FreeMemoryBytesOnce() - need <= 2000) return false;
  S.A.Redim(0, S.N - 1);
  S.B.Redim(0, S.N - 1);
  if (arrays) {
    S.FilterRe.Redim(0, S.N - 1);
    S.FilterIm.Redim(0, S.N - 1);
  }
  return true;
}

bool LoadCanalToRestore() {
  if (S.CanalToRestore.empty() || S.CanalToRestore == S.CanalLoaded) return false;
  MessageBox("@Loading file STOCK\\" + S.CanalToRestore + ".CAN");
  platform::Front().Sleep(1);
  // After a failed read CanalLoaded keeps its old value, so the next call tries again while the
  // names differ.
  if (LoadCanal(S.CanalToRestore)) S.CanalLoaded = S.CanalToRestore;
  return true;
}

void Session() {
  S.Screen1Mode = "ALL";
  for (;;) {
    GeneralScreen();
    S.Screen1Mode = KeyLoop();
  }
}
