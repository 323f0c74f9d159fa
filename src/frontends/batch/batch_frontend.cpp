#include "frontends/batch/batch_frontend.h"

#include <unistd.h>

#include <iostream>
#include <vector>

#include "frontends/screen_png.h"
#include "frontends/screen_text.h"
#include "platform/plot_figure.h"
#include "platform/text_screen.h"

namespace frontends {

namespace {

// The text screen as code page 437 rows, trailing blanks and empty bottom rows left out.
std::vector<std::string> ScreenRows(const platform::TextScreen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= screen.Rows(); ++row) {
    const platform::Cell* cells = screen.RowCells(row);
    std::string text;
    for (int col = 0; col < platform::TextScreen::kCols; ++col) text += static_cast<char>(cells[col].ch);
    const size_t shown = text.find_last_not_of(std::string(" \0", 2));
    rows.push_back(shown == std::string::npos ? "" : text.substr(0, shown + 1));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

bool StandardOutputIsTerminal() {
  static const bool terminal = isatty(STDOUT_FILENO) == 1;
  return terminal;
}

}  // namespace

BatchFrontend::~BatchFrontend() {
  WriteOutScreens();
  if (progress_) progress_->Finish();  // a Loop ended by an error: its line is not left open
}

void BatchFrontend::WriteOutScreens() {
  if (out_.rdbuf()) out_.flush();
}

void BatchFrontend::Snapshot(const std::string& heading) {
  platform::EndIfRequested();
  if (record_) record_->screens.push_back({heading, ScreenRows(platform::Text())});
  if (!out_.rdbuf()) return;  // screens nobody reads (a sweep's runs) are not even composed
  out_ << HeadedScreenText(heading, platform::Text(), true);
  // On a terminal a person watches the screens come; elsewhere they go out with the stream's buffer
  // (and before anything written on standard error, which stays in order with them).
  if (StandardOutputIsTerminal()) out_.flush();
}

void BatchFrontend::Report(const std::string& line) {
  WriteOutScreens();
  Frontend::Report(line);
}

bool BatchFrontend::PlotReady(const std::string& name) {
  if (pngDir_.empty()) return true;
  std::string error;
  // A module's own graphics screen (the equalizer's) is a picture only: it was drawn without the
  // plot engine, which keeps the shapes and numbers of its plots.
  const bool figure = platform::Figure().OnScreen();
  const bool written = figure && style_.report ? SaveReportFigures(pngDir_, name, style_.size, error)
                                               : SavePlotFiles(pngDir_, name, figure, error);
  if (!written) {
    WriteOutScreens();
    std::cerr << "telvanor: " << error << "\n";
    plotLost_ = true;
  } else if (record_) {
    record_->plots.push_back({name, figure, figure ? platform::Figure().Report() : figures::Figure()});
  }
  return true;
}

void BatchFrontend::Progress(const std::string& what, int done, int total, bool ended) {
  if (StandardOutputIsTerminal()) return;  // the screens are written to the terminal: no line between them
  WriteOutScreens();
  if (!progress_) progress_ = std::make_unique<platform::ProgressLine>(STDERR_FILENO, what, total);
  progress_->Update(done, 0);
  if (!ended) return;
  progress_->Finish();
  progress_.reset();
}

}  // namespace frontends
