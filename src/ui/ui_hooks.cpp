/*
 * Keeps one copy of the program's hooks and checks for a null hook before each call.
 */
#include "ui/ui_hooks.h"

namespace {

UiHooks installed;

}  // namespace

void InstallUiHooks(const UiHooks& hooks) { installed = hooks; }

void HookBreakCheck(const std::string& key) {
  if (installed.breakCheck) installed.breakCheck(key);
}

bool HookRunningCanal() { return installed.runningCanal && installed.runningCanal(); }
