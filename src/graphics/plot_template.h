// Plot templates: a reference curve (a spectrum mask, for instance) read from the table file
// STOCK\NAME.GAB, two columns (abscissa in the display unit, ordinate in the unit of the plot),
// and drawn dashed over the plot.
#pragma once
#include "graphics/plot_call.h"

// Reads the template c.reference.name; the table title is shown at the cursor. On failure (a name that
// is not plain, a missing or bad file: message shown by the table reader) the plot has no template.
bool LoadTemplate(PlotCall& c);
// Draws the loaded template (not in Fresnel, constellation or two-curve plots).
void DrawTemplate(const PlotCall& c);
