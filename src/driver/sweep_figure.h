// The figure of a finished sweep (--plot FILE): its table read back and drawn, each result
// against the first varied value, a curve per value of a second one, log ordinates for rates.
#pragma once
#include <string>

#include "figures/figure.h"

// What the figure is drawn from: the sweep's canal, its table (written), the number of varied
// parameters, and the figure file with its size.
struct SweepFigureRequest {
  std::string canal;
  std::string tableFile;
  int axisCount = 1;
  std::string figureFile;
  figures::Size size;
};

// Draws the table as the figure file. False, after a one-line message on stderr, when the table
// cannot be read or the figure cannot be drawn or written.
bool WriteSweepFigure(const SweepFigureRequest& r);
