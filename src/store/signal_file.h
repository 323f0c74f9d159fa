// Signal files (".SIG" and the modules' scratch copies) and the procedure that combines a frame with them.
#pragma once
#include <string>

#include "driver/array.h"

// op: "W", "W+", "W*", "W/", "R", "R+", "R*", "R/", each with an optional final "A" (domain
// adaptation). On failure op becomes "ERROR".
void RW(Array<double>& re, Array<double>& im, std::string& op, const std::string& fileName, std::string& comment,
        double attDb, double phaseDeg);
