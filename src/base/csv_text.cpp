/*
 * Turns texts into comma-separated records. CsvValue leaves blank text empty, rewrites a complete
 * number through Val, and quotes the rest; CsvRecord joins fields that must already be in that
 * form, since it adds no quotes.
 */
#include "base/csv_text.h"

#include <cctype>
#include <charconv>

#include "base/basic_text.h"

std::string CsvQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string CsvNumber(double v) {
  char buffer[32];
  // Without a precision, to_chars gives the shortest text that reads back as the same double.
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

// Val stops quietly at the first odd character, so the whole text is checked here: "12 km" must be
// quoted, not written as 12.
bool IsNumberText(const std::string& text) {
  const std::string t = Trim(text);
  size_t i = 0;
  const auto digits = [&] {
    size_t from = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    return i - from;
  };
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < t.size() && t[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i == t.size()) return true;
  const int exponent = std::toupper(static_cast<unsigned char>(t[i]));
  if (exponent != 'E' && exponent != 'D') return false;
  ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  return digits() > 0 && i == t.size();
}

std::string CsvValue(const std::string& text) {
  if (Trim(text).empty()) return "";
  return IsNumberText(text) ? CsvNumber(Val(text)) : CsvQuoted(text);
}

std::string CsvRecord(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t k = 0; k < fields.size(); ++k) line += (k ? "," : "") + fields[k];
  return line + "\r\n";
}
