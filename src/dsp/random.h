// Rnd: the one program-wide uniform generator, values in [0, 1).
#pragma once

double Rnd();
// Re-initiates the generator to its fixed state (the same sequence after every call).
void RandomizeFixed();
// Seeds the generator from the time of day.
void RandomizeTimer();
