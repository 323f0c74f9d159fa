/*
 * Drives the array editor with scripted keystrokes, then checks what it drew and what it left in
 * the arrays. ArrayEditor is first called directly on two 32-sample arrays, then through the
 * EditionOfArrays module, which adds scaling, domain changes and refusals on the shared state S.
 * Both Edit helpers feed the keys before the call, because they are consumed while the editor
 * runs, and clear the recorded screens so that screens[0] is the first one of that edit.
 */
#include "modules/utility/edition_of_arrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/basic_text.h"
#include "modules/utility/array_editor.h"
#include "state/state.h"
#include "support/fresh_state.h"
#include "support/module_params.h"
#include "support/patient_front.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

constexpr double kPi = 3.14159265358979;

// Row r (1-based) of a recorded screen.
std::string RowOf(const std::string& screen, int r) {
  // Row r must exist: past the last newline find returns npos, and adding 1 wraps it to 0, so the
  // search would start again from the top. A last row without a newline works, since substr cuts
  // an oversized count at the end.
  size_t at = 0;
  for (int i = 1; i < r; ++i) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

class ArrayEditorTest : public FreshState<PatientFront> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    first.Redim(0, 31);
    second.Redim(0, 31);
    // The columns differ in sign and slope, so an edit that lands in the wrong place shows up. The
    // values are exact in binary, which lets tests compare for equality.
    for (int i = 0; i < 32; ++i) {
      first(i) = i;
      second(i) = -0.5 * i;
    }
  }
  void Edit(const std::string& keys, const std::string& coords = "R") {
    front.Feed(keys);
    front.screens.clear();
    ArrayEditor(first, second, 32, coords);
  }
  // The screen at the last wait (where ENTER or no key ended the edit).
  std::string LastScreen() const { return front.screens.back(); }
  Array<double> first, second;
};

TEST_F(ArrayEditorTest, PagingAndScrolling) {
  struct Case {
    const char* keys;
    int firstShown;  // index on row 5
    int edited;      // index of the cell SPACE edits there
  };
  // Sixteen rows are visible. Sixteen DOWN keys from index 0 put the cursor on 16, one row below
  // the window, so the window scrolls by one and starts at 1. From 16 the same keys would reach
  // 32, and the cursor stops at the last index, 31.
  const Case cases[] = {
      {"", 0, 0},
      {"{PGDN}", 16, 16},
      {"{PGDN}{PGDN}", 16, 16},  // 16 + 16 is not below 32
      {"{DOWN}{DOWN}{PGDN}", 16, 18},
      {"{PGDN}{PGUP}", 0, 0},
      {"{PGUP}{UP}", 0, 0},
      {"{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}", 1, 16},
      {"{PGDN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}", 16,
       31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SetUp();
    // RIGHT moves to the second column, so first must stay untouched. The first ENTER closes the
    // typed number and the second leaves the editor.
    Edit(std::string(c.keys) + "{RIGHT}{SPACE}99{ENTER}{ENTER}");
    EXPECT_EQ(RowOf(LastScreen(), 5).substr(7, 4), Using("####", c.firstShown));
    for (int i = 0; i < 32; ++i) {
      ASSERT_EQ(first(i), i);
      ASSERT_EQ(second(i), i == c.edited ? 99 : -0.5 * i) << i;
    }
  }
}

TEST_F(ArrayEditorTest, TableLayoutAndDisplayPatterns) {
  // The 9 key changes the display from four to nine decimals; screens[0] was recorded before the
  // key took effect, LastScreen() after it.
  Edit("9{ENTER}");
  std::string screen = front.screens[0];
  EXPECT_EQ(RowOf(screen, 1),
            std::string(9, ' ') + "I" + std::string(22, ' ') + "Array A()" + std::string(11, ' ') + "Array B()");
  // Row 5 holds index 0, so row 7 holds index 2 with values 2 and -1. The offsets 7 + 4 + 18 = 29
  // and 29 + 10 + 10 = 49 are the zero-based column starts used by the substr calls below.
  EXPECT_EQ(RowOf(screen, 7), std::string(7, ' ') + Using("####", 2) + std::string(18, ' ') + Using("#####.####", 2) +
                                  std::string(10, ' ') + Using("#####.####", -1));
  EXPECT_EQ(RowOf(screen, 25), "    \x18 \x19 PGUP PGDN  \x1A  \x1B      2..9        SPACE: edit" +
                                   std::string(9, ' ') + "ENTER : validate");
  EXPECT_EQ(RowOf(LastScreen(), 7).substr(29, 19), Using("#########.#########", 2));
  EXPECT_EQ(RowOf(LastScreen(), 7).substr(49, 19), Using("#########.#########", -1));
}

TEST_F(ArrayEditorTest, PolarCoordinatesComeBackRectangular) {
  struct Case {
    const char* coords;
    std::string titles;  // row 1 from column 33
  };
  const Case cases[] = {{"R", "Array A()           Array B()"},
                        {"P", " Module" + std::string(13, ' ') + "Phase in degrees"},
                        {"PL", " Decibels" + std::string(11, ' ') + "Phase in degrees"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coords);
    SetUp();
    first(0) = 0.25;  // one zero sample only
    first(3) = 0;
    second(3) = 0;
    Edit("{DOWN}{DOWN}{DOWN}9{ENTER}", c.coords);
    EXPECT_EQ(RowOf(front.screens[0], 1).substr(32), c.titles);
    if (std::string(c.coords) == "PL") {
      // A zero sample is shown as -6000 dB and given back as 1E-300, not 0.
      EXPECT_EQ(RowOf(LastScreen(), 8).substr(29, 19), Using("#########.#########", -6000));
      // -6000 dB converts back as 10^(-6000/20) = 1E-300, so the tolerance has to be far smaller
      // than the value itself.
      EXPECT_NEAR(first(3), 1e-300, 1e-314);
      EXPECT_EQ(second(3), 0);
      // Row 7 is sample 2, with parts 2 and -1: modulus sqrt(5), about 6.99 dB.
      EXPECT_EQ(RowOf(front.screens[0], 7).substr(29, 10), Using("#####.####", 20 * std::log10(std::hypot(2, 1))));
    } else {
      EXPECT_EQ(first(3), 0);
    }
    // Sample 0 is checked apart because the loop's relative tolerance, 1e-12 * i, would be zero
    // for it.
    EXPECT_NEAR(first(0), 0.25, 1e-15);
    for (int i = 1; i < 32; ++i) {
      if (i == 3) continue;
      ASSERT_NEAR(first(i), i, 1e-12 * i) << i;
      ASSERT_NEAR(second(i), -0.5 * i, 1e-12 * i) << i;
    }
  }
}

TEST_F(ArrayEditorTest, TypedCellsAndTheirLimits) {
  // Modulus 2 at 90 degrees on sample 1; in "PL", 20 dB at -45 degrees.
  Edit("{DOWN}{SPACE}2{ENTER}{RIGHT}{SPACE}90{ENTER}{ENTER}", "P");
  EXPECT_NEAR(first(1), 0, 1e-14);
  EXPECT_NEAR(second(1), 2, 1e-14);
  SetUp();
  Edit("{DOWN}{SPACE}20{ENTER}{RIGHT}{SPACE}-45{ENTER}{ENTER}", "PL");
  // 20 dB is a modulus of 10^(20/20) = 10, so the parts are about 7.07 and -7.07.
  EXPECT_NEAR(first(1), 10 * std::cos(kPi / 4), 1e-13);
  EXPECT_NEAR(second(1), -10 * std::sin(kPi / 4), 1e-13);
  // Decibels beyond 300 are refused with a message; the cell keeps its value.
  SetUp();
  Edit("{DOWN}{SPACE}301{ENTER}x{ENTER}", "PL");
  EXPECT_NE(front.Seen().find("Decibels between -300 and 300"), std::string::npos);
  EXPECT_NEAR(first(1), 1, 1e-15);
  EXPECT_NEAR(second(1), -0.5, 1e-15);
  // A value the caller's scaling after the edit would turn into infinity is refused too.
  SetUp();
  front.Feed("{SPACE}1D300{ENTER}x{SPACE}1D290{ENTER}{ENTER}");
  // The last argument is the caller's later scale factor: 1E300 * 1E10 exceeds the double range of
  // about 1.8E308, while 1E290 * 1E10 = 1E300 fits. The factor serves only for the test of the
  // typed value; first(0) comes back as 1E290, unscaled.
  ArrayEditor(first, second, 32, "R", 1e10);
  EXPECT_NE(front.Seen().find("Value too large"), std::string::npos);
  EXPECT_EQ(first(0), 1e290);
}

class EditionOfArraysTest : public FreshState<PatientFront> {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    S.N = 32;
    S.dT = 1e-8;
    S.dF = 1 / (32 * S.dT);
    S.A.Redim(0, 31);
    S.B.Redim(0, 31);
    S.FilterRe.Redim(0, 31);
    S.FilterIm.Redim(0, 31);
    S.FilterRe.Fill(1);
  }
  void Edit(const std::string& object, const std::string& domain, const std::string& keys) {
    front.Feed(keys);
    front.screens.clear();
    SetParams(EditionOfArrays, {{1, object}, {2, domain}});
    CallModule(EditionOfArrays, "COMPUTE");
  }
};

TEST_F(EditionOfArraysTest, SpectrumIsShownTimesDf) {
  S.Domain = "F";
  // Stored divided by dF so that the table shows 3; the typed 7 has to come back as 7 / dF.
  S.A(1) = 3 / S.dF;
  Edit("SIGNAL", "FREQUENCY", "{DOWN}{SPACE}7{ENTER}{ENTER}");
  EXPECT_EQ(RowOf(front.screens[0], 6).substr(29, 10), Using("#####.####", 3));
  EXPECT_NEAR(S.A(1), 7 / S.dF, 1e-9 / S.dF);
  EXPECT_EQ(S.Domain, "F");
  // Asked in the time domain, the signal is transformed and stays there.
  Edit("SIGNAL", "TIME", "{ENTER}");
  EXPECT_EQ(S.Domain, "T");
}

TEST_F(EditionOfArraysTest, FrameWithoutDomainTakesTheChosenOne) {
  for (int i = 0; i < 32; ++i) S.A(i) = i;
  Edit("SIGNAL", "FREQUENCY", "{ENTER}");
  EXPECT_EQ(S.Domain, "F");
  for (int i = 0; i < 32; ++i) ASSERT_NEAR(S.A(i), i, 1e-12 * i) << "no transform";
}

TEST_F(EditionOfArraysTest, RefusedEditions) {
  struct Case {
    const char* what;
    const char* object;
    const char* domain;
    std::string storage;
    double dF;
    const char* message;
  };
  const Case cases[] = {
      {"filter in files mode", "FILTER", "FREQUENCY", "F", 1e7,
       "Invalid 'Filter' choice'. Enter 'A' at screen #1 line 2"},
      {"spectrum without a frequency step", "SIGNAL", "FREQUENCY", "A", 0, "The frame has no frequency step yet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    S.Domain = "F";
    S.Storage = c.storage;
    S.dF = c.dF;
    S.A(2) = 5;
    Edit(c.object, c.domain, "x");
    EXPECT_NE(front.Seen().find(c.message), std::string::npos) << front.Seen();
    EXPECT_EQ(front.Seen().find("Array A()"), std::string::npos) << "no table";
    EXPECT_EQ(S.A(2), 5);
  }
}

TEST_F(EditionOfArraysTest, ImpulseResponseIsShownTimesTheSymbolDuration) {
  // A flat filter of N bins is an impulse of N dF at time 0; with 8 symbols (4 samples each)
  // it is shown as N dF / (8 dF) = 4; without a modulator, unscaled, with a warning.
  struct Case {
    bool modulator;
    double shown;
    bool warned;
  };
  // N dF is 32 * 3.125E6 = 1E8, the unscaled value of the second case. A symbol lasts 4 samples of
  // 1E-8, and 1E8 * 4E-8 = 4.
  for (const Case& c : {Case{true, 4, false}, Case{false, 32 * 1e8 / 32, true}}) {
    SCOPED_TRACE(c.modulator);
    S.FilterRe.Fill(1);
    S.FilterIm.Fill(0);
    S.ModType = c.modulator ? "PM" : "";
    S.SymbolCount = c.modulator ? 8 : 0;
    S.Symbols.Redim(0, S.SymbolCount - 1);
    S.Domain = "T";
    Edit("FILTER", "TIME", "{ENTER}");
    // 1E8 has more digits than the pattern's five integer places, so the compared length comes
    // from Using's result and not from the pattern.
    const std::string shown = Using("#####.####", c.shown);
    EXPECT_EQ(RowOf(front.screens[0], 5).substr(29, shown.size()), shown);
    EXPECT_EQ(front.screens[0].find("No digital modulator upstream") != std::string::npos, c.warned);
    EXPECT_EQ(S.Domain, "T");
    for (int i = 0; i < 32; ++i) {
      ASSERT_NEAR(S.FilterRe(i), 1, 1e-12) << "given back in the frequency domain";
      ASSERT_NEAR(S.FilterIm(i), 0, 1e-12);
    }
  }
}

TEST_F(EditionOfArraysTest, NothingWithoutKeysOrWhenWaitsAreSkipped) {
  S.Domain = "T";
  S.A(4) = 2;
  Edit("SIGNAL", "TIME", "");  // no key: the table is shown and left
  EXPECT_NE(front.Seen().find("Array A()"), std::string::npos);
  EXPECT_EQ(S.A(4), 2);
  S.SkipWaits = "Y";
  Edit("SIGNAL", "TIME", "");
  EXPECT_EQ(front.screens.size(), 0u);
  // The first call did show this title, so the check relies on Seen() starting afresh with each
  // Edit.
  EXPECT_EQ(front.Seen().find("Array A()"), std::string::npos);
}

}  // namespace
