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

}  // namespace frontends
