// The batch run: one canal of STOCK run with no key awaited, screens written to standard output.
#pragma once
#include <string>

// Runs STOCK/<canalName>.CAN; returns the exit status (0 after a clean run).
int RunBatch(const std::string& canalName);
