// The shape of the television test signal (a sine riding on a staircase of DC levels) as the
// generator "Sine and DC steps" and the differential gain/phase measurement both read it from
// the generator's parameters, and the check that the frame can hold it.
#pragma once
#include <string>

// Title of the generator, by which the measurement finds it in the canal.
extern const char kSineDcStepsTitle[];

struct SineDcShape {
  double fs = 0;  // sine frequency, Hz
  double ac = 0;  // peak-to-peak sine amplitude, V
  int nbsin = 0;  // sine periods per step
  int npa = 0;    // number of steps
  // Sine periods in the frame, Nbsin Npa.
  long long Periods() const { return static_cast<long long>(nbsin) * npa; }
};

// From the generator's parameters 2 to 5 as texts: Fs in the display unit, Ac, Nbsin and Npa
// (limited to -32768..32767 and rounded).
SineDcShape ReadSineDcShape(const std::string& fs, const std::string& ac, const std::string& nbsin,
                            const std::string& npa);
// "" when the frame of N samples holds the signal: Fs positive, Nbsin and Npa at least 1 and N a
// multiple of 4 Nbsin Npa (whole sine periods of at least 4 samples); otherwise the message.
std::string SineDcFrameFault(const SineDcShape& shape);
