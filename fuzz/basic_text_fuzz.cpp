// Fuzzes the BASIC text conventions: VAL of any text, PRINT USING of any picture, STR$ of any double.
// A finite number written by Str must read back through Val to within its 16 significant digits.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/basic_text.h"
#include "base/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const double v = in.ConsumeFloatingPoint<double>();
  const std::string picture = in.ConsumeRandomLengthString(40);
  const std::string text = in.ConsumeRemainingBytesAsString();
  Val(text);
  Using(picture, v);
  Using(picture, Val(text));
  NumText(v);
  NumTextSingle(v);
  StrSingle(v);
  const std::string s = Str(v);
  if (std::isfinite(v) && std::fabs(v) > 1e-300 && std::fabs(v) < 1e300) {
    double back = Val(s);
    if (std::fabs(back - v) > 1e-14 * std::fabs(v)) std::abort();
  }
  try {
    CInt(v);
  } catch (const BasicError&) {
  }
  return 0;
}
