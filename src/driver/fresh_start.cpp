/*
 * Gives each holder of state outside the record S its own reset call, so something new that lives
 * between runs needs a call here too, or a second run in the same process starts from the first
 * one's leftovers.
 */
#include "driver/fresh_start.h"

#include "driver/results_log.h"
#include "dsp/random.h"
#include "frame/noise_bandwidth.h"
#include "graphics/plot_settings.h"
#include "graphics/text_cursor.h"
#include "modules/channel/interference_reduction_factor.h"
#include "modules/module_kit.h"
#include "modules/utility/graphics_module.h"
#include "modules/published_tables.h"
#include "platform/framebuffer.h"
#include "platform/plot_figure.h"
#include "platform/text_screen.h"
#include "state/state.h"
#include "ui/console.h"

void ResetToFreshStart() {
  ResetRunState();
  platform::ResetGraphics();
  platform::Figure() = platform::PlotFigure();
  platform::ResetTextScreen();
  ResetConsole();
  ResetPlotSettings();
  ResetTextCursor();
  CloseNoiseBandwidthFile();
  ResetResultsLog();
  ForgetResultNames();
  ResetInterferenceReductionFactor();
  ResetGraphicsModule();
  // RunReportWriter switches this on for its run.
  KeepPublishedTables(false);
  RandomizeFixed();
}
