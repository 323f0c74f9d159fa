// A working directory prepared for the program: STOCK\ with the example canals and tables.
#pragma once
#include <string>

// Copies the example canals and tables into DIR/STOCK/ (both made when missing), never replacing a
// file that exists. Each file is listed in `report` ("study/STOCK/QPSK.CAN written", or "kept" for
// one already there), with a last line saying how to start. False, with the reason in `error`, when
// the folder cannot be made, a file cannot be written, or there are no examples to copy.
bool PrepareWorkingDirectory(const std::string& dir, std::string& report, std::string& error);

// True when the working directory has a STOCK\ folder (the program's canals and tables live there).
bool WorkingDirectoryHasStock();
