/*
 * Splits CSV text into records with a small state machine over its bytes, then takes the first
 * record as the header and fits the others to its length. Numbers are converted later, on request,
 * one column at a time.
 */
#include "figures/csv_table.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace figures {

namespace {

// The fields of the records of `text`; false when a quoted field does not end.
bool Records(const std::string& text, std::vector<std::vector<std::string>>& records) {
  std::vector<std::string> record;
  std::string field;
  bool quoted = false, any = false;
  size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      record.push_back(field);
      field.clear();
      // A comma marks the record as started, so "a," gives two fields, the second empty, whereas a
      // blank line gives no record.
      any = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any || !field.empty()) {
        record.push_back(field);
        records.push_back(record);
      }
      record.clear();
      field.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  if (quoted) return false;
  if (any || !field.empty()) {
    record.push_back(field);
    records.push_back(record);
  }
  return true;
}

}  // namespace

std::vector<double> CsvTable::Numbers(size_t k) const {
  std::vector<double> v;
  for (const std::vector<std::string>& row : rows) {
    const std::string& f = k < row.size() ? row[k] : std::string();
    char* end = nullptr;
    errno = 0;
    const double x = f.empty() ? NAN : std::strtod(f.c_str(), &end);
    // strtod skips leading blanks and stops at the first odd character, so both ends are checked:
    // " 1" and "12abc" give NaN. "1e999" sets errno, and "inf" is dropped by the isfinite test
    // below.
    const bool whole = !f.empty() && end && *end == '\0' && errno == 0 && !std::isspace(static_cast<unsigned char>(f[0]));
    v.push_back(whole && std::isfinite(x) ? x : NAN);
  }
  return v;
}

bool ParseCsvTable(const std::string& text, CsvTable& table, std::string& error) {
  std::vector<std::vector<std::string>> records;
  if (!Records(text, records)) {
    error = "a quoted field does not end";
    return false;
  }
  if (records.empty()) {
    error = "it is empty";
    return false;
  }
  table = CsvTable();
  table.header = records[0];
  for (const std::string& name : table.header)
    if (name.empty()) {
      error = "its header has an empty column name";
      return false;
    }
  for (size_t r = 1; r < records.size(); ++r) {
    // Rows get exactly the header's length: with three columns, "1,2" becomes "1", "2", "" and a
    // fourth field is cut.
    records[r].resize(table.header.size());
    table.rows.push_back(records[r]);
  }
  return true;
}

}  // namespace figures
