/*
 * Reads a finished sweep table back from disk, builds a figure from it and draws that to a file.
 * The title comes from S, so the swept canal must still be the one held there.
 */
#include "driver/sweep_figure.h"

#include <cstdio>

#include "base/basic_text.h"
#include "figures/table_figure.h"
#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/report_figure_file.h"
#include "state/state.h"

bool WriteSweepFigure(const SweepFigureRequest& r) {
  std::string text, error;
  figures::CsvTable table;
  if (!platform::ReadWholeFile(r.tableFile, text) || !figures::ParseCsvTable(text, table, error)) {
    std::fprintf(stderr, "telvanor: the figure of %s is not drawn: the table cannot be read\n", r.tableFile.c_str());
    return false;
  }
  // A blank canal title moves "Sweep of ..." up to the title and leaves the subtitle empty, so the
  // figure is not left without a heading. Both texts are converted from code page 437 to UTF-8 for
  // the figure.
  const std::string title = Trim(S.CanalTitle);
  const std::string subtitle = "Sweep of " + r.canal;
  const figures::Figure figure = figures::SweepFigure(table, r.axisCount,
                                                      platform::Cp437ToUtf8(title.empty() ? subtitle : title),
                                                      title.empty() ? "" : platform::Cp437ToUtf8(subtitle));
  if (figure.panels.empty()) {
    std::fprintf(stderr, "telvanor: %s is not drawn: the table has no result\n", r.figureFile.c_str());
    return false;
  }
  // A path whose ending gives no known format is drawn as SVG.
  const figures::Format format = figures::FormatOfPath(r.figureFile).value_or(figures::Format::kSvg);
  if (!platform::DrawReportFigure(figure, format, r.size, r.figureFile, error)) {
    std::fprintf(stderr, "telvanor: %s\n", error.c_str());
    return false;
  }
  return true;
}
