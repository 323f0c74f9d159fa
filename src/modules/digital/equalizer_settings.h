// The parameters of the auto-adaptive equalizer (library entry 35) read as numbers and choices,
// and what in them would make a computation crash, hang or spread overflows.
#pragma once
#include <string>

enum class Signature { kNone, kAcquire, kHold };

struct EqualizerSettings {
  int nUp = 3, nDown = 3;          // coefficients before (later inputs) and after the central one
  bool recursive = true;           // the downstream taps act on past outputs
  bool signError = false;          // algorithms "N": the sign of the error ("A": the error itself)
  bool downstreamControl = false;  // algorithms "x2": regressors and error of the output side
  bool estimatedError = true;      // error against the decided symbol ("Real": the transmitted one)
  double mu = .02;                 // coefficient step
  double dRo = 1;                  // selectivity step, dB
  double to = 3e-9;                // time step of the offset, seconds
  double frames = 10;              // frames allowed for the convergence
  bool allSymbols = true;          // AM and QAM: adapt on every symbol ("Periphery": outer ones)
  Signature signature = Signature::kNone;
  double rmsMax = 10;             // RMS-error threshold of a signature, percent
  double roLogMax = 30;           // largest selectivity a signature tries, dB
  bool inNoiseBandwidth = false;  // the equalizer is part of the receiver noise bandwidth
};

// The numbers of a comma list: the first count - 1 items taken before their commas, the last one
// what remains; a missing item reads 0.
void CommaNumbers(const std::string& text, int count, double* out);
// The settings from Param(1..10); tap counts rounded and limited to 16 bits, To in seconds.
EqualizerSettings ReadEqualizerSettings();
// Symbols of the convergence: SymbolCount times the frames, rounded, limited to 32 bits.
long ConvergenceLength(const EqualizerSettings& p, int symbolCount);
// A message for what the computation cannot take (values from a canal file are not checked at
// entry), "" when the settings are sound.
std::string SettingsProblem(const EqualizerSettings& p, int symbolCount);
