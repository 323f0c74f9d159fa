// What the command line asks of a batch run or a sweep: values set in the canal, swept parameters
// with their values, and the results to tabulate, each written "position,number[=value]".
#pragma once
#include <string>
#include <vector>

// Parameter `param` of canal position `position` set to `value` after the canal is read.
struct CanalChange {
  int position = 0, param = 0;
  std::string value;
};
// A swept parameter and its values, in order.
struct SweepAxis {
  int position = 0, param = 0;
  std::vector<std::string> values;
};
// Result `number` of the module at canal position `position`.
struct ResultColumn {
  int position = 0, number = 0;
};

// "P,K=TEXT" (TEXT trimmed, may be empty). False with a message in `error` otherwise.
bool ParseCanalChange(const std::string& assignment, CanalChange& change, std::string& error);
// "P,K=FROM:TO:STEP" (the values a Loop over the same range takes: FROM, FROM + STEP, ... as number
// texts) or "P,K=V1,V2,..." (the texts as given).
bool ParseSweepAxis(const std::string& assignment, SweepAxis& axis, std::string& error);
// "P,R" with R from 1 to 16.
bool ParseResultColumn(const std::string& columnText, ResultColumn& column, std::string& error);
// The runs of a sweep over its axes (one, or a grid of two): the values of each run, every value of
// the first axis with every value of the second.
std::vector<std::vector<std::string>> SweepRuns(const std::vector<SweepAxis>& axes);
// Largest number of runs of a sweep.
constexpr size_t kMaxSweepRuns = 100000;

// Checks a parameter or a result against the canal in memory (position within the canal,
// parameter within its module's count); false with a message in `error`.
bool ParameterInCanal(int position, int param, std::string& error);
// A result needs a module that publishes results ("*" title) at its position.
bool ResultInCanal(const ResultColumn& column, std::string& error);
// ParameterInCanal, and `value` one that the parameter's field could hold (a number for a number
// field...): false with what is wrong in `error`; `value` as the field holds it otherwise ("n" of a
// y/n field becomes "N").
bool ValueFitsParameter(int position, int param, std::string& value, std::string& error);
// ValueFitsParameter for every value of a swept parameter.
bool AxisInCanal(SweepAxis& axis, std::string& error);
