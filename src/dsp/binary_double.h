// 8-byte IEEE 754 little-endian doubles as the program's binary files hold them.
#pragma once
#include <cstdint>
#include <cstring>

// Writes v into p[0..7], least significant byte first.
inline void PutDoubleLE(unsigned char* p, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// Reads the double held in p[0..7], least significant byte first.
inline double GetDoubleLE(const unsigned char* p) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
