/*
 * Reads measured points into rows, removes phase jumps, and tests rows against what the modules
 * can take. The checks and the parser stop at the first fault and return false with a message that
 * names the place; ReadMeasuredPoints hands such a message to Refuse, which ends the tool. For a
 * phase to be unwrapped the order is CheckPhasesToUnwrap, UnwrapPhase, then CheckFilterRows on the
 * result.
 */
#include "table_rows.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "command_line.h"

namespace curves {

namespace {

constexpr double kHighestDb = 1000;
constexpr double kLargest = 1e30;
constexpr double kLargestUnwrapped = 1e12;  // degrees still exact to 1E-4 in a double
constexpr double kStepTolerance = 1e-6;

std::string Number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Counts data rows from 1, so after a header or "#" lines it differs from the line number that
// ParseMeasuredPoints reports.
std::string RowName(size_t i) { return "row " + std::to_string(i + 1) + ": "; }

// Finite values that the modules take without overflow: first and third column within 1E30,
// second (an output level or a gain) up to +1000 dB.
bool InRange(const Row& r, size_t i, const char* level, std::string& problem) {
  // The level has no lower limit, so a deep stop band passes; minus infinity is caught only by
  // this test.
  const bool finite = std::isfinite(r.a) && std::isfinite(r.b) && std::isfinite(r.c);
  if (finite && std::fabs(r.a) <= kLargest && std::fabs(r.c) <= kLargest && r.b <= kHighestDb) return true;
  problem = RowName(i) + "a value out of range (not a finite number, " + level + " above +1000 dB or beyond 1E30)";
  return false;
}

// The numbers of one line; false when a field is not a whole number.
bool Fields(const std::string& line, std::vector<double>& values) {
  std::string field;
  values.clear();
  std::string text = line;
  for (char& ch : text)
    if (ch == ',' || ch == ';' || ch == '\t') ch = ' ';
  std::istringstream words(text);
  while (words >> field) {
    char* end = nullptr;
    const double v = std::strtod(field.c_str(), &end);
    // Text left after the number, as in "3dB", fails the whole line. strtod also takes "inf" and
    // "nan"; those pass here and are refused by InRange.
    if (end == field.c_str() || *end != '\0') return false;
    values.push_back(v);
  }
  return true;
}

}  // namespace

bool CheckAmplifierRows(const std::vector<Row>& rows, std::string& problem) {
  if (rows.size() < 3) {
    problem = "an amplifier curve needs at least three rows";
    return false;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    if (!InRange(r, i, "output", problem)) return false;
    // Measured from the first row, not the previous one, so small errors cannot build up: with
    // steps of 1.0000009 dB the second row is off by 9e-7 and passes, the third by 1.8e-6 and is
    // refused.
    const double expected = rows[0].a + static_cast<double>(i);
    if (std::fabs(r.a - expected) > kStepTolerance) {
      problem = RowName(i) + "input level " + Number(r.a) + " dB where " + Number(expected) +
                " dB is expected: the rows must be 1 dB apart in ascending order";
      return false;
    }
  }
  return true;
}

bool CheckFilterRows(const std::vector<Row>& rows, std::string& problem) {
  if (rows.size() < 2) {
    problem = "a filter needs at least two rows";
    return false;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    if (!InRange(r, i, "gain", problem)) return false;
    if (i == 0) continue;
    // Equal frequencies are accepted, so two rows may form a vertical step.
    if (r.a < rows[i - 1].a) {
      problem = RowName(i) + "frequency " + Number(r.a) + " below the one before (" + Number(rows[i - 1].a) +
                "): the rows must be in ascending frequency order";
      return false;
    }
    if (std::fabs(r.c - rows[i - 1].c) > 180) {
      problem = RowName(i) + "the phase steps by more than 180 degrees from the row before; " +
                "give an unwrapped phase (--unwrap)";
      return false;
    }
  }
  // The loop has proved ascending order, so the first and last rows are the lowest and highest
  // frequencies.
  if (!(rows.front().a <= 0 && rows.back().a > 0)) {
    problem = "the table needs a row at or below frequency 0 and one above (for the central group delay)";
    return false;
  }
  return true;
}

bool CheckPhasesToUnwrap(const std::vector<Row>& rows, std::string& problem) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!InRange(rows[i], i, "gain", problem)) return false;
    if (std::fabs(rows[i].c) > kLargestUnwrapped) {
      problem = RowName(i) + "a phase beyond 1E12 degrees cannot be unwrapped (its degrees are not exact)";
      return false;
    }
  }
  return true;
}

void UnwrapPhase(std::vector<Row>& rows) {
  // The turns are counted, not stepped: a phase of 1E12 degrees is as quick as one of 200.
  double shift = 0;
  // The first row is the reference and shift carries the turns so far to later rows. Phases 170,
  // -170, -150 become 170, 190, 210: the second row gains one turn, the third inherits it. A step
  // of exactly 180 is left alone, as CheckFilterRows allows it.
  for (size_t i = 1; i < rows.size(); ++i) {
    const double previous = rows[i - 1].c;  // already unwrapped
    double phase = rows[i].c + shift;
    double turns = 0;
    if (phase - previous > 180) turns = -std::ceil((phase - previous - 180) / 360);
    if (phase - previous < -180) turns = std::ceil((previous - phase - 180) / 360);
    phase += 360 * turns;
    shift += 360 * turns;
    rows[i].c = phase;
  }
}

bool ParseMeasuredPoints(const std::string& text, std::vector<Row>& rows, std::string& problem) {
  rows.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool header = true;  // a header may come before the first row
  while (std::getline(in, line)) {
    ++number;
    // The file is read in binary, so CR LF leaves a CR here; an otherwise blank line would then be
    // refused as a row without numbers.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<double> values;
    const bool numbers = Fields(line, values);
    // Skips one line at most: a second line that is not numeric is an error.
    if (!numbers && header && rows.empty()) {
      header = false;
      continue;
    }
    header = false;
    if (!numbers || values.size() != 3) {
      problem = "line " + std::to_string(number) + ": three numbers expected, found \"" + line + "\"";
      return false;
    }
    rows.push_back({values[0], values[1], values[2]});
  }
  // Text without data rows also succeeds; the minimum number of rows is left to the table checks.
  return true;
}

std::vector<Row> ReadMeasuredPoints(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Refuse("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<Row> rows;
  std::string problem;
  if (!ParseMeasuredPoints(text.str(), rows, problem)) Refuse(path + ", " + problem);
  return rows;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace curves
