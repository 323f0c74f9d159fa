// A CSV file as the program writes them (RFC 4180: fields in double quotes with quotes doubled,
// CR LF or LF line ends), read back as a header and rows of fields; numbers read from the fields.
#pragma once
#include <string>
#include <vector>

namespace figures {

struct CsvTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;  // each as long as the header (cut or filled with "")
  // The numbers of column `k`, NaN where a field is empty or not wholly a number.
  std::vector<double> Numbers(size_t k) const;
};

// Reads `text` (a UTF-8 byte order mark is skipped); false with a message in `error` when it has
// no header, a quote is left open, or a column name is empty.
bool ParseCsvTable(const std::string& text, CsvTable& table, std::string& error);

}  // namespace figures
