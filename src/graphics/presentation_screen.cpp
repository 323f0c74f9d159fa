/*
 * Lets the user edit the settings of a plot on a text-mode form with one numbered field per row.
 * The field number k ties the parts together: FieldDefs gives the label and type, FieldValue the
 * present text, and StoreField takes the typed text back. Values go partly to the PlotCall, partly
 * to the settings of Plot(), which outlive the plot, and the screen mode goes to S. ShowScreen has
 * to run before EditFields because it finds the row of the first field. A template file is read
 * only after ENTER has ended the form.
 */
#include "graphics/presentation_screen.h"

#include <algorithm>
#include <vector>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "graphics/adapter.h"
#include "graphics/plot_settings.h"
#include "graphics/plot_template.h"
#include "platform/framebuffer.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "state/state.h"
#include "ui/comment_editor.h"
#include "ui/console.h"
#include "ui/file_list.h"
#include "ui/form.h"
#include "ui/help_viewer.h"
#include "ui/messages.h"

namespace {

// Has to equal the number of rows in FieldDefs; the case numbers of FieldValue and StoreField
// follow the same order, so a field inserted in the middle shifts all three.
constexpr int kFieldCount = 13;
// Plots for which Spe() is true show only the first two fields, screen mode and margins.
constexpr int kSpeFieldCount = 2;
constexpr const char* kPicture = "#######.#######";

struct FieldDef {
  std::string label;
  std::string type;
  int width;
};

// Built at each call rather than kept, because two labels contain the current S.FreqUnit.
std::vector<FieldDef> FieldDefs() {
  return {
      {"Try another graphic screen mode", "EN+0", 2},
      {"Nb. of margin characters  Left Right High Low", "CO04", 11},
      {"Minimum graduation in ordinate", "CHIF", 23},
      {"Maximum graduation in ordinate", "CHIF", 23},
      {"Number of intervals (0 if no graduations)", "ENT+", 2},
      {"Graduations step in abscissa, in " + S.FreqUnit + " (0 if no grad.)", "CHI+", 23},
      {"Half-graduation shift in abscissa (y/n)", "YYNN", 1},
      {"Dynamic in dB (if log. scale)", "EN+0", 4},
      {"0 dB Graduation : Module_Max 0dB_Level", "FL18", 10},
      {"Smoothing bandwidth (" + S.FreqUnit + ")", "CHI+", 23},
      {"Template name, without .GAB extension  (999 : list)", "DOS", 8},
      {"Template and graduations down-shift, in dB", "CHIF", 8},
      {"One line per sample (y/n)", "YYNN", 1},
  };
}

// Current value of field k (1..13) as the form shows it.
std::string FieldValue(const PlotCall& c, int k) {
  const PlotSettings& ps = Plot();
  switch (k) {
    case 1:
      return Trim(Str(S.GraphMode));
    case 2:
      // The same comma-separated form that ReadMargins takes apart, so an unedited field reads
      // back to the same margins.
      return Trim(Str(c.margins.Left)) + "," + Trim(Str(c.margins.Right)) + "," + Trim(Str(c.margins.High)) + "," +
             Trim(Str(c.margins.Low));
    case 3:
      return Str(c.ordinate.gmin_o);
    case 4:
      return Str(c.ordinate.gmax_o);
    case 5:
      return Str(c.ordinate.K);
    case 6:
      return Str(ps.PlotXStep);
    case 7:
      return ps.PlotHalfShift;
    case 8:
      return Str(ps.PlotDynamic);
    case 9:
      return ps.PlotZeroDB;
    case 10:
      return ps.PlotSmoothing;
    case 11:
      return c.reference.name;
    case 12:
      return c.reference.shiftText;
    default:
      return ps.PlotStems;
  }
}

bool UsableMode(int mode) {
  const std::vector<int>& modes = UsableModes();
  return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// Reads "Left,Right,High,Low"; false when a margin is out of its limits.
bool ReadMargins(const std::string& text, PlotMargins& mg) {
  // The added comma ends the fourth item like the three before it.
  std::string rest = text + ",", item;
  int v[4] = {0, 0, 0, 0};
  for (int& x : v) {
    TakeItem(rest, item, ",");
    double d = Val(item);
    x = ClampToInt(d);
  }
  // Left has to be at least 1 and the others at least 0; Left + Right may reach 39 and High + Low
  // 19. "10,5,2,3" passes (15 and 5), "20,20,1,1" is refused because 40 is too much. On refusal mg
  // keeps its old margins.
  if (v[0] <= 0 || v[1] < 0 || v[2] < 0 || v[3] < 0 || v[0] + v[1] >= 40 || v[2] + v[3] >= 20) return false;
  mg = PlotMargins{v[0], v[1], v[2], v[3]};
  return true;
}

// Takes the value typed in field k; false when it is refused and must be edited again.
bool StoreField(PlotCall& c, int k, const std::string& value) {
  PlotSettings& ps = Plot();
  double num = Val(value);
  switch (k) {
    case 1: {
      int mode = ClampToInt(num);
      if (!UsableMode(mode)) {
        Beep();
        return false;
      }
      // Tested before S.GraphMode is overwritten: a real change of mode sends the annotation
      // cursor back to row 1, while typing the same mode again leaves it in place.
      if (mode != S.GraphMode) ps.PlotCursorRow = 1;
      S.GraphMode = mode;
      return true;
    }
    case 2:
      if (!ReadMargins(value, c.margins)) {
        Beep();
        return false;
      }
      return true;
    case 3:
      c.ordinate.gmin_o = num;
      return true;
    case 4:
      c.ordinate.gmax_o = num;
      return true;
    case 5:
      c.ordinate.K = ClampToInt(num);
      return true;
    case 6:
      ps.PlotXStep = num;
      return true;
    case 7:
      ps.PlotHalfShift = value;
      return true;
    case 8:
      ps.PlotDynamic = num;
      return true;
    case 9:
      ps.PlotZeroDB = value;
      return true;
    case 10:
      ps.PlotSmoothing = value;
      return true;
    case 11:
      c.reference.name = value;
      return true;
    case 12:
      // The text is kept as typed for the form, and its value separately for DrawTemplate.
      c.reference.shiftText = value;
      c.reference.S = num;
      return true;
    default:
      ps.PlotStems = UCase(value);
      return true;
  }
}

void ShowField(const PlotCall& c, const FieldDef& f, int k, int row) {
  Locate(row, 1);
  // The result of EditField is dropped, so showing a field never changes a setting.
  EditField(f.label, FieldValue(c, k), "ALL", f.width, f.type, 3, 79);
}

// Edits fields 1..count from the first field row, each until it is accepted.
void EditFields(PlotCall& c, int count) {
  const std::vector<FieldDef> defs = FieldDefs();
  const int first = Plot().PlotFormRow;
  for (int k = 1; k <= count; ++k) {
    // A phase plot has fixed limits of 180 degrees either way, so the minimum and maximum fields
    // are passed over. The row is computed from k, so the later fields keep their places.
    if (k == 3 && c.Polar() && c.arrays == "B") k = 5;
    const FieldDef& f = defs[static_cast<size_t>(k - 1)];
    const int row = first + k - 1;
    for (;;) {
      Locate(row, 1);
      std::string before = FieldValue(c, k);
      std::string value = EditField(f.label, before, "", f.width, f.type, 3, 79);
      if (k == 11) {
        S.FieldBefore = c.reference.name;
        // A true result from CheckFileName means the name is to be edited again. The typed text is
        // stored first, so the next pass starts from it and not from the old name. An empty name
        // skips the check and removes the template.
        const bool again = !value.empty() && CheckFileName(value, ".GAB");
        c.reference.name = value;
        if (again) continue;
        ShowField(c, f, k, row);
        break;
      }
      if (StoreField(c, k, value)) break;
    }
  }
}

void PrintInfo(const std::string& text, double minimum, double maximum) {
  Print(text);
  Print(Using(kPicture, minimum));
  Print("   maximum");
  PrintLn(Using(kPicture, maximum));
}

void PrintPhaseInfo() {
  PrintLn("Only the number of intervals is meaningful for phase, max/min values");
  PrintLn("are always \xF1 180\xF8");
}

// The extremes of the arrays (or what the graduations mean) for the coordinates in use.
void PrintInformation(const PlotCall& c) {
  const PlotStats& st = c.stats;
  const std::string& arr = c.arrays;
  // Arrays other than "A" or "B" have no single ordinate to graduate, except in isotropic plots,
  // which show both parts below whatever the coordinates are.
  if (arr != "A" && arr != "B" && !c.Isotropic()) {
    PrintLn("No horizontal graduations in this mode");
    return;
  }
  if (c.Isotropic() || c.coords == "R") {
    if (arr == "A" || c.Isotropic()) PrintInfo("Real part : minimum", st.minA, st.maxA);
    if (arr == "B" || c.Isotropic()) PrintInfo("Imag. part: minimum", st.minB, st.maxB);
  } else if (arr == "B") {
    PrintPhaseInfo();
  } else if (c.coords == "P") {
    PrintInfo("Module : minimum", st.minMod, st.maxMod);
  } else if (c.SignalSpectrum()) {
    PrintLn(" If 0dB_Level, horizontal graduations shows the difference between");
    PrintLn(" 0 dB power and power in the specified smoothing bandwidth.");
    PrintLn(" If Module_Max, 0 dB graduation corresponds to the maximum instantaneous");
    PrintLn(" level of signal");
    PrintLn();
    PrintLn(" Enter negative values in decibels.");
  } else {
    // On the logarithmic scale the top is 0 dB, so a dynamic of 40 is shown as -40 to 0.
    PrintInfo("Module : minimum", -Plot().PlotDynamic, 0);
    PrintLn("The choice of 0 dB graduation is meaningless.");
    PrintLn();
    PrintLn(" Enter negative values in decibels.");
  }
}

void ShowScreen(const PlotCall& c, int count) {
  Color(S.ColorTitle, S.ColorBack);
  Cls();
  Print("   Filter or Signal : " + c.object + "    Domain : " + S.Domain + "    Coordinates : " + c.coords +
        "    Mode : " + c.arrays);
  PrintLn();
  PrintLn();
  Color(7);
  PrintInformation(c);
  // The longest text of PrintInformation is six lines; starting on row 3 it ends on row 8, so row
  // 9 is free if the heading fits on one row.
  Locate(9, 1);
  Color(S.ColorKeys);
  Print("  Your computer accepts screen modes :");
  Color(7);
  for (int mode : UsableModes()) Print(Using("###", mode));
  PrintLn();
  PrintLn();
  // The form starts wherever the list of modes ended; EditFields reads this row to place its
  // fields over the ones shown here.
  Plot().PlotFormRow = CsrLin();
  const std::vector<FieldDef> defs = FieldDefs();
  for (int k = 1; k <= count; ++k) ShowField(c, defs[static_cast<size_t>(k - 1)], k, Plot().PlotFormRow + k - 1);
}

void ShowBottomLine() {
  ClearKeyLine();
  Locate(25, 3);
  Print("\x19 next entry field           ");
  KeyLabel("Notice    ", S.ColorKeys);
  KeyLabel("Comment   ENTER  validation", S.ColorKeys);
  Color(7, S.ColorBack);
}

}  // namespace

void PresentationScreen(PlotCall& c) {
  S.ScreenMode = 0;
  platform::Graphics().SetMode(0);
  const int count = c.Spe() ? kSpeFieldCount : kFieldCount;
  // Kept to tell on leaving whether a different template was named.
  const std::string openedName = c.reference.name;
  ShowScreen(c, count);
  for (;;) {
    // Drawn again before each wait, as the comment editor, the help and the field editor run in
    // between.
    ShowBottomLine();
    int ch = platform::kEnter, scan = 0;  // a skipped wait validates the screen
    WaitKey(0, ch, scan);
    if (ch == 'C' || ch == 'c') {
      EditComment();
    } else if (ch == 'N' || ch == 'n') {
      HelpViewer("Graphics");
    } else if (ch == 0 && scan == platform::kDown) {
      EditFields(c, count);
    } else if (ch == platform::kEnter) {
      break;
    }
  }
  // Done after the form is closed, because the intervals field can be filled in whatever the
  // arrays are.
  if (c.arrays != "A" && c.arrays != "B" && c.ordinate.K != 0) {
    c.ordinate.K = 0;
    MessageBox("Horizontal graduations only in A or B options");
  }
  // An unchanged name keeps the table already in memory, so a file altered meanwhile is not read
  // again by typing the same name.
  if (!c.reference.name.empty() && c.reference.name != openedName) {
    Cls();
    Locate(12, 1);
    LoadTemplate(c);
    // Leaves the table title or the error message on the screen until a key is pressed.
    WaitKey();
  } else if (c.reference.name.empty()) {
    // A count of 0 is what stops DrawTemplate; clearing the name alone would leave the old curve.
    c.reference.count = 0;
  }
  Color(7, 0);
}
