// Screen #2: the canal column on the left, the library column on the right.
#include "canal/canal_editor.h"
#include "base/take_item.h"

#include "base/basic_text.h"
#include "canal/canal_file.h"
#include "library/library.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "state/state.h"
#include "ui/comment_editor.h"
#include "ui/console.h"
#include "ui/help_viewer.h"
#include "ui/messages.h"

namespace {

constexpr int kTopRow = 5;      // first row of both columns
constexpr int kBottomRow = 21;  // last row of both columns
constexpr int kCanalLeft = 3;   // left column of the canal frame
constexpr int kLibraryLeft = 41;

// The cursors of screen #2, kept while it is open.
struct Cursors {
  int canalRow = kTopRow;
  int canalTop = 1;
  int libRow = 7;  // entry 3, the first module
  int libTop = 1;
  bool canalActive = true;

  int CanalPos() const { return canalRow + canalTop - kTopRow; }
  int LibEntry() const { return libRow + libTop - kTopRow; }
};

bool IsModuleEntry(int entry) {
  if (entry < 1 || entry > State::LibCount) return false;
  const std::string& name = S.LibName(entry);
  return !name.empty() && name[0] != '@';
}

// A title centred in a cell of `width` columns: 17 - length / 2 blanks before it (for 34), the
// whole difference rounded as CINT does.
std::string Centred(const std::string& title, int width) {
  int lead = CInt(width / 2 - static_cast<double>(title.size()) / 2);
  return Left(Space(lead < 0 ? 0 : lead) + title + Space(width), width);
}

void DrawCanalRow(const Cursors& c, int row) {
  int pos = row + c.canalTop - kTopRow;
  std::string title = pos <= S.CanalCount ? ShownTitle(S.LibName(S.CanalModule(pos))) : "";
  Locate(row, 4);
  Color(0, 7);
  Print(Left(Trim(Str(pos)) + " ", 2));
  if (row == c.canalRow) Color(7, 0);
  Print(Centred(title, 34));
}

void DrawLibraryRow(const Cursors& c, int row) {
  int entry = row + c.libTop - kTopRow;
  bool cursor = row == c.libRow;
  int fg = cursor ? S.ColorBack : 7, bg = cursor ? 7 : S.ColorBack;
  Locate(row, 42);
  Color(fg, bg);
  Print(Space(36));
  std::string title = entry <= State::LibCount ? S.LibName(entry) : "";
  if (!title.empty() && title[0] == '@') {
    title = title.substr(1);
    Color(S.ColorTitle, bg);
  } else {
    title = ShownTitle(title);
  }
  if (title.empty()) return;
  Locate(row, CInt(61 - static_cast<double>(title.size()) / 2));
  Print(Left(title, 36));
}

void DrawCanalColumn(const Cursors& c) {
  for (int row = kTopRow; row <= kBottomRow; ++row) DrawCanalRow(c, row);
}

void DrawLibraryColumn(const Cursors& c) {
  for (int row = kTopRow; row <= kBottomRow; ++row) DrawLibraryRow(c, row);
}

// The frame around the active column; the other column's frame is erased.
void DrawFrames(const Cursors& c) {
  int active = c.canalActive ? kCanalLeft : kLibraryLeft;
  int other = c.canalActive ? kLibraryLeft : kCanalLeft;
  Color(7, S.ColorBack);
  DrawBox(4, other, 18, 37, 32);
  Color(S.ColorFrame, 0);
  DrawBox(4, active, 18, 37, 1);
}

void DrawKeyLine(const Cursors& c) {
  ClearKeyLine(7);
  Locate(25, 3);
  Print("\x19  \x18");
  Locate(25, 10);
  Print("TAB   DEL    INS      ");
  for (const char* label : {"Save   ", "Help   ", "Notice   ", "Comment."}) KeyLabel(label, S.ColorKeys);
  Color(7, 0);
  if (c.canalActive) {
    Locate(25, 68);
    Print("PGUP");
  }
  Locate(25, 76);
  Print("PGDN");
}

void DrawScreen(const Cursors& c) {
  ScreenFrame(2);
  Color(S.ColorKeys, S.ColorBack);
  Locate(3, 15);
  Print("Canal");
  Locate(3, 57);
  Print("Library");
  ShowCursor(false);
  DrawCanalColumn(c);
  DrawLibraryColumn(c);
  DrawFrames(c);
  DrawKeyLine(c);
}

// UP in a column: the cursor moves up, or the column scrolls back on its first row.
void MoveUp(int& row, int& top) {
  if (row > kTopRow) {
    --row;
  } else if (top > 1) {
    --top;
  }
}

void CanalDown(Cursors& c) {
  if (c.canalRow == kBottomRow) {
    if (c.canalTop + 15 < S.CanalCount && S.CanalCount <= State::MaxModules) ++c.canalTop;
  } else if (c.canalRow + 1 <= S.CanalCount - c.canalTop + 6) {
    ++c.canalRow;
  }
}

void LibraryDown(Cursors& c) {
  if (c.libRow < kBottomRow) {
    ++c.libRow;
  } else if (c.libTop + 16 < State::LibCount) {
    ++c.libTop;
  }
}

void CopyPosition(int from, int to) {
  S.CanalModule(to) = S.CanalModule(from);
  for (int k = 1; k <= State::MaxParams; ++k) S.CanalParam(to, k) = S.CanalParam(from, k);
}

// INS: the library entry under its cursor goes in at the canal cursor, with its default values.
void InsertModule(Cursors& c) {
  int entry = c.LibEntry();
  if (!IsModuleEntry(entry) || S.CanalCount >= State::MaxModules) return;
  int pos = c.CanalPos();
  ++S.CanalCount;
  for (int p = S.CanalCount; p > pos; --p) CopyPosition(p - 1, p);
  S.CanalModule(pos) = entry;
  for (int k = 1; k <= State::MaxParams; ++k) S.CanalParam(pos, k) = S.LibDefault(entry, k);
  if (c.canalRow == kBottomRow) {
    ++c.canalTop;
  } else {
    ++c.canalRow;
  }
  S.CanalEdited = true;
}

// DEL: the position under the canal cursor is removed (the free slot after the last one is not).
void DeleteModule(const Cursors& c) {
  int pos = c.CanalPos();
  if (pos < 1 || pos > S.CanalCount) return;
  for (int p = pos; p < S.CanalCount; ++p) CopyPosition(p + 1, p);
  S.CanalModule(S.CanalCount) = 0;
  for (int k = 1; k <= State::MaxParams; ++k) S.CanalParam(S.CanalCount, k).clear();
  --S.CanalCount;
  S.CanalEdited = true;
}

// PGUP: the parameter screens from the position under the canal cursor, LEFT/RIGHT walking.
void EditParameters(const Cursors& c) {
  int pos = c.CanalPos();
  if (!c.canalActive || pos < 1 || pos > S.CanalCount) return;
  ShowCursor(true);
  for (;;) {
    std::string move;
    ParamScreen(pos, move);
    if (move.empty()) break;
    if (move == "-") {
      if (pos == 1)
        Beep(900);
      else
        --pos;
    } else {
      if (pos >= S.CanalCount)
        Beep(900);
      else
        ++pos;
    }
  }
  ShowCursor(false);
}

// The notice of the module under the active cursor; "Practical hints" where there is no module.
void ShowNotice(const Cursors& c) {
  int entry = 0;
  if (c.canalActive) {
    int pos = c.CanalPos();
    if (pos >= 1 && pos <= S.CanalCount) entry = S.CanalModule(pos);
  } else {
    entry = c.LibEntry();
  }
  HelpViewer(IsModuleEntry(entry) ? ShownTitle(S.LibName(entry)) : "Practical hints");
}

}  // namespace

void CanalEditor(const std::string& name) {
  Cursors c;
  DrawScreen(c);
  for (;;) {
    int ch = 0, scan = 0;
    WaitKey(0, ch, scan);
    char key = static_cast<char>(UCase(std::string(1, static_cast<char>(ch)))[0]);
    bool redrawAll = false;
    if (ch == 0 && scan == platform::kPgDn) break;
    if (ch == 0 && (scan == platform::kUp || scan == platform::kDown)) {
      if (scan == platform::kUp) {
        if (c.canalActive)
          MoveUp(c.canalRow, c.canalTop);
        else
          MoveUp(c.libRow, c.libTop);
      } else {
        if (c.canalActive)
          CanalDown(c);
        else
          LibraryDown(c);
      }
    } else if (ch == platform::kTab || (ch == 0 && (scan == platform::kLeft || scan == platform::kRight))) {
      c.canalActive = !c.canalActive;
      DrawFrames(c);
      DrawKeyLine(c);
    } else if (ch == 0 && scan == platform::kIns) {
      InsertModule(c);
    } else if (ch == 0 && scan == platform::kDel) {
      DeleteModule(c);
    } else if (ch == 0 && scan == platform::kPgUp) {
      EditParameters(c);
      redrawAll = c.canalActive;
    } else if (key == 'S') {
      SaveCanal(name);
      redrawAll = true;
    } else if (key == 'H' || (ch == 0 && scan == platform::kF1)) {
      HelpViewer("SCR02.HLP");
      redrawAll = true;
    } else if (key == 'N') {
      ShowNotice(c);
      redrawAll = true;
    } else if (key == 'C') {
      EditComment();
    } else if (S.SkipWaits != "N" || platform::Front().Batch()) {
      break;  // no keyboard behind the waits: nothing can be edited
    }
    if (redrawAll) {
      DrawScreen(c);
    } else {
      DrawCanalColumn(c);
      DrawLibraryColumn(c);
    }
  }
  ShowCursor(true);
}
