// The current screen (graphics with its text overlay, or the text screen) saved as PNG files, and
// the plot on it as SVG and CSV files beside its picture.
#pragma once
#include <cstddef>
#include <string>

#include "figures/figure.h"

namespace frontends {

// Writes the screen to `path`. False, with a message in `error`, when it cannot be written.
bool SaveScreenPng(const std::string& path, std::string& error);
// Writes the screen as <dir>/<name>.png, creating `dir` when missing (`name` must be a plain
// name), and with `withFigure` the plot figure as <dir>/<name>.svg and <dir>/<name>.csv beside it.
bool SavePlotFiles(const std::string& dir, const std::string& name, bool withFigure, std::string& error);
// Writes the plot figure's report figure (platform/plot_figure.h) as <dir>/<name>.svg, .png and
// .pdf at `size`, and its numbers as <dir>/<name>.csv.
bool SaveReportFigures(const std::string& dir, const std::string& name, figures::Size size, std::string& error);
// The line naming a screen written as `name` in the folder `dir` (UTF-8), at most `width`
// characters: the folder is left out when the whole path would not fit.
std::string ScreenWrittenNote(const std::string& dir, const std::string& name, size_t width);
// The first of SCREEN01.PNG .. SCREEN99.PNG not present in `dir`; "" when all are taken.
std::string NextScreenPngName(const std::string& dir);
// The screen-shot key (F12 in a terminal, PRTSCR in the window): the screen written as the first
// free SCREENnn.PNG in the working directory. Returns the line that tells the user, at most
// `width` characters (UTF-8).
std::string SaveNextScreenPng(size_t width);

}  // namespace frontends
