// The state of one call of the plot engine: its arguments, the screen geometry, margins,
// statistics of the arrays, ordinate graduations, zoom and template. Everything here starts
// again at every plot; what stays between plots is in plot_settings.h.
#pragma once
#include <string>

#include "base/array.h"

// Pixel size, text rows and text cell size of the graphics screen mode in use.
struct PlotGeometry {
  int W = 640, H = 344, R = 43, ch = 8, cw = 8;
};

// Extremes of the two arrays and of the modulus, and the derived spans.
struct PlotStats {
  double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
  double minMod = 0, maxMod = 0;
  double spanA = 0, spanB = 0;
  double gmax = 0, gmin = 0;
};

// Margins of the plot area, in text cells.
struct PlotMargins {
  int Left = 1, Right = 0, High = 1, Low = 1;
};

// Ordinate graduations: values of the lowest and highest line, number of intervals, label picture.
struct OrdinateGrads {
  double gmin_o = 0, gmax_o = 0;
  int K = 0;
  std::string format;
};

// A reference curve read from a ".GAB" table, drawn dashed over the plot.
struct PlotTemplate {
  std::string name;  // empty: no template
  int count = 0;
  Array<double> X, Y;     // abscissa in the display unit, ordinate in the unit of the ordinate
  std::string shiftText;  // down-shift S as typed
  double S = 0;           // down-shift, dB
};

struct PlotCall {
  // Arguments (arrays and eye are written back to the caller when the plot is left).
  int n = 0;
  const Array<double>* first = nullptr;
  const Array<double>* second = nullptr;
  std::string object, coords, arrays, eye;
  const Array<std::string>* labels = nullptr;

  int samplesPerSymbol = 1;
  PlotGeometry geometry;
  PlotMargins margins;
  PlotStats stats;
  OrdinateGrads ordinate;
  PlotTemplate reference;      // the reference curve of a ".GAB" table
  double zoom = 1;
  double verticalMargin = 0;   // fraction of the height above and below the curve
  double smoothingBandwidth = 0;  // hertz
  int smoothingHalfWidth = 0;     // samples

  bool Spe() const { return arrays == "SPE"; }
  bool Isotropic() const { return coords == "F" || coords == "C"; }
  bool Polar() const { return coords == "P" || coords == "PL"; }
  // A signal spectrum (object "S" in the frequency domain).
  bool SignalSpectrum() const;
  // A signal in the time domain: sample 0 on the left, the middle sample at the centre.
  bool SignalTime() const;
  // The eye diagram is drawn (asked for, and the frame has symbols).
  bool EyeOn() const;
};
