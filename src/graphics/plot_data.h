// The numbers of a plot in its own units, written beside its picture as CSV: the abscissa of
// each point in the display unit (time or frequency, the time from the symbol instant in an eye
// diagram, the caller's abscissa for result curves) and the curve values as the graduations read
// them (degrees for a phase, dB for a logarithmic modulus).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "graphics/plot_call.h"

class PlotData {
 public:
  // Takes the units and references of the plot `c` (geometry, statistics, smoothing, zoom).
  explicit PlotData(const PlotCall& c);

  // Names of the columns: the abscissa, then the curves the plot draws, each named by what it is.
  std::vector<std::string> Columns() const;
  // Names of the first and the second curve, with their units: "Signal, real part (I)",
  // "Spectrum, modulus (dB)", "Theoretical BER" (result curves: labels 3 and 4 of the caller).
  std::string FirstName() const;
  std::string SecondName() const;
  // Name and unit of the abscissa ("Time", "ns").
  std::string AbscissaName() const;
  std::string AbscissaUnit() const;
  // What the arrays are: "Signal", "Spectrum", "Impulse response", "Frequency response".
  std::string Subject() const;
  // Whether the result curves are bit error rates, drawn as log10 of the rate.
  bool BerCurves() const;
  // A result curve's value as the CSV gives it: a bit error rate itself (0 for none), else as drawn.
  double CurveValue(double drawn) const;
  // Abscissa of the point at offset k from the centre, array index j, screen abscissa x.
  double Abscissa(int k, int j, double x) const;
  // A modulus in the unit of the ordinate: itself, or in dB on a logarithmic plot (none for 0).
  std::optional<double> Module(double modulus) const;
  // A phase in radians, in degrees.
  static double Degrees(double phase);

 private:
  const PlotCall& c_;
  double step_ = 1;         // display units per sample
  double eyeStep_ = 0;      // world units per sample in the eye diagram
  double speOrigin_ = 0;    // result curves: abscissa of point 0 ...
  double speSpacing_ = 1;   // ... and per point
  double levelOffset_ = 0;  // dB added to 20 log10 of a modulus
  bool level_ = false;      // dB of the power in the smoothing bandwidth (else relative to the peak)
};
