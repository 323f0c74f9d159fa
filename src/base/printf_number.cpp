#include "base/printf_number.h"

#include <charconv>

namespace {

// Room for "%f" of the largest double: 309 digits, a sign, a point and the decimals.
constexpr int kRoom = 400;

std::string Written(double v, std::chars_format format, int precision) {
  char text[kRoom];
  const std::to_chars_result r = std::to_chars(text, text + kRoom, v, format, precision);
  return std::string(text, r.ptr);
}

}  // namespace

std::string FixedText(double v, int decimals) { return Written(v, std::chars_format::fixed, decimals); }

std::string GeneralText(double v, int digits) { return Written(v, std::chars_format::general, digits); }
