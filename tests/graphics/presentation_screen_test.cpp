/*
 * Drives PlotArrays with scripted keys and judges the presentation screen by what the recorder
 * kept: shots of the plots, the screens at its waits, and the tones of refused input. Run attaches
 * the recorder for that one call, and the checks follow it. In these tests shots[0] is the plot
 * before any change and shots[1] the one drawn again from the entered fields, after which Q ends
 * the script.
 */
#include "graphics/presentation_screen.h"

#include "graphics/plot_arrays.h"
#include "graphics/plot_support.h"
#include "platform/frontend.h"
#include "support/scratch_dir.h"

namespace {

std::string Repeat(const std::string& key, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += key;
  return s;
}

class PresentationScreenTest : public PlotTest {
 protected:
  // The curve is at 1 for samples 0 to 31 and at -1 from 32 on, which fixes the minimum and
  // maximum shown and leaves the top edge clear on the right.
  void Square() {
    Frame(64, "T", 1e-9);
    for (int i = 0; i < 64; ++i) S.A(i) = i < 32 ? 1 : -1;
  }
  // n = 0 and null arrays stand for the state's own frame; a result curve passes its own length
  // and arrays.
  void Run(PlotRecorder& f, const std::string& arrays, int n = 0, const Array<double>* first = nullptr,
           const Array<double>* second = nullptr) {
    platform::SetFrontend(&f);
    std::string a = arrays, answer, eye = "N";
    PlotArrays(n ? n : S.N, first ? *first : S.A, second ? *second : S.B, "S", "R", a, labels_, answer, eye);
    platform::SetFrontend(nullptr);
  }
  Array<std::string> labels_{0, 6};
};

TEST_F(PresentationScreenTest, ScreenModeAndMarginsAreCheckedThenTheNewModeIsUsed) {
  Square();
  // Mode 7 and the margins 0,0,1,1 are refused, so each is followed by a second entry for the same
  // field; the run of Enters keeps the remaining fields as they are.
  PlotRecorder f("{DOWN}{DOWN}P{DOWN}7{ENTER}11{ENTER}0,0,1,1{ENTER}4,1,2,3{ENTER}" + Repeat("{ENTER}", 11) +
                 "{ENTER}Q");
  Run(f, "A");
  ASSERT_EQ(f.shots.size(), 2u);
  EXPECT_EQ(f.tones.size(), 2u);  // mode 7 and a left margin of 0 refused
  EXPECT_EQ(f.shots[1].mode, 11);
  EXPECT_EQ(f.shots[1].height, 480);
  EXPECT_EQ(S.GraphMode, 11);
  EXPECT_EQ(Plot().PlotCursorRow, 1);  // a new mode puts the text cursor back on row 1
  // Margins 4, 1, 2, 3 cells: the frame's left column is 8 * 4 + 1, its top row 8 * 2 + 1.
  const int ink = platform::kDefaultGraphicsColour;
  // Column 33 from row 100 to 400 is 301 dots and the stretch of the top edge is 201, so both
  // bounds leave room for about ten missing dots.
  EXPECT_GT(f.shots[1].Count(ink, 33, 100, 33, 400), 290);
  EXPECT_GT(f.shots[1].Count(ink, 400, 17, 600, 17), 190);  // right half: the curve is at -1
  // The screen as it was first shown.
  ASSERT_GE(f.waits.size(), 4u);
  const auto& screen = f.waits[3];
  EXPECT_EQ(screen[0].substr(0, 68), "   Filter or Signal : S    Domain : T    Coordinates : R    Mode : A");
  EXPECT_EQ(screen[2].substr(0, 59), "Real part : minimum     -1.0000000   maximum      1.0000000");
  EXPECT_EQ(screen[8].substr(0, 53), "  Your computer accepts screen modes :  2  3  4  9 11");
  EXPECT_TRUE(Shows(screen, "  Try another graphic screen mode"));
  EXPECT_TRUE(Shows(screen, "  One line per sample (y/n)"));
  EXPECT_TRUE(Shows(screen, "Graduations step in abscissa, in MHz (0 if no grad.)"));
}

TEST_F(PresentationScreenTest, ResultCurvesOfferOnlyScreenModeAndMargins) {
  Array<double> first(0, 4), second(0, 4);
  for (int i = 0; i <= 4; ++i) first(i) = -i, second(i) = -0.5 * i;
  labels_(5) = "1";
  PlotRecorder f("P{DOWN}{ENTER}{ENTER}{ENTER}Q");
  Run(f, "SPE", 5, &first, &second);
  ASSERT_EQ(f.shots.size(), 2u);
  ASSERT_GE(f.waits.size(), 2u);
  EXPECT_TRUE(Shows(f.waits[1], "Nb. of margin characters  Left Right High Low"));
  EXPECT_FALSE(Shows(f.waits[1], "Minimum graduation in ordinate"));
  // The three Enters answer the whole reduced screen; if it asked for less, keys would be left
  // over.
  EXPECT_EQ(f.KeysLeft(), 0u);
}

TEST_F(PresentationScreenTest, GraduationsAreRefusedWithTwoCurves) {
  Square();
  // Four Enters pass the first fields, then the 2 asks for the graduations that two curves cannot
  // have.
  PlotRecorder f("P{DOWN}" + Repeat("{ENTER}", 4) + "2{ENTER}" + Repeat("{ENTER}", 8) + "{ENTER}xQ");
  Run(f, "AB");
  ASSERT_EQ(f.shots.size(), 2u);
  bool shown = false;
  for (const auto& w : f.waits) shown = shown || Shows(w, "Horizontal graduations only in A or B options");
  EXPECT_TRUE(shown);
  for (size_t r = 1; r < f.shots[1].rows.size(); ++r) EXPECT_EQ(f.shots[1].rows[r].substr(0, 1), " ") << r;
}

TEST_F(PresentationScreenTest, ANamedTemplateIsReadAndDrawnOverThePlot) {
  ScratchDir dir;
  std::string table = "Test mask\r\n";
  for (int i = 0; i < 24; ++i) table += "\r\n";
  // Blanks separate the columns here. X is in ns, and the frame has one sample per ns.
  dir.Write("STOCK/MASK.GAB", table + "2\r\n-10 0\r\n10 0\r\n");
  Square();
  PlotRecorder f("P{DOWN}" + Repeat("{ENTER}", 10) + "MASK{ENTER}{ENTER}{ENTER}{ENTER}xQ");
  Run(f, "A");
  ASSERT_EQ(f.shots.size(), 2u);
  bool title = false;
  for (const auto& w : f.waits) title = title || (w[11].substr(0, 9) == "Test mask");
  EXPECT_TRUE(title);
  // Y = 0 of a -1..1 curve: half-way up; X = -10..10 ns: 10 samples either side of the centre.
  EXPECT_EQ(f.shots[0].Count(S.ColorFrame, PlotColumn(330), 169, PlotColumn(410), 174), 0);
  // The patch begins to the right of the curve's jump at the centre and ends within the mask,
  // which runs from 220 to 420.
  EXPECT_GT(f.shots[1].Count(S.ColorFrame, PlotColumn(330), 169, PlotColumn(410), 174), 20);
}

}  // namespace
