// Fuzzes the table reader: the first byte picks the column count (1..3), the rest is STOCK\FUZZ.TAB.
#include <cstdint>
#include <cstdlib>

#include "base/array.h"
#include "fuzz_support.h"
#include "store/table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::EnterScratchDir();
  ResetState();
  ResetConsole();
  const int columns = 1 + data[0] % 3;
  fuzz::WriteFile("STOCK/FUZZ.TAB", data + 1, size - 1);
  platform::ScriptedFrontend front;
  fuzz::FeedEnters(front);
  fuzz::FrontendScope scope(&front);
  Array<double> col1, col2, col3;
  int rows = -1;
  fuzz::RunSession([&] {
    if (ReadTable("FUZZ", ".TAB", rows, columns, col1, col2, col3)) {
      // Every column asked for holds exactly the rows announced.
      if (rows < 0 || col1.Size() != rows) std::abort();
      if (columns > 1 && col2.Size() != rows) std::abort();
      if (columns > 2 && col3.Size() != rows) std::abort();
    } else if (rows != 0) {
      std::abort();
    }
  });
  return 0;
}
