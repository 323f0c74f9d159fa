/*
 * Renders the figure in memory before WriteWholeFile is called, so a figure that cannot be drawn
 * leaves the file at the path untouched.
 */
#include "platform/report_figure_file.h"

#include "figures/report_figure.h"
#include "platform/host_files.h"
#include "platform/whole_file.h"

namespace platform {

bool DrawReportFigure(const figures::Figure& figure, figures::Format format, figures::Size size,
                      const std::string& path, std::string& error) {
  const std::string bytes = figures::RenderReportFigure(figure, format, size, error);
  if (bytes.empty()) {
    // A message from the renderer is kept.
    if (error.empty()) error = "the figure could not be drawn";
    return false;
  }
  if (WriteWholeFile(path, bytes)) return true;
  error = "cannot write " + path;
  return false;
}

}  // namespace platform
