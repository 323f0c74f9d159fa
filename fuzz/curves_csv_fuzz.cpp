// Fuzzes the curve generator's reader of measured points (telvanor-curves twt|fil csv FILE): any
// text either parses into rows or names its bad line; rows are checked as amplifier and filter
// tables, and unwrapped (quickly, whatever the phases) once their values pass the check.
#include <cstdint>
#include <string>
#include <vector>

#include "table_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<curves::Row> rows;
  std::string problem;
  if (!curves::ParseMeasuredPoints(text, rows, problem)) return 0;
  curves::CheckAmplifierRows(rows, problem);
  curves::CheckFilterRows(rows, problem);
  if (curves::CheckPhasesToUnwrap(rows, problem)) {
    curves::UnwrapPhase(rows);
    curves::CheckFilterRows(rows, problem);
  }
  return 0;
}
