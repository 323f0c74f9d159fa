#include "modules/utility/filter_initiation.h"

#include "modules/module_kit.h"
#include "state/state.h"
#include "ui/console.h"
#include "ui/messages.h"

void FilterInitiation() {
  DescribeModule("Filter initiation", {});
  if (S.Action == "HELP") {
    PrintHeading("Beginning of the chain of filters to visualize");
  } else if (S.Action == "COMPUTE" && S.FilterView == "ALL" && S.Storage != "F") {
    // In files mode the filter arrays do not exist: nothing to restart.
    Locate(-1, 7);
    PrintLn("Beginning of the chain of filters to visualize");
    S.FilterRe.Redim(0, S.N - 1);
    S.FilterRe.Fill(1.0);
    S.FilterIm.Redim(0, S.N - 1);
  }
}
