/*
 * Waits for keys on a finished plot and turns the one that ends the wait into a command, a changed
 * zoom or eye, or a scan code. Keys that only move the cursor, edit text or export the plot are
 * dealt with inside PlotCommand's loop; the others set `done`, and the code after the loop picks
 * the command for a redraw. F4 and F6 leave the command empty and are told by their scan code.
 */
#include "graphics/plot_command.h"

#include "base/basic_text.h"
#include "graphics/plot_canvas.h"
#include "graphics/plot_export.h"
#include "graphics/text_cursor.h"
#include "platform/framebuffer.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/help_viewer.h"
#include "ui/messages.h"

const char* const kPlotKeyLine = "Help  Modif.  Pres.  Eye   Zoom/Ret.  reTrace  Quit.  PRTSCR F2:Curs. F10:Edit ";
// Exactly 80 characters, one more than kPlotKeyLine, so that it covers all of row 1 after the edit
// line or a note.
const char* const kPlotKeyLine80 = "Help  Modif.  Pres.  Eye   Zoom/Ret.  reTrace  Quit.  PRTSCR F2:Curs. F10:Edit  ";

namespace {

void ToTextMode() {
  S.ScreenMode = 0;
  platform::Graphics().SetMode(0);
}

// The graphics picture is gone after this, so both places that call it end the wait and the screen
// has to be set up again.
void ShowPlotHelp() {
  ToTextMode();
  HelpViewer("GRAPH.HLP");
}

// Row 1 in edit mode: the editing keys and the arrows, then the keys that still work.
void PrintEditLine() {
  Locate(1, 1);
  // The two pieces below fill columns 1 to 36 and 48 to 79, so the rest of the old key line is
  // blanked first.
  PrintOverGraphics(Space(80));
  Locate(1, 1);
  PrintOverGraphics("HOME  END  PGUP  PGDN  BKSP  \x18 \x19 \x1A \x1B");
  Locate(1, 48);
  PrintOverGraphics("PRTSCR F2:Curs. F10: end of edit");
}

// After row 1 was printed over: the cursor back at (row, col) and drawn again (on row 1 its cell
// under the old cursor was printed over, so the cell is taken afresh).
void CursorBack(int row, int col, int shown, platform::PixelBlock& buffer, int ch, int cw) {
  Locate(row, col);
  TextCursor(row == 1 ? 2 : 1, shown, buffer, ch, cw);
}

}  // namespace

void PlotCommand(std::string& command, double& z, int& R, std::string& eye, int& ch, int& cw, int& scan) {
  platform::Framebuffer& fb = platform::Graphics();
  command = "";
  // The cursor may stand outside the plot area, so the whole screen is opened to it; SetPlotArea
  // brings the plot's coordinates back at the next draw.
  fb.ResetViewport();
  fb.ResetWindow();
  int shown = 1;
  bool edit = false;
  platform::PixelBlock buffer;
  TextCursor(0, shown, buffer, ch, cw);
  TextCursor(1, shown, buffer, ch, cw);
  int c = 0;
  scan = 0;
  bool done = false;
  bool note = false;  // row 1 tells what "S" wrote until the next key
  while (!done) {
    // A wait that returns without a key (waits skipped) reads as ESC, so the plot is left.
    c = platform::kEsc;
    scan = 0;
    WaitKey(0, c, scan);
    // Read before anything is printed, since printing on row 1 moves the cursor that CursorBack
    // puts back.
    int row = CsrLin(), col = Pos();
    if (note) {
      Locate(1, 1);
      PrintOverGraphics(kPlotKeyLine80);
      CursorBack(row, col, shown, buffer, ch, cw);
      note = false;
    }
    if (c == 0) {
      // A case that breaks goes on to redraw the cursor below; one that continues returns straight
      // to the loop test. Moves stop at rows 1 and R and columns 1 and 80.
      switch (scan) {
        case platform::kUp:
          if (row > 1) Locate(row - 1, col);
          break;
        case platform::kDown:
          if (row < R) Locate(row + 1, col);
          break;
        case platform::kPgUp:
          Locate(1, col);
          break;
        case platform::kPgDn:
          Locate(R, col);
          break;
        case platform::kLeft:
          if (col > 1) Locate(row, col - 1);
          break;
        case platform::kRight:
          if (col < 80) Locate(row, col + 1);
          break;
        case platform::kHome:
          Locate(row, 1);
          break;
        case platform::kEnd:
          Locate(row, 80);
          break;
        case platform::kF2:
          shown = 1 - shown;
          break;
        case platform::kF1:
          ShowPlotHelp();
          done = true;
          continue;
        case platform::kF3:
        case platform::kF4:
        case platform::kF6:
          done = true;
          continue;
        case platform::kF10:
          edit = !edit;
          if (edit) {
            PrintEditLine();
          } else {
            Locate(1, 1);
            PrintOverGraphics(kPlotKeyLine80);
          }
          CursorBack(row, col, shown, buffer, ch, cw);
          continue;
        default:
          continue;
      }
      TextCursor(1, shown, buffer, ch, cw);
      continue;
    }
    // While editing, a character such as Z is printed and not run as a command, so only function
    // keys can end the wait.
    if (edit) {
      if (c == platform::kBackspace) {
        if (col > 1) {
          Locate(row, col - 1);
          PrintOverGraphics(" ");
          Locate(row, col - 1);
          TextCursor(1, shown, buffer, ch, cw);
        }
      } else {
        PrintOverGraphics(std::string(1, static_cast<char>(c)));
        if (col == 80) Locate(row, 80);
        TextCursor(0, shown, buffer, ch, cw);
      }
      continue;
    }
    std::string key = UCase(std::string(1, static_cast<char>(c)));
    if (key == "H") {
      ShowPlotHelp();
      done = true;
    } else if (key == "Z") {
      z = 2 * z;
      done = true;
    } else if (key == "R") {
      // Halves 4 to 2 to 1; at 1 the key does nothing and the wait goes on.
      if (z > 1) {
        z = z / 2;
        done = true;
      }
    } else if (key == "T") {
      done = true;
    } else if (key == "M") {
      command = "NEW";
      done = true;
    } else if (key == "E") {
      eye = eye == "N" ? "Y" : "N";
      if (S.Domain == "F") eye = "N";
      done = true;
    } else if (key == "Q" || c == platform::kEsc) {
      command = "Q";
      done = true;
    } else if (key == "P") {
      command = "P";
      done = true;
    } else if (key == "S") {
      Locate(1, 1);
      // Padded and cut to 80 characters so that a short message hides the whole key line. `note`
      // brings the line back at the next key, which still acts.
      PrintOverGraphics(Left(ExportPlot() + Space(80), 80));
      CursorBack(row, col, shown, buffer, ch, cw);
      note = true;
    }
  }
  if (command == "NEW") return;
  if (c == 0 && scan == platform::kF1) {
    Cls();
    command = "DISPLAY";
    return;
  }
  if (edit) return;
  std::string key = UCase(std::string(1, static_cast<char>(c)));
  if ((c != 0 && (key == "Z" || key == "R" || key == "T" || key == "E")) || (c == 0 && scan == platform::kF3)) {
    command = "ERASE";
    // The redraw clears only the plot area, so a cursor standing in the margins has to be taken
    // off here.
    TextCursor(1, 0, buffer, ch, cw);
  }
}
