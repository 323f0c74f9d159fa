// The text of a table file as the program's table reader takes it: a title line, 24 comment
// lines, the number of rows, then one row of three numbers per line (CR LF line ends).
#pragma once
#include <string>
#include <vector>

#include "table_rows.h"

namespace curves {

// A number with at most six decimals, trailing zeros removed ("-33.97940", "0.5", "10").
std::string FormatNumber(double v);

struct Table {
  std::string title;                 // shown on the screen when a module reads the table
  std::vector<std::string> comment;  // at most 24 lines; the rest of the page is left empty
  std::vector<Row> rows;
};

// The comment page of a table made by the tool: how it was made (`description`), then what its
// columns and rows hold (`layout`).
std::vector<std::string> CommentPage(const std::vector<std::string>& description,
                                     const std::vector<std::string>& layout);

// The whole file. False with `problem` when the title is not one line of at most 80 characters
// (it is shown on one screen row), the comment has more than 24 lines or the rows are too many.
bool TableText(const Table& table, std::string& text, std::string& problem);

}  // namespace curves
