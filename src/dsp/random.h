// Rnd: the one program-wide uniform generator, values in [0, 1).
// The generator is the 32-bit Mersenne Twister MT19937 (the outputs of std::mt19937); each value
// is the 24 high bits of one output divided by 2^24, so it is exact in single precision.
#pragma once

double Rnd();
// Re-initiates the generator to its fixed state (the same sequence after every call): MT19937
// seeded with 4294967295, the 32-bit pattern of -1. The program starts in that state too.
void RandomizeFixed();
// Seeds the generator from the time of day (milliseconds since midnight).
void RandomizeTimer();
