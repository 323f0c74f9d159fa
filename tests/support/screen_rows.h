// Screen texts as the scripted front ends keep them (one line per row) cut into rows.
#pragma once
#include <sstream>
#include <string>
#include <vector>

namespace canal_test {

inline std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

// The first row of `screen` that holds `text`, empty when none.
inline std::string RowWith(const std::string& screen, const std::string& text) {
  for (const std::string& row : Rows(screen))
    if (row.find(text) != std::string::npos) return row;
  return "";
}

}  // namespace canal_test
