// Fuzzes the canal reader: the bytes are STOCK\FUZZ.CAN, loaded with the real module library. A canal
// that loads is written back, and that file must load and write again to the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "canal/canal_file.h"
#include "fuzz_support.h"
#include "platform/host_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDir();
  fuzz::ResetWithLibrary();
  fuzz::WriteFile("STOCK/FUZZ.CAN", data, size);
  platform::ScriptedFrontend front;
  fuzz::FeedEnters(front);
  fuzz::FrontendScope scope(&front);
  fuzz::RunSession([&] {
    if (!LoadCanal("FUZZ") || !WriteCanalFile("STOCK\\OUT.CAN", S.Title)) return;
    if (!LoadCanal("OUT") || !WriteCanalFile("STOCK\\AGAIN.CAN", S.Title)) std::abort();
    std::string first, second;
    platform::ReadWholeFile("STOCK\\OUT.CAN", first);
    platform::ReadWholeFile("STOCK\\AGAIN.CAN", second);
    if (first != second) std::abort();
  });
  return 0;
}
