/*
 * Prints on one line the two free memory figures that the platform layer reports, for arrays and
 * for DGROUP; it takes no parameters, reads no signal and changes no state.
 */
#include "modules/utility/memory_module.h"

#include "modules/module_kit.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

void Help() { PrintHeading("Available memory"); }

void Compute() {
  PrintNum(static_cast<double>(platform::FreeMemoryBytes()));
  Print(" bytes available for arrays,");
  PrintNum(static_cast<double>(platform::FreeDataBytes()));
  PrintLn(" for DGROUP");
}

}  // namespace

const ModuleDescriptor& MemoryModule() {
  static const ModuleDescriptor module{
      7, "Memory", LibraryGroup::kUtilities, {}, Help, nullptr, Compute,
  };
  return module;
}
