// Library entry 22: adds to the signal copies of itself, each shifted in frequency, delayed and
// attenuated (interferers with the same modulation and bit rate), entered on the keyboard or read
// from a ".PER" table.
#pragma once

void Interferences();
