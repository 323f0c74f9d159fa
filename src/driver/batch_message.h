// A message box of the program as a line of standard error, for the runs that show no screen.
#pragma once
#include <string>

// A message box text as one line for stderr ("telvanor: " first): its "@"-separated lines joined by
// blanks, `dosPath` named by its host path.
std::string BatchMessageLine(std::string text, const std::string& dosPath = "");
