// The settings of screen #1 and the command line: defaults, the checks every source of a
// setting goes through, the unit factors and the test of the temporary-files path.
#pragma once
#include <string>

// Colour set of the adapter (7, 7, 15, 15, 0 on a Hercules adapter), pause on, arrays, last
// filter, ns and MHz, no temporary path, N = 256, no canal to restore.
void DefaultSettings();
// Colours 0..15 (frame, keys, title, warning, background).
bool IsValidColor(int c);
// N is a power of two from 32 to 8192.
bool IsValidN(int n);
// Seconds per unit for "ps" "ns" "\xE6s" "ms" "s"; false (factor unchanged) for another text.
bool TimeUnitFactor(const std::string& unit, double& factor);
// Hertz per unit for "Hz" "kHz" "MHz" "GHz"; false (factor unchanged) for another text.
bool FreqUnitFactor(const std::string& unit, double& factor);
// A temporary path as typed: empty, or ending with "\" or "/".
bool EndsWithSeparator(const std::string& path);
// Creates (and leaves) the file "TEST" in `path`; false when it cannot be created there.
bool TestTempPath(const std::string& path);
// The command line: up to six items each followed by a blank (upper-cased): the five colours
// (a colour outside 0..15 keeps the current one) and the beep length (a negative one is ignored).
void ApplyCommandLine(const std::string& commandLine);
