/*
 * Sets up the plot's coordinate system and draws in it. SetPlotArea comes first, as it defines the
 * viewport and world coordinates that lines and marks are placed in; PrintOverGraphics borrows the
 * whole screen for a moment and then restores both.
 */
#include "graphics/plot_canvas.h"

#include "graphics/plot_scale.h"
#include "ui/console.h"

void SetPlotArea(const PlotCall& c, bool clear) {
  const PlotGeometry& g = c.geometry;
  platform::Framebuffer& fb = platform::Graphics();
  fb.ResetWindow();
  // With 640 x 344 pixels, 8 x 8 cells and margins of one cell except none on the right, this
  // gives x 9..638 and y 9..334.
  fb.Viewport(g.cw * c.margins.Left + 1, g.ch * c.margins.High + 1, g.W - g.cw * c.margins.Right - 2, g.H - g.ch * c.margins.Low - 2);
  if (clear) fb.ClearViewport(0);
  fb.Window(0, -c.verticalMargin, g.W - 1, 1 + c.verticalMargin);
  platform::Figure().Begin();
}

void PlotLine(platform::FigurePart part, double x1, double y1, double x2, double y2, int colour, uint16_t style) {
  platform::Figure().Line(part, ClampCoord(x1), ClampCoord(y1), ClampCoord(x2), ClampCoord(y2), colour, style);
}

void PlotMark(platform::FigurePart part, double x, double y, int colour, bool box) {
  platform::Figure().Mark(part, ClampCoord(x), ClampCoord(y), colour, box);
}

void PrintOverGraphics(const std::string& text) {
  platform::Framebuffer& fb = platform::Graphics();
  int row = CsrLin(), col = Pos();
  Print(text);
  if (!fb.IsGraphics() || text.empty()) return;
  int cw = fb.CellWidth(), ch = fb.CellHeight();
  int last = col + static_cast<int>(text.size()) - 1;
  if (last > 80) last = 80;
  // The cells are cleared in absolute pixels over the whole screen, then the plot area is put back.
  int vl = fb.ViewLeft(), vt = fb.ViewTop(), vr = fb.ViewRight(), vb = fb.ViewBottom();
  bool window = fb.HasWindow();
  // The world values of the viewport's corners are read before the reset drops the mapping; the
  // viewport must be back before Window maps them again.
  double wx1 = window ? fb.WorldX(vl) : 0, wy1 = window ? fb.WorldY(vb) : 0;
  double wx2 = window ? fb.WorldX(vr) : 0, wy2 = window ? fb.WorldY(vt) : 0;
  fb.ResetWindow();
  fb.ResetViewport();
  fb.FillBox((col - 1) * cw, (row - 1) * ch, last * cw - 1, row * ch - 1, 0);
  fb.Viewport(vl, vt, vr, vb);
  if (window) fb.Window(wx1, wy1, wx2, wy2);
}
