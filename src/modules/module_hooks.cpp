/*
 * Passes the modules' requests on to the routines installed last, or gives an empty answer when a
 * hook is null.
 */
#include "modules/module_hooks.h"

namespace {

ModuleHooks installed;

}  // namespace

void InstallModuleHooks(const ModuleHooks& hooks) { installed = hooks; }

void HookParamScreen(int pos, std::string& move) {
  // Cleared first, so that a null hook does not leave the caller's old text.
  move.clear();
  if (installed.paramScreen) installed.paramScreen(pos, move);
}

std::vector<std::string> HookRunCanal(const std::string& mode, const std::vector<ResultRequest>& wanted) {
  if (installed.runCanal) return installed.runCanal(mode, wanted);
  return std::vector<std::string>(wanted.size());
}
