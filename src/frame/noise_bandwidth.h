// Noise-bandwidth accounting of the filters of a run (the NBW file and the cumulated filter).
#pragma once
#include <string>

// command "Y": open (and on the first included filter of a run, reset) the NBW file; "": record
// H_k = hre + j him; "C": close; anything else: nothing.
void NoiseBandwidth(int k, double hre, double him, const std::string& command);
// Closes the NBW file if a filter left it open (a run ended by an error, tests).
void CloseNoiseBandwidthFile();
// A run starts with no bandwidth recorded: the NBW file of an earlier run is removed, so that a
// canal without an included filter never reads another canal's bandwidth. Error 76 when it
// stays (a directory of temporary files that cannot be written).
void ForgetNoiseBandwidth();
