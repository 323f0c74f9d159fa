// Fuzzes the key-script parser: any text either parses or raises KeyScriptError.
#include <cstdint>
#include <string>

#include "platform/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string script(reinterpret_cast<const char*>(data), size);
  try {
    platform::ParseKeyScript(script);
  } catch (const platform::KeyScriptError&) {
  }
  return 0;
}
