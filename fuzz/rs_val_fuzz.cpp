// Fuzzes the settings reader: the bytes are RS.VAL; the settings it leaves must write back and read
// again to the same text. The program tests a temporary path by writing TEST into it, so a path that
// could leave the scratch directory (absolute, with a drive, or going up) is blanked before the read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/rs_val.h"
#include "fuzz_support.h"

namespace {

// The line of the temporary path (the 11th), whatever the line ends.
void ConfineTempPath(std::string& text) {
  size_t start = 0;
  for (int line = 1; line < 11 && start < text.size(); ++line) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) return;
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  size_t end = text.find_first_of("\r\n", start);
  if (end == std::string::npos) end = text.size();
  const std::string line = text.substr(start, end - start);
  const size_t first = line.find_first_not_of(" \t\"");
  const bool leaves = (first != std::string::npos && (line[first] == '/' || line[first] == '\\')) ||
                      line.find(':') != std::string::npos || line.find("..") != std::string::npos;
  if (leaves) text.replace(start, end - start, "\"\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDir();
  ResetState();
  ResetConsole();
  std::string text(reinterpret_cast<const char*>(data), size);
  ConfineTempPath(text);
  fuzz::WriteFile("RS.VAL", reinterpret_cast<const uint8_t*>(text.data()), text.size());
  platform::ScriptedFrontend front;
  fuzz::FeedEnters(front);
  fuzz::FrontendScope scope(&front);
  fuzz::RunSession([&] {
    ReadSettingsFile();
    std::string kept = SettingsFileText();
    ApplySettingsText(kept);
    if (SettingsFileText() != kept) std::abort();  // the settings kept must read back unchanged
  });
  return 0;
}
