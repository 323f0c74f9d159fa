// Reads the size of a PNG file from its header, to check the screens the front ends write.
#pragma once
#include <string>

#include "support/temp_dir.h"

namespace frontends_test {

struct PngSize {
  bool valid = false;
  int width = 0, height = 0;
};

inline PngSize ReadPngSize(const std::string& path) {
  std::string b = ReadFile(path);
  PngSize s;
  if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return s;
  const auto be32 = [&](size_t at) {
    return static_cast<int>((static_cast<unsigned char>(b[at]) << 24) | (static_cast<unsigned char>(b[at + 1]) << 16) |
                            (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]));
  };
  s.valid = true;
  s.width = be32(16);
  s.height = be32(20);
  return s;
}

}  // namespace frontends_test
