// What a batch run showed, kept for a report of the run: every screen written, in order, and
// every plot file written.
#pragma once
#include <string>
#include <vector>

#include "figures/figure.h"

namespace frontends {

struct BatchScreen {
  std::string heading;            // the line written above it ("--- Position 5: ... ---"), code page 437
  std::vector<std::string> rows;  // its rows, code page 437 bytes, trailing blanks and empty bottom rows left out
};

struct BatchPlot {
  std::string name;         // POSnn: <name>.png written in the plot folder
  bool figure;              // <name>.svg and <name>.csv written beside it
  figures::Figure report;   // the plot as a figure for a report (no panel when it is none)
};

struct BatchRecord {
  std::vector<BatchScreen> screens;
  std::vector<BatchPlot> plots;
};

}  // namespace frontends
