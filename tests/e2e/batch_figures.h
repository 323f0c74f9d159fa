// Figures read back from the batch output of the receiver modules: the bit error rate the coherent
// demodulation printed, the degradations of the Bit Error Rate table, pictures written as the
// program writes them.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

namespace e2e {

// `v` with `decimals` decimals, right-aligned in `width` characters (a "###.##" picture).
inline std::string Fixed(double v, int width, int decimals) {
  char text[40];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, v);
  return text;
}

// The bit error rate the coherent demodulation printed last ("BER = 2.04E-03"), -1 when none.
inline double LastBer(const std::string& out) {
  const size_t at = out.rfind("BER = ");
  return at == std::string::npos ? -1 : std::strtod(out.c_str() + at + 6, nullptr);
}

// The degradations for BER 1E-4 in the table of the Bit Error Rate module: total, due to the
// level, due to the distortion (the last three figures of its row); -1 when there is no table.
struct Degradation {
  double total = -1, level = -1, distortion = -1;
};
inline Degradation AtTenToMinusFour(const std::string& out) {
  Degradation d;
  const size_t table = out.find("Degradation (dB) due to:");
  const size_t row = table == std::string::npos ? table : out.find("\n 1.00E-04 ", table);
  if (row == std::string::npos) return d;
  const char* p = out.c_str() + row + 11;
  char* end = nullptr;
  double v[5];
  for (double& x : v) {
    x = std::strtod(p, &end);
    p = end;
  }
  d = {v[2], v[3], v[4]};
  return d;
}

}  // namespace e2e
