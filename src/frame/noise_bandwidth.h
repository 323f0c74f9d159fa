// Noise-bandwidth accounting of the filters of a run (the NBW file and the cumulated filter).
#pragma once
#include <string>

// command "Y": open (and on the first included filter of a run, reset) the NBW file; "": record
// H_k = hre + j him; "C": close; anything else: nothing.
void NoiseBandwidth(int k, double hre, double him, const std::string& command);
// Closes the NBW file if a filter left it open (a run ended by an error, tests).
void CloseNoiseBandwidthFile();
