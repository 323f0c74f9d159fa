#include "driver/batch_start.h"

#include <cstdio>
#include <vector>

#include "base/basic_text.h"
#include "canal/canal_file.h"
#include "driver/startup.h"
#include "library/library_build.h"
#include "platform/host_files.h"
#include "state/state.h"

int RefuseBatch(const std::string& message) {
  std::fprintf(stderr, "telvanor: %s\n", message.c_str());
  return kBatchRefused;
}

bool StartWithoutScreens() {
  if (!StartSettings("")) {
    RefuseBatch("no graphics mode can be set");
    return false;
  }
  S.Action = "BEGIN";
  S.Answer = "Y";
  BuildLibrary();
  return true;
}

std::string BatchMessageLine(std::string text, const std::string& dosPath) {
  for (size_t at; !dosPath.empty() && (at = text.find(dosPath)) != std::string::npos;)
    text.replace(at, dosPath.size(), platform::HostPath(dosPath));
  // The box's lines stay apart: a line that ends without a stop gets one before a line that
  // begins a sentence, a semicolon before one that goes on.
  std::string joined;
  for (size_t begin = 0; begin <= text.size();) {
    size_t end = text.find('@', begin);
    if (end == std::string::npos) end = text.size();
    std::string line;
    for (size_t i = begin; i < end; ++i)
      if (text[i] != ' ' || (!line.empty() && line.back() != ' ')) line += text[i];
    begin = end + 1;
    line = Trim(line);
    if (line.empty()) continue;
    if (!joined.empty()) {
      const bool stopped = std::string(".:;,!?").find(joined.back()) != std::string::npos;
      const bool sentence = line[0] >= 'A' && line[0] <= 'Z';
      joined += stopped ? " " : sentence ? ". " : "; ";
    }
    joined += line;
  }
  return "telvanor: " + joined;
}

bool ReadNamedCanal(const std::string& canal, bool& damaged) {
  if (!platform::IsPlainName(canal)) {
    RefuseBatch("canal name refused: " + canal + " (1 to 8 letters or digits, no path, no extension)");
    return false;
  }
  const std::string dosPath = "STOCK\\" + canal + ".CAN";
  std::vector<std::string> damage;
  if (!LoadCanal(canal, &damage)) {
    RefuseBatch("canal " + platform::HostPath(dosPath) + " cannot be read");
    return false;
  }
  for (const std::string& message : damage) std::fprintf(stderr, "%s\n", BatchMessageLine(message, dosPath).c_str());
  damaged = !damage.empty();
  return true;
}
