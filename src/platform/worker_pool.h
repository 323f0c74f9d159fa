// Child processes run side by side: the workers of a parallel sweep.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Runs every command (the program's path, then its arguments) as a child process, at most
// `workers` at a time, in the order given; their standard output is discarded, their standard
// error is the caller's. Returns the exit status of each: 128 + n after signal n, 127 when the
// program could not be started.
std::vector<int> RunProcesses(const std::vector<std::vector<std::string>>& commands, int workers);
// The path of the running program ("" when the system cannot tell).
std::string RunningProgram();

}  // namespace platform
