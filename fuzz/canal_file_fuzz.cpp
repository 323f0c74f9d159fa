// Fuzzes the canal reader: the bytes are STOCK\FUZZ.CAN, loaded with the real module library, and a
// canal that loads is written back whole.
#include <cstdint>

#include "canal/canal_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDir();
  fuzz::ResetWithLibrary();
  fuzz::WriteFile("STOCK/FUZZ.CAN", data, size);
  platform::ScriptedFrontend front;
  fuzz::FeedEnters(front);
  fuzz::FrontendScope scope(&front);
  fuzz::RunSession([&] {
    if (LoadCanal("FUZZ")) WriteCanalFile("STOCK\\OUT.CAN", S.Title);
  });
  return 0;
}
