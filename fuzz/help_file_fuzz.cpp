// Fuzzes the help-file viewer: the first bytes up to a line break are keys, the rest is FUZZ.HLP.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "ui/help_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDir();
  ResetState();
  ResetConsole();
  const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
  size_t keyBytes = end ? static_cast<size_t>(end - data) : 0;
  fuzz::WriteFile("FUZZ.HLP", data + keyBytes, size - keyBytes);
  platform::ScriptedFrontend front;
  front.FeedKeys(fuzz::KeysFromBytes(data, keyBytes, 200));
  fuzz::FrontendScope scope(&front);
  fuzz::RunSession([&] { HelpViewer("FUZZ.HLP"); });
  return 0;
}
