// The plot on the screen described for a report: its title (the canal's, the module and its
// position), its axes named with their units, its curves named by what they are, with the
// numbers of the plot's CSV. Stored in the plot figure (platform/plot_figure.h) for the batch.
#pragma once
#include "figures/figure.h"
#include "graphics/plot_call.h"

// The figure of the plot `c` whose points are in platform::Figure().
figures::Figure ReportFigureOf(const PlotCall& c);
// Names the plot's curves and stores its report figure in platform::Figure().
void DescribePlot(const PlotCall& c);
