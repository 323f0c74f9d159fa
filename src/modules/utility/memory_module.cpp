/*
 * Prints two free-memory figures obtained from the platform layer; it has no parameters and leaves
 * the signal alone.
 */
#include "modules/utility/memory_module.h"

#include "modules/module_kit.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

void MemoryModule() {
  // There is no BEGIN branch, so the empty description is given again at every action.
  DescribeModule("Memory", {});
  if (S.Action == "HELP") {
    PrintHeading("Available memory");
  } else if (S.Action == "COMPUTE") {
    PrintNum(static_cast<double>(platform::FreeMemoryBytes()));
    Print(" bytes available for arrays,");
    PrintNum(static_cast<double>(platform::FreeDataBytes()));
    PrintLn(" for DGROUP");
  }
}
