// Library entry 7: how much memory is left, for signal arrays and for the program's small data.
#pragma once

void MemoryModule();
