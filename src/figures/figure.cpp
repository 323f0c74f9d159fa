/*
 * Converts between the texts a user gives and the figure's format and size: a file name's
 * extension to a format, a format to its extension, and "WxH" to a size.
 */
#include "figures/figure.h"

#include <cctype>

namespace figures {

std::optional<Format> FormatOfPath(const std::string& path) {
  const size_t dot = path.rfind('.');
  // A slash after the last dot means that the dot belongs to a directory: "out.d/plot" has no
  // extension.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "svg") return Format::kSvg;
  if (ext == "png") return Format::kPng;
  if (ext == "pdf") return Format::kPdf;
  return std::nullopt;
}

const char* Extension(Format format) {
  switch (format) {
    case Format::kSvg: return "svg";
    case Format::kPng: return "png";
    case Format::kPdf: return "pdf";
  }
  return "";
}

bool ParseSize(const std::string& text, Size& size) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  const auto whole = [](const std::string& t, int& v) {
    // At most four digits are let through, which is enough for 8000 and keeps stoi from
    // overflowing.
    if (t.empty() || t.size() > 4) return false;
    for (char c : t)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = std::stoi(t);
    return v >= 200 && v <= 8000;
  };
  // Both numbers go to a local first, so `size` keeps its value when either is refused.
  Size s;
  if (!whole(text.substr(0, x), s.width) || !whole(text.substr(x + 1), s.height)) return false;
  size = s;
  return true;
}

}  // namespace figures
