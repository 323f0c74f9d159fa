/*
 * Shows the opening screen until a key settles what comes next. Each turn of the loop in
 * IntroScreen draws the whole screen again, because a help text may have been shown over it, then
 * reads one key: H, F1 and N open a help text and come back to the loop, while ESC and the other
 * keys end it with false or true.
 */
#include "driver/intro_screen.h"

#include "base/basic_text.h"
#include "driver/run.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/help_viewer.h"
#include "ui/keyboard.h"
#include "ui/messages.h"

namespace {

void DrawIntroScreen() {
  Color(7, 0);
  Cls();
  Color(7, S.ColorBack);
  DrawBox(4, 5, 17, 71, 2);
  for (int row = 5; row <= 20; ++row) {
    Locate(row, 6);
    Print(Space(70));
  }
  Locate(6, 25);
  Print("Available memory ");
  PrintNum(static_cast<double>(platform::FreeMemoryBytes()));
  Print(" bytes");
  Locate(8, 32);
  Color(S.ColorTitle);
  Print("TELVANOR");
  Color(7);
  Print("  V 1.5");
  Color(S.ColorTitle);
  Locate(10, 17);
  Print("Simulation of a transmission canal constitued by");
  Locate(11, 20);
  Print("several modules in series or in parallel.");
  Color(7);
  Locate(13, 13);
  PrintLn("This screen appears only at the beginning of a session.");
  Locate(-1, 20);
  PrintLn("If it is difficult to read, hit 'h' ou 'H'");
  PrintLn();
  Locate(17, 17);
  Color(S.ColorWarn);
  Print("Always watch the last line, at bottom of screen");
  // The title goes on row 4, where the box starts, so it must be written after DrawBox.
  Locate(4, 35);
  Color(S.ColorFrame);
  Print(" Screen #0 ");
  Locate(25, 5);
  Color(7, 0);
  Print("ESC : return to DOS      ");
  KeyLabel("Help    ", 7);
  KeyLabel("Notice     other key: continue ", 7);
}

}  // namespace

bool IntroScreen() {
  for (;;) {
    DrawIntroScreen();
    const std::string key = UCase(WaitKeyText());
    BreakCheck(key);
    if (key == "\x1B") {
      Color(7, 0);
      Cls();
      return false;
    }
    // F1 is matched as a zero character followed by a code; the string is built from a count
    // because the literal "\0" would give an empty one.
    if (key == "H" || key == std::string(1, '\0') + static_cast<char>(platform::kF1)) {
      HelpViewer("SCR00.HLP");
    } else if (key == "N") {
      HelpViewer("Practical hints");
    } else {
      Color(7, 0);
      Cls();
      return true;
    }
  }
}
