// The interactive program: start-up, screens and main loop.
#pragma once
#include <string>

// Runs the program with its DOS-style command line (colours and beep length, each item followed
// by one blank); returns the exit status.
int ProgramMain(const std::string& commandLine);
