// The graphics screen of the virtual PC: one framebuffer of 16-colour pixels for the current
// screen mode, with a viewport, world coordinates (y upward) and BASIC-like drawing primitives.
//
// Coordinates: without a window, coordinates are absolute screen pixels (x right, y down, 0-based).
// With a window (Window(x1, y1, x2, y2)), world x runs from x1 at the viewport's left column to x2
// at its right column and world y from y1 at its bottom row to y2 at its top row; a world point
// maps to the nearest pixel. Every drawing primitive is clipped to the viewport.
//
// Text over the graphics lives in the text screen's cells (platform::Text()); the renderers
// (screen_image.h) draw the non-blank cells over the pixels with the bitmap font of the mode.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace platform {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The 16 colours of the PC (0 black, 1 blue, ... 7 light grey, 8 dark grey, ... 15 white).
extern const std::array<Rgb, 16> kPalette;

// Line style masks: bit 15 first, one bit per pixel along the line.
constexpr uint16_t kStyleSolid = 0xFFFF;
constexpr uint16_t kStyleDotted = 0x8888;
constexpr uint16_t kStyleDashed = 0x9999;

// The colour a BASIC graphics statement uses when none is given.
constexpr int kDefaultGraphicsColour = 15;

// Geometry of a screen mode (mode 0 is the 80 x 25 text screen, which has no pixels).
struct ModeGeometry {
  int mode = 0;
  int width = 0, height = 0;  // pixels
  int textRows = 25;
  int cellWidth = 8, cellHeight = 16;  // pixels of one text cell
};

// The geometry of `mode` (0, 2, 3, 4, 9, 11); false for any other mode.
bool FindModeGeometry(int mode, ModeGeometry& out);

// A rectangle of pixels copied off the screen (GET) to be put back later (PUT).
struct PixelBlock {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // colours 0..15, row by row from the top-left
};

class Framebuffer {
 public:
  Framebuffer();

  // Sets a screen mode (0 text, 2, 3, 4, 9, 11): clears the pixels, resets viewport, window and
  // line pattern, and gives the text screen the mode's row count (which clears it). A mode that is
  // unknown or made unavailable (SetAvailableModes) is not set: returns false and nothing changes.
  // In text mode there are no pixels (drawing does nothing); Width() and Height() then give the
  // 640 x 400 size at which the text screen is rendered with 8 x 16 cells.
  bool SetMode(int mode);
  // Whether SetMode(mode) would succeed, without setting it (nothing is allocated or drawn).
  bool CanSetMode(int mode) const;
  int Mode() const { return geo_.mode; }
  bool IsGraphics() const { return geo_.mode != 0; }
  int Width() const { return geo_.width; }
  int Height() const { return geo_.height; }
  int TextRows() const { return geo_.textRows; }
  int CellWidth() const { return geo_.cellWidth; }
  int CellHeight() const { return geo_.cellHeight; }
  // WIDTH 80, rows over the current graphics mode: the text screen gets `rows` rows (and is
  // cleared) when they divide the height into cells of a font height (8, 14 or 16 pixels); the
  // pixels are kept. False, nothing changed, in text mode or for rows that do not fit.
  bool SetTextRows(int rows);

  // The graphics modes SetMode accepts (all of 2, 3, 4, 9, 11 by default); lets a test play an
  // adapter that lacks some. Mode 0 is always available.
  void SetAvailableModes(const std::vector<int>& modes);

  // Clears the whole screen to colour 0 (pixels only); viewport and window are kept.
  void Cls();

  // Viewport in absolute pixels, corners inclusive and in any order, limited to the screen.
  void Viewport(int x1, int y1, int x2, int y2);
  // Viewport back to the whole screen.
  void ResetViewport();
  int ViewLeft() const { return vl_; }
  int ViewTop() const { return vt_; }
  int ViewRight() const { return vr_; }
  int ViewBottom() const { return vb_; }
  // Fills the viewport with `colour` (0..15) and blanks the text cells that overlap it, as
  // clearing the graphics viewport erased the text printed inside it; the rest is kept.
  void ClearViewport(int colour = 0);

  // World coordinates over the viewport: x1..x2 left to right, y1..y2 bottom to top (the corners
  // are sorted as BASIC's WINDOW did). Equal x or equal y raise BasicError 5.
  void Window(double x1, double y1, double x2, double y2);
  // Back to absolute pixel coordinates.
  void ResetWindow();
  bool HasWindow() const { return hasWindow_; }

  // World <-> pixel conversion (PMAP): unrounded absolute pixel coordinates of a world point and
  // the world coordinates of a pixel position.
  double PixelX(double worldX) const;
  double PixelY(double worldY) const;
  double WorldX(double pixelX) const;
  double WorldY(double pixelY) const;

  // A line from (x1, y1) to (x2, y2) in world coordinates, colour 0..15 (higher values use their
  // low 4 bits). `style` is a 16-bit mask read from bit 15 down, one bit per pixel of the line's
  // path (the pixel is plotted when its bit is 1), and the mask rotates along the whole path
  // even where the line is clipped. A line that starts on the last pixel of a recent line drawn
  // with the same colour and style continues that line's pattern (the shared pixel keeps the bit
  // it had and is not counted again), so a polyline drawn segment by segment keeps an even dash
  // pattern, even when two curves of different colours are drawn alternately.
  void Line(double x1, double y1, double x2, double y2, int colour, uint16_t style = kStyleSolid);
  // Forgets the pattern positions kept for continuing polylines.
  void ResetLinePattern();
  // Outline of the rectangle with corners (x1, y1) and (x2, y2), in world coordinates.
  void Box(double x1, double y1, double x2, double y2, int colour, uint16_t style = kStyleSolid);
  // Filled rectangle with corners (x1, y1) and (x2, y2), in world coordinates.
  void FillBox(double x1, double y1, double x2, double y2, int colour);
  // One dot at (x, y), world coordinates.
  void PSet(double x, double y, int colour);
  // Colour of the pixel at the world point (x, y), -1 outside the viewport (BASIC's POINT).
  int Point(double x, double y) const;

  // Copies the rectangle with corners (x1, y1), (x2, y2) (world coordinates, inclusive) into a
  // block; pixels off the screen read as 0.
  PixelBlock Get(double x1, double y1, double x2, double y2) const;
  // Puts a block back with its top-left pixel at the world point (x, y), pixel by pixel
  // (a plain copy), clipped to the viewport.
  void Put(double x, double y, const PixelBlock& block);

  // Raw access for renderers: absolute pixel (px, py), 0 off the screen; the whole buffer is
  // Width() x Height() colours, row by row.
  uint8_t Pixel(int px, int py) const;
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

  // Increases on every change of the pixels or the mode, so a front end can skip a redraw.
  uint64_t Version() const { return version_; }

 private:
  struct Pen {
    int colour = -1;
    uint16_t style = 0;
    int endX = 0, endY = 0;
    unsigned phase = 0;  // bits of the mask used so far
  };
  void PlotClipped(int px, int py, uint8_t colour);
  bool InView(int px, int py) const { return px >= vl_ && px <= vr_ && py >= vt_ && py <= vb_; }
  void PixelLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint8_t colour, uint16_t style, unsigned phase,
                 bool sharedFirst);
  int RoundX(double worldX) const;
  int RoundY(double worldY) const;

  ModeGeometry geo_;
  std::vector<uint8_t> pixels_;
  std::vector<int> available_;
  int vl_ = 0, vt_ = 0, vr_ = -1, vb_ = -1;
  bool hasWindow_ = false;
  double wx1_ = 0, wy1_ = 0, wx2_ = 1, wy2_ = 1;
  std::array<Pen, 4> pens_{};
  unsigned nextPen_ = 0;
  uint64_t version_ = 0;
};

// The one graphics screen of the virtual PC.
Framebuffer& Graphics();
// Back to text mode with every mode available (tests).
void ResetGraphics();

}  // namespace platform
