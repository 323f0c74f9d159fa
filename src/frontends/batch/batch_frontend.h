// The batch front end (--run NAME): no key is ever read, every screen the program would have
// waited on is written to an output stream as UTF-8 text (none to a stream without a buffer),
// every finished plot as a PNG file in a folder ("plots" unless --png-dir names another; none for
// "", --no-png) with its SVG and CSV beside it when it is a plot of the plot engine (or, in the
// report style, the plot as figures for a report: SVG, PNG and PDF, with the CSV); tones and
// pauses take no time, the clock starting at noon. Given a record, it also keeps there every screen
// and every plot it writes.
#pragma once
#include <memory>
#include <ostream>
#include <string>

#include "frontends/batch/batch_record.h"
#include "figures/figure.h"
#include "platform/frontend.h"
#include "platform/progress_line.h"

namespace frontends {

// How the plots are written: the PC's picture, or figures for a report of `size`.
struct PlotStyle {
  bool report = false;
  figures::Size size;
};

class BatchFrontend : public platform::Frontend {
 public:
  BatchFrontend(std::ostream& out, const std::string& pngDir, PlotStyle style = PlotStyle(),
                BatchRecord* record = nullptr)
      : out_(out), pngDir_(pngDir), style_(style), record_(record) {}
  // Writes out the screens still in the stream's buffer.
  ~BatchFrontend() override;

  bool Poll(platform::KeyEvent& key) override {
    platform::EndIfRequested();
    platform::attention.store(false, std::memory_order_relaxed);
    return false;
  }
  // Never reached in a batch run (every wait returns at once); answers ESC so nothing hangs.
  platform::KeyEvent Wait() override {
    platform::EndIfRequested();
    return platform::KeyEvent{platform::kEsc, 0};
  }
  void Refresh() override {}
  void Tone(int hertz, double ticks) override {}
  void Sleep(double seconds) override {
    platform::EndIfRequested();
    clock_ += seconds;
  }
  double Seconds() override { return clock_; }
  bool Batch() const override { return true; }
  // Writes `heading` (when not empty) and the text screen without trailing blanks or empty rows;
  // flushed at once when standard output is a terminal, else at the end of the run or before a
  // line on standard error.
  void Snapshot(const std::string& heading) override;
  // The screens written out first, so that the line comes after them.
  void Report(const std::string& line) override;
  // Writes the screen as <pngDir>/<name>.png and the plot on it as <name>.svg and <name>.csv
  // beside it (platform/plot_figure.h), nothing without a folder; in the report style a plot of
  // the plot engine as <name>.svg, .png and .pdf report figures and <name>.csv. The plot screen is
  // then left at once (true).
  bool PlotReady(const std::string& name) override;
  // A Loop's passes on a progress line on standard error (platform/progress_line.h), unless
  // standard output is a terminal (the screens are written there).
  void Progress(const std::string& what, int done, int total, bool ended) override;
  // True once a plot could not be written (the run then does not end with status 0).
  bool PlotLost() const { return plotLost_; }

 private:
  void WriteOutScreens();
  std::ostream& out_;
  std::string pngDir_;
  PlotStyle style_;
  BatchRecord* record_;
  double clock_ = 12 * 3600.0;
  bool plotLost_ = false;
  std::unique_ptr<platform::ProgressLine> progress_;
};

}  // namespace frontends
