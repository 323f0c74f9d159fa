// Screen #3: the parameters of one canal position, edited under the module's "EXCEPT" answers.
#include "base/basic_text.h"
#include "base/take_item.h"
#include "canal/canal_editor.h"
#include "library/library.h"
#include "library/library_build.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "state/state.h"
#include "ui/comment_editor.h"
#include "ui/console.h"
#include "ui/form.h"
#include "ui/help_viewer.h"
#include "ui/messages.h"

namespace {

// RunFields tests only the leading slash, so a field holding this filler opens blank when the loop
// reaches it again.
const char* const kSkipped = "/////////////////";

// The module reads its request from S.Action and replies through S; the two strings Dispatch needs
// are dropped.
void CallModule(int entry) {
  std::string exists, header;
  Dispatch(entry, exists, header);
}

// Field k on its row: shown (mode "ALL") or edited; the unit at column 72.
void ShowField(int row, int k, const std::string& value, const std::string& mode) {
  Locate(row, 1);
  // The trimmed text goes into S.Param(k) in "ALL" mode too, so the module checks what is on
  // screen.
  S.Param(k) = Trim(EditField(S.FieldLabel(k), value, mode, S.FieldWidth(k), S.FieldType(k), 5, 68));
  Locate(row, 72);
  Color(7, S.ColorBack);
  Print(S.FieldUnit(k));
}

// The field loop from field 1 on `firstRow`: every field shown or edited and checked by the module
// at "EXCEPT" ("N" beeps and edits again, "NN" edits again, "+m" skips the next m fields).
void RunFields(int entry, int firstRow, std::string mode) {
  int k = 1;
  while (k <= S.ParamCount) {
    int row = firstRow + k - 1;
    // After a refusal this picks up the refused text, because ShowField has already stored it.
    S.FieldBefore = Trim(S.Param(k));
    std::string value = S.FieldBefore;
    if (!value.empty() && value[0] == '/') value = Space(S.FieldWidth(k));
    ShowField(row, k, value, mode);
    S.Answer = "Y";
    S.Action = "EXCEPT";
    S.ParamIndex = k;
    CallModule(entry);
    if (S.Answer == "N" || S.Answer == "NN") {
      if (S.Answer == "N") Beep(900);
      // Clearing the mode opens this field for editing and, as it is not restored, the later
      // fields of the pass too; k stays put, so the same field comes again.
      mode = "";
      continue;
    }
    if (!S.Answer.empty() && S.Answer[0] == '+' && k < S.ParamCount) {
      int skip = CInt(Val(S.Answer.substr(1)));
      // The skip stops at the last field: with 5 parameters, k = 2 and "+9", skip becomes 3,
      // fields 3 to 5 get the filler, k becomes 5 and the loop ends.
      if (skip > S.ParamCount - k) skip = S.ParamCount - k;
      for (int j = 1; j <= skip; ++j) {
        ShowField(row + j, k + j, kSkipped, "ALL");
        S.Param(k + j) = kSkipped;
      }
      if (skip > 0) k += skip;
    }
    ++k;
  }
}

void DrawKeyLine(bool hasResults) {
  ClearKeyLine(7);
  Locate(25, 1);
  Color(S.ColorKeys, 0);
  Print("\x19 =next field  ");
  Color(7, 0);
  Print("\x1B \x1A");
  Color(S.ColorKeys, 0);
  Print(" =other modules    ");
  KeyLabel("Notice  ", S.ColorKeys);
  KeyLabel("Comment.  ", S.ColorKeys);
  if (hasResults) KeyLabel("Results", S.ColorKeys);
  Color(7, 0);
  Locate(25, 76);
  Print("PGDN");
  Color(7, S.ColorBack);
}

// The results page: the module lists the results it publishes for module 'Loop'.
void ShowResults(int entry) {
  S.Action = "RESULT";
  // The cursor position is taken before the page is cleared, so that it can be put back once the
  // screen is restored.
  int row = CsrLin(), col = Pos();
  SaveScreen("W", 2);
  Color(7, S.ColorBack);
  Cls();
  Locate(2, 12);
  Color(S.ColorTitle);
  ShowCursor(false);
  Print("Results given by that module, to be used by module 'Loop'");
  Color(7);
  Locate(4, 1);
  CallModule(entry);
  WaitKey(-1);
  SaveScreen("R", 2);
  Locate(row, col);
  ShowCursor(true);
}

}  // namespace

void ParamScreen(int pos, std::string& move) {
  int entry = S.CanalModule(pos);
  S.CurrentPos = pos;
  const std::string& libName = S.LibName(entry);
  // A leading '*' in the library name marks a module that has results to list.
  bool hasResults = !libName.empty() && libName[0] == '*';

  ScreenFrame(3);
  Locate(2, 4);
  Color(S.ColorWarn, S.ColorBack);
  Print(Trim(Str(pos)));

  S.Action = "HELP";
  Color(S.ColorTitle, S.ColorBack);
  Locate(3, 1);
  CallModule(entry);
  Color(S.ColorWarn, S.ColorBack);
  PrintLn();
  Locate(-1, 35);
  PrintLn("Parameters");
  PrintLn();
  Color(7, S.ColorBack);
  int firstRow = CsrLin();

  S.Action = "BEGIN";
  // Zeroed first, so a module that sets no count is not given the previous module's.
  S.ParamCount = 0;
  CallModule(entry);
  // A count outside 0..MaxParams is treated as no parameters, which keeps the indexes below in
  // range.
  if (S.ParamCount < 0 || S.ParamCount > State::MaxParams) S.ParamCount = 0;
  ParseDefinitions();
  // Editing works on this copy; the canal itself changes only in the closing loop.
  for (int k = 1; k <= S.ParamCount; ++k) S.Param(k) = S.CanalParam(pos, k);

  // This pass shows the stored values and has each checked, and opens editing only if the module
  // refuses one.
  RunFields(entry, firstRow, "ALL");
  DrawKeyLine(hasResults);
  move.clear();
  for (;;) {
    int ch = 0, scan = 0;
    WaitKey(0, ch, scan);
    char key = static_cast<char>(UCase(std::string(1, static_cast<char>(ch)))[0]);
    if (ch == 0 && scan == platform::kDown) {
      if (S.ParamCount > 0) {
        RunFields(entry, firstRow, "");
        DrawKeyLine(hasResults);
      }
    } else if (ch == platform::kEnter || (ch == 0 && scan == platform::kPgDn) || S.SkipWaits != "N" ||
               platform::Front().Batch()) {
      // Leaving here when waits are skipped keeps the loop from spinning without a key; move stays
      // empty.
      break;
    } else if (ch == 0 && scan == platform::kLeft) {
      move = "-";
      break;
    } else if (ch == 0 && scan == platform::kRight) {
      move = "+";
      break;
    } else if (key == 'R' && hasResults) {
      ShowResults(entry);
    } else if (key == 'N') {
      HelpViewer(ShownTitle(libName));
    } else if (key == 'C') {
      EditComment();
    }
  }
  for (int k = 1; k <= S.ParamCount; ++k) {
    // Compared before the copy, so a visit that changes nothing leaves CanalEdited alone; trimming
    // or a skip filler counts as a change.
    if (S.CanalParam(pos, k) != S.Param(k)) S.CanalEdited = true;
    S.CanalParam(pos, k) = S.Param(k);
  }
}
