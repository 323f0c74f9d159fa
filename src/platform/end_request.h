// The request to end the program that a signal handler records, read by the front ends at every
// poll and by waits of the platform that a signal must be able to end.
#pragma once
#include <atomic>

namespace platform {

// The signal (SIGTERM, SIGINT, SIGHUP) that asked a front end without a terminal to end, 0 for
// none. Set by a signal handler, which raises `attention` too so that the next poll sees it.
extern std::atomic<int> endRequest;

}  // namespace platform
