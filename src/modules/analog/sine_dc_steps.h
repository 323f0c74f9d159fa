// Library entry 42 (@Analog): "Sine and DC steps", the source of the television test signal for
// differential gain and phase. It defines the frame (time grid, time domain) and fills it with a
// small sine riding on a staircase of DC levels, the sine restarting with the same phase at each
// step.
#pragma once
#include "modules/analog/sine_dc_shape.h"
#include "modules/module_descriptor.h"

[[nodiscard]] const ModuleDescriptor& SineDcSteps();

// True, with the shape of its staircase, when canal position `pos` holds a sine and DC steps.
bool SineDcStepsAt(int pos, SineDcShape& shape);
