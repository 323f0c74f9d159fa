// Plot templates: a reference curve (a spectrum mask, for instance) read from the table file
// STOCK\NAME.GAB, two columns (abscissa in the display unit, ordinate in the unit of the plot),
// and drawn dashed over the plot.
#pragma once
#include "graphics/plot_call.h"

// Reads the template c.tpl.name (a plain file name); the table title is shown at the cursor.
// On failure (message shown by the reader, or a name that is not plain) the plot has no template.
bool LoadTemplate(PlotCall& c);
// Draws the loaded template (not in Fresnel, constellation or two-curve plots).
void DrawTemplate(const PlotCall& c);
