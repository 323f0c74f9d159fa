// How the PC's 16 colours are shown by a terminal with 8, 16 or 256 colours.
#pragma once

namespace frontends {

struct TerminalColour {
  int index;  // the terminal's colour number
  bool bold;  // a bright PC colour on an 8-colour terminal is shown as bold
};

// The terminal colour for PC colour `pc` (0..15) on a terminal of `colours` colours (8, 16, 256...).
// 256 colours: the nearest xterm colour to the PC's exact shade; 16: the ANSI colour of the same
// name; 8: the ANSI colour of the dark shade, bold for the bright ones.
TerminalColour ColourFor(int pc, int colours);

// How one cell is shown.
struct CellLook {
  int pair = 0;          // the colour pair (0: none, a terminal without colours)
  bool bold = false;     // a bright colour the pair cannot give, or bright text in monochrome
  bool reverse = false;  // monochrome: a background brighter than the text (selected fields, key letters)
  bool blink = false;    // PC colours 16..31
  bool blank = false;    // black on black with no pair for it: shown as a blank in another pair
};

// True when the terminal's pairs hold all 16 foregrounds on the 8 backgrounds.
bool BrightPairs(int colours, int pairs);
// The pair number for PC colours fg (0..15) on bg (0..7), 0 for black on black without bright
// pairs; every number is below `pairs` (1 + fg * 8 + bg with bright pairs, else (fg & 7) * 8 + bg).
int PairFor(int fg, int bg, int colours, int pairs);
// The look of PC colour fg (0..15, + 16 blinks) on bg (0..7) on a terminal of `colours` colours
// (0: none) and `pairs` colour pairs. Without bright pairs a bright colour is its dark shade in
// bold; without colours the cell is reversed when its background is brighter than its text.
CellLook LookFor(int fg, int bg, int colours, int pairs);

}  // namespace frontends
