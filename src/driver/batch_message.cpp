#include "driver/batch_message.h"

#include "base/basic_text.h"
#include "platform/host_files.h"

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
