/*
 * Writes the plot under the first number that neither file uses, so earlier exports are kept.
 */
#include "graphics/plot_export.h"

#include <cstdio>

#include "platform/host_files.h"
#include "platform/plot_csv.h"
#include "platform/plot_svg.h"

std::string ExportPlot() {
  for (int number = 1; number <= 99; ++number) {
    char base[8];
    std::snprintf(base, sizeof base, "PLOT%02d", number);
    const std::string svg = std::string(base) + ".SVG", csv = std::string(base) + ".CSV";
    // One file of a pair is enough to skip its number: a lone PLOT01.CSV leads to PLOT02.
    if (platform::FileExists(svg) || platform::FileExists(csv)) continue;
    // A failed write ends the export; no further number is tried.
    if (!platform::WritePlotSvg(platform::HostPath(svg))) return "Plot not written: cannot write " + svg;
    if (!platform::WritePlotCsv(platform::HostPath(csv))) {
      platform::RemoveFile(svg);  // the two go together
      return "Plot not written: cannot write " + csv;
    }
    return "Plot written to " + svg + " and " + csv;
  }
  return "Plot not written: PLOT01.SVG to PLOT99.SVG all exist";
}
