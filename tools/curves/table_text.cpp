/*
 * Formats numbers and assembles the final text of a table. CommentPage builds the opening part of
 * the comment, to which the caller may add lines before TableText checks the sizes and joins
 * everything. On a refusal TableText leaves its output text untouched.
 */
#include "table_text.h"

#include <cstdio>

namespace curves {

namespace {

constexpr size_t kCommentLines = 24;
constexpr size_t kTitleWidth = 80;
constexpr int kMaxRows = 32767;

}  // namespace

std::string FormatNumber(double v) {
  // The largest double needs 309 digits before the point, so 400 characters hold any value.
  char text[400];
  std::snprintf(text, sizeof text, "%.6f", v);
  std::string s = text;
  // Only zeros after a point may go; without this test "inf" or a whole number would be at risk.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A tiny negative such as -0.0000001 rounds to "-0.000000" and is cut to "-0".
  if (s == "-0") s = "0";
  return s;
}

std::vector<std::string> CommentPage(const std::vector<std::string>& description,
                                     const std::vector<std::string>& layout) {
  std::vector<std::string> page = {"Made by telvanor-curves (the command at the end makes it again) from"};
  page.insert(page.end(), description.begin(), description.end());
  page.push_back("");
  page.insert(page.end(), layout.begin(), layout.end());
  return page;
}

bool TableText(const Table& table, std::string& text, std::string& problem) {
  const std::string& title = table.title;
  const std::vector<std::string>& comment = table.comment;
  const std::vector<Row>& rows = table.rows;
  if (title.size() > kTitleWidth || title.find_first_of("\r\n") != std::string::npos) {
    problem = "the title must be one line of at most 80 characters";
    return false;
  }
  if (comment.size() > kCommentLines) {
    problem = "the comment page holds at most 24 lines";
    return false;
  }
  if (rows.size() > static_cast<size_t>(kMaxRows)) {
    problem = "a table holds at most 32767 rows";
    return false;
  }
  text = title + "\r\n";
  for (size_t k = 0; k < kCommentLines; ++k) text += (k < comment.size() ? comment[k] : "") + "\r\n";
  text += std::to_string(rows.size()) + "\r\n";
  for (const Row& r : rows) text += FormatNumber(r.a) + ", " + FormatNumber(r.b) + ", " + FormatNumber(r.c) + "\r\n";
  return true;
}

}  // namespace curves
