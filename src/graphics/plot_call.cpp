/*
 * Tests on a plot that depend on the shared state S besides the call's arguments.
 */
#include "graphics/plot_call.h"

#include "state/state.h"

bool PlotCall::SignalSpectrum() const { return object == "S" && S.Domain == "F"; }

bool PlotCall::SignalTime() const { return object == "S" && S.Domain == "T"; }

bool PlotCall::EyeOn() const { return eye == "Y" && S.SymbolCount > 0; }
