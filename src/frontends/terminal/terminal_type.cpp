/*
 * Finds a terminal type that curses can use when the given name is unknown. FallbackTerms only
 * builds the list of candidates, for which ManyColours can supply the colour flag and
 * HasTerminfoEntry the test of each name.
 */
#include "frontends/terminal/terminal_type.h"

#include <algorithm>

// Last: the terminfo headers define macros (lines, columns...) that would rename other names.
#include <curses.h>
#include <term.h>

namespace frontends {

std::vector<std::string> FallbackTerms(const std::string& term, bool manyColours) {
  std::vector<std::string> tried;
  const auto add = [&](const std::string& name) {
    if (!name.empty() && name != term && std::find(tried.begin(), tried.end(), name) == tried.end())
      tried.push_back(name);
  };
  // With many colours "screen.xterm-256color" gives "screen.xterm", "screen-256color" and
  // "screen"; the name itself is skipped by add. Stopping at cut 0 keeps cut - 1 from wrapping
  // round.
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

bool HasTerminfoEntry(const std::string& name) {
  int error = 0;
  // Given a place for the error, setupterm returns a status instead of ending the program.
  if (name.empty() || setupterm(name.c_str(), -1, &error) != OK) return false;
  del_curterm(cur_term);
  return true;
}

bool ManyColours(const std::string& term, const char* colorTerm) {
  return (colorTerm && *colorTerm) || term.find("256color") != std::string::npos ||
         term.find("direct") != std::string::npos || term.find("24bit") != std::string::npos;
}

}  // namespace frontends
