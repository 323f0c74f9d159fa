// The table of a sweep: one CSV row per run, with the run number, the values set and the results
// tabulated, under a header naming them after the canal in memory.
#pragma once
#include <string>
#include <vector>

#include "driver/sweep_plan.h"

// The header row: "Run", then "P,K title: parameter label" for each swept parameter and
// "P,R title: result name" for each result.
std::string SweepHeader(const std::vector<SweepAxis>& axes, const std::vector<ResultColumn>& columns);
// The row of run `run`: its number, the values set and the result texts ("" for a result that was
// not published).
std::string SweepRow(int run, const std::vector<std::string>& values, const std::vector<std::string>& results);
// The texts of the results of `columns` as the last pass of the run logged them ("" for one that
// was not published).
std::vector<std::string> LoggedColumns(const std::vector<ResultColumn>& columns);
