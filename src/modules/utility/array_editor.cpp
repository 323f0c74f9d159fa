/*
 * Lets a pair of arrays be changed cell by cell on a paged table, working directly on the caller's
 * arrays. ArrayEditor converts them to the displayed form, runs an Editor until the edit ends,
 * then converts the whole range back, so in the polar modes untouched cells make the round trip
 * too. Inside Editor, Run reads the keys and hands the extended ones to Scroll, while Draw
 * repaints the page from the indices c, t and k.
 */
#include "modules/utility/array_editor.h"

#include <algorithm>
#include <cmath>

#include "base/basic_text.h"
#include "base/constants.h"
#include "dsp/spectral.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/form.h"
#include "ui/messages.h"

namespace {

constexpr int kFirstRow = 5, kRows = 16;
constexpr int kColumn[] = {0, 30, 50};  // value columns of arrays 1 and 2
using platform::kEnter;
using platform::kSpace;
constexpr double kLargestDb = 300;
const char* const kEditPattern = "###############.####";

// The current index c must stay within t..t + kRows - 1, because CursorRow turns c - t into a
// screen row: c = 20 with t = 10 gives row 15. The arrays are held by reference, so an accepted
// value takes effect at once and there is no cancelling the edit.
struct Editor {
  Array<double>& first;
  Array<double>& second;
  int n;
  bool decibels;
  double backScale;
  int c = 0, t = 0, k = 1;  // current index, first index shown, current column
  std::string pattern = "#####.####";

  Array<double>& Column() { return k == 1 ? first : second; }
  int CursorRow() const { return kFirstRow + c - t; }
  void PlaceCursor() const { Locate(CursorRow(), kColumn[k]); }

  void Draw() {
    ClearKeyLine(S.ColorKeys);
    Locate(25, 5);
    Print("\x18 \x19 PGUP PGDN  \x1A  \x1B");
    Locate(25, 30);
    Print("2..9        SPACE: edit");
    Locate(25, 62);
    Print("ENTER : validate");
    Color(7, S.ColorBack);
    for (int r = kFirstRow; r < kFirstRow + kRows; ++r) {
      Locate(r, 1);
      Print(Space(80));
      int q = t + r - kFirstRow;
      // The row has already been blanked, so rows past the last element stay empty.
      if (q >= n) continue;
      Locate(r, 8);
      Print(Using("####", q));
      Locate(r, kColumn[1]);
      Print(Using(pattern, first(q)));
      Locate(r, kColumn[2]);
      Print(Using(pattern, second(q)));
    }
    PlaceCursor();
  }

  // A value typed for the current cell: decibels within +-300, and a sample that stays finite.
  bool Acceptable(double v) {
    // The decibel bound applies to the modulus column; a phase goes on to the finite test. At 300
    // dB the amplitude is 10^15.
    if (decibels && k == 1) {
      if (std::abs(v) <= kLargestDb) return true;
      MessageBox("Decibels between -300 and 300 only");
      return false;
    }
    // Tests the value after the caller's factor: 1e300 is finite by itself, but overflows with a
    // backScale of 1e10.
    if (std::isfinite(v * backScale)) return true;
    MessageBox("Value too large");
    return false;
  }

  void EditCell() {
    const int row = CursorRow();
    Locate(row, 1);
    const int start = k == 1 ? 29 : 49;
    double v = Val(EditField("", Str(Column()(c)), "", 20, "CHIF", start, start + 20));
    if (Acceptable(v)) {
      Column()(c) = v;
    } else {
      Beep(400);
    }
    Locate(row, kColumn[k]);
    Print(Using(kEditPattern, Column()(c)));
  }

  // Keys until ENTER; no key at all ends the edit as ENTER does.
  void Run() {
    Draw();
    for (;;) {
      int ch = 0, scan = 0;
      WaitKey(0, ch, scan);
      if (ch == kEnter || (ch == 0 && scan == 0)) return;
      if (ch == 0) {
        Scroll(scan);
      } else if (ch >= '2' && ch <= '9') {
        int d = ch - '0';
        // The digit sets the places on both sides of the point: key 3 gives "###.###".
        pattern = RepeatChar(d, '#') + "." + RepeatChar(d, '#');
        Draw();
      } else if (ch == kSpace) {
        EditCell();
        Draw();
      }
    }
  }

  void Scroll(int scan) {
    // Row of the cursor within the page, taken before t moves so that paging leaves the cursor on
    // the same screen row.
    const int offset = c - t;
    switch (scan) {
      case platform::kRight:
        k = 2;
        PlaceCursor();
        break;
      case platform::kLeft:
        k = 1;
        PlaceCursor();
        break;
      case platform::kDown:
        if (c >= n - 1) break;
        ++c;
        // Past the bottom row the page moves by one line and must be repainted; otherwise moving
        // the cursor is enough.
        if (c - t >= kRows) {
          ++t;
          Draw();
        } else {
          PlaceCursor();
        }
        break;
      case platform::kUp:
        if (c <= 0) break;
        --c;
        if (c < t) {
          --t;
          Draw();
        } else {
          PlaceCursor();
        }
        break;
      case platform::kPgDn:
        if (t + kRows >= n) break;
        // The last page is kept full: with n = 40 and t = 16, the new t is min(32, 24) = 24,
        // showing 24 to 39. The test above ensures n > kRows, so t cannot become negative.
        t = std::min(t + kRows, n - kRows);
        c = t + offset;
        Draw();
        break;
      case platform::kPgUp:
        if (t <= 0) break;
        t = std::max(t - kRows, 0);
        c = t + offset;
        Draw();
        break;
      default:
        break;
    }
  }
};

void Titles(const std::string& coords) {
  const char* a = "Array A()";
  const char* b = "Array B()";
  if (coords == "P" || coords == "PL") {
    a = coords == "P" ? " Module" : " Decibels";
    b = "Phase in degrees";
  }
  Locate(1, 10);
  Print("I");
  Locate(1, 33);
  Print(a);
  Locate(1, 53);
  Print(b);
  ShowCursor(true);
}

}  // namespace

void ArrayEditor(Array<double>& first, Array<double>& second, int n, const std::string& coords, double backScale) {
  const bool polar = coords == "P" || coords == "PL";
  const bool decibels = coords == "PL";
  if (polar) {
    for (int i = 0; i < n; ++i) {
      double x = first(i), y = second(i);
      double modulus = std::hypot(x, y);
      if (decibels) {
        // The logarithm of 0 would be minus infinity. An unedited cell comes back with a modulus
        // of about 1e-300.
        if (modulus == 0) modulus = 1e-300;  // shown as -6000 dB
        modulus = 20 * std::log10(modulus);
      }
      first(i) = modulus;
      second(i) = PhaseOf(x, y) * 180 / kPi;
    }
  }
  Titles(coords);
  Editor e{first, second, n, decibels, backScale};
  e.Run();
  if (polar) {
    for (int i = 0; i < n; ++i) {
      // Both values are read before either cell is overwritten. A cell pair of 20 dB and 90
      // degrees gives v = 10, hence about 0 and 10.
      double v = decibels ? std::pow(10.0, first(i) / 20) : first(i);
      double phi = second(i) * kPi / 180;
      first(i) = std::cos(phi) * v;
      second(i) = std::sin(phi) * v;
    }
  }
}
