// The terminal type to use when $TERM names one without a terminfo entry.
#pragma once
#include <string>
#include <vector>

namespace frontends {

// Close terminal types to try in turn for `term`: the names it is made of (cut at "-" or "."),
// longest first, each preceded by its 256-colour entry when the terminal has many colours
// (`manyColours`); then xterm-256color (many colours), xterm and vt100.
std::vector<std::string> FallbackTerms(const std::string& term, bool manyColours);
// True when terminal type `name` has a terminfo entry (the entry is read and let go).
bool HasTerminfoEntry(const std::string& name);
// True when the environment says the terminal shows many colours (TERM naming 256 colours or
// direct colour, or COLORTERM set).
bool ManyColours(const std::string& term, const char* colorTerm);

}  // namespace frontends
