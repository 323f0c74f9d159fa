// The program from its start to its end: adapters, settings, command line, screen #0, the
// library, the screen frames, the random generator, then the session of screen #1.
#pragma once
#include <string>

// Runs the program with the DOS-style command line (items separated by blanks); returns the exit
// status (0 normal end, 1 no graphic mode or MODULE.TXT not written). A canal name given in
// `openCanal` becomes the canal to restore and is loaded before screen #1 first shows.
int ProgramMain(const std::string& commandLine, const std::string& openCanal = "");

// The start-up steps shared with the batch run: adapters probed, defaults, RS.VAL, then the
// command line. False when no graphics mode can be set.
bool StartSettings(const std::string& commandLine);
