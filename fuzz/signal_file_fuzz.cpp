// Fuzzes the signal-file reads: the first byte picks the operation (each one that reads the file,
// with or without domain adaptation), the second the frame size N; the rest is STOCK\FUZZ.SIG.
#include <cstdint>

#include "base/array.h"
#include "fuzz_support.h"
#include "store/signal_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const char* kOps[] = {"R", "R+", "R*", "R/", "W+", "W*", "W/"};
  fuzz::EnterScratchDir();
  ResetState();
  ResetConsole();
  std::string op = kOps[data[0] % 7];
  if (data[0] & 0x80) op += "A";
  S.N = 32 << (data[1] % 4);
  S.Domain = (data[1] & 0x80) ? "F" : "T";
  fuzz::WriteFile("STOCK/FUZZ.SIG", data + 2, size - 2);
  platform::ScriptedFrontend front;
  fuzz::FeedEnters(front);
  fuzz::FrontendScope scope(&front);
  Array<double> re(0, S.N - 1), im(0, S.N - 1);
  for (int i = 0; i < S.N; ++i) {
    re(i) = i;
    im(i) = -i;
  }
  std::string comment;
  fuzz::RunSession(
      [&] { RW(re, im, op, "STOCK\\FUZZ.SIG", comment, (data[1] & 0x40) ? 3.0 : 0.0, (data[1] & 0x20) ? 45.0 : 0.0); });
  return 0;
}
