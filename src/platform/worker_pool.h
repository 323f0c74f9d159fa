// Child processes run side by side: the workers of a parallel sweep.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Runs every command (the program's path, then its arguments) as a child process, at most
// `workers` at a time, in the order given, with the caller's environment and the "NAME=VALUE"
// items of `environment` over it; their standard output is discarded, their standard error is the
// caller's. Returns the exit status of each: 128 + n after signal n, 127 when the program could
// not be started (or was never started). When an end is requested (endRequest, set by the
// caller's signal handlers), no command is started any more, the running ones are sent SIGTERM,
// and the call returns once they have all ended. `tick`, when given, is called while the
// commands run, every fifth of a second or so.
std::vector<int> RunProcesses(const std::vector<std::vector<std::string>>& commands, int workers,
                              const std::vector<std::string>& environment = {},
                              const std::function<void()>& tick = {});
// Status of a forked child whose work ended with an exception.
constexpr int kForkedWorkFailed = 70;
// The same for `count` children that are copies of this process rather than programs started
// afresh (no program to load, nothing to set up again): child k (0 on) runs work(k) with the
// "NAME=VALUE" items of `environment` set and its standard input and output on /dev/null, and
// ends with the status work returns (kForkedWorkFailed when an exception ends it), never going
// back into the caller's code. Statuses and ending as RunProcesses.
std::vector<int> RunForked(int count, int workers, const std::function<int(int)>& work,
                           const std::vector<std::string>& environment = {}, const std::function<void()>& tick = {});
// The path of the running program ("" when the system cannot tell).
std::string RunningProgram();
// Asks the system to send this process SIGTERM when the process that started it ends, so that a
// worker whose sweep was killed does not run on alone; raises SIGTERM at once when that has
// already happened (the process was handed to the first process).
void EndWithParent();

}  // namespace platform
