// The CSV tables the program writes drawn as report figures: a plot's numbers (the abscissa,
// then its curves), LOOP.CSV (the loop's parameter, then its results) and a sweep's table ("Run",
// the varied values, then the results; each result against the first varied value, a curve per
// value of a second one).
#pragma once
#include <string>
#include <vector>

#include "figures/csv_table.h"
#include "figures/figure.h"

namespace figures {

struct TableLayout {
  bool sweep = false;          // a sweep's table
  size_t abscissa = 0;         // column of the abscissa
  size_t second = 0;           // column of a sweep's second varied value; 0 for none
  std::vector<size_t> curves;  // the columns drawn (those with a number)
};

// The layout of `table`. A sweep's table has `varied` varied values (1 or 2), or with 0 two when
// its second and third columns take every pair of their values once, and one otherwise.
TableLayout LayoutOfTable(const CsvTable& table, int varied = 0);

// A column's name for an axis or a legend: a sweep's "P,K title: label" as the label.
std::string ColumnTitle(const std::string& columnName);
// An axis named after a column: "Frequency (MHz)" is "Frequency" in "MHz".
Axis AxisOfColumn(const std::string& columnName);
// A logarithmic ordinate suits `curves` when none of their values is below 0 and the positive
// ones span more than two decades (a rate of 0 cannot be shown on it and is left out).
bool WantsLogOrdinate(const std::vector<Curve>& curves);

// The curves of `table` for the columns of `layout`, named after their columns (preceded by
// `prefix` when not empty): the points in the order of the abscissa, rows without one left out.
// A sweep with a second varied value gives a curve per value of it for each column.
std::vector<Curve> CurvesOfTable(const CsvTable& table, const TableLayout& layout, size_t column,
                                 const std::string& prefix);

// The figure of a sweep's table: a panel per result, titled `title` over `subtitle`.
Figure SweepFigure(const CsvTable& table, int varied, const std::string& title, const std::string& subtitle);

}  // namespace figures
