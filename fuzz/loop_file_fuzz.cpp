// Fuzzes the reader of module Loop's results file LOOP: any bytes read into lines (a quote left open
// is named, never thrown on), the lines written as CSV, and lines whose fields hold no quote written
// as a LOOP file and read again to the same lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "modules/utility/loop_file.h"

namespace {

bool Plain(const std::vector<LoopLine>& lines) {
  for (const LoopLine& l : lines) {
    if (l.parameter.find_first_of("\"\r\n") != std::string::npos) return false;
    for (const std::string& r : l.results)
      if (r.find_first_of("\"\r\n") != std::string::npos) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string problem;
  const std::vector<LoopLine> lines = ReadLoopFileText(text, &problem);
  LoopCsvText(lines);
  if (!problem.empty() || !Plain(lines)) return 0;
  const std::string written = LoopFileText(lines);
  std::string again;
  const std::vector<LoopLine> back = ReadLoopFileText(written, &again);
  if (!again.empty() || back.size() != lines.size()) std::abort();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (back[i].parameter != lines[i].parameter) std::abort();
    for (int j = 0; j < 3; ++j)
      if (back[i].results[j] != lines[i].results[j]) std::abort();
  }
  return 0;
}
