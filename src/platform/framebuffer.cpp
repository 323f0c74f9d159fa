/*
 * Draws into a buffer of one byte per pixel. World coordinates go through PixelX and PixelY, which
 * apply the window if one is set, then through RoundPixel, and are clipped to the viewport last.
 * The viewport never reaches outside the screen, so a pixel inside it is a valid index, but only
 * in a graphics mode: in text mode the buffer is empty and the drawing calls return before
 * touching it. SetMode must install the geometry before it resets the viewport, which is derived
 * from it. Lines leave their end point and mask position in a small ring of pens, where the next
 * line looks for a pattern to continue.
 */
#include "platform/framebuffer.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "platform/text_screen.h"

namespace platform {

const std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

namespace {

// Columns are mode, width, height, text rows, cell width and cell height. Each width is 80 cells
// (720 = 80 * 9 in mode 3). The 25 rows of 14 in mode 3 need 350 pixel rows but the screen has
// 348, so the last text row runs two pixels past the bottom.
const ModeGeometry kModes[] = {
    {0, 640, 400, 25, 8, 16}, {2, 640, 200, 25, 8, 8}, {3, 720, 348, 25, 9, 14},
    {4, 640, 400, 25, 8, 16}, {9, 640, 344, 43, 8, 8}, {11, 640, 480, 60, 8, 8},
};
const std::vector<int> kGraphicsModes = {2, 3, 4, 9, 11};

// Pixel coordinates are kept within this range so that line arithmetic cannot overflow.
constexpr double kCoordinateLimit = 1 << 28;

// Halves round upward on both sides of zero: 2.5 gives 3 and -2.5 gives -2. NaN is caught first
// because clamp would pass it on and converting it to an integer is undefined. The result always
// fits an int, which the callers' casts rely on.
int64_t RoundPixel(double p) {
  if (std::isnan(p)) return 0;
  return static_cast<int64_t>(std::floor(std::clamp(p, -kCoordinateLimit, kCoordinateLimit) + 0.5));
}

// Nearest integer to numerator / denominator for denominator > 0, numerator >= 0 (halves rounded up).
int64_t DivRound(int64_t numerator, int64_t denominator) { return (2 * numerator + denominator) / (2 * denominator); }

}  // namespace

// `out` is left as it was when the mode is unknown.
bool FindModeGeometry(int mode, ModeGeometry& out) {
  for (const auto& m : kModes) {
    if (m.mode == mode) {
      out = m;
      return true;
    }
  }
  return false;
}

// Starts in text mode with no pixels. The geometry has to be looked up before ResetViewport, or
// the viewport would be computed from a width and height of 0.
Framebuffer::Framebuffer() : available_(kGraphicsModes) {
  FindModeGeometry(0, geo_);
  ResetViewport();
}

bool Framebuffer::CanSetMode(int mode) const {
  ModeGeometry g;
  if (!FindModeGeometry(mode, g)) return false;
  // Mode 0 bypasses the list, so the text screen stays reachable even with an empty list. A listed
  // mode without geometry has already been refused above.
  return mode == 0 || std::find(available_.begin(), available_.end(), mode) != available_.end();
}

bool Framebuffer::SetMode(int mode) {
  if (!CanSetMode(mode)) return false;
  ModeGeometry g;
  FindModeGeometry(mode, g);
  geo_ = g;
  if (mode == 0) {
    pixels_.clear();
  } else {
    // Also runs when the mode is already current, so setting the same mode again clears the
    // screen.
    pixels_.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), 0);
  }
  ResetViewport();
  ResetWindow();
  ResetLinePattern();
  Text().SetRows(g.textRows);
  ++version_;
  return true;
}

bool Framebuffer::SetTextRows(int rows) {
  if (!IsGraphics() || rows < 1 || geo_.height % rows != 0) return false;
  const int cellHeight = geo_.height / rows;
  // In mode 4 (400 high), 50 rows give cells of 8 and are accepted, while 40 rows divide evenly
  // but give 10 and are refused. In mode 3 no row count passes, since 348 is not a multiple of 8,
  // 14 or 16.
  if (cellHeight != 8 && cellHeight != 14 && cellHeight != 16) return false;
  geo_.textRows = rows;
  geo_.cellHeight = cellHeight;
  Text().SetRows(rows);
  ++version_;
  return true;
}

void Framebuffer::SetAvailableModes(const std::vector<int>& modes) { available_ = modes; }

void Framebuffer::Cls() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  ResetLinePattern();
  ++version_;
}

void Framebuffer::Viewport(int x1, int y1, int x2, int y2) {
  // Corners are sorted before they are limited. A rectangle wholly off the screen stays empty
  // instead of being moved onto it: x 700 to 800 on a 640 wide screen gives left 700 and right
  // 639, and nothing is then plotted.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  vl_ = std::max(x1, 0);
  vt_ = std::max(y1, 0);
  vr_ = std::min(x2, Width() - 1);
  vb_ = std::min(y2, Height() - 1);
}

void Framebuffer::ResetViewport() {
  vl_ = 0;
  vt_ = 0;
  vr_ = Width() - 1;
  vb_ = Height() - 1;
}

void Framebuffer::ClearViewport(int colour) {
  if (!IsGraphics() || vl_ > vr_ || vt_ > vb_) return;
  const auto c = static_cast<uint8_t>(colour & 15);
  for (int y = vt_; y <= vb_; ++y) {
    auto row = pixels_.begin() + static_cast<ptrdiff_t>(y) * Width();
    std::fill(row + vl_, row + vr_ + 1, c);
  }
  const int cw = CellWidth(), ch = CellHeight();
  TextScreen& text = Text();
  for (int r = 1; r <= text.Rows(); ++r) {
    // Text cells count from 1, so row r covers pixel rows (r - 1) * ch to r * ch - 1. With cells
    // of 16, row 2 covers 16 to 31: a viewport whose top is 31 still blanks it, one whose top is
    // 32 does not.
    if (r * ch - 1 < vt_ || (r - 1) * ch > vb_) continue;
    for (int col = 1; col <= TextScreen::kCols; ++col) {
      if (col * cw - 1 < vl_ || (col - 1) * cw > vr_) continue;
      if (text.At(r, col).ch != ' ') text.Put(r, col, Cell{' ', 7, 0});
    }
  }
  ++version_;
}

void Framebuffer::Window(double x1, double y1, double x2, double y2) {
  // Refusing equal edges keeps the divisors in PixelX and PixelY from being zero. The edges are
  // stored in world units and mapped at each use, so a viewport changed later stretches the same
  // window over its new area.
  if (x1 == x2 || y1 == y2) throw BasicError(kIllegalFunctionCall);
  wx1_ = std::min(x1, x2);
  wx2_ = std::max(x1, x2);
  wy1_ = std::min(y1, y2);
  wy2_ = std::max(y1, y2);
  hasWindow_ = true;
}

void Framebuffer::ResetWindow() { hasWindow_ = false; }

double Framebuffer::PixelX(double worldX) const {
  if (!hasWindow_) return worldX;
  // With x from 0 to 10 over columns 0 to 639, world 5 gives 319.5, which RoundPixel turns into
  // column 320.
  return vl_ + (worldX - wx1_) * (vr_ - vl_) / (wx2_ - wx1_);
}

double Framebuffer::PixelY(double worldY) const {
  if (!hasWindow_) return worldY;
  // Measured up from the bottom row because world y grows upward while pixel rows grow downward.
  return vb_ - (worldY - wy1_) * (vb_ - vt_) / (wy2_ - wy1_);
}

double Framebuffer::WorldX(double pixelX) const {
  // A viewport one pixel wide has no span to divide by, so every position in it reads as the
  // window's left edge. WorldY does the same with the bottom edge.
  if (!hasWindow_ || vr_ == vl_) return hasWindow_ ? wx1_ : pixelX;
  return wx1_ + (pixelX - vl_) * (wx2_ - wx1_) / (vr_ - vl_);
}

double Framebuffer::WorldY(double pixelY) const {
  if (!hasWindow_ || vb_ == vt_) return hasWindow_ ? wy1_ : pixelY;
  return wy1_ + (vb_ - pixelY) * (wy2_ - wy1_) / (vb_ - vt_);
}

int Framebuffer::RoundX(double worldX) const { return static_cast<int>(RoundPixel(PixelX(worldX))); }
int Framebuffer::RoundY(double worldY) const { return static_cast<int>(RoundPixel(PixelY(worldY))); }

void Framebuffer::PlotClipped(int px, int py, uint8_t colour) {
  // The check makes the index valid only while pixels exist, so callers must test IsGraphics()
  // first.
  if (InView(px, py))
    pixels_[static_cast<size_t>(py) * static_cast<size_t>(Width()) + static_cast<size_t>(px)] = colour;
}

void Framebuffer::ResetLinePattern() {
  // A fresh pen has colour -1, which no line colour (0 to 15) equals, so it can't be continued by
  // accident.
  pens_.fill(Pen{});
  nextPen_ = 0;
}

// Plots the pixel path from (x0, y0) to (x1, y1): along the major axis one pixel per step, the
// minor coordinate rounded to the nearest pixel. Pixel i of the path uses mask bit
// 15 - ((phase + i - shared) mod 16), so a shared first pixel gets the bit it had as the previous
// path's last; only the part of the path inside the viewport is visited.
void Framebuffer::PixelLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint8_t colour, uint16_t style,
                            unsigned phase, bool sharedFirst) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  // A diagonal counts as x-major. From here m is the coordinate that moves one pixel per step and
  // n the one that is rounded.
  const bool xMajor = adx >= ady;
  const int64_t len = xMajor ? adx : ady;  // the path has len + 1 pixels
  const int64_t m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
  const int64_t sm = (xMajor ? dx : dy) < 0 ? -1 : 1, sn = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t dn = xMajor ? ady : adx;
  const int64_t mLo = xMajor ? vl_ : vt_, mHi = xMajor ? vr_ : vb_;
  const int64_t nLo = xMajor ? vt_ : vl_, nHi = xMajor ? vb_ : vr_;

  // Range of steps whose major coordinate lies in the viewport.
  int64_t iLo = sm > 0 ? mLo - m0 : m0 - mHi;
  int64_t iHi = sm > 0 ? mHi - m0 : m0 - mLo;
  // Narrow it by the minor coordinate (within one pixel of the exact line; checked again below).
  if (dn > 0 && len > 0) {
    // Without this a line reaching far off the screen would be walked step by step. From (0, -100)
    // to (639, 100) with the viewport top at 0, the slope is 200 / 639 and the lower bound comes
    // to 315; the first step that rounds to row 0 is 318, and the check in the loop drops the
    // three before it.
    const double slope = static_cast<double>(dn) / static_cast<double>(len);
    double a = sn > 0 ? (nLo - 1 - n0) / slope : (n0 - nHi - 1) / slope;
    double b = sn > 0 ? (nHi + 1 - n0) / slope : (n0 - nLo + 1) / slope;
    iLo = std::max(iLo, static_cast<int64_t>(std::floor(a)) - 1);
    iHi = std::min(iHi, static_cast<int64_t>(std::ceil(b)) + 1);
  } else if (n0 < nLo || n0 > nHi) {
    // The minor coordinate never changes here, so a line outside the viewport in that direction
    // has nothing to show.
    return;
  }
  iLo = std::max<int64_t>(iLo, 0);
  iHi = std::min(iHi, len);
  const int64_t shared = sharedFirst ? 1 : 0;
  for (int64_t i = iLo; i <= iHi; ++i) {
    // Signed arithmetic matters: with phase 0 and a shared first pixel, step 0 gives -1, and -1 &
    // 15 is 15, the last bit of the previous round of the mask.
    const auto bit = static_cast<unsigned>((static_cast<int64_t>(phase) + i - shared) & 15);
    if (!((style >> (15 - bit)) & 1)) continue;
    const int64_t m = m0 + sm * i;
    // Computed from the start at each step, not accumulated, so skipping the clipped steps gives
    // the same pixels. Coordinates are limited to 2^28 either way, so twice i * dn stays near 2^59
    // at most and fits.
    const int64_t n = len == 0 ? n0 : n0 + sn * DivRound(i * dn, len);
    const int64_t px = xMajor ? m : n, py = xMajor ? n : m;
    if (px >= vl_ && px <= vr_ && py >= vt_ && py <= vb_)
      pixels_[static_cast<size_t>(py) * static_cast<size_t>(Width()) + static_cast<size_t>(px)] = colour;
  }
}

void Framebuffer::Line(double x1, double y1, double x2, double y2, int colour, uint16_t style) {
  if (!IsGraphics()) return;
  const int64_t px0 = RoundPixel(PixelX(x1)), py0 = RoundPixel(PixelY(y1));
  const int64_t px1 = RoundPixel(PixelX(x2)), py1 = RoundPixel(PixelY(y2));
  const int c = colour & 15;

  // Continue the pattern of the pen (same colour and style) that ended where this line starts.
  Pen* pen = nullptr;
  // Ends are compared as rounded pixels, so world points that differ slightly but land on the same
  // pixel still join. If several pens match, the last one is used.
  for (auto& p : pens_) {
    if (p.colour == c && p.style == style && p.endX == px0 && p.endY == py0) pen = &p;
  }
  const bool continues = pen != nullptr;
  const unsigned phase = continues ? pen->phase : 0;
  if (!pen) {
    // Only a line that continues nothing takes a new slot, in turn. A polyline keeps its slot, so
    // up to four can be drawn in alternation without losing their patterns.
    pen = &pens_[nextPen_];
    nextPen_ = (nextPen_ + 1) % pens_.size();
  }
  const int64_t len = std::max(px1 > px0 ? px1 - px0 : px0 - px1, py1 > py0 ? py1 - py0 : py0 - py1);

  PixelLine(px0, py0, px1, py1, static_cast<uint8_t>(c), style, phase, continues);
  pen->colour = c;
  pen->style = style;
  pen->endX = px1;
  pen->endY = py1;
  // The length counts clipped pixels too. A new line of 4 pixels has length 3 and leaves phase 4;
  // its continuation starts at 4 - 1 = 3, the bit of the shared pixel, and adds only its own
  // length.
  pen->phase = static_cast<unsigned>((phase + static_cast<unsigned>(len) + (continues ? 0 : 1)) & 15);
  ++version_;
}

void Framebuffer::Box(double x1, double y1, double x2, double y2, int colour, uint16_t style) {
  // Each side starts where the one before ended, so a dash pattern runs on around the corners.
  // Drawing the sides in another order would restart it.
  Line(x1, y1, x2, y1, colour, style);
  Line(x2, y1, x2, y2, colour, style);
  Line(x2, y2, x1, y2, colour, style);
  Line(x1, y2, x1, y1, colour, style);
}

void Framebuffer::FillBox(double x1, double y1, double x2, double y2, int colour) {
  if (!IsGraphics()) return;
  int64_t ax = RoundPixel(PixelX(x1)), ay = RoundPixel(PixelY(y1));
  int64_t bx = RoundPixel(PixelX(x2)), by = RoundPixel(PixelY(y2));
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  // A rectangle outside the viewport ends up with left > right or top > bottom, and the loops do
  // nothing.
  const int left = static_cast<int>(std::max<int64_t>(ax, vl_)), right = static_cast<int>(std::min<int64_t>(bx, vr_));
  const int top = static_cast<int>(std::max<int64_t>(ay, vt_)), bottom = static_cast<int>(std::min<int64_t>(by, vb_));
  const auto c = static_cast<uint8_t>(colour & 15);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x)
      pixels_[static_cast<size_t>(y) * static_cast<size_t>(Width()) + static_cast<size_t>(x)] = c;
  }
  ++version_;
}

void Framebuffer::PSet(double x, double y, int colour) {
  if (!IsGraphics()) return;
  const int64_t px = RoundPixel(PixelX(x)), py = RoundPixel(PixelY(y));
  PlotClipped(static_cast<int>(px), static_cast<int>(py), static_cast<uint8_t>(colour & 15));
  ++version_;
}

int Framebuffer::Point(double x, double y) const {
  if (!IsGraphics()) return -1;
  const int64_t px = RoundPixel(PixelX(x)), py = RoundPixel(PixelY(y));
  if (px < vl_ || px > vr_ || py < vt_ || py > vb_) return -1;
  return Pixel(static_cast<int>(px), static_cast<int>(py));
}

PixelBlock Framebuffer::Get(double x1, double y1, double x2, double y2) const {
  int64_t ax = RoundPixel(PixelX(x1)), ay = RoundPixel(PixelY(y1));
  int64_t bx = RoundPixel(PixelX(x2)), by = RoundPixel(PixelY(y2));
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  // The limit is on size, not position: a block may lie partly or wholly off the screen, but can't
  // ask for more memory than a full screen. The viewport plays no part here, unlike in Point.
  if (bx - ax + 1 > Width() || by - ay + 1 > Height()) throw BasicError(kIllegalFunctionCall);
  PixelBlock b;
  b.width = static_cast<int>(bx - ax + 1);
  b.height = static_cast<int>(by - ay + 1);
  b.pixels.resize(static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
  size_t k = 0;
  for (int64_t y = ay; y <= by; ++y) {
    for (int64_t x = ax; x <= bx; ++x) {
      const bool on = x >= 0 && x < Width() && y >= 0 && y < Height();
      b.pixels[k++] = on ? Pixel(static_cast<int>(x), static_cast<int>(y)) : 0;
    }
  }
  return b;
}

void Framebuffer::Put(double x, double y, const PixelBlock& block) {
  if (!IsGraphics()) return;
  const int64_t ox = RoundPixel(PixelX(x)), oy = RoundPixel(PixelY(y));
  // Checked before anything is drawn, so a block whose pixels don't fill its stated size leaves
  // the screen unchanged. Negative sizes count as 0 and draw nothing.
  if (block.pixels.size() <
      static_cast<size_t>(std::max(block.width, 0)) * static_cast<size_t>(std::max(block.height, 0)))
    throw BasicError(kIllegalFunctionCall);
  for (int r = 0; r < block.height; ++r) {
    const int64_t py = oy + r;
    if (py < vt_ || py > vb_) continue;
    for (int c = 0; c < block.width; ++c) {
      const int64_t px = ox + c;
      if (px < vl_ || px > vr_) continue;
      PlotClipped(
          static_cast<int>(px), static_cast<int>(py),
          static_cast<uint8_t>(
              block.pixels[static_cast<size_t>(r) * static_cast<size_t>(block.width) + static_cast<size_t>(c)] & 15));
    }
  }
  ++version_;
}

uint8_t Framebuffer::Pixel(int px, int py) const {
  // Tests the screen, not the viewport, so renderers can read pixels outside the current viewport.
  if (!IsGraphics() || px < 0 || py < 0 || px >= Width() || py >= Height()) return 0;
  return pixels_[static_cast<size_t>(py) * static_cast<size_t>(Width()) + static_cast<size_t>(px)];
}

Framebuffer& Graphics() {
  static Framebuffer screen;
  return screen;
}

void ResetGraphics() {
  Framebuffer& g = Graphics();
  // Touches only the list; the mode change below clears the pixels and resets the viewport,
  // window, pens and text rows.
  g.SetAvailableModes(kGraphicsModes);
  g.SetMode(0);
}

}  // namespace platform
