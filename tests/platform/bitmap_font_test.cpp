#include "platform/bitmap_font.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using platform::BitmapFont;

// Little-endian 32-bit word.
std::string Le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A PSF2 font of 8 x `height` whose glyph g has row y = `rowOf(g, y)`, with one Unicode
// character per glyph in its table (`unicode` as UTF-8 texts), or no table when empty.
template <typename RowOf>
std::string Psf2(int count, int height, const std::vector<std::string>& unicode, RowOf rowOf) {
  std::string b = Le32(0x864AB572u) + Le32(0) + Le32(32) + Le32(unicode.empty() ? 0 : 1) +
                  Le32(static_cast<uint32_t>(count)) + Le32(static_cast<uint32_t>(height)) +
                  Le32(static_cast<uint32_t>(height)) + Le32(8);
  for (int g = 0; g < count; ++g)
    for (int y = 0; y < height; ++y) b += static_cast<char>(rowOf(g, y));
  for (const auto& u : unicode) b += u + "\xFF";
  return b;
}

class BitmapFontTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = "/tmp/telvanor_font_test_" + std::to_string(getpid()); }
  void TearDown() override {
    for (const auto& f : files_) std::remove(f.c_str());
    platform::SetFontDirectories({"/usr/share/consolefonts", "/usr/share/kbd/consolefonts"});
  }
  std::string WriteFile(const std::string& name, const std::string& bytes, bool gzip) {
    std::string path = dir_ + "_" + name;
    files_.push_back(path);
    if (gzip) {
      gzFile f = gzopen(path.c_str(), "wb");
      gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
      gzclose(f);
    } else {
      std::ofstream(path, std::ios::binary) << bytes;
    }
    return path;
  }
  static uint8_t Row(const BitmapFont& f, uint8_t ch, int y) {
    uint8_t r = 0;
    for (int x = 0; x < 8; ++x) r = static_cast<uint8_t>(r | (f.Lit(ch, x, y) ? 0x80 >> x : 0));
    return r;
  }
  static int LitCount(const BitmapFont& f, uint8_t ch) {
    int n = 0;
    for (int y = 0; y < f.Height(); ++y)
      for (int x = 0; x < f.Width(); ++x) n += f.Lit(ch, x, y);
    return n;
  }
  std::string dir_;
  std::vector<std::string> files_;
};

TEST_F(BitmapFontTest, PsfGlyphsAreArrangedInCodePageOrderThroughTheUnicodeTable) {
  // Glyph 0 shows 'A', glyph 1 the light shade (cp437 0xB0), glyph 2 the Greek mu, which stands in
  // for the micro sign (cp437 0xE6); glyph 3 a character the code page lacks.
  auto rowOf = [](int g, int y) { return (g * 37 + y * 11 + 1) & 0xFF; };
  const std::string font = Psf2(4, 14, {"A", "\xE2\x96\x91", "\xCE\xBC", "\xE2\x82\xAC"}, rowOf);
  for (bool gzip : {false, true}) {
    SCOPED_TRACE(gzip ? "gzip" : "plain");
    BitmapFont f;
    ASSERT_TRUE(platform::LoadPsfFont(WriteFile(gzip ? "a.psf.gz" : "a.psf", font, gzip), f));
    EXPECT_EQ(f.Width(), 8);
    EXPECT_EQ(f.Height(), 14);
    for (int y = 0; y < 14; ++y) {
      EXPECT_EQ(Row(f, 'A', y), rowOf(0, y)) << y;
      EXPECT_EQ(Row(f, 0xB0, y), rowOf(1, y)) << y;
      EXPECT_EQ(Row(f, 0xE6, y), rowOf(2, y)) << y;
    }
    EXPECT_EQ(LitCount(f, ' '), 0);
    EXPECT_GT(LitCount(f, 'B'), 0);      // not in the font: the drawn glyph
    EXPECT_EQ(f.LoadedGlyphs(), 3 + 3);  // three glyphs and the blanks 0, 32, 255
  }
}

TEST_F(BitmapFontTest, PsfWithoutTableIsTakenInCodePageOrder) {
  auto rowOf = [](int g, int y) { return (g + y) & 0xFF; };
  // Version 1 header: magic, mode 0 (256 glyphs, no table), height 8.
  std::string v1 = std::string("\x36\x04\x00\x08", 4);
  for (int g = 0; g < 256; ++g)
    for (int y = 0; y < 8; ++y) v1 += static_cast<char>(rowOf(g, y));
  const std::string v2 = Psf2(256, 16, {}, rowOf);
  struct Case {
    const char* name;
    std::string bytes;
    int height;
  };
  for (const Case& c : {Case{"v1", v1, 8}, Case{"v2", v2, 16}}) {
    SCOPED_TRACE(c.name);
    BitmapFont f;
    ASSERT_TRUE(platform::LoadPsfFont(WriteFile(c.name, c.bytes, false), f));
    EXPECT_EQ(f.Height(), c.height);
    EXPECT_EQ(Row(f, 0xC4, 3), rowOf(0xC4, 3));
    EXPECT_EQ(Row(f, 'z', c.height - 1), rowOf('z', c.height - 1));
    EXPECT_EQ(LitCount(f, 255), 0);
  }
}

TEST_F(BitmapFontTest, MalformedFontFilesAreRefused) {
  auto rowOf = [](int g, int y) { return 0xFF; };
  const std::string good = Psf2(256, 16, {}, rowOf);
  std::string wide = good;
  wide[28] = 17;  // width 17
  std::string badSize = good;
  badSize[20] = 15;  // bytes per glyph not height x row bytes
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {{"empty", ""},
                        {"not a font", "hello, world"},
                        {"truncated glyphs", good.substr(0, good.size() - 100)},
                        {"truncated header", good.substr(0, 20)},
                        {"too wide", wide},
                        {"bad glyph size", badSize},
                        {"psf1 truncated", std::string("\x36\x04\x00\x10", 4) + std::string(100, 'x')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapFont f;
    EXPECT_FALSE(platform::LoadPsfFont(WriteFile("bad", c.bytes, false), f));
  }
  BitmapFont f;
  EXPECT_FALSE(platform::LoadPsfFont(dir_ + "_missing.psf", f));
}

TEST_F(BitmapFontTest, EveryCellSizeGetsAFontWithOrWithoutTheFontPackage) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{8, 8}, {8, 14}, {9, 14}, {8, 16}};
  for (bool system : {true, false}) {
    platform::SetFontDirectories(system ? std::vector<std::string>{"/usr/share/consolefonts"}
                                        : std::vector<std::string>{});
    for (const Size& s : sizes) {
      SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + (system ? " system" : " drawn"));
      const BitmapFont& f = platform::FontForCell(s.w, s.h);
      EXPECT_EQ(f.Width(), s.w);
      EXPECT_EQ(f.Height(), s.h);
      for (int ch : {int{'A'}, int{'g'}, int{'0'}, int{'#'}, 0xC4, 0xDB})
        EXPECT_GT(LitCount(f, static_cast<uint8_t>(ch)), 0) << ch;
      for (int ch : {32, 0, 255}) EXPECT_EQ(LitCount(f, static_cast<uint8_t>(ch)), 0) << ch;
      EXPECT_EQ(LitCount(f, 0xDB), s.w * s.h);  // full block
      if (!system) {
        EXPECT_EQ(f.LoadedGlyphs(), 0);
      }
    }
  }
}

// The tables made at build time hold the fonts the system's directories give when read.
TEST_F(BitmapFontTest, BuiltInFontsAreTheSystemFontsRead) {
  for (int height : {8, 14, 16}) {
    SCOPED_TRACE(height);
    platform::SetFontDirectories({"/usr/share/consolefonts", "/usr/share/kbd/consolefonts"});
    const BitmapFont built = platform::FontForCell(8, height);
    platform::SetFontDirectories({"/usr/share/consolefonts", "/usr/share/kbd/consolefonts", "/nonexistent"});
    const BitmapFont read = platform::FontForCell(8, height);
    if (read.LoadedGlyphs() == 0) GTEST_SKIP() << "no console font installed";
    EXPECT_EQ(built.LoadedGlyphs(), read.LoadedGlyphs());
    int differing = 0;
    for (int ch = 0; ch < 256; ++ch)
      for (int y = 0; y < height; ++y)
        if (Row(built, static_cast<uint8_t>(ch), y) != Row(read, static_cast<uint8_t>(ch), y)) ++differing;
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(BitmapFontTest, SystemConsoleFontsCoverTheCodePageInEveryHeight) {
  platform::SetFontDirectories({"/usr/share/consolefonts"});
  for (int height : {8, 14, 16}) {
    SCOPED_TRACE(height);
    const BitmapFont& f = platform::FontForCell(8, height);
    if (f.LoadedGlyphs() == 0) GTEST_SKIP() << "no console font installed";
    // What the program prints: the arrows, ASCII, accented letters, box drawing, Greek letters and
    // signs (block characters may come from the drawn font, which has them exactly).
    struct Range {
      int first, last;
    };
    for (const Range& r :
         {Range{0x18, 0x1B}, Range{0x20, 0x7E}, Range{0x80, 0xB1}, Range{0xB3, 0xDA}, Range{0xE0, 0xFE}})
      for (int ch = r.first; ch <= r.last; ++ch) EXPECT_TRUE(f.Loaded(static_cast<uint8_t>(ch))) << ch;
  }
}

TEST_F(BitmapFontTest, DrawnFontHasLinesWhereTheBoxCharactersNeedThem) {
  const BitmapFont f = platform::DrawnFont(8, 16);
  auto rowLit = [&](uint8_t ch, int y) {
    int n = 0;
    for (int x = 0; x < 8; ++x) n += f.Lit(ch, x, y);
    return n;
  };
  auto colLit = [&](uint8_t ch, int x) {
    int n = 0;
    for (int y = 0; y < 16; ++y) n += f.Lit(ch, x, y);
    return n;
  };
  EXPECT_EQ(rowLit(0xC4, 7), 8);   // horizontal line across the cell
  EXPECT_EQ(colLit(0xB3, 3), 16);  // vertical line down the cell
  EXPECT_EQ(rowLit(0xCD, 6), 8);   // double horizontal: two lines
  EXPECT_EQ(rowLit(0xCD, 8), 8);
  EXPECT_EQ(rowLit(0xCD, 7), 0);
  EXPECT_EQ(colLit(0xDA, 0), 0);  // the top-left corner has no left arm
  EXPECT_EQ(rowLit(0xDA, 7), 5);  // but a right arm from the centre
  EXPECT_EQ(colLit(0xDA, 3), 9);  // and a down arm from the centre
}

TEST_F(BitmapFontTest, NineDotCellsRepeatTheLastColumnOnlyForLineCharacters) {
  BitmapFont f(8, 14);
  for (int ch : {0xC4, int{'-'}, 0xBF})
    for (int x = 0; x < 8; ++x) f.Set(static_cast<uint8_t>(ch), x, 6, true);
  const BitmapFont nine = platform::WidenToNine(f);
  EXPECT_EQ(nine.Width(), 9);
  EXPECT_TRUE(nine.Lit(0xC4, 8, 6));
  EXPECT_FALSE(nine.Lit('-', 8, 6));
  EXPECT_FALSE(nine.Lit(0xBF, 8, 6));  // 0xBF is outside 0xC0..0xDF
  EXPECT_TRUE(nine.Lit('-', 7, 6));
}

}  // namespace
