// The library tables of a run: made from the module descriptions once per process and copied into
// the state record at every run (BuildLibrary), against describing every entry through the
// dispatcher at "BEGIN" and parsing its defaults, as a run did before it had the tables.
#include <benchmark/benchmark.h>

#include <string>

#include "base/basic_text.h"
#include "base/take_item.h"
#include "library/library.h"
#include "library/library_build.h"
#include "state/state.h"

namespace {

void BM_BuildLibrary(benchmark::State& state) {
  ResetState();
  for (auto _ : state) {
    BuildLibrary();
    benchmark::DoNotOptimize(S.LibDefault(46, 1));
  }
}
BENCHMARK(BM_BuildLibrary);

// Every entry asked for its description at "BEGIN" and its defaults taken from the definitions.
void BM_DescribeEveryEntryAtBegin(benchmark::State& state) {
  ResetState();
  for (auto _ : state) {
    for (int entry = 1; entry <= State::LibCount; ++entry) {
      S.Action = "BEGIN";
      S.ParamCount = 0;
      std::string exists, header;
      Dispatch(entry, exists, header);
      if (exists == "N" || !header.empty()) continue;
      S.LibName(entry) = S.Title;
      S.LibParamCount(entry) = S.ParamCount;
      for (int p = 1; p <= S.ParamCount; ++p) {
        std::string text = S.Param(p), item;
        TakeItem(text, item, "\xB3");
        TakeItem(text, item, "\xB3");
        S.LibDefault(entry, p) = Trim(item);
      }
    }
    benchmark::DoNotOptimize(S.LibDefault(46, 1));
  }
}
BENCHMARK(BM_DescribeEveryEntryAtBegin);

}  // namespace
