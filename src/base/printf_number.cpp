#include "base/printf_number.h"

#include <charconv>

namespace {

size_t Written(double v, std::chars_format format, int precision, char* text) {
  const std::to_chars_result r = std::to_chars(text, text + kPrintfNumberRoom, v, format, precision);
  return static_cast<size_t>(r.ptr - text);
}

}  // namespace

size_t FixedChars(double v, int decimals, char* text) { return Written(v, std::chars_format::fixed, decimals, text); }

std::string FixedText(double v, int decimals) {
  char text[kPrintfNumberRoom];
  return std::string(text, FixedChars(v, decimals, text));
}

std::string GeneralText(double v, int digits) {
  char text[kPrintfNumberRoom];
  return std::string(text, Written(v, std::chars_format::general, digits, text));
}

void AppendGeneralText(std::string& out, double v, int digits) {
  char text[kPrintfNumberRoom];
  out.append(text, Written(v, std::chars_format::general, digits, text));
}
