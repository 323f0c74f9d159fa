// Library entry 19 (@General purpose): a travelling-wave tube, or any other memoryless non-linear amplifier, given by
// the AM/AM and AM/PM curves of a ".TWT" table of STOCK\, behind an input attenuator that sets
// the input back-off; publishes the output back-offs of an unmodulated carrier and of the signal.
#pragma once
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& Twt();
