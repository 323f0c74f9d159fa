/*
 * Keeps one copy of the program's function pointers and forwards the modules' requests to it,
 * doing nothing where a pointer is null.
 */
#include "modules/module_hooks.h"

namespace {

ModuleHooks installed;

}  // namespace

void InstallModuleHooks(const ModuleHooks& hooks) { installed = hooks; }

void HookParamScreen(int pos, std::string& move) {
  // Cleared first, so that without a hook the caller reads "" and not an old move.
  move.clear();
  if (installed.paramScreen) installed.paramScreen(pos, move);
}

void HookRunCanal(const std::string& mode, int pos1, int res1, std::string& out1, int pos2, int res2, std::string& out2,
                  int pos3, int res3, std::string& out3) {
  if (installed.runCanal) installed.runCanal(mode, pos1, res1, out1, pos2, res2, out2, pos3, res3, out3);
}
