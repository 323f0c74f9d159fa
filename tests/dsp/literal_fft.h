// The two transforms computed literally, as the recipe writes them, for the bit-identity tests of
// the fast kernel. Built in a unit of its own with contraction of multiply-add off whatever the
// build's flags, so that a kernel compiled with fused operations differs from it and fails.
#pragma once
#include <vector>

// In place on x + jy (n elements), sigma -1 or +1 the sign of the kernel, without scaling.
void LiteralRadix2(std::vector<double>& x, std::vector<double>& y, int n, double sigma);
void LiteralRadix4(std::vector<double>& x, std::vector<double>& y, int n, double sigma);
