// A report figure (figures/report_figure.h) written to a host file, whole or not at all.
#pragma once
#include <string>

#include "figures/figure.h"

namespace platform {

// Draws `figure` in `format` at `size` into the host path `path`. False, with a message in
// `error`, when it cannot be drawn or written.
bool DrawReportFigure(const figures::Figure& figure, figures::Format format, figures::Size size,
                      const std::string& path, std::string& error);

}  // namespace platform
