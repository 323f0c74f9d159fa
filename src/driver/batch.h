// The batch run: one canal run from the command line, with no key awaited.
#pragma once
#include <string>

// Starts as the program does in the current directory (settings from RS.VAL, no screens), reads
// STOCK\<canalName>.CAN and runs it with the pause off. Returns 0 after a clean run, 1 when a
// module raised an error, 2 when the canal cannot be read (a one-line error on stderr).
int RunBatch(const std::string& canalName);
