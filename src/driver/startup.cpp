/*
 * Takes the program from launch to the session and turns its ways out into an exit status,
 * ProgramExit included. Settings are layered, a later source replacing an earlier one.
 * S.ColorFrame is also a switch: 0 skips the intro screen and writes the module listing in place
 * of the session.
 */
#include "driver/startup.h"

#include "base/basic_text.h"
#include "base/errors.h"
#include "driver/intro_screen.h"
#include "driver/rs_val.h"
#include "driver/run.h"
#include "driver/session.h"
#include "driver/settings.h"
#include "dsp/random.h"
#include "graphics/adapter.h"
#include "library/library_build.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

bool StartSettings(const std::string& commandLine) {
  InstallProgramHooks();
  const bool found = ProbeAdapters();
  S.SkipWaits = "N";
  if (!found) return false;
  DefaultSettings();
  ReadSettingsFile();
  // Set again after the settings file, so a beep length from there does not last; only the command
  // line can change it.
  S.BeepLength = 3;
  ApplyCommandLine(commandLine);
  return true;
}

int ProgramMain(const std::string& commandLine, const std::string& openCanal) {
  try {
    if (!StartSettings(commandLine)) {
      MessageBox("No graphic card !");
      Cls();
      return 1;
    }
    if (S.ColorFrame != 0 && !IntroScreen()) return 0;
    ShowPatient();
    S.Action = "BEGIN";
    S.Answer = "Y";
    if (S.ColorFrame == 0) return WriteModuleListing();
    BuildLibrary();
    ScreenFrame(0);
    RandomizeFixed();
    if (!openCanal.empty()) {
      S.CanalToRestore = UCase(openCanal);
      LoadCanalToRestore();
    }
    // Errors outside a computation (canal editor, parameter screens) end the program the same
    // way, so that an edited canal is kept.
    UnderErrorHandler(Session);
    return 1;
  } catch (const ProgramExit& e) {
    return e.status;
  }
}
