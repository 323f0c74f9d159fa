/*
 * Formats the frame's time and frequency steps for the screen, dividing values in seconds and
 * hertz by the display units S.Ut and S.Uf where they are not converted yet.
 */
#include "modules/time_grid_lines.h"

#include <string>

#include "base/basic_text.h"
#include "state/state.h"
#include "ui/console.h"

void PrintTimeGrid(double tm, double fm) {
  PrintLn("dT = " + Using("######.#########", S.dT / S.Ut) + " " + S.TimeUnit +
          "    dF = " + Using("######.#########", S.dF / S.Uf) + " " + S.FreqUnit);
  PrintLn("Tm = " + Using("########.#######", tm / S.Ut) + " " + S.TimeUnit +
          "    Fm = " + Using("########.#######", fm / S.Uf) + " " + S.FreqUnit);
  PrintLn();
}

void ClearFrameDuration(int row) {
  Locate(row, 4);
  Print(Space(75));
}

void ShowFrameDuration(int row, double tmShown, double fmShown) {
  // Blanking first keeps the ends of a longer earlier text from showing beside a shorter one.
  ClearFrameDuration(row);
  std::string m = "Tm = " + Str(tmShown) + " " + S.TimeUnit + "        Fm = " + Str(fmShown) + " " + S.FreqUnit;
  // A text of 40 characters starts at 42 - 20 = column 22 and ends at column 61.
  Locate(row, CInt(42 - static_cast<double>(m.size()) / 2));
  Color(S.ColorBack, 7);
  Print(m);
  Color(7, 0);
}
