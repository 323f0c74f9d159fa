/*
 * Sets the accumulated filter back to a gain of 1, so that the "ALL" view shows only the filters
 * that follow.
 */
#include "modules/utility/filter_initiation.h"

#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

void Help() { PrintHeading("Beginning of the chain of filters to visualize"); }

void Compute() {
  // With "Last" there is no accumulated chain to restart.
  if (CurrentFilterView() != FilterViewMode::kAll || CurrentStorage() == StorageMode::kFiles) return;
  // In files mode the filter arrays do not exist: nothing to restart.
  Locate(-1, 7);
  PrintLn("Beginning of the chain of filters to visualize");
  // Sized again from the current N, so that indices 0 to N - 1 are valid whatever the arrays held
  // before.
  S.FilterRe.Redim(0, S.N - 1);
  S.FilterRe.Fill(1.0);
  S.FilterIm.Redim(0, S.N - 1);
}

}  // namespace

const ModuleDescriptor& FilterInitiation() {
  static const ModuleDescriptor module{
      10, "Filter initiation", LibraryGroup::kUtilities, {}, Help, nullptr, Compute,
  };
  return module;
}
