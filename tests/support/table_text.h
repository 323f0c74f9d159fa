// Table files for module tests: a title, the 24 comment lines, the row count and the rows.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Title, 24 comment lines, then `body` as written (CR LF line ends).
inline std::string TableText(const std::string& title, const std::string& body) {
  std::string text = title + "\r\n";
  for (int k = 0; k < 24; ++k) text += "comment\r\n";
  return text + body;
}

// Title, 24 comment lines, the row count and one row of three numbers per line, written with all
// their digits.
inline std::string TableText(const std::string& title, const std::vector<std::vector<double>>& rows) {
  std::string body = std::to_string(rows.size()) + "\r\n";
  for (const std::vector<double>& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) {
      char number[40];
      std::snprintf(number, sizeof number, "%.17g", row[c]);
      body += (c ? ", " : "") + std::string(number);
    }
    body += "\r\n";
  }
  return TableText(title, body);
}
