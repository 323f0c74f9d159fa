#include "frontends/terminal/terminal_type.h"

#include <algorithm>

namespace frontends {

std::vector<std::string> FallbackTerms(const std::string& term, bool manyColours) {
  std::vector<std::string> tried;
  const auto add = [&](const std::string& name) {
    if (!name.empty() && name != term && std::find(tried.begin(), tried.end(), name) == tried.end())
      tried.push_back(name);
  };
  for (size_t cut = term.find_last_of("-."); cut != std::string::npos && cut > 0;
       cut = term.find_last_of("-.", cut - 1)) {
    const std::string part = term.substr(0, cut);
    if (manyColours) add(part + "-256color");
    add(part);
  }
  if (manyColours) add("xterm-256color");
  add("xterm");
  add("vt100");
  return tried;
}

bool ManyColours(const std::string& term, const char* colorTerm) {
  return (colorTerm && *colorTerm) || term.find("256color") != std::string::npos ||
         term.find("direct") != std::string::npos || term.find("24bit") != std::string::npos;
}

}  // namespace frontends
