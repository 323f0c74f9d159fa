#include "frontends/terminal/terminal_palette.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace frontends {
namespace {

struct Case {
  int pc, colours, index;
  bool bold;
};

TEST(TerminalPaletteTest, PcColoursOnTerminalsOf256_16And8Colours) {
  const Case cases[] = {
      // 256 colours: the nearest xterm shade of the PC's exact colour.
      {0, 256, 16, false},    // black 000000
      {1, 256, 19, false},    // blue 0000AA
      {6, 256, 130, false},   // brown AA5500, not the yellow of ANSI colour 3
      {7, 256, 248, false},   // light grey AAAAAA (grey ramp)
      {8, 256, 240, false},   // dark grey 555555
      {14, 256, 227, false},  // yellow FFFF55
      {15, 256, 231, false},  // white
      // 16 colours: the ANSI colour of the same name.
      {1, 16, 4, false},
      {3, 16, 6, false},
      {4, 16, 1, false},
      {6, 16, 3, false},
      {9, 16, 12, false},
      {12, 16, 9, false},
      {15, 16, 15, false},
      // 8 colours: the dark ANSI colour, bold for the bright ones.
      {2, 8, 2, false},
      {10, 8, 2, true},
      {14, 8, 3, true},
      {8, 8, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pc " + std::to_string(c.pc) + " on " + std::to_string(c.colours));
    TerminalColour t = ColourFor(c.pc, c.colours);
    EXPECT_EQ(t.index, c.index);
    EXPECT_EQ(t.bold, c.bold);
  }
}

TEST(TerminalPaletteTest, SixteenPcColoursStayDistinctOnEveryTerminal) {
  for (int colours : {256, 16, 8}) {
    SCOPED_TRACE(std::to_string(colours) + " colours");
    std::set<std::pair<int, bool>> seen;
    for (int pc = 0; pc < 16; ++pc) {
      TerminalColour t = ColourFor(pc, colours);
      EXPECT_TRUE(t.index >= 0 && t.index < colours) << "pc " << pc;
      EXPECT_TRUE(seen.insert({t.index, t.bold}).second) << "pc " << pc << " looks like an earlier colour";
    }
  }
}

// How a cell is shown on each kind of terminal: a bright colour that the terminal's colour pairs
// cannot give is bold, every pair number exists, and without colours the selected field or
// choice (ColorBack on 7) differs from the normal text (7 on ColorBack).
TEST(TerminalPaletteTest, CellsLookRightOnEveryTerminal) {
  struct Terminal {
    const char* name;
    int colours, pairs;
  };
  const Terminal terminals[] = {{"xterm-256color", 256, 65536},
                                {"16 colours, 256 pairs", 16, 256},
                                {"16 colours, 64 pairs", 16, 64},
                                {"screen", 8, 64},
                                {"no colour", 0, 0}};
  for (const Terminal& t : terminals) {
    SCOPED_TRACE(t.name);
    std::set<std::pair<int, bool>> shades;
    for (int fg = 0; fg < 16; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        const CellLook look = LookFor(fg, bg, t.colours, t.pairs);
        if (t.colours > 0) {
          EXPECT_GE(look.pair, 1);
          EXPECT_LT(look.pair, t.pairs) << fg << " on " << bg;
          EXPECT_FALSE(look.reverse);
        } else {
          EXPECT_EQ(look.pair, 0);
        }
      }
      if (t.colours == 0) continue;
      const CellLook look = LookFor(fg, 1, t.colours, t.pairs);
      const TerminalColour pairColour = ColourFor(fg, t.pairs > 16 * 8 ? t.colours : 8);
      shades.insert({pairColour.index, look.bold});
      // Bright colours look bright: as their own shade, or bold over the dark one.
      if (fg >= 8 && t.colours < 256 && t.pairs <= 16 * 8) {
        EXPECT_TRUE(look.bold) << "colour " << fg;
      }
    }
    if (t.colours > 0) {
      EXPECT_EQ(shades.size(), 16u) << "the 16 colours stay apart";
    }
    for (int back = 0; back < 7; ++back) {
      SCOPED_TRACE("ColorBack " + std::to_string(back));
      const CellLook normal = LookFor(7, back, t.colours, t.pairs), selected = LookFor(back, 7, t.colours, t.pairs);
      EXPECT_FALSE(normal.pair == selected.pair && normal.reverse == selected.reverse && normal.bold == selected.bold);
      if (t.colours == 0) {
        EXPECT_FALSE(normal.reverse);
        EXPECT_TRUE(selected.reverse);
      }
    }
    // The first letter of a key label (black on white) stands out from the rest (2 on black).
    const CellLook key = LookFor(0, 7, t.colours, t.pairs), rest = LookFor(2, 0, t.colours, t.pairs);
    EXPECT_FALSE(key.pair == rest.pair && key.reverse == rest.reverse);
    EXPECT_TRUE(LookFor(16 + 12, 1, t.colours, t.pairs).blink);
  }
}

}  // namespace
}  // namespace frontends
