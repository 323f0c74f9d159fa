/*
 * Turns the texts that describe a sweep into axes, columns and runs, and checks them against the
 * canal held in S. Parsing looks only at syntax and fixed limits; the checks against the canal
 * come second and need it to be read already. Values stay text throughout, and a refusal leaves
 * its message in the error argument.
 */
#include "driver/sweep_plan.h"

#include <algorithm>
#include <cctype>

#include "base/basic_text.h"
#include "base/csv_text.h"
#include "base/sweep_steps.h"
#include "base/take_item.h"
#include "library/library_build.h"
#include "state/state.h"
#include "ui/form.h"

namespace {

constexpr int kMaxResult = 16;

// Digits only (at most four), as an integer.
bool ReadCount(const std::string& text, int& value) {
  const std::string t = Trim(text);
  // Four digits keep the value at 9999 or less, so the conversion to int cannot overflow. A sign
  // or a decimal point is refused below.
  if (t.empty() || t.size() > 4) return false;
  for (char c : t)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  value = static_cast<int>(Val(t));
  return true;
}

// "P,N" with P in 1..40 and N in 1..highest.
bool ReadPair(const std::string& text, int highest, int& position, int& number, std::string& error) {
  // Split at the first comma: "3,2,1" leaves "2,1" as the number, which is refused because it is
  // not all digits. The position may already have been written when false is returned.
  const size_t comma = text.find(',');
  if (comma == std::string::npos || !ReadCount(text.substr(0, comma), position) ||
      !ReadCount(text.substr(comma + 1), number)) {
    error = "\"" + text + "\": position and number separated by a comma are needed";
    return false;
  }
  if (position < 1 || position > State::MaxModules || number < 1 || number > highest) {
    error = "\"" + text + "\": positions go from 1 to" + Str(State::MaxModules) + ", numbers from 1 to" + Str(highest);
    return false;
  }
  return true;
}

// "P,K=..." split at the first "=".
bool SplitAssignment(const std::string& assignment, int& position, int& param, std::string& value, std::string& error) {
  const size_t eq = assignment.find('=');
  if (eq == std::string::npos) {
    error = "\"" + assignment + "\": position,parameter=value is needed";
    return false;
  }
  value = assignment.substr(eq + 1);
  return ReadPair(assignment.substr(0, eq), State::MaxParams, position, param, error);
}

// The parts of `text` between the separators `sep`, each trimmed.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  // Empty parts are kept: "1,,2" gives three parts and an empty text gives one. ParseSweepAxis
  // relies on this to notice a missing value.
  for (size_t at = 0;;) {
    const size_t end = text.find(sep, at);
    parts.push_back(Trim(text.substr(at, end == std::string::npos ? std::string::npos : end - at)));
    if (end == std::string::npos) return parts;
    at = end + 1;
  }
}

bool RangeValues(const std::string& range, std::vector<std::string>& values, std::string& error) {
  const std::vector<std::string> parts = Split(range, ':');
  if (parts.size() != 3 || !IsNumberText(parts[0]) || !IsNumberText(parts[1]) || !IsNumberText(parts[2])) {
    error = "\"" + range + "\": FROM:TO:STEP with three numbers is needed";
    return false;
  }
  for (SweepSteps s(Val(parts[0]), Val(parts[1]), Val(parts[2])); !s.Done(); s.Next()) {
    // Tested before the value is added, so exactly kMaxSweepRuns values pass and one more is
    // refused. It also stops a tiny step from filling the memory.
    if (values.size() == kMaxSweepRuns) {
      error = "\"" + range + "\" gives more than" + Str(kMaxSweepRuns) + " values";
      return false;
    }
    values.push_back(LTrim(Str(s.Value())));
  }
  return true;
}

}  // namespace

// Unlike a sweep axis, a change may have an empty value here; only the part before "=" is checked.
bool ParseCanalChange(const std::string& assignment, CanalChange& change, std::string& error) {
  if (!SplitAssignment(assignment, change.position, change.param, change.value, error)) return false;
  change.value = Trim(change.value);
  return true;
}

bool ParseSweepAxis(const std::string& assignment, SweepAxis& axis, std::string& error) {
  std::string values;
  if (!SplitAssignment(assignment, axis.position, axis.param, values, error)) return false;
  axis.values.clear();
  // One colon anywhere makes the whole text a range, so a listed value cannot contain a colon.
  if (values.find(':') != std::string::npos) {
    if (!RangeValues(values, axis.values, error)) return false;
  } else {
    axis.values = Split(values, ',');
    // A single empty item discards the whole list, so "1,,2" is refused below and not swept with a
    // blank value.
    if (std::any_of(axis.values.begin(), axis.values.end(), [](const std::string& v) { return v.empty(); }))
      axis.values.clear();
  }
  if (axis.values.empty()) {
    error = "\"" + assignment + "\" gives no value to sweep";
    return false;
  }
  return true;
}

bool ParseResultColumn(const std::string& columnText, ResultColumn& column, std::string& error) {
  return ReadPair(columnText, kMaxResult, column.position, column.number, error);
}

std::vector<std::vector<std::string>> SweepRuns(const std::vector<SweepAxis>& axes) {
  // Starts from one empty run, which gives the first axis something to extend. Axes {1, 2} and {a,
  // b} grow it to 1a, 1b, 2a, 2b: the last axis varies fastest, and value k of a run belongs to
  // axis k.
  std::vector<std::vector<std::string>> runs(1);
  for (const SweepAxis& axis : axes) {
    std::vector<std::vector<std::string>> grown;
    for (const std::vector<std::string>& run : runs)
      for (const std::string& v : axis.values) {
        grown.push_back(run);
        grown.back().push_back(v);
      }
    runs.swap(grown);
  }
  // Without axes the one empty run would remain, so no runs are returned.
  return axes.empty() ? std::vector<std::vector<std::string>>() : runs;
}

// Only the upper bounds are tested; ReadPair has already refused positions and numbers below 1.
bool ParameterInCanal(int position, int param, std::string& error) {
  if (position > S.CanalCount) {
    error = "position" + Str(position) + " is beyond the" + Str(S.CanalCount) + " modules of the canal";
    return false;
  }
  const int entry = S.CanalModule(position);
  if (param > S.LibParamCount(entry)) {
    error = "parameter" + Str(param) + " of position" + Str(position) + ": " + ShownTitle(S.LibName(entry)) + " has" +
            Str(S.LibParamCount(entry)) + " parameters";
    return false;
  }
  return true;
}

// On success the value is rewritten to the form the field holds; on refusal it is left as given.
bool ValueFitsParameter(int position, int param, std::string& value, std::string& error) {
  if (!ParameterInCanal(position, param, error)) return false;
  const int entry = S.CanalModule(position);
  const std::string type = LibraryFieldType(entry, param);
  const std::string problem = FieldValueProblem(type, value);
  if (!problem.empty()) {
    error = "parameter" + Str(param) + " of position" + Str(position) + " (" + ShownTitle(S.LibName(entry)) +
            "): " + problem;
    return false;
  }
  value = AsFieldHolds(type, value);
  return true;
}

// Values are rewritten in place, so after a refusal those before the refused one are already
// changed.
bool AxisInCanal(SweepAxis& axis, std::string& error) {
  for (std::string& value : axis.values)
    if (!ValueFitsParameter(axis.position, axis.param, value, error)) return false;
  return true;
}

bool ResultInCanal(const ResultColumn& column, std::string& error) {
  if (column.position > S.CanalCount) {
    error = "result position" + Str(column.position) + " is beyond the" + Str(S.CanalCount) + " modules of the canal";
    return false;
  }
  const std::string& title = S.LibName(S.CanalModule(column.position));
  // A leading "*" in the library name marks a module that publishes results. The result number is
  // not compared with the module; its only limit is kMaxResult, applied during parsing.
  if (title.empty() || title[0] != '*') {
    error = "result" + Str(column.number) + " of position" + Str(column.position) + ": " + ShownTitle(title) +
            " publishes no results";
    return false;
  }
  return true;
}
