// The rows of a ".TWT" or ".FIL" table and the checks that keep the program's modules from
// misreading them.
#pragma once
#include <string>
#include <vector>

namespace curves {

struct Row {
  double a, b, c;  // ".TWT": input dB, output dB, phase degrees; ".FIL": frequency, gain dB, phase degrees
};

// What the TWT module relies on: at least three rows, one per dB in ascending order (x(i) = x(0) + i),
// finite output levels up to +1000 dB. False with `problem` otherwise.
bool CheckAmplifierRows(const std::vector<Row>& rows, std::string& problem);
// What the point-per-point filter relies on: at least two rows in ascending frequency order, one
// at or below 0 and one above, gains up to +1000 dB, values within 1E30, phase steps between
// neighbouring rows of at most 180 degrees (the phase is interpolated on straight lines, so a
// wrapped phase would be misread). False with `problem` otherwise.
bool CheckFilterRows(const std::vector<Row>& rows, std::string& problem);
// Every value finite and within the ranges CheckFilterRows allows, every phase within 1E12 degrees
// (where a double still holds it to a fraction of a degree); false with `problem` naming the row.
bool CheckPhasesToUnwrap(const std::vector<Row>& rows, std::string& problem);
// Removes the jumps of 360 degrees from the phase column (steps of more than 180 degrees); the
// phases must pass CheckPhasesToUnwrap.
void UnwrapPhase(std::vector<Row>& rows);

// The rows of a measured-points file: one row of three numbers per line, separated by commas,
// semicolons, blanks or tabs; empty lines and lines starting with "#" are skipped, and so is a
// first line that does not start with a number (a header). False with `problem` (naming the
// line) when a line holds something else.
bool ParseMeasuredPoints(const std::string& text, std::vector<Row>& rows, std::string& problem);
// The rows of the measured-points file `path`; the tool ends (refused) when it cannot be read or
// parsed.
std::vector<Row> ReadMeasuredPoints(const std::string& path);
// The file name of `path` without its directories.
std::string BaseName(const std::string& path);

}  // namespace curves
