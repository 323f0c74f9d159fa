#include "frontends/terminal/terminal_palette.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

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

}  // namespace
}  // namespace frontends
