// The fixed bitmap font of the screen: one glyph per code page 437 byte, in the cell size of a
// screen mode (8 x 8, 8 x 14, 9 x 14, 8 x 16). Glyphs come from a Linux console font (PSF) of
// the system's console-setup package, loaded at run time; where no such font is found, from a
// simple font drawn here (ASCII letters, digits and signs, box-drawing and block characters,
// and a hollow box for the rest).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class BitmapFont {
 public:
  BitmapFont() = default;
  // An empty font of 256 blank glyphs of `width` (1..16) x `height` (1..32) pixels.
  BitmapFont(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Whether pixel (x, y) of glyph `ch` is lit; x from the left, y from the top, false outside.
  bool Lit(uint8_t ch, int x, int y) const;
  // The Height() rows of glyph `ch`, the top one first: bit 15 is the leftmost pixel, the bits past
  // Width() are 0.
  const uint16_t* Rows(uint8_t ch) const { return rows_.data() + static_cast<size_t>(ch) * static_cast<size_t>(height_); }
  void Set(uint8_t ch, int x, int y, bool lit);
  // Row y of glyph `ch` at once, as Rows() holds it (the bits past Width() left out).
  void SetRow(uint8_t ch, int y, uint16_t bits);
  // Whether glyph `ch` came from a loaded font file, and how many did (0 for the drawn font).
  bool Loaded(uint8_t ch) const { return loaded_[ch]; }
  void SetLoaded(uint8_t ch, bool loaded) { loaded_[ch] = loaded; }
  int LoadedGlyphs() const;

 private:
  int width_ = 0, height_ = 0;
  std::array<bool, 256> loaded_{};
  std::vector<uint16_t> rows_;  // 256 glyphs x height rows; bit 15 is the leftmost pixel
};

// Reads a PSF console font (version 1 or 2, plain or gzip-compressed) and arranges its glyphs in
// code page 437 order through its Unicode table (a font without a table is taken as already in
// that order); glyphs the font lacks are taken from the drawn font. False when the file cannot be
// read or is not a well-formed PSF font of at most 16 x 32 pixels.
bool LoadPsfFont(const std::string& path, BitmapFont& out);

// The font drawn by the project, in a cell of `width` x `height` pixels.
BitmapFont DrawnFont(int width, int height);

// Turns an 8-pixel-wide font into the 9-pixel cell of the Hercules screen: column 9 is blank, except
// for the line-drawing characters 0xC0..0xDF, which repeat column 8 so that lines join.
BitmapFont WidenToNine(const BitmapFont& font);

// Scales a font to `width` x `height` pixels (nearest pixel).
BitmapFont ScaleFont(const BitmapFont& font, int width, int height);

// The console font of `height` with the most code page 437 glyphs in the font directories, its
// missing glyphs completed from the other fonts of that height. False when there is none.
bool BestConsoleFont(int height, BitmapFont& out);

// The screen font for a cell of `cellWidth` x `cellHeight` pixels, made on first use and kept:
// a console font of that height (the built-in table of the system's font directories, or the font
// directories set by SetFontDirectories), with the glyphs it lacks scaled from
// the console fonts of the other heights (8, 14, 16), and the drawn glyphs for what none has.
const BitmapFont& FontForCell(int cellWidth, int cellHeight);

// The directories searched for console fonts (the system's by default, whose fonts are the built-in
// tables); setting them forgets the fonts made so far (tests use it to play a system without the
// font package, or to read the font files themselves).
void SetFontDirectories(const std::vector<std::string>& dirs);

}  // namespace platform
