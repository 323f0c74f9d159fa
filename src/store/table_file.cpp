/*
 * Loads a user's numeric table from disk into up to three arrays. ReadTable reads the whole file,
 * cuts the part after the comment lines into tokens, and takes the first token as the row count
 * and the following ones as values, row by row. Tokens are checked with IsNumberToken before Val
 * converts them. All checks come before the first array is resized, so a refused file leaves the
 * caller's columns as they were, with rows at 0.
 */
#include "store/table_file.h"

#include <cctype>
#include <cstdint>
#include <vector>

#include "base/basic_text.h"
#include "platform/host_files.h"
#include "ui/console.h"
#include "ui/messages.h"

namespace {

constexpr int kCommentLines = 24;
constexpr int kMaxRows = 32767;

// True when `token` is a whole decimal number: sign, digits with one point, optional E/D exponent.
bool IsNumberToken(const std::string& token) {
  size_t i = 0, n = token.size();
  if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(token[i]);
    if (std::isdigit(c)) {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // At least one digit must precede the exponent: "12." and ".5" pass, a lone "." or "+" does not.
  if (digits == 0) return false;
  if (i == n) return true;
  char e = static_cast<char>(std::toupper(static_cast<unsigned char>(token[i])));
  if (e != 'E' && e != 'D') return false;
  ++i;
  if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
  size_t expDigits = 0;
  for (; i < n && std::isdigit(static_cast<unsigned char>(token[i])); ++i) ++expDigits;
  return expDigits > 0 && i == n;
}

// The values after the comment lines, split at commas, blanks, tabs and line breaks.
std::vector<std::string> FreeFormTokens(const std::vector<std::string>& lines, size_t first) {
  std::vector<std::string> tokens;
  for (size_t l = first; l < lines.size(); ++l) {
    std::string cur;
    // The added blank closes the last token, so a value never runs on into the next line.
    for (char c : lines[l] + " ") {
      if (c == ',' || c == ' ' || c == '\t' || c == '\x1A') {
        // Separators in a row count as one: "1,,2" gives two tokens, not an empty value between
        // them.
        if (!cur.empty()) tokens.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
  }
  return tokens;
}

bool Refuse(const std::string& text) {
  MessageBox(text);
  return false;
}

}  // namespace

bool ReadTable(const std::string& name, const std::string& ext, int& rows, int columns, Array<double>& col1,
               Array<double>& col2, Array<double>& col3) {
  rows = 0;
  if (columns < 1 || columns > 3) throw BasicError(kIllegalFunctionCall);
  if (!platform::IsPlainName(name))
    return Refuse("Table name refused: " + name + "@Only a plain name of 1 to 8 letters or digits is allowed");
  const std::string path = "STOCK\\" + name + ext;
  std::string bytes;
  const platform::ReadResult read = platform::ReadFile(path, bytes);
  if (read != platform::ReadResult::kRead) return Refuse("Table file " + path + " " + platform::ReadProblem(read));
  std::vector<std::string> lines = platform::SplitLines(bytes);
  Print(lines.empty() ? std::string() : lines[0]);

  // Index 0 is the title and 1 to 24 are comments, so values start at index 25. A file with fewer
  // lines gives no tokens and is refused below.
  std::vector<std::string> tokens = FreeFormTokens(lines, 1 + kCommentLines);
  if (tokens.empty()) return Refuse("Table file " + path + " is too short:@the number of rows is missing");
  if (!IsNumberToken(tokens[0]))
    return Refuse("Table file " + path + ":@number of rows expected, found \"" + tokens[0] + "\"");
  double count = Val(tokens[0]);
  // The range is checked before CInt, so the conversion stays within bounds.
  if (count < 0 || count > kMaxRows)
    return Refuse("Table file " + path + ":@number of rows" + Str(count) + " out of range 0 to" + Str(kMaxRows));
  int n = CInt(count);
  int64_t needed = static_cast<int64_t>(n) * columns;
  if (needed * static_cast<int64_t>(sizeof(double)) > platform::FreeMemoryBytesOnce())
    return Refuse("Table file " + path + ":@not enough memory for" + Str(n) + " rows");
  // The row count itself is not a value, hence the minus 1. Tokens beyond the announced rows are
  // ignored.
  if (static_cast<int64_t>(tokens.size()) - 1 < needed)
    return Refuse("Table file " + path + " is shorter than announced:@" + Str(n) + " rows of" + Str(columns) +
                  " values expected");
  // With 3 columns, a bad token at t = 5 is reported in row (5 - 1) / 3 + 1 = 2.
  for (int64_t t = 1; t <= needed; ++t) {
    const std::string& tok = tokens[static_cast<size_t>(t)];
    if (!IsNumberToken(tok))
      return Refuse("Table file " + path + ", row" + Str(static_cast<double>((t - 1) / columns + 1)) +
                    ":@a number is expected, found \"" + tok + "\"");
  }

  col1.Redim(0, n - 1);
  if (columns > 1) col2.Redim(0, n - 1);
  if (columns > 2) col3.Redim(0, n - 1);
  Array<double>* cols[3] = {&col1, &col2, &col3};
  size_t t = 1;
  // Line breaks carry no meaning here: a row may span several lines, or several rows may share
  // one.
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < columns; ++c) (*cols[c])(r) = Val(tokens[t++]);
  rows = n;
  return true;
}
