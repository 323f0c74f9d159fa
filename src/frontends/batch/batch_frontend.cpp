#include "frontends/batch/batch_frontend.h"

#include <unistd.h>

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
  if (!SavePlotPng(pngDir_, name, error) || (figure && !SavePlotSvgAndCsv(pngDir_, name, error))) {
    std::cerr << "telvanor: " << error << "\n";
    plotLost_ = true;
  }
  return true;
}

void BatchFrontend::Progress(const std::string& what, int done, int total, bool ended) {
  if (isatty(STDOUT_FILENO)) return;  // the screens are written to the terminal: no line between them
  if (!progress_) progress_ = std::make_unique<platform::ProgressLine>(STDERR_FILENO, what, total);
  progress_->Update(done, 0);
  if (!ended) return;
  progress_->Finish();
  progress_.reset();
}

}  // namespace frontends
