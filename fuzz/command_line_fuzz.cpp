// Fuzzes the command line: the bytes are the arguments, separated by 0 bytes. Options either parse
// or give a message; the values of --set, --vary and --result are parsed as a batch run or a sweep
// parses them, and a sweep's runs are listed when they are few.
#include <cstdint>
#include <string>
#include <vector>

#include "driver/sweep_plan.h"
#include "frontends/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  frontends::Options options;
  std::string error;
  if (!frontends::ParseOptions(args, options, error)) return 0;
  for (const std::string& assignment : options.sets) {
    CanalChange change;
    ParseCanalChange(assignment, change, error);
  }
  std::vector<SweepAxis> axes;
  size_t runs = 1;
  for (const std::string& assignment : options.vary) {
    SweepAxis axis;
    if (!ParseSweepAxis(assignment, axis, error)) continue;
    runs *= axis.values.size();
    axes.push_back(axis);
  }
  if (runs <= 1000) SweepRuns(axes);
  for (const std::string& assignment : options.resultColumns) {
    ResultColumn column;
    ParseResultColumn(assignment, column, error);
  }
  return 0;
}
