// Fuzzes the settings reader: the bytes are RS.VAL; the settings it leaves must write back and read
// again to the same text.
#include <cstdint>
#include <cstdlib>

#include "driver/rs_val.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDir();
  ResetState();
  ResetConsole();
  fuzz::WriteFile("RS.VAL", data, size);
  platform::ScriptedFrontend front;
  fuzz::FeedEnters(front);
  fuzz::FrontendScope scope(&front);
  fuzz::RunSession([&] {
    ReadSettingsFile();
    std::string text = SettingsFileText();
    ApplySettingsText(text);
    if (SettingsFileText() != text) std::abort();  // the settings kept must read back unchanged
  });
  return 0;
}
