/*
 * Draws the convergence of the equalizer as moving points over a fixed background, with text
 * figures around them. Open must come first, since it sets the display mode and stores the
 * dimensions the drawing code scales by. Draw then clears the screen, snapshots the background and
 * prints the panels. During the convergence Output replaces points one symbol at a time, erasing
 * with that snapshot, and FrameDone refreshes the figures and coefficients. Points come from the
 * shared S.A and S.B, coefficients from the filter held by reference, which must outlive the
 * screen.
 */
#include "modules/digital/equalizer_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/basic_text.h"
#include "base/constants.h"
#include "modules/module_kit.h"
#include "platform/framebuffer.h"
#include "platform/frontend.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/keyboard.h"

namespace {

constexpr int kPanelRow = 3;  // first row of the settings on the left

void At(int row, int column, const std::string& text) {
  Locate(row, column);
  Print(text);
}

// A value with the picture "##.##" and the sign of the imaginary part as " + j " or " - j ".
std::string ComplexText(double re, double im) {
  return Using("##.##", re) + (im < 0 ? " - j " : " + j ") + Using("##.##", std::abs(im));
}

}  // namespace

void EqualizerScreen::Open() {
  platform::Framebuffer& fb = platform::Graphics();
  S.ScreenMode = S.GraphMode;
  fb.SetMode(S.GraphMode);
  fb.SetTextRows(S.GraphMode == 11 ? 30 : 25);
  width_ = fb.Width();
  height_ = fb.Height();
  windowHeight_ = height_ * 3 / 4;
  rows_ = platform::Text().Rows();
  samplesPerSymbol_ = SamplesPerSymbol();
}

bool EqualizerScreen::PointPixel(double re, double im, int& px, int& py) const {
  // The origin lies at 0.6 of the width and 0.35 of the height. At 640 x 480 the point (1, -1)
  // gives x = 384 * 1.525 = 585.6 and y = 168 * 2 = 336, inside the 360-row window.
  const double x = width_ * 0.6 * (1 + 0.525 * re), y = height_ * 0.35 * (1 - im);
  // Written as a negated test so that a NaN is refused too, and done before the casts so that a
  // diverging output cannot overflow an int.
  if (!(x >= 0 && x < width_ - 1 && y >= 0 && y < windowHeight_ - 1)) return false;
  px = static_cast<int>(std::floor(x + 0.5));
  py = static_cast<int>(std::floor(y + 0.5));
  // Rounding can still push the block over the edge: x = 638.6 passes the first test at width 640
  // but becomes pixel 639, whose right neighbour would be column 640.
  return px + 1 < width_ && py + 1 < windowHeight_;
}

// A point is a block of 2 x 2 pixels; erased, it takes back the background drawing.
void EqualizerScreen::Dot(double re, double im, bool erase) {
  platform::Framebuffer& fb = platform::Graphics();
  int px, py;
  if (!fb.IsGraphics() || !PointPixel(re, im, px, py)) return;
  for (int y = py; y <= py + 1; ++y)
    for (int x = px; x <= px + 1; ++x) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
      fb.PSet(x, y, erase ? (at < background_.size() ? background_[at] : 0) : S.ColorWarn);
    }
}

void EqualizerScreen::DrawBackground() {
  platform::Framebuffer& fb = platform::Graphics();
  fb.ResetWindow();
  fb.ResetViewport();
  fb.Cls();
  if (!fb.IsGraphics()) return;
  fb.Viewport(0, 0, width_ - 1, windowHeight_ - 1);
  // Same origin as in PointPixel; the two must change together or the axes no longer cross at
  // zero.
  const double cx = width_ * 0.6, cy = height_ * 0.35;
  fb.Line(0, cy, width_ - 1, cy, S.ColorFrame, platform::kStyleDotted);
  fb.Line(cx, 0, cx, windowHeight_ - 1, S.ColorFrame, platform::kStyleDotted);
  // The ideal states, as small crosses.
  std::vector<std::pair<double, double>> states;
  if (c_.kind == Constellation::Kind::kPm) {
    const int m = c_.states;
    // States lie on multiples of pi / m and the plain variant keeps the odd ones: m = 4 gives 45,
    // 135, 225 and 315 degrees; otherwise all 2m positions are marked.
    for (int index = 0; index < 2 * m; ++index)
      if (!c_.plain || index % 2 != 0) states.push_back({std::cos(index * kPi / m), std::sin(index * kPi / m)});
  } else {
    for (int l = 1 - c_.levels; l <= c_.levels - 1; l += 2) {
      if (c_.kind == Constellation::Kind::kAm) {
        states.push_back({l / c_.a, 0});
        continue;
      }
      for (int q = 1 - c_.levels; q <= c_.levels - 1; q += 2) states.push_back({l / c_.a, q / c_.a});
    }
  }
  for (const auto& s : states) {
    int px, py;
    if (!PointPixel(s.first, s.second, px, py)) continue;
    fb.Line(px - 2, py, px + 2, py, S.ColorKeys);
    fb.Line(px, py - 2, px, py + 2, S.ColorKeys);
  }
  // Taken once the axes and crosses are drawn and before any point, so erasing a point brings them
  // back. The cut to windowHeight_ rows keeps the row-by-row index used in Dot valid.
  background_ = fb.Pixels();
  background_.resize(static_cast<size_t>(width_) * static_cast<size_t>(windowHeight_));
}

void EqualizerScreen::Draw(const EqualizerPanel& panel) {
  count_ = 0;
  Color(7, 0);
  Cls();
  DrawBackground();
  Color(S.ColorTitle, 0);
  At(1, 1, "Auto-adaptative equalizer");
  Color(7, 0);
  At(rows_ - 5, 1, "Nb of symbols");
  At(rows_ - 5, 23, " /" + Str(static_cast<double>(panel.length)));
  At(rows_ - 5, 45, "RMS error");
  At(rows_ - 3, 1, "Coeff.");
  At(rows_ - 2, 1, "AA, BB");
  At(rows_ - 1, 1, "AB, BA");
  ShowPanel(panel);
  ShowTaps();
}

void EqualizerScreen::ShowPanel(const EqualizerPanel& panel) {
  Color(7, 0);
  if (panel.twoRays) {
    At(kPanelRow, 1, "Selectivity =" + Using("###.##", panel.selectivity) + " dB");
    At(kPanelRow + 1, 1, "Tau  =" + Using("#####.###", panel.tau / S.Ut) + " " + S.TimeUnit);
    At(kPanelRow + 2, 1, "Fo   =" + Using("#####.###", panel.fo / S.Uf) + " " + S.FreqUnit);
  }
  At(kPanelRow + 3, 1, "Step =" + Using("###.##", panel.step) + " dB");
  At(kPanelRow + 4, 1, "To   =" + Using("#####.###", panel.offset / S.Ut) + " " + S.TimeUnit);
  if (panel.recursive) At(kPanelRow + 5, 1, "Recursive");
  At(kPanelRow + 7, 1, "  Eps = " + Using("#.#####", panel.mu));
  At(kPanelRow + 8, 1, std::string("Error ") + (panel.estimatedError ? "ESTIMATED" : "REAL"));
  if (!panel.symbols.empty()) At(kPanelRow + 9, 1, "Symbols : " + panel.symbols);
  if (panel.signature) At(kPanelRow + 10, 1, "Threshold" + Using("###.##", panel.rmsMax) + " %");
  At(kPanelRow + 12, 1, "Gain/rotation :");
  At(kPanelRow + 13, 1, "- begin " + Using("####.##", panel.theta * 180 / kPi) + " degree");
  At(kPanelRow + 14, 1, "- supplement ");
}

// Row R-3 the tap numbers, R-2 and R-1 the real and imaginary parts, one column per tap; more
// than 12 taps take five columns each, their values in two colours by turns so that a negative
// value does not run into its neighbour.
void EqualizerScreen::ShowTaps() {
  const int taps = eq_.Up() + eq_.Down() + 1;
  // Keeps the table within 80 columns from column 8: 12 taps of 6 end at column 79, 14 taps of 5
  // at column 77.
  const int width = taps <= 12 ? 6 : 5;
  const std::string picture = width == 6 ? "###.##" : "##.##";
  Color(7, 0);
  for (int j = -eq_.Up(); j <= eq_.Down(); ++j) {
    const int column = 8 + (j + eq_.Up()) * width;
    At(rows_ - 3, column, Right(Space(width) + Trim(Str(j)), width));
    Color((j + eq_.Up()) % 2 == 0 ? S.ColorTitle : 15, 0);
    At(rows_ - 2, column, Using(picture, eq_.TapRe(j)));
    At(rows_ - 1, column, Using(picture, eq_.TapIm(j)));
    Color(7, 0);
  }
  At(kPanelRow + 15, 3, ComplexText(eq_.TapRe(0), eq_.TapIm(0)));
}

void EqualizerScreen::Redraw(const EqualizerPanel& panel) {
  // Draw resets the count, so it is saved here and put back before the figures are printed.
  const long count = count_;
  Draw(panel);
  count_ = count;
  for (int i = 0; i < S.SymbolCount; ++i) Dot(S.A(i * samplesPerSymbol_), S.B(i * samplesPerSymbol_), false);
  ShowFrameFigures();
}

void EqualizerScreen::BottomRow(const std::string& text, int column, int colour) {
  Color(colour, 0);
  // Blanks the row first, or a shorter message would leave the end of a longer one visible.
  At(rows_, 1, Space(80));
  At(rows_, column, text);
  Color(7, 0);
}

void EqualizerScreen::ShowKeys() {
  BottomRow(std::string("\x1B \x1A") + " modify To    * / modify dRo    + - continue      ENTER  end         Help", 3,
            S.ColorKeys);
}

void EqualizerScreen::SecondFrame() { BottomRow("Hit  q  to stop convergence", 20, S.ColorKeys); }

bool EqualizerScreen::StopAsked() {
  const std::string key = PollBreak();
  return key == "q" || key == "Q";
}

void EqualizerScreen::Output(int k) {
  // Erasing needs the value the old point was drawn from, so this must run before the output at
  // `next` is overwritten. The index wraps: with N = 1024 and 8 samples per symbol, k = 1016
  // erases the point of sample 0. Erasing precedes drawing so that overlapping blocks leave the
  // new point whole.
  const int next = (k + samplesPerSymbol_) % S.N;
  Dot(S.A(next), S.B(next), true);
  Dot(S.A(k), S.B(k), false);
}

void EqualizerScreen::FrameDone(long count, double rms) {
  count_ = count;
  rms_ = rms;
  ShowFrameFigures();
  ShowTaps();
}

void EqualizerScreen::ShowFrameFigures() {
  if (count_ == 0) return;
  Color(7, 0);
  At(rows_ - 5, 16, Using("#######", static_cast<double>(count_)));
  Color(S.ColorWarn, 0);
  At(rows_ - 5, 64, Using("###.##", rms_) + " %");
  Color(7, 0);
}

void EqualizerScreen::TryDone(int tryNumber) {
  char name[24];
  std::snprintf(name, sizeof name, "POS%02dT%02d", S.CurrentPos, tryNumber);
  platform::Front().PlotReady(name);
}

void EqualizerScreen::Close() {
  platform::Graphics().SetMode(0);
  S.ScreenMode = 0;
  Color(7, S.ColorBack);
  Cls();
}
