// The plot engine: draws a pair of arrays on the graphics screen in one of the coordinate systems,
// runs the commands of the plot screen, and returns in text mode (80 x 25).
#pragma once
#include <string>

#include "base/array.h"

// n: points (N for the signal and the filter, the number of curve points with arrays "SPE");
// first, second: elements 0..n-1 (real and imaginary parts, or two result curves);
// object: "S" signal, "F" filter, "" other callers; coords: "R", "P", "PL", "F", "C";
// arrays (in/out): "A", "B", "AB" or "SPE" (forced to "B" in "F" and "C");
// labels: 0..6, read with "SPE" only (0 curve kind, 1 ordinate title, 2 abscissa title,
// 5 points per abscissa unit, 6 abscissa of point 0); answer (out): "Y" when the user asked to
// modify the module's parameters, else "N"; eye (in/out): "Y" eye diagram, "N" normal.
void PlotArrays(int n, const Array<double>& first, const Array<double>& second, const std::string& object,
                const std::string& coords, std::string& arrays, const Array<std::string>& labels, std::string& answer,
                std::string& eye);
