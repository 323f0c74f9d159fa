// Signal files (".SIG" and the modules' scratch copies) and the procedure that combines a frame with them.
//
// Layout (little-endian): comment 256 bytes (unused bytes blanks), Domain 1 byte at 256, N int16
// at 257, Ut, Uf, dT, dF doubles at 259, 267, 275, 283, 8 reserved bytes (zeros) at 291, then
// sample i as two doubles (real, imaginary) at 299 + 16 i. A file is always written whole.
#pragma once
#include <string>

#include "base/array.h"

// op: "W", "W+", "W*", "W/", "R", "R+", "R*", "R/", each with an optional final "A" (domain
// adaptation). On failure op becomes "ERROR". attDb in dB and phaseDeg in degrees give the
// complex gain applied to the transferred samples (none when both are 0).
void RW(Array<double>& re, Array<double>& im, std::string& op, const std::string& fileName, std::string& comment,
        double attDb, double phaseDeg);
