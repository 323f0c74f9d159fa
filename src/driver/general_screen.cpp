/*
 * Shows or edits the general settings, one field after another, and stores the answers in the
 * shared record S. GeneralScreen draws the frame and handles the simple fields itself; those that
 * can be refused have a function that loops until the entry is acceptable. The quit field comes
 * last, so the settings written to RS.VAL include the answers just given.
 */
#include "driver/general_screen.h"

#include "base/basic_text.h"
#include "driver/rs_val.h"
#include "driver/run.h"
#include "driver/settings.h"
#include "driver/working_directory.h"
#include "graphics/adapter.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/file_list.h"
#include "ui/form.h"
#include "ui/messages.h"

namespace {

constexpr int kLabelCol = 5;
constexpr int kEndCol = 75;

// One field of screen #1 on its row, shown or edited in `mode`.
std::string Field(int number, const std::string& label, const std::string& value, const std::string& mode, int width,
                  const std::string& type) {
  // Field 1 stands on row 15 and field 9 on row 23.
  Locate(kGeneralFirstRow + number - 1, 1);
  return EditField(label, value, mode, width, type, kLabelCol, kEndCol);
}

// Field 6: a changed path must end with a separator and take the file "TEST".
void TempPathField() {
  std::string mode = S.Screen1Mode;
  std::string typed = S.TempPath;
  for (;;) {
    typed = Field(6, "Path of temporary files (end by \\ )", typed, mode, 20, "");
    // A second pass has to let the user type, even when the first one was asked just to show the
    // field, so the mode is emptied.
    mode.clear();
    // An empty or unchanged path is taken without the separator check and the write test.
    if (typed.empty() || typed == S.TempPath) break;
    if (!EndsWithSeparator(typed)) {
      Beep();
      continue;
    }
    if (TestTempPath(typed)) break;
    const std::string kept = S.TempPath;
    S.TempPath.clear();
    MessageBox("Invalid path");
    S.TempPath = kept;
    // The refused path is dropped and the old one offered again, so accepting it unchanged leaves
    // the loop by the comparison above.
    typed = kept;
  }
  S.TempPath = typed;
}

// Field 7: N, a power of two from 32 to 8192.
void SamplesField() {
  std::string mode = S.Screen1Mode;
  for (;;) {
    double typed = Val(Field(7, "Number of FFT samples (N = 2^k, from 32 to 8192)", Str(S.N), mode, 5, "EN+0"));
    const int n = ClampToInt(typed);
    // An entry such as 100 is no power of two: it beeps and the field comes back with S.N, which
    // has not been touched.
    if (IsValidN(n)) {
      S.N = n;
      return;
    }
    Beep();
    mode.clear();
  }
}

// Field 8: the canal to restore, checked as an existing STOCK\*.CAN ("999" lists them).
void CanalField() {
  std::string mode = S.Screen1Mode;
  std::string name = S.CanalToRestore;
  do {
    S.FieldBefore = name;
    // Set afresh on each pass, so that an "NN" from an earlier name cannot repeat the loop. An
    // empty name is not checked.
    S.Answer = "Y";
    name = Field(8, "Canal to be restored (999 : list)", name, mode, 8, "DOS");
    mode.clear();
    // Once the name differs from the loaded canal's, that canal no longer counts as the one
    // loaded, even if the new name is then refused.
    if (name != S.CanalLoaded) S.CanalLoaded.clear();
    if (!name.empty()) CheckFileName(name, ".CAN");
  } while (S.Answer == "NN");
  S.CanalToRestore = name;
}

// Field 9: empty goes on, "Q" quits.
std::string QuitField() {
  std::string mode = S.Screen1Mode;
  for (;;) {
    std::string answer = Field(9, "To quit, hit  'q'", "", mode, 1, "ULET");
    if (answer.empty() || answer == "Q") return answer;
    Beep();
    mode.clear();
  }
}

}  // namespace

void GeneralScreen() {
  S.CurrentPos = 0;
  ScreenFrame(1);
  S.ParamCount = kGeneralFieldCount;
  Locate(13, 18);
  Color(S.ColorWarn);
  PrintLn("The graphic card of your computer is a " + AdapterName(S.Adapter));
  if (!WorkingDirectoryHasStock()) {
    // Without STOCK\ no canal can be restored or saved: say how to prepare the folder.
    Locate(14, 10);
    Print("No STOCK\\ folder here: telvanor --init prepares this directory");
  }
  PrintLn();
  Color(7);

  const std::string& mode = S.Screen1Mode;
  S.Pause = Field(1, "Pause between modules                Yes No", S.Pause, mode, 3, "FL37");
  S.Storage = Field(2, "Arrays (a) or files (f) (see User's guide)   a f", S.Storage, mode, 1, "FL45");
  if (S.Storage == "F") {
    // With files the choice does not apply: the value becomes slashes, and the field is shown in
    // mode "ALL" with its result dropped.
    S.FilterView = "///////";
    Field(3, "Visualisation of filters  : Last All", S.FilterView, "ALL", 4, "FL28");
  } else {
    // Replaces the slashes left by a former choice of files, so going from "F" back to arrays
    // offers "LAST".
    if (S.FilterView != "LAST" && S.FilterView != "ALL") S.FilterView = "LAST";
    S.FilterView = Field(3, "Visualisation of filters  : Last All", S.FilterView, mode, 4, "FL28");
  }
  S.TimeUnit = Field(4, "Time      unit to be displayed              ps ns \xE6s ms  s", S.TimeUnit, mode, 2, "fl44");
  // The factor is worked out right after the unit is entered, so that S.Ut matches S.TimeUnit;
  // S.Uf follows S.FreqUnit in the same way.
  TimeUnitFactor(S.TimeUnit, S.Ut);
  S.FreqUnit = Field(5, "Frequency unit to be displayed              Hz kHz MHz GHz", S.FreqUnit, mode, 3, "fl43");
  FreqUnitFactor(S.FreqUnit, S.Uf);
  TempPathField();
  SamplesField();
  CanalField();
  if (QuitField() == "Q") {
    // Written before Quit, which ends the program. A failed write is told but does not stop the
    // user from leaving.
    if (!WriteSettingsFile()) MessageBox("The settings could not be written to RS.VAL");
    Cls();
    Quit();
  }
}
