#include "graphics/plot_arrays.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>

#include "graphics/plot_command.h"
#include "graphics/plot_support.h"
#include "platform/frontend.h"
#include "platform/png_writer.h"
#include "support/scratch_dir.h"

namespace {

class PlotArraysTest : public PlotTest {
 protected:
  // A square wave: +1 over the first half of the frame, -1 over the second.
  void Square(int n = 64) {
    Frame(n, "T");
    for (int i = 0; i < n; ++i) S.A(i) = i < n / 2 ? 1 : -1;
    for (int i = 0; i < n; ++i) S.B(i) = 0.25 * std::sin(0.3 * i);
  }
  // Runs a plot of S.A/S.B with the keys of `script`; returns the recorder.
  void Run(PlotRecorder& f, const std::string& object, const std::string& coords, const std::string& arrays) {
    platform::SetFrontend(&f);
    arrays_ = arrays;
    PlotArrays(S.N, S.A, S.B, object, coords, arrays_, labels_, answer_, eye_);
    platform::SetFrontend(nullptr);
  }
  std::string arrays_, answer_ = "?", eye_ = "N";
  Array<std::string> labels_{0, 6};
};

TEST_F(PlotArraysTest, KeyLineAndPlotNameThenLeavingInTextMode) {
  Square();
  for (int pos : {0, 3, 12}) {
    SCOPED_TRACE(pos);
    S.CurrentPos = pos;
    PlotRecorder f("Q");
    Run(f, "S", "R", "A");
    ASSERT_EQ(f.shots.size(), 1u);
    EXPECT_EQ(f.shots[0].name, pos == 0 ? "PLOT" : pos == 3 ? "POS03" : "POS12");
    EXPECT_EQ(f.shots[0].mode, 9);
    EXPECT_EQ(f.shots[0].rows[0], std::string(kPlotKeyLine) + " ");
    EXPECT_EQ(f.shots[0].rows[29].substr(39, 4), "Real");  // row 30 = 43 * 0.7 rounded
    EXPECT_EQ(answer_, "N");
    EXPECT_EQ(platform::Graphics().Mode(), 0);
    EXPECT_EQ(platform::Text().Rows(), 25);
    EXPECT_EQ(S.ScreenMode, 0);
  }
}

TEST_F(PlotArraysTest, EveryScreenModeFramesThePlotAreaOfItsGeometry) {
  const struct {
    int mode, W, H, R, cw, ch;
  } modes[] = {{2, 640, 200, 25, 8, 8},
               {3, 720, 348, 25, 9, 14},
               {4, 640, 400, 25, 8, 16},
               {9, 640, 344, 43, 8, 8},
               {11, 640, 480, 60, 8, 8}};
  for (const auto& k : modes) {
    SCOPED_TRACE(k.mode);
    Square();
    S.GraphMode = k.mode;
    PlotRecorder f("Q");
    Run(f, "S", "R", "A");
    ASSERT_EQ(f.shots.size(), 1u);
    const PlotShot& s = f.shots[0];
    EXPECT_EQ(s.mode, k.mode);
    EXPECT_EQ(s.width, k.W);
    EXPECT_EQ(s.height, k.H);
    ASSERT_EQ(s.rows.size(), static_cast<size_t>(k.R));
    EXPECT_EQ(s.rows[0].substr(0, 79), kPlotKeyLine);
    // Margins 6, 0, 1, 1 cells: the frame (with the curve over it in places) runs along the
    // edges of the plot area, columns 6 cw + 1 .. W - 2 and rows ch + 1 .. H - ch - 2.
    const int top = k.ch + 1, bottom = k.H - k.ch - 2, left = 6 * k.cw + 1, right = k.W - 2;
    EXPECT_EQ(s.Count(0, left, top, left, bottom), 0);
    EXPECT_EQ(s.Count(0, right, top, right, bottom), 0);
    EXPECT_EQ(s.Count(0, left, top, right, top), 0);
    EXPECT_EQ(s.Count(0, left, bottom, right, bottom), 0);
    EXPECT_EQ(s.Count(0, right + 1, 0, k.W - 1, k.H - 1), k.H);
    EXPECT_EQ(s.Count(0, 0, bottom + 1, k.W - 1, k.H - 1), k.W * (k.H - bottom - 1));
  }
}

TEST_F(PlotArraysTest, CommandsThatRedrawOrLeave) {
  const struct {
    const char* script;
    const char* domain;
    size_t shots;  // plots drawn
    const char* answer;
    const char* eye;
  } cases[] = {
      {"RQ", "T", 1, "N", "N"},                               // no zoom to return from: the key is ignored
      {"ZRQ", "T", 3, "N", "N"},                              // zoom, return, quit
      {"TQ", "T", 2, "N", "N"},                               // retrace
      {"EQ", "T", 2, "N", "Y"},                               // eye diagram on
      {"EQ", "F", 2, "N", "N"},                               // no eye diagram of a spectrum, but a redraw
      {"M", "T", 1, "Y", "N"},                                // modification asked for
      {"{ESC}", "T", 1, "N", "N"}, {"xq", "T", 1, "N", "N"},  // unknown keys are ignored, commands in either case
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.script + std::string(" ") + k.domain);
    Square();
    S.SymbolCount = 8;
    S.Domain = k.domain;
    eye_ = "N";
    answer_ = "?";
    PlotRecorder f(k.script);
    Run(f, "S", "R", "A");
    EXPECT_EQ(f.shots.size(), k.shots);
    EXPECT_EQ(f.KeysLeft(), 0u);
    EXPECT_EQ(answer_, k.answer);
    EXPECT_EQ(eye_, k.eye);
  }
}

TEST_F(PlotArraysTest, RedrawsFromTheScreenSetUpKeepTheCurveNames) {
  ScratchDir dir;
  dir.Write("GRAPH.HLP", "Plot keys\r\nH help\r\n");
  // Help by "H" or F1 (then any key), and the presentation screen validated at once.
  for (const char* script : {"Hx", "{F1}x", "P{ENTER}"}) {
    SCOPED_TRACE(script);
    Square();
    PlotRecorder f(script + std::string("Q"));
    Run(f, "S", "R", "AB");
    ASSERT_EQ(f.shots.size(), 2u);
    for (const PlotShot& s : f.shots) {
      EXPECT_EQ(s.rows[29].substr(39, 4), "Real");  // rows 30 and 13 of 43
      EXPECT_EQ(s.rows[12].substr(39, 9), "Imaginary");
    }
    EXPECT_EQ(f.shots[1].pixels, f.shots[0].pixels);
  }
}

TEST_F(PlotArraysTest, ZoomShowsTheMiddleOfTheFrameTwiceAsWide) {
  Square();
  PlotRecorder f("ZQ");
  Run(f, "S", "R", "A");
  ASSERT_EQ(f.shots.size(), 2u);
  const int top = 9, bottom = 334;  // rows of y = 1 and y = 0 in the plot area
  const double W = 640;
  // Zoom 1: samples 0..63 and 0 again; the curve rises back to +1 over the last 1/64 of the width.
  // Zoom 2: samples 16..48, the last 17 of them at -1 up to the right edge.
  EXPECT_NE(f.shots[0].Pixel(PlotColumn(0.99 * W), bottom), S.ColorFrame);
  EXPECT_EQ(f.shots[1].Pixel(PlotColumn(0.99 * W), bottom), S.ColorFrame);
  // The fall in the middle spans 1/64 of the width at zoom 1 and 1/32 at zoom 2.
  EXPECT_EQ(f.shots[0].Pixel(PlotColumn(0.48 * W), top), S.ColorFrame);
  EXPECT_NE(f.shots[1].Pixel(PlotColumn(0.48 * W), top), S.ColorFrame);
  EXPECT_EQ(f.shots[1].Pixel(PlotColumn(0.45 * W), top), S.ColorFrame);
}

TEST_F(PlotArraysTest, F3TogglesTheFrameAndF6TheMarks) {
  Square();
  PlotRecorder f("{F3}{F3}Q");
  Run(f, "S", "R", "A");
  ASSERT_EQ(f.shots.size(), 3u);
  const int ink = platform::kDefaultGraphicsColour;
  // The frame runs down the left column of the plot area.
  EXPECT_EQ(f.shots[0].Count(ink, 49, 20, 49, 320), 301);
  EXPECT_LT(f.shots[1].Count(ink, 49, 20, 49, 320), 10);  // only where graduations cross
  EXPECT_EQ(f.shots[2].Count(ink, 49, 20, 49, 320), 301);
  EXPECT_EQ(Plot().PlotFrame, "Y");

  Frame(32, "T");
  S.SymbolCount = 4;
  for (int q = 0; q < 4; ++q) S.A(8 * q) = q % 2 ? 0.5 : -0.5, S.B(8 * q) = q < 2 ? 0.5 : -0.5;
  S.A(1) = S.B(1) = 1;  // between symbols: the range reaches past the symbols
  S.A(2) = S.B(2) = -1;
  PlotRecorder g("{F6}Q");
  Run(g, "S", "C", "B");
  ASSERT_EQ(g.shots.size(), 2u);
  EXPECT_EQ(g.shots[0].Count(S.ColorWarn), 4);
  EXPECT_EQ(g.shots[1].Count(S.ColorWarn), 4 * 9);  // each dot inside a box one pixel around it
  EXPECT_EQ(arrays_, "B");
}

TEST_F(PlotArraysTest, F4StepsTheVerticalMarginAndMovesTheOrdinateLabels) {
  Square();
  PlotRecorder f("{F4}{F4}{F4}{F4}{F4}{F4}Q");
  Run(f, "S", "R", "A");
  ASSERT_EQ(f.shots.size(), 7u);
  auto labelRows = [](const PlotShot& s) {
    std::vector<int> rows;
    for (size_t r = 1; r < s.rows.size(); ++r)
      if (s.rows[r].substr(0, 6) != "      ") rows.push_back(static_cast<int>(r) + 1);
    return rows;
  };
  // Graduations -0.707, 0, 0.707 of a -1..1 square wave; with m = 0.05 they close in.
  std::vector<int> first = labelRows(f.shots[0]);
  ASSERT_EQ(first.size(), 3u);
  std::vector<int> second = labelRows(f.shots[1]);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_GT(second[0], first[0]);
  EXPECT_LT(second[2], first[2]);
  EXPECT_EQ(labelRows(f.shots[6]), first);  // six steps: back to no margin
  EXPECT_EQ(f.shots[6].pixels, f.shots[0].pixels);
}

TEST_F(PlotArraysTest, ModificationInResultModeOnlyRedraws) {
  Array<double> first(0, 4), second(0, 4);
  for (int i = 0; i <= 4; ++i) first(i) = -i, second(i) = -0.5 * i;
  labels_(5) = "1";
  PlotRecorder f("MQ");
  platform::SetFrontend(&f);
  std::string arrays = "SPE";
  PlotArrays(5, first, second, "", "R", arrays, labels_, answer_, eye_);
  EXPECT_EQ(f.shots.size(), 2u);
  EXPECT_EQ(answer_, "N");
}

TEST_F(PlotArraysTest, ResultCurveMarksIncludeTheFirstPoint) {
  Array<double> first(0, 4), second(0, 4);
  for (int i = 0; i <= 4; ++i) first(i) = -i, second(i) = -0.5 * i - 1;
  labels_(5) = "1";
  PlotRecorder f("{F6}Q");
  platform::SetFrontend(&f);
  std::string arrays = "SPE";
  PlotArrays(5, first, second, "", "R", arrays, labels_, answer_, eye_);
  ASSERT_EQ(f.shots.size(), 2u);
  // Plot area of result curves: margins 3, 0, 2, 2 cells: columns 25..638, rows 17..326.
  // Point 0 of the second curve, -1 of the range 0..-4, is at (25, 326 - 309 * 0.75).
  const int x = 25, y = 94;
  EXPECT_EQ(f.shots[0].Pixel(x, y), S.ColorFrame);  // the start of its line
  EXPECT_NE(f.shots[0].Pixel(x + 1, y - 1), S.ColorFrame);
  EXPECT_EQ(f.shots[1].Pixel(x, y), S.ColorFrame);          // its dot
  EXPECT_EQ(f.shots[1].Pixel(x + 1, y - 1), S.ColorFrame);  // and the box around it
  EXPECT_EQ(f.shots[1].Pixel(x + 1, y + 1), S.ColorFrame);
}

TEST_F(PlotArraysTest, EditModeTypesOverThePlotAndKeepsFunctionKeys) {
  Square();
  PlotRecorder f("{DOWN}{DOWN}{F10}QZ{BKSP}{F10}{HOME}{F10}{BKSP}{F10}Q");
  Run(f, "S", "R", "A");
  ASSERT_EQ(f.shots.size(), 1u);  // "Q" and "Z" were typed, not obeyed
  ASSERT_GE(f.waits.size(), 9u);
  // After F10: the edit line on row 1.
  EXPECT_EQ(f.waits[3][0].substr(0, 36), "HOME  END  PGUP  PGDN  BKSP  \x18 \x19 \x1A \x1B");
  EXPECT_EQ(f.waits[3][0].substr(47, 32), "PRTSCR F2:Curs. F10: end of edit");
  // "Q" typed at row 3, column 1; "Z" erased by BACKSPACE.
  EXPECT_EQ(f.waits.back()[2].substr(0, 3), "Q  ");
  EXPECT_EQ(f.waits.back()[0], kPlotKeyLine80);
  EXPECT_EQ(Plot().PlotCursorRow, 3);
  EXPECT_EQ(Plot().PlotCursorCol, 1);  // BACKSPACE in column 1 did nothing
}

TEST_F(PlotArraysTest, TextCursorIsAnUnderlineThatLeavesNoTrace) {
  Square();
  PlotRecorder f("{DOWN}{DOWN}{RIGHT}{F2}{F2}Q");
  Run(f, "S", "R", "A");
  ASSERT_EQ(f.waitPixels.size(), 6u);
  const int ink = platform::kDefaultGraphicsColour;
  auto underline = [&](size_t wait, int row, int col) {
    int lit = 0;
    for (int x = (col - 1) * 8; x < col * 8; ++x)
      lit += f.waitPixels[wait][static_cast<size_t>(row * 8 - 1) * 640 + static_cast<size_t>(x)] == ink;
    return lit;
  };
  EXPECT_EQ(underline(0, 1, 1), 8);  // at the start: row 1, column 1
  EXPECT_EQ(underline(3, 3, 2), 8);  // after DOWN DOWN RIGHT
  EXPECT_EQ(underline(3, 1, 1), 0);
  EXPECT_EQ(underline(3, 2, 1), 0);
  EXPECT_EQ(underline(4, 3, 2), 0);  // F2 hides it
  EXPECT_EQ(underline(5, 3, 2), 8);
}

TEST_F(PlotArraysTest, OnTheHerculesLastRowTheCursorIsTwoPixelRowsHigher) {
  Square();
  S.GraphMode = 3;  // 720 x 348, 25 rows of 9 x 14 cells
  PlotRecorder f("{PGDN}{UP}Q");
  Run(f, "S", "R", "A");
  ASSERT_EQ(f.waitPixels.size(), 3u);
  const int ink = platform::kDefaultGraphicsColour;
  auto lit = [&](size_t wait, int y) {
    int n = 0;
    for (int x = 0; x < 9; ++x)
      n += f.waitPixels.at(wait).at(static_cast<size_t>(y) * 720 + static_cast<size_t>(x)) == ink;
    return n;
  };
  const struct {
    size_t wait;
    int y, pixels;
  } cases[] = {
      {0, 13, 9},            // row 1: the last pixel row of the cell
      {1, 24 * 14 + 11, 9},  // row 25 (cut by the 348-pixel screen): the third-last, the screen's last
      {1, 24 * 14 + 10, 0}, {2, 23 * 14 + 13, 9},  // row 24: the last again
      {2, 24 * 14 + 11, 0},                        // and nothing left behind on row 25
  };
  for (const auto& k : cases) EXPECT_EQ(lit(k.wait, k.y), k.pixels) << "wait " << k.wait << " y " << k.y;
}

TEST_F(PlotArraysTest, LeavingByAnErrorStillEndsInTextMode) {
  Square();
  PlotRecorder f("");  // the first wait for a command finds no key
  platform::SetFrontend(&f);
  std::string arrays = "A";
  EXPECT_THROW(PlotArrays(S.N, S.A, S.B, "S", "R", arrays, labels_, answer_, eye_), platform::ScriptExhausted);
  EXPECT_EQ(platform::Graphics().Mode(), 0);
  EXPECT_EQ(S.ScreenMode, 0);
}

TEST_F(PlotArraysTest, PngOfAKnownPlotShowsTheCurveWhereItBelongs) {
  Square();
  char dir[] = "/tmp/telvanor_plot_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/plot.png";
  PlotRecorder f("", true);
  f.onPlot = [&] { EXPECT_TRUE(platform::WriteScreenPng(path)); };
  Run(f, "S", "R", "A");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 344u);
  auto at = [&](int x, int y) {
    size_t i = 3 * (static_cast<size_t>(y) * 640 + static_cast<size_t>(x));
    return platform::Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
  };
  // Plot area: columns 49..638 (6 label cells), rows 9..334; world x 0..639, y 0..1.
  const platform::Rgb curve = platform::kPalette[S.ColorFrame];
  EXPECT_EQ(at(PlotColumn(160), 9), curve);    // +1 over the first half: the top row
  EXPECT_EQ(at(PlotColumn(480), 334), curve);  // -1 over the second half: the bottom row
  bool fall = false;                           // the fall in the middle, from x = 310 to 320
  for (int x = PlotColumn(310); x <= PlotColumn(320); ++x) fall = fall || at(x, 170) == curve;
  EXPECT_TRUE(fall);
  EXPECT_EQ(at(49, 200), platform::kPalette[platform::kDefaultGraphicsColour]);  // frame
  EXPECT_EQ(at(PlotColumn(160), 200), platform::kPalette[0]);
  std::remove(path.c_str());
  rmdir(dir);
}

}  // namespace
