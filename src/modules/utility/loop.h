// Library entry 6 (@Utilities): module Loop, put last in a canal. It runs the rest of the canal once per value
// of one swept parameter, collects up to three results of other modules, and tabulates them with
// their means on screen, in the LOOP file of the temporary directory and in LOOP.CSV beside it.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& Loop();
