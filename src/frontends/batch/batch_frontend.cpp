#include "frontends/batch/batch_frontend.h"

#include <iostream>

#include "frontends/screen_png.h"
#include "frontends/screen_text.h"
#include "platform/cp437.h"
#include "platform/plot_figure.h"
#include "platform/text_screen.h"

namespace frontends {

void BatchFrontend::Snapshot(const std::string& heading) {
  platform::EndIfRequested();
  if (!out_.rdbuf()) return;  // screens nobody reads (a sweep's runs) are not even composed
  if (!heading.empty()) out_ << platform::Cp437ToUtf8(heading) << "\n";
  out_ << ScreenText(platform::Text(), true);
  out_.flush();
}

bool BatchFrontend::PlotReady(const std::string& name) {
  if (pngDir_.empty()) return true;
  std::string error;
  // A module's own graphics screen (the equalizer's) is a picture only: it was drawn without the
  // plot engine, which keeps the shapes and numbers of its plots.
  const bool figure = platform::Figure().OnScreen();
  const bool written = figure && style_.report ? SaveReportFigures(pngDir_, name, style_.size, error)
                                               : SavePlotPng(pngDir_, name, error) &&
                                                     (!figure || SavePlotSvgAndCsv(pngDir_, name, error));
  if (!written) {
    std::cerr << "telvanor: " << error << "\n";
    plotLost_ = true;
  }
  return true;
}

}  // namespace frontends
